// Window (class 160): the lightweight window object every control is made of. It keeps its
// rectangle relative to its parent, paints itself and its children into the frame's
// off-screen bitmap, and is laid out by field bindings (the layout messages 160-222).
#pragma once
#include <cstdint>

#include "kernel/binding.h"
#include "kernel/root.h"

struct Frame;
struct Painter;
struct DisplayRegion;

// Every window's creation record starts with these; classes add their fields behind.
struct WindowRecord {
    int32_t left, top, width, height;
};

struct Rect {
    int32_t left, top, width, height;
};

// Pointer record: the argument of 298 and of the per-window pointer messages; x and y are in
// the receiving window's client area.
struct PointerRecord {
    uint32_t event;
    int32_t x, y;
    uint32_t keys;      // kMk* bits
};

struct Window : Object {
    int32_t left, top, width, height;   // relative to the parent's client area
    int32_t absLeft, absTop;            // relative to the frame
    uint32_t state;                     // ws::* bits
    DisplayRegion* invalid;
    uint32_t cursor;                    // system cursor id
    Frame* frame;
    uint32_t watch;                     // key of the size-watch binding (172)
};

// Window state bits.
namespace ws {
constexpr uint32_t Visible = 1u << 0;
constexpr uint32_t IsFrame = 1u << 1;
constexpr uint32_t Changing = 1u << 2;        // a geometry change is under way
constexpr uint32_t PointerInside = 1u << 3;
constexpr uint32_t Captured = 1u << 4;
constexpr uint32_t Transparent = 1u << 6;     // the pointer passes through
constexpr uint32_t Enabled = 1u << 7;
constexpr uint32_t AcceptsFocus = 1u << 10;
constexpr uint32_t ShowsFocus = 1u << 11;     // draws the focus rectangle when focused
constexpr uint32_t DisabledLook = 1u << 12;   // disabled: drawn with the dimmed colour table
constexpr uint32_t Embossed = 1u << 13;       // disabled: drawn dimmed through a mask
}  // namespace ws

namespace win {
constexpr uint16_t Below = 160;              // top = A.top + A.height
constexpr uint16_t BelowGap = 161;           // top = A.top + A.height + g
constexpr uint16_t CancelCapture = 162;
constexpr uint16_t GeometryChanging = 163;
constexpr uint16_t GeometryChanged = 164;
constexpr uint16_t UpdateAbsolute = 165;
constexpr uint16_t Repaint = 166;
constexpr uint16_t Paint = 167;
constexpr uint16_t SetCursor = 168;
constexpr uint16_t Enable = 169;
constexpr uint16_t FocusGained = 170;
constexpr uint16_t FocusLost = 171;
constexpr uint16_t WatchSize = 172;          // message A to this window when width or height change
constexpr uint16_t SameHeight = 173;
constexpr uint16_t Invalidate = 174;
constexpr uint16_t AlignLeft = 178;          // left = A.left
constexpr uint16_t RightOfGap = 179;         // left = A.left + A.width + g
constexpr uint16_t FillLeftOf = 180;         // height = P.height, width = A.left
constexpr uint16_t PointerEntered = 181;
constexpr uint16_t DoubleClick = 182;
constexpr uint16_t LeftDown = 183;
constexpr uint16_t PointerLeft = 184;
constexpr uint16_t LeftUp = 185;
constexpr uint16_t PointerMove = 186;
constexpr uint16_t CapturedLeft = 188;       // the pointer left while captured
constexpr uint16_t RightDouble = 189;
constexpr uint16_t RightDown = 190;
constexpr uint16_t RightUp = 191;
constexpr uint16_t Hover = 192;              // every tick to the window under the pointer
constexpr uint16_t WheelForward = 193;
constexpr uint16_t WheelBackward = 194;
constexpr uint16_t BottomFullWidth = 195;    // width = P.width, left = 0, bottom with margin m
constexpr uint16_t BottomMargin = 196;       // top = P.height - height - m
constexpr uint16_t CentreH = 197;
constexpr uint16_t CentreV = 198;
constexpr uint16_t FillMargin = 199;         // P less 2m both ways, centred
constexpr uint16_t PercentCentre = 200;      // m percent of P both ways, centred
constexpr uint16_t HeightPlus = 201;         // height = P.height + m
constexpr uint16_t HeightPercent = 202;      // height = P.height * m / 100
constexpr uint16_t FillHeight = 203;         // height = P.height, left = top = 0
constexpr uint16_t RightFullHeight = 204;    // height = P.height, top = 0, right with margin m
constexpr uint16_t FillWidth = 205;          // width = P.width, left = top = 0
constexpr uint16_t WidthPlus = 206;          // width = P.width + m
constexpr uint16_t WidthPercent = 207;       // width = P.width * m / 100
constexpr uint16_t Draw = 208;
constexpr uint16_t SetRect = 209;
constexpr uint16_t SetLeft = 210;
constexpr uint16_t SetTop = 211;
constexpr uint16_t SetWidth = 212;
constexpr uint16_t SetHeight = 213;
constexpr uint16_t RightOf = 214;            // left = A.left + A.width
constexpr uint16_t FillRightOf = 215;        // height = P.height, left right of A, width to P's right
constexpr uint16_t SameLeftWidth = 216;
constexpr uint16_t Show = 217;
constexpr uint16_t IsShown = 218;
constexpr uint16_t IsEnabled = 219;
constexpr uint16_t SameWidth = 220;
constexpr uint16_t WidthToRight = 221;       // width = max(P.width - left - m, 0)
constexpr uint16_t RightMargin = 222;        // left = P.width - width - m
constexpr uint16_t GetHint = 223;            // answers the hint text of the window, or none
}  // namespace win

