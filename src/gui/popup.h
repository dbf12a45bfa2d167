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
    int32_t openEntry;      // MenuWindowVariant: the entry whose submenu shows, -1 none
    uint32_t keyMode;       // MenuWindowVariant: menubar::kKeys, kAltDown
};

// MenuWindowVariant (1024): the menu bar. It shows a PopupMenu's entries in a row; an entry with a
// submenu opens it below on a press, and while one is open the pointer moves between them.
// From the keyboard, F10 or a lone Alt press and release opens the first entry, Alt with an
// entry's marked letter ("&File") opens that one; Left and Right move between the entries,
// Enter runs an entry without a submenu and Escape leaves.
namespace menubar {
constexpr uint16_t Step = 1503;             // 1: +1 the next entry, -1 the one before (int32_t)
constexpr uint16_t OpenEntry = 1504;        // 1: entry position
constexpr uint16_t CloseEntry = 1505;
constexpr int32_t kPad = 10;
constexpr uint32_t kKeys = 1, kAltDown = 2;   // keyMode: keys move the highlight; a lone Alt is down
}  // namespace menubar

namespace popup {
constexpr uint16_t Closed = 1088;           // to reportTo: 1: the frame
}

// A press of either button, double clicks included: what ends a pop-up or the keyboard mode.
inline bool IsPress(uint32_t event) {
    return event == win::LeftDown || event == win::RightDown || event == win::DoubleClick || event == win::RightDouble;
}

extern const ClassDesc kPopupFrameClass;
extern const ClassDesc kMenuWindowClass;
extern const ClassDesc kMenuWindowVariantClass;
