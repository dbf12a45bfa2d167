// parcelwright: the program. With the path of a project file as its first argument it builds
// that project without the main window; the exit code says whether the setup was written.
#include <cstdio>
#include <cstring>
#include <string>

#include "format/crc32.h"
#include "core/app.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/build_command.h"
#include "shell/shell.h"
#include "shell/startup.h"

bool BuildWithBuilder(const char* scriptPath);   // parcelwright_build.cpp

int main(int argc, char** argv) {
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::puts("usage: parcelwright [PROJECT [--yes | --no]] | --version\n"
                  "Without arguments opens the main window; with the path of a project file\n"
                  "builds that project's setup without the main window. Relative paths of the\n"
                  "project are taken from the current folder. --yes or --no answers the build's\n"
                  "questions (as PARCELWRIGHT_ANSWER=yes|no does; default: the safe answer).\n"
                  "Exit code 0: the setup was written.");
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
    AppStart("Parcelwright");
    BuildCrcTable();
    ShellStart();
    SetScriptBuilder(BuildWithBuilder);
    std::string project;
    int code = 1;
    if (ProjectArgument(project)) {
        code = BuildProjectFile(project.c_str());
    } else if (argc > 1 && PlatformGetAttributes(project.c_str()) < 0) {
        std::fprintf(stderr, "parcelwright: %s: no such file\n", argv[1]);
    } else if (argc > 1) {
        // Without a project file the program would open its main window, which this build lacks;
        // a mistyped path is the likelier intent, so name it.
        std::fprintf(stderr, "parcelwright: '%s' is no project file (and the main window is not "
                             "available in this build yet)\n", argv[1]);
    } else {
        std::fputs("parcelwright: the main window is not available in this build yet\n", stderr);
    }
    ShellStop();
    AppStop();
    return code;
}
