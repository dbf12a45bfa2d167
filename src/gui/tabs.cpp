// TabButton and TabControl.
#include "gui/tabs.h"

#include "gui/owned.h"
#include "base/memory.h"
#include "base/text.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- TabButton and TabControl ---

uint8_t TabButtonPress(TabButton* t) {
    // The cast is unchecked, so a TabButton must be a direct child of a TabControl.
    auto* strip = static_cast<TabControl*>(Parent(t));
    ObjSend1(strip, tabs::Select, t->index);
    // The strip takes the focus, not the button, because TabsKey accepts Left and Right only while
    // the frame's focused window is the TabControl itself.
    if (t->frame) SetFocus(t->frame, strip);   // the keys go on from the tab
    return kHandled;
}

bool StripFocused(TabButton* t) {
    Frame* f = t->frame;
    // The focus belongs to the strip, so the button asks about its parent; the ring then shows on
    // the selected button, and only in an active frame.
    return f && f->focused == Parent(t) && (f->frameState & fs::Active);
}

uint8_t TabButtonDraw(TabButton* t, Painter* p) {
    bool hot = t->state & ws::PointerInside;
    if (hot && !t->selected) PainterRoundRect(p, {2, 2, t->width - 4, t->height - 6}, 4, Colour(colour::Hover), kNoColour);
    // Disabled is tested first, so a tab that is both selected and disabled gets the disabled ink.
    uint32_t ink = !IsEnabled(t) ? Colour(colour::ButtonShadow)
                   : t->selected ? Colour(colour::WindowText)
                                 : Colour(colour::DarkShadow);
    DrawCaption(p, nullptr, t->text, {0, 0, t->width, t->height - 2}, label::Centre, ink);
    if (t->selected) PainterFillRect(p, {6, t->height - 3, t->width - 12, 3}, Colour(colour::Accent));
    if (t->selected && StripFocused(t)) PainterRoundRect(p, {2, 2, t->width - 4, t->height - 6}, 4, kNoColour, Colour(colour::FocusRing));
    return kHandled;
}

uint8_t TabButtonHandler(Object* self) {
    auto* t = static_cast<TabButton*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:                t->align = label::Centre; return kHandled;
    case tabbutton::SetSelected:   t->selected = Arg1<bool>(m); Repaint(t); return kHandled;
    case win::PointerEntered:
    case win::PointerLeft:         Repaint(t); return kHandled;
    case win::LeftDown:            return TabButtonPress(t);
    case win::Draw:                return TabButtonDraw(t, Arg1<Painter*>(m));
    default:                       return kNotHandled;
    }
}

int32_t TabStripHeight() { return gGui.textHeight + 14; }

// Swaps the page on show. A null page just hides the last one and leaves the page area empty.
uint8_t TabsPutPage(TabControl* t, Window* page) {
    if (t->shown && t->shown != page) ShowWindow(t->shown, false);
    t->shown = page;
    if (!page) return kHandled;
    // The page sits one pixel inside the border that TabsDraw paints. With a strip of 32, a
    // control of 300 by 200 gives the page 1, 33, 298, 166.
    SetRect(page, 1, TabStripHeight() + 1, t->width - 2, t->height - TabStripHeight() - 2);
    // These rules repeat the size just set, as parent width - 2 and parent height - strip - 2, so
    // the page follows when the control is resized. The negative numbers pass through uint32_t and
    // WindowLayout casts them back.
    Layout(page, win::WidthPlus, uint32_t(-2));
    Layout(page, win::HeightPlus, uint32_t(-TabStripHeight() - 2));
    ShowWindow(page, true);
    return kHandled;
}

uint8_t TabsSelect(TabControl* t, int32_t index) {
    // Choosing the current tab again stops here, so it sends no change command.
    if (index < 0 || uint32_t(index) >= t->count || index == t->current) return kHandled;
    if (!IsEnabled(t->tabs[index])) return kHandled;
    if (t->current >= 0) ObjSend1(t->tabs[t->current], tabbutton::SetSelected, 0);
    t->current = index;
    ObjSend1(t->tabs[index], tabbutton::SetSelected, 1);
    TabsPutPage(t, t->pages[index]);
    // Sent last, so a receiver that asks for the current tab gets the new one and its page is
    // already in place. A command of 0 means nobody is told.
    if (t->changeCommand) ObjSend1(t, t->changeCommand | send::Forward, U(t));
    return kHandled;
}

uint8_t TabsAdd(TabControl* t, const TabRecord* r) {
    uint32_t capacity = t->capacity;   // both arrays grow alike
    // The first call works on a copy of the capacity, so the second still sees the old value and
    // enlarges the pages array as well.
    GrowFor(t->tabs, t->count, capacity, 4);
    GrowFor(t->pages, t->count, t->capacity, 4);
    // The new tab starts after the widths of all earlier ones: tabs of 60 and 80 put the third at
    // 4 + 60 + 80 = 144.
    int32_t x = 4;
    for (uint32_t i = 0; i < t->count; ++i) x += t->tabs[i]->width;
    LabelRecord lr{};
    lr.left = x;
    lr.width = TextWidthOf(r->caption) + 28;
    lr.height = TabStripHeight();
    lr.text = r->caption;
    lr.align = label::Centre;
    auto* b = static_cast<TabButton*>(ObjCreate(t, &kTabButtonClass, U(&lr)));
    b->index = t->count;
    t->tabs[t->count] = b;
    t->pages[t->count] = r->page;
    ++t->count;
    if (r->page) ShowWindow(r->page, false);
    // The count must already include the new tab, since TabsSelect refuses an index that is not
    // below it. The page was hidden just before, so selecting the first tab shows it again.
    if (t->current < 0) TabsSelect(t, 0);
    return kHandled;
}