extern const ClassDesc kWindowClass;

// Shared by classes whose Init does not reach the Window's (frames): takes the record.
void WindowInitFields(Window* w, const WindowRecord* r);
inline uint32_t* Field(int32_t& f) { return reinterpret_cast<uint32_t*>(&f); }
inline Window* AsWindow(Object* o) { return static_cast<Window*>(o); }
// Children in creation order (oldest first): the paint and focus order.
Window* OldestChild(Window* w);
Window* NextYounger(Window* parent, Window* child);
bool IsWindow(Object* o);
Rect WindowRect(Window* w);
// The display font of the default Font, for measuring.
int32_t TextWidthOf(const char* text);

// --- typed front ---
inline void WindowPaint(Window* w, Painter* p) { ObjSend1(w, win::Paint, uintptr_t(p)); }
inline void SetRect(Window* w, int32_t l, int32_t t, int32_t wd, int32_t h) {
    Rect r{l, t, wd, h};
    ObjSend1(w, win::SetRect, uintptr_t(&r));
}
inline void SetLeft(Window* w, int32_t v) { ObjSend1(w, win::SetLeft, uint32_t(v)); }
inline void SetTop(Window* w, int32_t v) { ObjSend1(w, win::SetTop, uint32_t(v)); }
inline void SetWidth(Window* w, int32_t v) { ObjSend1(w, win::SetWidth, uint32_t(v)); }
inline void SetHeight(Window* w, int32_t v) { ObjSend1(w, win::SetHeight, uint32_t(v)); }
inline void ShowWindow(Window* w, bool show) { ObjSend1(w, win::Show, show); }
inline bool IsShown(Window* w) { return ObjSend0(w, win::IsShown) != 0; }
inline void EnableWindow(Window* w, bool enable) { ObjSend1(w, win::Enable, enable); }
inline bool IsEnabled(Window* w) { return ObjSend0(w, win::IsEnabled) != 0; }
inline void Repaint(Window* w) { ObjSend0(w, win::Repaint); }
inline void SetCursor(Window* w, uint32_t id) { ObjSend1(w, win::SetCursor, id); }
inline Frame* FrameOf(Window* w) { return w->frame; }

// Layout: each sends its layout message, so the binding reads like the rule it makes.
inline void Layout(Window* w, uint16_t rule, uintptr_t a = 0, uintptr_t g = 0) { ObjSend2(w, rule, a, g); }
inline void BindBelow(Window* w, Window* a, int32_t gap) { Layout(w, win::BelowGap, uintptr_t(a), uint32_t(gap)); }
inline void BindRightOf(Window* w, Window* a, int32_t gap) { Layout(w, win::RightOfGap, uintptr_t(a), uint32_t(gap)); }
inline void BindFill(Window* w, int32_t margin) { Layout(w, win::FillMargin, uint32_t(margin)); }
inline void BindRightMargin(Window* w, int32_t margin) { Layout(w, win::RightMargin, uint32_t(margin)); }
inline void BindBottomMargin(Window* w, int32_t margin) { Layout(w, win::BottomMargin, uint32_t(margin)); }
inline void BindWidthToRight(Window* w, int32_t margin) { Layout(w, win::WidthToRight, uint32_t(margin)); }
