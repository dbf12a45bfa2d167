#include "shell/build_command.h"

#include "base/msgbox.h"
#include "platform/files.h"
#include "project/project_files.h"
#include "script/generator.h"
#include "shell/shell.h"

namespace {

ScriptBuilder gBuilder = nullptr;

}  // namespace

void SetScriptBuilder(ScriptBuilder builder) { gBuilder = builder; }

std::string BuildScriptPath() {
    std::string folder = ProgramFolder();
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "Projects\\temp.ini";
}

bool WriteWholeFile(const char* path, const std::string& text) {
    FileHandle h = PlatformOpen(path, open_mode::Create);
    if (h == kNoFile) return false;
    bool ok = PlatformWrite(h, text.data(), text.size()) == int64_t(text.size());
    return PlatformClose(h) && ok;
}

bool BuildProject(Object* project, bool batch) {
    std::string script = BuildScriptPath();
    bool written = false;
    GenerateResult generated = GenerateScript(project, batch);
    if (!generated.ok) {
        MsgBox(mb::Info, UiText(1234), generated.missing.c_str());
    } else {
        PlatformMakeDir(script.substr(0, script.find_last_of('\\')).c_str());
        if (!WriteWholeFile(script.c_str(), generated.script))
            MsgBox(0, "%s", script.c_str());
        else if (gBuilder)
            written = gBuilder(script.c_str());
    }
    PlatformDeleteFile(script.c_str());
    PlatformDeleteFile((script.substr(0, script.size() - 4) + ".crp").c_str());
    return written;
}
