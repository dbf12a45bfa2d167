// Where a build shows its progress and how it is paused or cancelled. The build dialog and the
// terminal of an unattended build each offer a BuildView; the worker thread passes the
// BuildGate at every safe point (each record, each file, each progress report).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The build dialog's controls that the build writes.
namespace build_ctl {
constexpr uint16_t Bar = 1003;        // progress bar of the file being packed
constexpr uint16_t Button = 1004;
constexpr uint16_t Status = 1005;     // the action under way, the file being packed
constexpr uint16_t Unpacked = 1006;   // unpacked total
constexpr uint16_t Packed = 1007;     // packed total
constexpr uint16_t Files = 1008;      // number of packed files
}  // namespace build_ctl

// Operations of the progress bar.
namespace bar_op {
constexpr uint16_t Position = 5122;
constexpr uint16_t Maximum = 5123;
constexpr uint16_t Minimum = 5124;
}  // namespace bar_op

// Called on the build's worker thread: a dialog posts what it hears to its own thread.
struct BuildView {
    void (*text)(void* context, uint16_t control, const char* text);
    void (*number)(void* context, uint16_t control, uint32_t value);
    void (*bar)(void* context, uint16_t operation, uint32_t value);
    void (*finished)(void* context);   // the build has ended (the worker's last step)
    void* context;
};

// Pause and cancel requests for the worker. "Suspend" closes the gate, "resume" opens it,
// "cancel" lets the worker take the abort path at its next gate. Ctrl+C cancels too while the
// terminal watches for it.
struct BuildGate {
    std::mutex lock;
    std::condition_variable wake;
    bool closed = false;
    std::atomic<bool> cancel{false};
};

void GateSuspend(BuildGate* g);
void GateResume(BuildGate* g);
void GateCancel(BuildGate* g);
// Waits while the gate is closed; false when the build is to be cancelled.
bool GatePass(BuildGate* g);

// The terminal's view: one line updated in place on a terminal, plain lines otherwise.
struct TerminalView;
TerminalView* TerminalViewCreate(bool inPlace);
void TerminalViewDestroy(TerminalView* v);
BuildView TerminalBuildView(TerminalView* v);
// Ends the line in place before other output (message boxes) is written.
void TerminalViewBreak(TerminalView* v);
