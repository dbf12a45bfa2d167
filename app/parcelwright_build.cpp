// The builder behind the program's build command.
#include "builder/build_script.h"
#include "builder/texts.h"
#include "shell/build_command.h"
#include "shell/shell.h"

namespace {

// The interface texts of the program for the build's messages and the setups' missing texts.
const char* ProgramUiText(uint16_t number) {
    const char* t = UiText(number);
    return *t ? t : nullptr;
}

}  // namespace

bool BuildWithBuilder(const char* scriptPath) {
    SetBuildTextLookup(ProgramUiText);
    std::string report = BuildReportPath();
    BuildSettings settings{};
    settings.reportPath = report.c_str();
    return BuildScript(scriptPath, &settings).end == BuildEnd::Done;
}
