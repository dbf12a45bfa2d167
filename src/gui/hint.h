// The hint service (class 672, one object made at start-up) and the HintWindow frame that
// shows a hint text. Frames time the hints on their ticks: shown after kHintDelay ticks of the
// pointer resting on a window that has a hint text (win::GetHint), hidden after kHintDuration.
#pragma once
#include "gui/frame.h"

constexpr uint32_t kHintDelay = 5;
constexpr uint32_t kHintDuration = 45;

struct HintService : Object {
    Frame* window;          // the HintWindow, or none
    Frame* frame;           // the frame it belongs to
    Window* hinted;
    uint32_t keep;
};

struct HintWindow : Frame {
    char* text;
};

struct HintRecord : FrameRecord {
    const char* text;
};

namespace hint {
constexpr uint16_t Keep = 672;          // 1: bit 0 sets the keep flag; clearing it closes the hint
constexpr uint16_t Hide = 673;          // closes the hint window unless kept
constexpr uint16_t Forget = 674;        // 1: frame; clears keep and closes the hint of that frame
constexpr uint16_t ShowFor = 675;       // 1: frame; the hint of its window under the pointer
}  // namespace hint

extern const ClassDesc kHintServiceClass;
extern const ClassDesc kHintWindowClass;

// --- typed front (the service is gGui.hints) ---
void HintShow(Frame* f);
void HintHide();
void HintForget(Frame* f);
void HintKeep(bool keep);
// The pointer moved to another window: an open hint goes.
void HintPointerMoved(Frame* f);
// The open hint window, or none (for tests and the gallery).
Frame* HintOpenWindow();
