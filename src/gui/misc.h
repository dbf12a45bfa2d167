// The remaining controls: GroupBox (1152), DrawArea (160), Image (800), IconLabel (864),
// TabButton (1472), TabControl (1504), Splitter (768) and EventForwarder (1376).
#pragma once
#include "gui/control.h"
#include "gui/label.h"

struct Bitmap;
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

struct Image : Window {
    Bitmap* bitmap;
    uintptr_t palette;      // true-colour displays need none; kept for the protocol
};

namespace image {
constexpr uint16_t FreeBitmap = 800;
constexpr uint16_t FreePalette = 801;
constexpr uint16_t LoadBitmap = 802;        // 1: BMP data, 2: its size
constexpr uint16_t SetPicture = 803;        // 1: Bitmap (the image owns it from now on)
constexpr uint16_t MakePalette = 804;
}  // namespace image

struct IconLabelRecord : LabelRecord {
    int32_t imageSize;
};
struct IconLabel : Control {
    Image* image;
    Label* label;
    int32_t gap;
};
namespace iconlabel {
constexpr uint16_t Fit = 864;               // image left, the label beside it, sized to the text
constexpr uint16_t SetGap = 865;
}  // namespace iconlabel

struct TabButton : Label {
    uint32_t index;
    uint32_t selected;
};
namespace tabbutton {
constexpr uint16_t SetSelected = 1472;
constexpr uint16_t Clicked = 1473;
}  // namespace tabbutton

struct TabRecord {
    const char* caption;
    Window* page;           // a child of the tab control, hidden until its tab is selected
};
struct TabControl : Control {
    TabButton** tabs;
    Window** pages;
    uint32_t count, capacity;
    int32_t current;
    Window* shown;
    uint32_t changeCommand;
};
struct TabControlRecord : WindowRecord {
    uint32_t changeCommand;
};
namespace tabs {
constexpr uint16_t Select = 1506;           // 1: index; a disabled tab is not selected
constexpr uint16_t Add = 1507;              // 1: TabRecord
constexpr uint16_t Current = 1508;
constexpr uint16_t Count = 1509;
constexpr uint16_t PutPage = 1510;          // 1: page window: fills the page area, the last one hides
constexpr uint16_t TabAt = 1511;            // 1: index: its TabButton
}  // namespace tabs

struct SplitterRecord : WindowRecord {
    uint32_t vertical;      // 1: a vertical bar that moves left and right
    int32_t minimum;        // the bar stays at least this far from either edge
};
struct Splitter : Window {
    uint32_t vertical;
    int32_t minimum;
    int32_t grab;           // pointer offset into the bar while dragging, -1 none
};
namespace splitter {
constexpr uint16_t MakeHandle = 768;
}

struct ForwarderRecord : WindowRecord {
    Object* target;
    uint32_t message;       // sent with 1: the event number, 2: the pointer record
};
struct EventForwarder : Control {
    Object* target;
    uint32_t message;
};
namespace forwarder {
constexpr uint16_t SetTarget = 1376;
constexpr uint16_t SetMessage = 1377;
}  // namespace forwarder

extern const ClassDesc kGroupBoxClass;
extern const ClassDesc kDrawAreaClass;
extern const ClassDesc kImageClass;
extern const ClassDesc kIconLabelClass;
extern const ClassDesc kTabButtonClass;
extern const ClassDesc kTabControlClass;
extern const ClassDesc kSplitterClass;
extern const ClassDesc kEventForwarderClass;

inline void TabAdd(TabControl* t, const char* caption, Window* page) {
    TabRecord r{caption, page};
    ObjSend1(t, tabs::Add, uintptr_t(&r));
}
inline void TabSelect(TabControl* t, int32_t index) { ObjSend1(t, tabs::Select, uint32_t(index)); }
inline int32_t TabCurrent(TabControl* t) { return int32_t(ObjSend0(t, tabs::Current)); }
