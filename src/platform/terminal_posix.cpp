/*
 * Answers questions about the terminal on standard error and turns stop signals into a flag: the
 * handler only sets it, PlatformInterrupted polls it, and the saved actions return when watching
 * ends.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
// A CI timeout sends SIGTERM and a closed terminal SIGHUP: each ends the build as Ctrl+C does.
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
// The earlier action of each signal, at the same index as in kWatched.
struct sigaction gPrevious[3];
// Keeps a second watch call from saving OnInterrupt itself as the earlier action.
bool gWatching = false;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

bool PlatformStderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

unsigned PlatformTerminalColumns() {
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    long n = columns ? std::strtol(columns, nullptr, 10) : 0;
    // "120" gives 120; "0", "abc" and "10000" give 80.
    return n > 0 && n < 10000 ? unsigned(n) : 80;
}

void PlatformWatchInterrupt(bool on) {
    if (on && !gWatching) {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kWatched[i], &action, &gPrevious[i]);
        gWatching = true;
    } else if (!on && gWatching) {
        for (int i = 0; i < 3; ++i) sigaction(kWatched[i], &gPrevious[i], nullptr);
        gWatching = false;
    }
    // Starting a watch clears the flag too, so an old signal cannot end a new run.
    gInterrupted = 0;
}

bool PlatformInterrupted() { return gInterrupted != 0; }
