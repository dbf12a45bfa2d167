// Message boxes, the trace log and the fatal-error path.
#pragma once
#include <cstdint>

// MsgBox flags: the first of 128, 8, 2, 4 that is set chooses the box; none is an error box.
namespace mb {
constexpr uint32_t YesNo = 2;
constexpr uint32_t AbortRetryIgnore = 4;
constexpr uint32_t Info = 8;
constexpr uint32_t Exit = 32;      // end the process with exit code 1 afterwards
constexpr uint32_t Trace = 64;     // append to "trace.log" instead of showing
constexpr uint32_t OkCancel = 128;
}  // namespace mb

// Button results in the system's own codes.
namespace answer {
constexpr int Abort = 1;
constexpr int Cancel = 2;
constexpr int Ignore = 3;
constexpr int No = 4;
constexpr int Ok = 5;
constexpr int Retry = 6;
constexpr int Yes = 7;
}  // namespace answer

// Kind of box a flag set asks for.
enum class BoxKind { OkCancel, Info, YesNo, AbortRetryIgnore, Error };
BoxKind BoxKindOf(uint32_t flags);

// Shows a box and returns the pressed button (answer::*). The display installs its own;
// until then the console presenter writes to standard error and answers by policy.
using MsgBoxPresenter = int (*)(BoxKind kind, const char* caption, const char* text);
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter);  // returns the previous one
int ConsolePresenter(BoxKind kind, const char* caption, const char* text);

// Caption of every box (the application name).
void SetAppName(const char* name);
const char* AppName();

// Address the fatal-error text asks the user to write to.
void SetSupportAddress(const char* address);
const char* SupportAddress();

int MsgBox(uint32_t flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports a refused system function and ends the process with exit code 1.
[[noreturn]] void FatalError(const char* function);
