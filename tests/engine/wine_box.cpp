// The wine machine of the engine tests.
#include "wine_box.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>

fs::path WorkFolder(const std::string& name) {
    fs::path dir = fs::path(PW_WINE_ROOT) / ("work-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int Shell(const std::string& command) {
    int r = std::system(command.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

namespace {

// Starts an X server on a free display; returns ":N", or nothing when none started.
std::string StartXvfb(int& pid) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[16] = {};
    ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n <= 0) return {};
    std::string display = ":" + std::string(buffer, size_t(n));
    while (!display.empty() && display.back() == '\n') display.pop_back();
    return display;
}

}  // namespace

WineBox::WineBox(const std::string& name) {
    const fs::path root = PW_WINE_ROOT;
    if (!fs::exists(root / "ready")) return;
    dir_ = root / ("box-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    // Linked files cost nothing to copy; the registry files are rewritten by wine, so they are
    // real copies.
    if (Shell("cp -al " + Quote((root / "prefix").string()) + " " + Quote((dir_ / "prefix").string())) != 0) return;
    for (const char* reg : {"system.reg", "user.reg", "userdef.reg"}) {
        fs::remove(dir_ / "prefix" / reg);
        fs::copy_file(root / "prefix" / reg, dir_ / "prefix" / reg);
    }
    // Xvfb picks its display itself (-displayfd), but when several start at once one of them
    // may report a display and then stop (another took it first): a server that is not up a
    // moment later is started again.
    for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
        xvfb_ = 0;
        std::string display = StartXvfb(xvfb_);
        if (display.empty()) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {
            xvfb_ = 0;
            continue;
        }
        if (Shell("env DISPLAY=" + display + " xdotool getdisplaygeometry >/dev/null 2>&1") == 0) display_ = display;
    }
    if (display_.empty()) return;
    ready_ = true;
}

WineBox::~WineBox() {
    // A server left behind (a window that never closed, a wait that ran out) would live on
    // after its prefix is gone, and a later box whose folder gets the same inode would talk
    // to it: it is ended here.
    if (ready_) {
        Settle();
        Shell(Env() + "wineserver -k >/dev/null 2>&1; " + Env() + "timeout 20 wineserver -w");
    }
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
}

std::string WineBox::Env() const {
    return "env HOME=" + Quote((dir_ / "home").string()) + " WINEPREFIX=" + Quote((dir_ / "prefix").string()) +
           " DISPLAY=" + display_ + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' ";
}

int WineBox::Run(const std::vector<std::string>& args) {
    std::string line = Env() + "timeout 120 wine";
    for (const auto& a : args) line += " " + Quote(a);
    return Shell(line + " >/dev/null 2>&1");
}

void WineBox::Settle() { Shell(Env() + "timeout 60 wineserver -w"); }

fs::path WineBox::C(const std::string& windowsPath) const {
    std::string rest = windowsPath.substr(3);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return dir_ / "prefix" / "drive_c" / rest;
}

std::string WineBox::Query(const std::string& key, const std::string& value) {
    std::string line = Env() + "timeout 60 wine reg query " + Quote(key) + " /v " + Quote(value) + " 2>/dev/null";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    return pclose(p) == 0 ? out : std::string();
}

std::string WineBox::ServerEnded() {
    if (xvfb_ <= 0) return "no X server";
    int status = 0;
    if (waitpid(xvfb_, &status, WNOHANG) != xvfb_) return {};
    xvfb_ = 0;
    return "the X server of " + display_ + " ended " +
           (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status)) : "with code " + std::to_string(WEXITSTATUS(status)));
}
