// The headless loop: ticks on a steady clock and returns on a quit request.
#include "platform/event_loop.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Holds the installed loop and a fallback whose run calls the registered tick after each timed
// sleep.
std::atomic<TickFunction> gTick{nullptr};
std::atomic<bool> gQuit{false};
const EventLoop* gLoop = &kHeadlessLoop;

bool HeadlessStartTick(TickFunction tick) {
    gTick = tick;
    return true;
}

void HeadlessStopTick() { gTick = nullptr; }

int HeadlessRun() {
    auto next = std::chrono::steady_clock::now();
    // The exchange clears the request while reading it, so a quit made before run still counts,
    // but just once.
    while (!gQuit.exchange(false)) {
        // Counting from the last deadline rather than from now keeps a slow tick from shifting
        // later ones.
        next += std::chrono::milliseconds(30);
        std::this_thread::sleep_until(next);
        if (TickFunction tick = gTick.load()) tick();
    }
    return 0;
}

void HeadlessQuit() { gQuit = true; }

}  // namespace

const EventLoop kHeadlessLoop{HeadlessStartTick, HeadlessStopTick, HeadlessRun, HeadlessQuit};

const EventLoop* SetEventLoop(const EventLoop* loop) {
    const EventLoop* old = gLoop;
    gLoop = loop ? loop : &kHeadlessLoop;
    return old;
}

const EventLoop& CurrentEventLoop() { return *gLoop; }
