// GroupBox (1152), a rounded frame with its caption in the top line, and DrawArea (160),
// an area drawn by a function.
#pragma once
#include "gui/control.h"
#include "gui/label.h"

struct Painter;

struct GroupBoxRecord : WindowRecord {
    const char* caption;
};
struct GroupBox : Control {
    Label* caption;
};

using DrawFunction = void (*)(Window* w, Painter* p);
struct DrawAreaRecord : WindowRecord {
    DrawFunction draw;
};
struct DrawArea : Window {
    DrawFunction draw;
};

extern const ClassDesc kGroupBoxClass;
extern const ClassDesc kDrawAreaClass;
