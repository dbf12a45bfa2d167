// parcelwright: the program. Without arguments it opens the main window; with the path of a
// project file as its first argument it builds that project, showing only the build dialog
// when a display is there and its progress on the terminal otherwise; the exit code says
// whether the setup was written.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/msgbox.h"
#include "core/app.h"
#include "format/crc32.h"
#include "gui/startup.h"
#include "platform/display/display.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/build_command.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/ui/build_dialog.h"
#include "shell/ui/commands.h"
#include "shell/ui/gui_texts.h"
#include "shell/ui/program.h"

bool BuildWithBuilder(const char* scriptPath, const char* projectPath);   // parcelwright_build.cpp

namespace {

constexpr const char* kUsage =
    "usage: parcelwright [PROJECT [--yes | --no]] | --version\n"
    "Without arguments opens the main window (an X11 display is needed: DISPLAY). With the\n"
    "path of a project file builds that project's setup: with a display only the build dialog\n"
    "shows, without one the progress goes to the terminal. Relative paths of the project are\n"
    "taken from the current folder. --yes or --no answers the build's questions (as\n"
    "PARCELWRIGHT_ANSWER=yes|no does; default: the safe answer).\n"
    "Exit code 0: the setup was written.";

// Ends one cycle's start-up.
void Stop() {
    ShellStop();
    AppStop();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::puts(kUsage);
        return 0;
    }
    if (argc > 1 && !std::strcmp(argv[1], "--version")) {
        std::printf("parcelwright (Parcelwright) %s\n", PW_VERSION);
        return 0;
    }
    // The project is the first argument; the answer may follow it.
    for (int i = 2; i < argc; ++i)
        if (!std::strcmp(argv[i], "--yes") || !std::strcmp(argv[i], "--no"))
            PlatformSetEnvironment("PARCELWRIGHT_ANSWER", argv[i] + 2);
    // Each cycle builds the whole interface; a change of language runs it again.
    for (;;) {
        SetRestart(false);
        GuiInstall();
        AppStart("Parcelwright");
        BuildCrcTable();
        ShellStart();
        ShellInstallGuiTexts();
        bool windows = !DisplayIsHeadless();
        std::string project;
        if (ProjectArgument(project)) {
            SetScriptBuilder(windows ? BuildWithDialog : BuildWithBuilder);
            int code = BuildProjectFile(project.c_str());
            Stop();
            return code;
        }
        if (!windows) {
            if (argc > 1 && PlatformGetAttributes(project.c_str()) < 0)
                std::fprintf(stderr, "parcelwright: %s: no such file\n", argv[1]);
            else if (argc > 1)
                std::fprintf(stderr, "parcelwright: '%s' is no project file\n", argv[1]);
            else
                std::fputs("parcelwright: the main window needs a display (set DISPLAY); a project file can be "
                           "built without one\n", stderr);
            Stop();
            return 1;
        }
        SetScriptBuilder(BuildWithDialog);
        MainWindow* main = OpenInterface();
        // A path that names no file starts the interface; the box says why nothing was built.
        if (argc > 1) MsgBox(mb::Info, UiText(ui_text::ProjectMissing), argv[1]);
        RunInterface(main);
        bool again = EndInterface();
        Stop();
        if (!again) return 0;
        argc = 1;   // the restart opens the interface, not the argument again
    }
}
