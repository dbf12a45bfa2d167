// Frame (class 288): a top-level window with a system window behind it. It turns the system's
// events into kernel messages (the window procedure), paints its tree off-screen, routes the
// pointer to the window under it and keys to the focused window, moves the focus, times the
// hints and runs modal.
#pragma once
#include "gui/window.h"
#include "platform/display/display.h"

struct FrameRecord : WindowRecord {
    uint32_t style;             // the system's style bits (fst::*)
    const char* title;
    Frame* owner;
    uint32_t showFlags;         // bit 0: maximised when first shown
    uint32_t extFlags;          // bit 0: always on top
    DisplayWindow* parentSystem;
};

// Style bits of the creation record.
namespace fst {
constexpr uint32_t Popup = 0x80000000;      // without a caption: an undecorated pop-up
constexpr uint32_t Caption = 0x00C00000;
constexpr uint32_t Sizable = 0x00040000;
constexpr uint32_t Overlapped = Caption | Sizable;
constexpr uint32_t NoActivate = 0x08000000;   // showing it leaves the keyboard where it is
}  // namespace fst

// Frame state bits.
namespace fs {
constexpr uint32_t Maximise = 1u << 0;
constexpr uint32_t Active = 1u << 1;
constexpr uint32_t FocusAllowed = 1u << 2;
constexpr uint32_t Modal = 1u << 3;
constexpr uint32_t InputDisabled = 1u << 4;
constexpr uint32_t Shown = 1u << 5;
constexpr uint32_t Running = 1u << 6;       // runs the main loop (304)
constexpr uint32_t Closing = 1u << 7;       // being destroyed: the focus stays put
}  // namespace fs

struct Frame : Window {
    DisplayWindow* system;
    Frame* owner;               // modal owner
    Frame* modalChild;
    Window* underPointer;
    Window* focused;
    Window* remembered;
    uint32_t frameState;
    Object* pointerFilter;      // an open menu sees the pointer and the keys first
    uint32_t hintTicks;
    Painter* paintDc;
    int32_t windowX, windowY, windowWidth, windowHeight;
    uint32_t moved;
    uintptr_t modalResult;
    uint32_t resultMessage;
    DisplayRegion* pending;     // accumulated invalid rectangles, flushed by 293
    DisplayRect paintBox;       // the update box while painting
    int32_t pointerX, pointerY; // last pointer position, frame coordinates
    int32_t restX, restY;       // where the pointer rests for the hint timing
    bool* modalDone;            // the running modal loop's flag, set when the frame closes
    uintptr_t* modalOut;        // where that loop wants the result value
};

namespace frm {
constexpr uint16_t SystemInvalidate = 176;
constexpr uint16_t AddInvalid = 177;
constexpr uint16_t Activate = 288;
constexpr uint16_t Size = 289;
constexpr uint16_t Close = 290;
constexpr uint16_t Cursor = 291;
constexpr uint16_t FilterPointer = 292;     // to the pointer filter: pointer record; nonzero consumes
constexpr uint16_t Flush = 293;
constexpr uint16_t Key = 294;
constexpr uint16_t Char = 295;
constexpr uint16_t GoModal = 296;
constexpr uint16_t Capture = 297;
constexpr uint16_t Pointer = 298;
constexpr uint16_t Forget = 299;            // the window goes: drop every reference to it
constexpr uint16_t EndModal = 300;          // sets the result value and closes
constexpr uint16_t SetCursorEvent = 301;
constexpr uint16_t OtherSystem = 302;
constexpr uint16_t MouseActivate = 303;
constexpr uint16_t Run = 304;
constexpr uint16_t ShowModal = 305;
constexpr uint16_t GetFrame = 306;
constexpr uint16_t ShowFrame = 307;
constexpr uint16_t Move = 308;
constexpr uint16_t FocusNext = 309;
constexpr uint16_t SetFocus = 310;
constexpr uint16_t Tick = 311;
constexpr uint16_t SystemMessage = 312;
constexpr uint16_t EnableInput = 313;
}  // namespace frm

// Key-code bits.
namespace key {
constexpr uint32_t CodeMask = 0x0FFF;
constexpr uint32_t Alt = 0x1000;
constexpr uint32_t Ctrl = 0x2000;
constexpr uint32_t Shift = 0x4000;
constexpr uint32_t Released = 0x8000;
constexpr uint32_t Fresh = 0x10000;         // straight from the window procedure
constexpr uint32_t Win = 0x40000;
}  // namespace key

extern const ClassDesc kFrameClass;

// The window procedure of every frame.
uintptr_t FrameProc(DisplayWindow* window, void* user, const DisplayEvent& e);
inline Frame* AsFrame(Object* o) { return static_cast<Frame*>(o); }
// Offers a key (or character) to one window: true when it consumed it (handled, result 0).
bool Consumes(Window* w, uint16_t number, uint32_t code);

// --- typed front ---
inline void FrameShow(Frame* f, uint32_t how = 1) { ObjSend1(f, frm::ShowFrame, how); }
inline void FrameClose(Frame* f) { ObjSend0(f, frm::Close); }
inline void FrameEndModal(Frame* f, uintptr_t result) { ObjSend1(f, frm::EndModal, result); }
inline void SetFocus(Frame* f, Window* w) { ObjSend1(f, frm::SetFocus, uintptr_t(w)); }
inline void FocusNext(Frame* f, bool forward) { ObjSend1(f, frm::FocusNext, forward ? 1 : 0); }
inline void ShowModal(Frame* f, Frame* owner, uint32_t resultMessage) {
    ObjSend2(f, frm::ShowModal, uintptr_t(owner), resultMessage);
}
inline void FrameMove(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h) {
    Rect r{x, y, w, h};
    ObjSend1(f, frm::Move, uintptr_t(&r));
}
inline void FrameCapture(Frame* f, bool on) { ObjSend1(f, frm::Capture, on); }
inline void FrameRun(Frame* f) { ObjSend0(f, frm::Run); }
inline Window* FocusedWindow(Frame* f) { return f->focused; }
// What the window manager made of the frame; the user may have maximised or minimised it.
inline bool FrameMaximised(Frame* f) { return DisplayWindowMaximised(f->system); }
inline bool FrameMinimised(Frame* f) { return DisplayWindowMinimised(f->system); }
// The picture the window manager shows for the frame (the display keeps its own copy).
inline void FrameSetIcon(Frame* f, Bitmap* icon) { DisplaySetIcon(f->system, icon); }
// Paints the whole frame off-screen and writes it as a PNG file (a host path).
bool FrameWritePng(Frame* f, const char* hostPath);
// Shows the frame modal to its owner and runs a nested loop until it closes; answers the
// result value (EndModal's argument; 0 when the frame was closed otherwise).
uintptr_t FrameRunModal(Frame* f, Frame* owner);
