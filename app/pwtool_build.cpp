// pwtool build SCRIPT: builds a script or compiled script as the program's build does, with the
// progress on the terminal. The script is built from a copy in a temporary folder, so the
// build's own deletions never touch a file the caller gave; the report goes beside the script.
// Relative paths of the script are taken from the script's folder, as makensis does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/build_script.h"
#include "builder/paths.h"
#include "platform/files.h"
#include "pwtool_args.h"
#include "platform/process.h"

namespace {

void Usage(std::FILE* out) {
    std::fputs("usage: pwtool build SCRIPT [-D NAME=VALUE]... [--strict] [-q | -v] [--yes | --no] [--no-cd]\n"
               "Builds the setup of an installer script (.ini) or compiled script (.crp) without a\n"
               "window, with its report beside SCRIPT (extension .log). Relative paths of the\n"
               "script are taken from the script's folder. Progress goes to standard error;\n"
               "Ctrl+C cancels. Exit code 0 only when the setup was written.\n"
               "  -D NAME=VALUE  defines the build-time macro #NAME# before [PreSetup] runs\n"
               "  --strict       a warning of the script check is an error: nothing is built\n"
               "  -q             prints errors only;  -v  lists every file as it is packed\n"
               "  --yes, --no    how the build's questions are answered (default: the safe answer;\n"
               "                 also PARCELWRIGHT_ANSWER=yes|no)\n"
               "  --no-cd        takes relative paths from the current folder instead\n",
               out);
}

// Deletes the direct entries first, so that the folder is empty when it is removed. It does not
// descend into subfolders.
void RemoveFolder(const std::string& folder) {
    for (const FileInfo& e : PlatformList((folder + "\\*.*").c_str()))
        PlatformDeleteFile((folder + "\\" + e.name).c_str());
    PlatformRemoveDir(folder.c_str());
}

// A new folder in the system's temporary folder, named with this process's number; "" when
// none could be made.
std::string TemporaryFolder() {
    std::string base = PlatformTempDir();
    PlatformRemoveStaleFolders(base.c_str(), "pwbuild-");   // those of killed builds
    // The clock gives the starting number and each further try adds 7919: a seed of 5 gives 5,
    // 7924, 15843 and so on. A hundred steps stay far below the modulus, so no name is tried
    // twice.
    auto seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string own = base + "pwbuild-" + std::to_string(PlatformProcessId()) + "-";
    for (unsigned i = 0; i < 100; ++i) {
        std::string folder = own + std::to_string((seed + i * 7919u) % 1000000007u);
        // Any refusal, not just a name already taken, moves on to the next number; after 100 of
        // them the caller gets the empty string.
        if (PlatformMakeDir(folder.c_str())) return folder;
    }
    return "";
}

// The temporary folder goes also when a fatal script error ends the process mid-build.
std::string gTemporary;
// Clearing the name makes a second call do nothing. That matters because PwtoolBuild calls this
// directly and the atexit handler calls it again.
void RemoveTemporary() {
    if (!gTemporary.empty()) RemoveFolder(gTemporary);
    gTemporary.clear();
}

// The pointers here refer to argv and own nothing. A null answer means that neither --yes nor --no
// was given.
struct BuildArgs {
    const char* script = nullptr;
    std::vector<std::string> defines;
    bool strict = false, keepFolder = false;
    BuildVerbosity verbosity = BuildVerbosity::Normal;
    const char* answer = nullptr;
};

// -1 when the build goes on, else the exit code.
int ReadArgs(int argc, char** argv, BuildArgs& a) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            Usage(stdout);
            return 0;
        }
        // The macro may stand apart or attached: "-D VER=2" and "-DVER=2" both store "VER=2", in
        // the order given. A bare "-D" at the end matches neither form and is refused as
        // unexpected.
        if (!std::strcmp(arg, "-D") && i + 1 < argc) {
            a.defines.push_back(argv[++i]);
        } else if (!std::strncmp(arg, "-D", 2) && arg[2]) {
            a.defines.push_back(arg + 2);
        } else if (!std::strcmp(arg, "--strict")) {
            a.strict = true;
        } else if (!std::strcmp(arg, "-q")) {
            a.verbosity = BuildVerbosity::Quiet;
        } else if (!std::strcmp(arg, "-v")) {
            a.verbosity = BuildVerbosity::Verbose;
        } else if (!std::strcmp(arg, "--yes") || !std::strcmp(arg, "--no")) {
            // Skips the two dashes, leaving "yes" or "no" as the value for PARCELWRIGHT_ANSWER.
            // The last of several wins.
            a.answer = arg + 2;
        } else if (!std::strcmp(arg, "--no-cd")) {
            a.keepFolder = true;
        } else if (arg[0] == '-' || a.script) {
            std::fprintf(stderr, "pwtool build: unexpected argument '%s'\n", arg);
            return 2;
        } else {
            a.script = arg;
        }
    }
    // Only an empty name is refused, as in "=5"; a definition without "=" passes this check.
    for (const std::string& d : a.defines)
        if (d.empty() || d[0] == '=') {
            std::fprintf(stderr, "pwtool build: -D %s names no macro (use -D NAME=VALUE)\n", d.c_str());
            return 2;
        }
    if (a.script) return -1;
    Usage(stderr);
    return 2;
}

}  // namespace

