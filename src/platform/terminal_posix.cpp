#include "platform/terminal.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
// A CI timeout sends SIGTERM and a closed terminal SIGHUP: each ends the build as Ctrl+C does.
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];
bool gWatching = false;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

bool PlatformStderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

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
    gInterrupted = 0;
}

bool PlatformInterrupted() { return gInterrupted != 0; }
