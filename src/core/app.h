// The application object (class 32): top of the object tree, keeper of the module path and the
// command-line arguments, the toolkit's timer service and the receiver of failure reports.
// AppStart and AppStop may run again in the same process: they leave nothing behind.
#pragma once
#include <cstdint>

#include "kernel/object.h"

struct Str;
struct FilePath;

struct Application : Object {
    uint32_t timerId;           // nonzero while the system tick runs
    Node* timers;               // timer ring, newest first
    uint32_t purge;             // a cancelled entry waits for removal
    FilePath* modulePath;       // the program file, Windows form
    uint16_t argCount;
    Str* commandLine;
    Str** args;                 // argCount entries, each a Str under this object
    uint32_t bitMasks[32];      // entry i is 2^(31 - i)
};

// A periodic message: the node's tag is the target (cleared when cancelled).
struct TimerEntry : Node {
    uint32_t period;            // in ticks of 30 ms
    uint32_t countdown;
    uint32_t message;
};

namespace app {
constexpr uint16_t Report = 32;
constexpr uint16_t GetArg = 33;
constexpr uint16_t StopTimer = 34;
constexpr uint16_t StartTimer = 35;
}  // namespace app

extern const ClassDesc kApplicationClass;

// What the GUI toolkit adds to start-up and shut-down (window class, colours, fonts); the
// toolkit installs it, without one start-up answers 1.
struct AppGuiHooks {
    uintptr_t (*init)();        // its answer is AppStart's
    void (*stop)();
};
void SetAppGuiHooks(const AppGuiHooks* hooks);

// Starts the toolkit: application name, the application object with its timer, module path,
// arguments and bit masks, then the GUI initialisation; answers what that answers.
uintptr_t AppStart(const char* name);
// The same with a given Windows command line in place of the program's own.
uintptr_t AppStartWith(const char* name, const char* commandLine);
// Destroys the application object and with it every object of the run.
void AppStop();
// Runs the event loop until AppQuit; answers 0.
uintptr_t AppRun();
// Asks the running loop to return (the quit message).
void AppQuit();
// The system tick: purges cancelled timers, then counts every entry down (the event loop calls
// it every 30 ms; tests call it directly).
void AppTick();
inline Application* App() { return static_cast<Application*>(AppObject()); }
uintptr_t AppSend3(uint32_t code, uintptr_t a1, uintptr_t a2, uintptr_t a3);

// --- typed front ---
inline void AppReport(uint32_t code, uint32_t kind, const char* text) {
    AppSend3(app::Report, code, kind, U(text));
}
inline Str* AppGetArg(unsigned index) { return (Str*)AppSend3(app::GetArg, index, 0, 0); }
inline void StopTimer(Object* target, uint16_t message) {
    AppSend3(app::StopTimer, U(target), message, 0);
}
inline void StartTimer(Object* target, uint16_t message, uint32_t period) {
    AppSend3(app::StartTimer, U(target), message, period);
}
