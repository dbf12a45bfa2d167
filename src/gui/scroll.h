// Scrolling: ScrollBar (1312) with arrows and a draggable thumb; ScrollBox (1344), an area that
// scrolls one content window or a virtual extent.
#pragma once
#include "gui/control.h"
#include "gui/look.h"

struct ScrollBar : Control {
    uint32_t vertical;
    int32_t total, page, pos;
    int32_t dragFrom;       // pointer offset into the thumb while dragging, -1 none
    int32_t pressPart;      // what the press hit: -1 up/left arrow, 1 down/right arrow, 0 none
};

struct ScrollBarRecord : WindowRecord {
    uint32_t vertical;
};

namespace scroll {
constexpr uint16_t SetRange = 1312;         // 1: total, 2: page
constexpr uint16_t SetPos = 1313;           // limited to 0..total - page
constexpr uint16_t GetPos = 1314;
constexpr uint16_t Line = 1315;             // 1: +1 or -1
constexpr uint16_t Page = 1316;             // 1: +1 or -1
constexpr uint16_t Scrolled = 1320;         // to the parent: 1: the bar, 2: the new position
constexpr int32_t kLine = 20;
// The bars' width, grown with the display's scale.
inline int32_t Thickness() { return Scaled(12); }
}  // namespace scroll

struct ScrollBox : Control {
    Window* content;
    ScrollBar* vbar;
    ScrollBar* hbar;
    int32_t extentW, extentH;   // what is scrolled
    int32_t posX, posY;
    int32_t lineY;              // pixels of one line (the wheel scrolls three)
};

namespace box {
constexpr uint16_t BindContent = 1344;      // 1: bit 0 the content's width, bit 1 its height follow the box
constexpr uint16_t FollowWidth = 1, FollowHeight = 2;
constexpr uint16_t SetExtent = 1347;        // 1: width, 2: height
constexpr uint16_t ScrollTo = 1348;         // 1: x, 2: y
constexpr uint16_t Viewport = 1349;         // 1: Rect filled with the area the content shows in
constexpr uint16_t Resized = 1350;          // the box's own size changed (a watch binding)
constexpr uint16_t SetContent = 1345;
constexpr uint16_t RemoveContent = 1346;
}  // namespace box

extern const ClassDesc kScrollBarClass;
extern const ClassDesc kScrollBoxClass;

// The area the content shows in: the box less its scroll bars (a list: less its header).
Rect ScrollBoxViewport(ScrollBox* s);
// Shows the bars the extent needs and sets their ranges.
void ScrollBoxUpdateBars(ScrollBox* s);

inline void ScrollSetRange(ScrollBar* b, int32_t total, int32_t page) { ObjSend2(b, scroll::SetRange, uint32_t(total), uint32_t(page)); }
inline void ScrollSetPos(ScrollBar* b, int32_t pos) { ObjSend1(b, scroll::SetPos, uint32_t(pos)); }
