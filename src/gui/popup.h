// PopupFrame (class 1088): a frame shown at the pointer that watches its owner's pointer
// through the owner's pointer filter, closes on a press elsewhere and reports its closing with
// 1088. MenuWindow (1024) shows a PopupMenu's entries and runs the choice with pointer and keys.
#pragma once
#include "gui/control.h"
#include "gui/frame.h"

struct PopupMenu;

struct PopupRecord : FrameRecord {
    Object* reportTo;       // told with 1088 when the frame closes
};

struct PopupFrame : Frame {
    Object* reportTo;
};

struct MenuWindowRecord : WindowRecord {
    PopupMenu* menu;
};

struct MenuWindow : Control {
    PopupMenu* menu;
    int32_t hot;            // the highlighted entry, -1 none
};

namespace popup {
constexpr uint16_t Closed = 1088;           // to reportTo: 1: the frame
}

extern const ClassDesc kPopupFrameClass;
extern const ClassDesc kMenuWindowClass;
