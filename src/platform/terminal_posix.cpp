#include "platform/terminal.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
struct sigaction gPrevious;
bool gWatching = false;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

bool PlatformStderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void PlatformWatchInterrupt(bool on) {
    if (on && !gWatching) {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &gPrevious);
        gWatching = true;
    } else if (!on && gWatching) {
        sigaction(SIGINT, &gPrevious, nullptr);
        gWatching = false;
    }
    gInterrupted = 0;
}

bool PlatformInterrupted() { return gInterrupted != 0; }
