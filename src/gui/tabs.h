// TabButton (1472) and TabControl (1504): a strip of tabs over the page they show.
#pragma once
#include "gui/control.h"
#include "gui/label.h"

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

extern const ClassDesc kTabButtonClass;
extern const ClassDesc kTabControlClass;

inline void TabAdd(TabControl* t, const char* caption, Window* page) {
    TabRecord r{caption, page};
    ObjSend1(t, tabs::Add, uintptr_t(&r));
}
inline void TabSelect(TabControl* t, int32_t index) { ObjSend1(t, tabs::Select, uint32_t(index)); }
inline int32_t TabCurrent(TabControl* t) { return int32_t(ObjSend0(t, tabs::Current)); }
