// The builder behind the program's build command.
#include <cstdio>

#include "builder/build_script.h"
#include "builder/texts.h"
#include "shell/build_command.h"
#include "shell/shell.h"

bool BuildWithBuilder(const char* scriptPath, const char* projectPath) {
    SetBuildTextLookup(UiTextOrNone);   // the build's messages and the setups' missing texts
    std::string report = BuildReportPath();
    BuildSettings settings{};
    settings.reportPath = report.c_str();
    settings.sourcePath = projectPath;
    // The script is the build's temporary file; `pwtool generate PROJECT` shows the same lines.
    settings.scriptName = "generated script";
    BuildEnd end = BuildScript(scriptPath, &settings).end;
    // A build that stopped without an error of its own says why.
    if (end == BuildEnd::Declined) std::fputs("parcelwright: stopped by the answer No; the setup was not written\n", stderr);
    if (end == BuildEnd::Aborted) std::fputs("parcelwright: cancelled; the setup was not written\n", stderr);
    return end == BuildEnd::Done;
}