// Checks the script's name, enters its folder, copies it to a temporary folder, builds the copy,
// cleans up and then turns the outcome into an exit code. The checks that need no cleanup come
// before the temporary folder is made.
int PwtoolBuild(int argc, char** argv) {
    BuildArgs a;
    if (int code = ReadArgs(argc, argv, a); code >= 0) return code;
    std::string script;
    if (!ArgWindowsPath("pwtool build", a.script, script)) return 1;
    int64_t attributes = PlatformGetAttributes(script.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "pwtool build: %s: no such file\n", a.script);
        return 1;
    }
    const char* name = NamePart(script.c_str());
    // The dot is looked for in the name part alone, so a dot in a folder, as in "C:\v1.2\setup",
    // is not taken for the start of an extension.
    const char* dot = std::strrchr(name, '.');
    std::string ext = dot ? dot + 1 : "";
    // Lowers only the ASCII letters, whatever the locale, so "INI" is compared as "ini". A name
    // without a dot leaves ext empty, which matches neither kind and is refused below.
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext.compare(0, 3, "ini") != 0 && ext.compare(0, 3, "crp") != 0) {
        std::fprintf(stderr, "pwtool build: %s is neither a script (.ini) nor a compiled script (.crp)\n", a.script);
        return 1;
    }
    // Has to happen before BuildScript runs. Without --yes or --no the variable is left alone, so
    // a value set by the caller stays in force.
    if (a.answer) PlatformSetEnvironment("PARCELWRIGHT_ANSWER", a.answer);
    char folder[kPathRoom];
    FolderPart(script.c_str(), folder, sizeof folder);
    // With --no-cd the first operand stops the test and the current folder is never changed.
    if (!a.keepFolder && !PlatformChangeDir(folder)) {
        std::fprintf(stderr, "pwtool build: cannot enter the script's folder %s: %s\n", folder,
                     PlatformErrorText().c_str());
        return 1;
    }
    std::string temporary = TemporaryFolder();
    if (temporary.empty()) {
        std::fputs("pwtool build: no temporary folder could be created\n", stderr);
        return 1;
    }
    // The name is stored before the handler is registered and before anything is put into the
    // folder, so a normal exit from here on finds it. The global string is constructed before
    // main, hence destroyed only after a handler registered here has run.
    gTemporary = temporary;
    std::atexit(RemoveTemporary);
    // The copy keeps the script's own name and extension.
    std::string copy = temporary + "\\" + name;
    if (!PlatformCopyFile(script.c_str(), copy.c_str(), false)) {
        // The reason is printed before the cleanup, whose own platform calls could replace it.
        std::fprintf(stderr, "pwtool build: %s cannot be copied: %s\n", a.script, PlatformErrorText().c_str());
        RemoveTemporary();
        return 1;
    }
    // Cuts the extension by its length, dot included: "C:\src\app.ini" has 14 characters, loses 4
    // and becomes "C:\src\app.log".
    std::string report = script.substr(0, script.size() - (dot ? std::strlen(dot) : 0)) + ".log";
    // The settings hold bare pointers into report, script and a, so these must stay alive and
    // unchanged until BuildScript returns. The braces zero whatever is not set below.
    BuildSettings settings{};
    settings.reportPath = report.c_str();
    settings.sourcePath = script.c_str();
    settings.scriptName = a.script;
    settings.strict = a.strict;
    settings.defines = &a.defines;
    settings.verbosity = a.verbosity;
    // The build reads the copy, while the settings carry the original path and the name as the
    // caller typed it.
    BuildOutcome outcome = BuildScript(copy.c_str(), &settings);
    RemoveTemporary();
    // Done alone returns 0; the other outcomes leave the switch and end in the common return of 1.
    switch (outcome.end) {
    case BuildEnd::Done: return 0;
    case BuildEnd::Aborted: std::fputs("pwtool build: cancelled; the setup was not written\n", stderr); break;
    case BuildEnd::Declined:
        std::fputs("pwtool build: stopped by the answer No; the setup was not written\n", stderr);
        break;
    default:
        // A failed build has told why; one that never ran may not have.
        if (outcome.ran) break;
        // Reached only when the build never ran. With --strict, warnings are then given as the
        // cause, whose count picks the wording: "1 warning", "3 warnings".
        if (a.strict && !outcome.warnings.empty())
            std::fprintf(stderr, "pwtool build: %zu warning%s with --strict: nothing built\n", outcome.warnings.size(),
                         outcome.warnings.size() == 1 ? "" : "s");
        else
            std::fputs("pwtool build: the script could not be compiled; nothing built\n", stderr);
        break;
    }
    return 1;
}
