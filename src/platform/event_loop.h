// The loop that drives the program: the system's 30 ms tick and running until a quit request.
// The display backend installs its own loop; without one the headless loop below runs, which
// only sleeps and ticks.
#pragma once

using TickFunction = void (*)();

struct EventLoop {
    bool (*startTick)(TickFunction tick);   // starts calling tick every 30 ms; false when refused
    void (*stopTick)();                     // no more ticks
    int (*run)();                           // dispatches events and ticks until quit; returns 0
    void (*quit)();                         // asks run to return; may come before run starts
};

extern const EventLoop kHeadlessLoop;

// Installs a loop (none: the headless one); returns the previous one.
const EventLoop* SetEventLoop(const EventLoop* loop);
const EventLoop& CurrentEventLoop();
