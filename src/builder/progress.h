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

// The whole build's progress, for any view: the files the Files commands reached so far (found;
// it grows as the scenario pass reaches each command) and those packed (done), in bytes before
// packing and in files.
struct BuildProgress {
    uint64_t bytesFound, bytesDone;
    uint32_t filesFound, filesDone;
    uint32_t packedTotal;   // bytes written to the setup and its volumes so far
    const char* file;       // the file being packed; none between files
};

// Called on the build's worker thread: a dialog posts what it hears to its own thread. Every
// call may be left out (null).
struct BuildView {
    void (*text)(void* context, uint16_t control, const char* text);
    void (*number)(void* context, uint16_t control, uint32_t value);
    void (*bar)(void* context, uint16_t operation, uint32_t value);
    void (*finished)(void* context);   // the build has ended (the worker's last step)
    void* context;
    // After each Files command's collection, at every progress count of the file being packed
    // (each 16 KiB) and after each file.
    void (*progress)(void* context, const BuildProgress& p);
    // A file packed: its source path, its size and its packed size (file record included).
    void (*packed)(void* context, const char* path, uint32_t size, uint32_t packedSize);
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

