// pwtool build SCRIPT: builds a script or compiled script as the program's build does, with the
// progress on the terminal. The script is built from a copy in a temporary folder, so the
// build's own deletions never touch a file the caller gave; the report goes beside the script.
#include <chrono>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builder/build_script.h"
#include "builder/paths.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

void Usage(std::FILE* out) {
    std::fputs("usage: pwtool build SCRIPT\n"
               "Builds the setup of an installer script (.ini) or compiled script (.crp) without a\n"
               "window, with its report beside SCRIPT (extension .log). Progress goes to standard\n"
               "error; Ctrl+C cancels. Exit code 0 only when the setup was written.\n",
               out);
}

void RemoveFolder(const std::string& folder) {
    for (const FileInfo& e : PlatformList((folder + "\\*.*").c_str()))
        PlatformDeleteFile((folder + "\\" + e.name).c_str());
    PlatformRemoveDir(folder.c_str());
}

// The folders "pwbuild-<process number>-..." of builds that were killed before they could
// remove their own.
void RemoveStaleFolders(const std::string& base) {
    for (const FileInfo& e : PlatformList((base + "pwbuild-*").c_str())) {
        unsigned long pid = std::strtoul(e.name + 8, nullptr, 10);
        if ((e.attributes & kInfoDirectory) && !e.link && pid && pid <= UINT32_MAX &&
            !PlatformProcessRuns(unsigned(pid)))
            RemoveFolder(base + e.name);
    }
}

// A new folder in the system's temporary folder, named with this process's number; "" when
// none could be made.
std::string TemporaryFolder() {
    std::string base = PlatformTempDir();
    RemoveStaleFolders(base);
    auto seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string own = base + "pwbuild-" + std::to_string(PlatformProcessId()) + "-";
    for (unsigned i = 0; i < 100; ++i) {
        std::string folder = own + std::to_string((seed + i * 7919u) % 1000000007u);
        if (PlatformMakeDir(folder.c_str())) return folder;
    }
    return "";
}

// The temporary folder goes also when a fatal script error ends the process mid-build.
std::string gTemporary;
void RemoveTemporary() {
    if (!gTemporary.empty()) RemoveFolder(gTemporary);
    gTemporary.clear();
}

}  // namespace

int PwtoolBuild(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        Usage(stdout);
        return 0;
    }
    if (argc != 2) {
        Usage(stderr);
        return 2;
    }
    std::string script;
    if (!PlatformWindowsPath(argv[1], script)) {
        std::fprintf(stderr, "pwtool build: %s lies on no drive\n", argv[1]);
        return 1;
    }
    int64_t attributes = PlatformGetAttributes(script.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "pwtool build: %s: no such file\n", argv[1]);
        return 1;
    }
    const char* name = NamePart(script.c_str());
    const char* dot = std::strrchr(name, '.');
    std::string ext = dot ? dot + 1 : "";
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext.compare(0, 3, "ini") != 0 && ext.compare(0, 3, "crp") != 0) {
        std::fprintf(stderr, "pwtool build: %s is neither a script (.ini) nor a compiled script (.crp)\n", argv[1]);
        return 1;
    }
    std::string folder = TemporaryFolder();
    if (folder.empty()) {
        std::fputs("pwtool build: no temporary folder could be created\n", stderr);
        return 1;
    }
    gTemporary = folder;
    std::atexit(RemoveTemporary);
    std::string copy = folder + "\\" + name;
    if (!PlatformCopyFile(script.c_str(), copy.c_str(), false)) {
        std::fprintf(stderr, "pwtool build: %s cannot be copied\n", argv[1]);
        RemoveTemporary();
        return 1;
    }
    std::string report = script.substr(0, script.size() - (dot ? std::strlen(dot) : 0)) + ".log";
    BuildSettings settings{};
    settings.reportPath = report.c_str();
    settings.sourcePath = script.c_str();
    BuildOutcome outcome = BuildScript(copy.c_str(), &settings);
    RemoveTemporary();
    if (outcome.end == BuildEnd::Done) return 0;
    const char* why = outcome.end == BuildEnd::Aborted ? "the build was cancelled" : "the setup was not written";
    std::fprintf(stderr, "pwtool build: %s\n", why);
    return 1;
}
