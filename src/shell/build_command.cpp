#include "shell/build_command.h"

#include "base/msgbox.h"
#include "platform/files.h"
#include "platform/process.h"
#include "project/items.h"
#include "project/project_files.h"
#include "project/project_schema.h"
#include "script/generator.h"
#include "shell/shell.h"

namespace {

ScriptBuilder gBuilder = nullptr;

}  // namespace

void SetScriptBuilder(ScriptBuilder builder) { gBuilder = builder; }

namespace {

std::string ProjectsFolder() {
    std::string folder = ProgramFolder();
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "Projects\\";
}

}  // namespace

// Builds of other processes run from the same program folder at the same time: each writes a
// script (and so a compiled script) of its own.
std::string BuildScriptPath() {
    return ProjectsFolder() + "temp-" + std::to_string(PlatformProcessId()) + ".ini";
}

std::string BuildReportPath() { return ProjectsFolder() + "temp.log"; }

// Written under a temporary name and renamed over the file when complete.
bool WriteWholeFile(const char* path, const std::string& text) {
    std::string part = PlatformPartName(path);
    PlatformDeleteFile(part.c_str());
    FileHandle h = PlatformOpen(part.c_str(), open_mode::CreateNew | open_mode::Exclusive);
    if (h == kNoFile) return false;
    bool ok = PlatformWrite(h, text.data(), text.size()) == int64_t(text.size());
    ok = PlatformClose(h) && ok && PlatformMoveFile(part.c_str(), path, true);
    if (!ok) PlatformDeleteFile(part.c_str());
    return ok;
}

bool BuildProject(Object* project, bool batch) {
    std::string script = BuildScriptPath();
    bool written = false;
    GenerateResult generated = GenerateScript(project, batch);
    if (!generated.ok) {
        MsgBox(mb::Info, UiText(ui_text::FileMissing), generated.missing.c_str());
    } else {
        PlatformMakeDir(script.substr(0, script.find_last_of('\\')).c_str());
        if (!WriteWholeFile(script.c_str(), generated.script))
            MsgBox(0, "%s", script.c_str());
        else if (gBuilder)
            written = gBuilder(script.c_str(), ItemText(project, item::ProjectPath));
    }
    PlatformDeleteFile(script.c_str());
    PlatformDeleteFile((script.substr(0, script.size() - 4) + ".crp").c_str());
    return written;
}
