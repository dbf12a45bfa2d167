// Processes on POSIX: posix_spawn and waitpid, with no shell in between.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"

extern char** environ;

namespace {

// Spawns argv (UTF-8); the first is a path or, without a slash, a name searched in PATH.
bool Spawn(const std::vector<std::string>& argv, const std::string& workDir, bool wait,
           int* exitCode) {
    // posix_spawn wants a null-ended array of char pointers. The pointers lead into argv's
    // strings, so argv must stay unchanged until the spawn call returns.
    std::vector<char*> raw;
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change is an action of the child, so this process keeps its own current folder.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    bool search = argv[0].find('/') == std::string::npos;
    int rc = search ? posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ)
                    : posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn calls return an error number instead of setting errno; after a failure there is no
    // child to wait for.
    if (rc != 0) return false;
    if (!wait) {
        // Nobody waits for it later: reap it in the background so no zombie stays behind.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return true;
    }
    int status = 0;
    // A signal handled here can interrupt the wait with EINTR while the child still runs, so only
    // that error tries again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // An exit with 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// A Windows path names a host file; a bare name stays for the PATH search.
std::string ProgramPath(const std::string& program) {
    // "tool" passes unmapped and Spawn searches it in PATH; "C:\tool" or "bin\tool" goes through
    // the mapping. An empty result tells the caller that the mapping failed.
    if (program.find_first_of("\\/:") == std::string::npos) return Cp1252ToUtf8(program);
    std::string host;
    return PlatformHostPath(program.c_str(), host) ? host : std::string();
}

}  // namespace

std::string PlatformCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    while (start < all.size()) {
        // Each argument ends with a zero byte in this file, so two zeros in a row are an empty
        // argument and are kept as one.
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        std::string arg = all.substr(start, end - start);
        start = end + 1;
        std::string windows;
        if (!arg.empty() && arg[0] == '/')
            PlatformWindowsPath(arg.c_str(), windows);
        else
            windows = Utf8ToCp1252(arg);
        if (!line.empty()) line += ' ';
        line += PlatformQuoteArgument(windows);
    }
    return line;
}

bool PlatformRunProgram(const char* commandLine, const char* workDir, bool wait, int* exitCode) {
    std::vector<std::string> args = PlatformSplitCommandLine(commandLine);
    // A command line opening with "" has an empty program name, which cannot be started.
    if (args.empty() || args[0].empty()) return false;
    args[0] = ProgramPath(args[0]);
    if (args[0].empty()) return false;
    // The other arguments change only their encoding; paths among them are not mapped.
    for (size_t i = 1; i < args.size(); ++i) args[i] = Cp1252ToUtf8(args[i]);
    std::string dir;
    if (workDir && *workDir && !PlatformHostPath(workDir, dir)) return false;
    return Spawn(args, dir, wait, exitCode);
}

bool PlatformRunWindowsProgram(const char* path) {
    std::string host;
    // The path is an argument of its own, so blanks in it need no quotes.
    return PlatformHostPath(path, host) && Spawn({"wine", host}, "", false, nullptr);
}

bool PlatformShellOpen(const char* target) {
    std::string t = target ? target : "";
    std::string host;
    bool path = t.size() >= 3 && t[1] == ':' && (t[2] == '\\' || t[2] == '/');
    if (!path || !PlatformHostPath(t.c_str(), host)) host = Cp1252ToUtf8(t);
    return Spawn({"xdg-open", host}, "", false, nullptr);
}

unsigned PlatformProcessId() { return unsigned(getpid()); }

// Signal 0 sends nothing and only checks that the process exists; EPERM means it exists but
// belongs to someone else. Number 0 is excluded because kill would take it as the caller's own
// process group.
bool PlatformProcessRuns(unsigned pid) {
    return pid != 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

void PlatformSetEnvironment(const char* name, const char* value) { setenv(name, value, 1); }