// The next enabled tab in the direction; wrapping round only when asked (Ctrl+Tab does).
int32_t StepTab(TabControl* t, int32_t step, bool wrap) {
    // At most n steps are tried, so the search ends even when every tab is disabled. With four
    // tabs, going forward from 3 reaches 4, which wraps to 0, and going back from 0 reaches -1,
    // which wraps to 3.
    int32_t n = int32_t(t->count);
    for (int32_t i = 1, at = t->current; i <= n; ++i) {
        at += step;
        if (at < 0 || at >= n) {
            if (!wrap) return t->current;
            at = (at + n) % n;
        }
        if (IsEnabled(t->tabs[at])) return at;
    }
    return t->current;
}

// Left and Right while the strip has the focus; Ctrl+Tab and Ctrl+Page Down (with Shift, or
// Ctrl+Page Up, backwards) from anywhere on the pages as well.
uint8_t TabsKey(TabControl* t, uint32_t code) {
    // Result 1 tells the sender that the key was not used; 0 means it was consumed.
    if ((code & key::Released) || !t->count) return Reply(t, 1);
    uint32_t k = code & key::CodeMask;
    bool ctrl = code & key::Ctrl, shift = code & key::Shift, alt = code & key::Alt;
    bool focused = t->frame && t->frame->focused == t;
    // Stays -1 unless one of the combinations below matches. At the end of the strip StepTab
    // answers the current tab, so a Left or Right that cannot move is still consumed.
    int32_t to = -1;
    if (ctrl && !alt && k == vk::Tab) to = StepTab(t, shift ? -1 : 1, true);
    else if (ctrl && !alt && (k == vk::Next || k == vk::Prior)) to = StepTab(t, k == vk::Next ? 1 : -1, true);
    else if (focused && !ctrl && !alt && (k == vk::Left || k == vk::Right)) to = StepTab(t, k == vk::Right ? 1 : -1, false);
    if (to < 0) return Reply(t, 1);
    TabsSelect(t, to);   // the same tab again changes nothing
    return Reply(t, 0);
}

uint8_t TabsFocusChanged(TabControl* t) {
    // Only the selected button draws the focus ring, so it alone needs repainting. The kNotHandled
    // answer leaves the message open to the base classes.
    if (t->current >= 0) Repaint(t->tabs[t->current]);
    return kNotHandled;
}

uint8_t TabsInit(TabControl* t, const TabControlRecord* r) {
    t->state |= ws::AcceptsFocus;
    // No tab yet; TabsAdd relies on this to select the first one.
    t->current = -1;
    t->changeCommand = r ? r->changeCommand : 0;
    return kHandled;
}

uint8_t TabsRelease(TabControl* t) {
    // Frees only the pointer arrays; the buttons were created as children of the control and are
    // not destroyed here.
    MemFree(t->tabs);
    MemFree(t->pages);
    return kNotHandled;
}

uint8_t TabsDraw(TabControl* t, Painter* p) {
    int32_t strip = TabStripHeight();
    PainterRoundRect(p, {0, strip, t->width, t->height - strip}, 4, Colour(colour::Window), Colour(colour::Border));
    return kHandled;
}

// A page that goes is no longer the tab's.
uint8_t TabsForget(TabControl* t, Window* page) {
    // The slot is emptied rather than closed up, so tab indices stay matched to their pages.
    // Selecting such a tab later shows no page.
    for (uint32_t i = 0; i < t->count; ++i)
        if (t->pages[i] == page) t->pages[i] = nullptr;
    if (t->shown == page) t->shown = nullptr;
    return kHandled;
}

uint8_t TabControlHandler(Object* self) {
    auto* t = static_cast<TabControl*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return TabsInit(t, Arg1<const TabControlRecord*>(m));
    case msg::Release:       return TabsRelease(t);
    case win::Draw:          return TabsDraw(t, Arg1<Painter*>(m));
    case tabs::Select:       return TabsSelect(t, int32_t(Arg1<uint32_t>(m)));
    case tabs::Add:          return TabsAdd(t, Arg1<const TabRecord*>(m));
    case tabs::Current:      return Reply(t, uint32_t(t->current));
    case tabs::Count:        return Reply(t, t->count);
    case tabs::PutPage:      return TabsPutPage(t, Arg1<Window*>(m));
    // An index past the end answers 0 instead of reading outside the array.
    case tabs::TabAt:        return Reply(t, Arg1(m) < t->count ? U(t->tabs[Arg1(m)]) : 0);
    case frm::Forget:        return TabsForget(t, Arg1<Window*>(m));
    case frm::Key:           return TabsKey(t, Arg1<uint32_t>(m));
    case win::FocusGained:
    case win::FocusLost:     return TabsFocusChanged(t);
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kTabButtonClass{sizeof(TabButton), 1472, &kLabelClass, TabButtonHandler, kInitBaseParam};
const ClassDesc kTabControlClass{sizeof(TabControl), 1504, &kControlClass, TabControlHandler, kInitBaseParam};
