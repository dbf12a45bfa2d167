// Control (class 576): the base of most controls, a panel with a border style, a background
// style and a pressed look, and an optional hint text. BorderBox (576) is a bordered panel that
// makes one child of a given class and lets it fill the panel with a margin.
#pragma once
#include "gui/window.h"

struct Control : Window {
    uint32_t style;         // bits 0-2 border, bits 3-5 background, bit 6 pressed look
    char* hint;
};

// Border styles (style bits 0-2).
namespace border {
constexpr uint32_t None = 0, Line = 1, Field = 2, Raised = 3, Rounded = 4, Group = 5;
}
// Background styles (style bits 3-5).
namespace back {
constexpr uint32_t None = 0, Face = 1, Window = 2, Hover = 3, Pressed = 4, Highlight = 5;
}
constexpr uint32_t kPressedLook = 1u << 6;

namespace ctl {
constexpr uint16_t TogglePressed = 576;
constexpr uint16_t SetBorder = 577;
constexpr uint16_t SetBackground = 578;
constexpr uint16_t SetHint = 579;          // 1: text (copied), none to remove
}  // namespace ctl

struct BorderBoxRecord : WindowRecord {
    const ClassDesc* childClass;
    uintptr_t childParam;
    uint32_t margin;        // 0 to 3
    uint32_t border;
};

struct BorderBox : Control {
    Window* child;
};

extern const ClassDesc kControlClass;
extern const ClassDesc kBorderBoxClass;

inline Control* AsControl(Object* o) { return static_cast<Control*>(o); }
inline uint32_t BorderOf(Control* c) { return c->style & 7; }
inline uint32_t BackgroundOf(Control* c) { return (c->style >> 3) & 7; }
// Draws a border style into r (shared by controls that draw parts of themselves).
void DrawBorder(Painter* p, const Rect& r, uint32_t style, bool focused);

// --- typed front ---
inline void SetBorder(Control* c, uint32_t style) { ObjSend1(c, ctl::SetBorder, style); }
inline void SetBackground(Control* c, uint32_t style) { ObjSend1(c, ctl::SetBackground, style); }
inline void TogglePressed(Control* c) { ObjSend0(c, ctl::TogglePressed); }
inline void SetHint(Window* w, const char* text) { ObjSend1(w, ctl::SetHint, uintptr_t(text)); }
template <class T = Window> T* CreateWindow(Window* parent, const ClassDesc* desc, const WindowRecord& r) {
    return static_cast<T*>(ObjCreate(parent, desc, uintptr_t(&r)));
}
