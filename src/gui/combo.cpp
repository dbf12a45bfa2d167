/*
 * Keeps a growing array of owned entry texts and the index of the current one, and draws that
 * entry beside a drop arrow. Clicks, keys, the wheel and outside messages enter through
 * ComboHandler, and each change of choice ends in ComboSelectEntry, which limits the index,
 * repaints and reports. Opening copies the entries into a pop-up menu child; the menu answers with
 * combo::Picked, which leads back to the same selection step. Clearing resets the index without
 * reporting a change.
 */
#include "gui/combo.h"

#include <algorithm>

#include "base/memory.h"
#include "base/text.h"
#include "gui/button.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/owned.h"
#include "gui/popup.h"
#include "platform/display/paint.h"

namespace {

ComboBox* AsCombo(Object* o) { return static_cast<ComboBox*>(o); }
// The arrow's room grows with the display's scale.
int32_t ArrowArea() { return Scaled(24); }

// Works without a record: change command and target then stay as they were created. The entry
// array and its counts are not set here, so they have to start out zero.
uint8_t ComboInit(ComboBox* c, const ComboRecord* r) {
    c->state |= ws::AcceptsFocus | ws::DisabledLook;
    c->current = -1;
    if (r) {
        c->changeCommand = r->changeCommand;
        c->target = r->target;
    }
    c->list = static_cast<PopupMenu*>(ObjCreate(c, &kPopupMenuClass, 0));
    return kHandled;
}

uint8_t ComboAddEntry(ComboBox* c, const char* text) {
    GrowFor(c->entries, c->count, c->capacity);
    // The slot may hold an old pointer, left by growth or by an earlier Clear, so it is emptied
    // before TextSet works on it. Adding does not select: current stays -1 until something is
    // chosen.
    c->entries[c->count] = nullptr;
    TextSet(c->entries[c->count++], text);
    return kHandled;
}

// Frees the texts but keeps the array and its capacity for the next Add; ComboRelease frees the
// array itself.
void ClearEntries(ComboBox* c) {
    for (uint32_t i = 0; i < c->count; ++i) TextFree(c->entries[i]);
    c->count = 0;
    c->current = -1;
}

uint8_t ComboSelectEntry(ComboBox* c, int32_t index) {
    // Without entries the upper limit below would become -1, so this test has to come first.
    if (!c->count) return kHandled;
    if (index < 0) index = 0;
    if (index >= int32_t(c->count)) index = int32_t(c->count) - 1;
    // With three entries an index of 7 becomes 2 and -1 becomes 0. If that is already the current
    // one, nothing is sent, so turning the wheel on at either end stays silent.
    if (index == c->current) return kHandled;
    c->current = index;
    Repaint(c);
    if (!c->changeCommand) return kHandled;
    // The new index is stored before the command goes out, so a receiver that asks for the current
    // entry gets the new one.
    if (c->target) ObjSend1(c->target, c->changeCommand, U(c));
    else if (Object* p = Parent(c)) ObjSend1(p, c->changeCommand | send::Forward, U(c));
    return kHandled;
}

uint8_t ComboOpenList(ComboBox* c) {
    PopupMenu* m = c->list;
    if (m->open) {
        MenuClose(m);
        return kHandled;
    }
    // The menu is refilled at each opening, so entries added or cleared since the last time are
    // right. Each item's number is its entry's index, which is what combo::Picked selects by.
    ObjSend0(m, menu::Clear);
    for (uint32_t i = 0; i < c->count; ++i) MenuAdd(m, int32_t(i), combo::Picked, c->entries[i]);
    m->minWidth = c->width;
    MenuShowAt(m, c, c->frame, {c->absLeft, c->absTop + c->height + 2});
    // The list opens on the current entry, for the eye and for the arrow keys.
    if (m->open)
        if (Window* list = OldestChild(m->open)) static_cast<MenuWindow*>(list)->hot = c->current;
    return kHandled;
}

// Answers 0 for keys the box uses and 1 for the others and for releases. Stepping needs no range
// test here: from -1, Down asks for 0 and Up for -2, and both end on the first entry.
uint8_t ComboKey(ComboBox* c, uint32_t code) {
    if (code & key::Released) return Reply(c, 1);
    uint32_t k = code & key::CodeMask;
    if ((k == vk::Down && (code & key::Alt)) || k == vk::F1 + 3 || k == vk::Space) return ComboOpenList(c), Reply(c, 0);
    switch (k) {
    case vk::Up:     ComboSelectEntry(c, c->current - 1); return Reply(c, 0);
    case vk::Down:   ComboSelectEntry(c, c->current + 1); return Reply(c, 0);
    case vk::Home:   ComboSelectEntry(c, 0); return Reply(c, 0);
    case vk::End:    ComboSelectEntry(c, int32_t(c->count) - 1); return Reply(c, 0);
    default:         return Reply(c, 1);
    }
}

uint8_t ComboDraw(ComboBox* c, Painter* p) {
    bool focused = c->frame && c->frame->focused == c && (c->frame->frameState & fs::Active);
    bool hot = c->state & ws::PointerInside;
    uint32_t fill = hot ? Colour(colour::Hover) : Colour(colour::ButtonHighlight);
    uint32_t edge = focused ? Colour(colour::Accent) : Colour(colour::Border);
    PainterRoundRect(p, {0, 0, c->width, c->height}, 4, fill, edge);
    if (focused) PainterRoundRect(p, {1, 1, c->width - 2, c->height - 2}, 3, kNoColour, edge);
    const char* text = c->current >= 0 ? c->entries[c->current] : "";
    PainterSave(p);
    // A long entry is cut off before it can run into the arrow.
    PainterClipRect(p, {1, 1, c->width - ArrowArea(), c->height - 2});
    DrawCaption(p, nullptr, text, {8, 0, c->width - ArrowArea() - 8, c->height}, label::Left, Colour(colour::WindowText));
    PainterRestore(p);
    DrawArrow(p, {c->width - ArrowArea(), 0, ArrowArea() - 4, c->height}, arrow::Down, Colour(colour::DarkShadow));
    return kHandled;
}

uint8_t ComboTextWidth(ComboBox* c) {
    int32_t widest = 0;
    for (uint32_t i = 0; i < c->count; ++i) widest = std::max(widest, TextWidthOf(c->entries[i]));
    // The same 8 pixels and arrow room that ComboDraw takes off the caption's rectangle: a widest
    // text of 60 with an arrow room of 24 gives 92.
    return Reply(c, uint32_t(widest + 8 + ArrowArea()));
}

uint8_t ComboRelease(ComboBox* c) {
    ClearEntries(c);
    MemFree(c->entries);
    return kNotHandled;
}

uint8_t ComboHandler(Object* self) {
    ComboBox* c = AsCombo(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return ComboInit(c, Arg1<const ComboRecord*>(m));
    case msg::Release:       return ComboRelease(c);
    case win::Draw:          return ComboDraw(c, Arg1<Painter*>(m));
    case win::LeftDown:      return ComboOpenList(c);
    case win::PointerEntered:
    case win::PointerLeft:   Repaint(c); return kHandled;
    case win::FocusGained:   // the doubled accent edge shows the focus
    case win::FocusLost:     Repaint(c); return kNotHandled;
    case win::WheelForward:  ComboSelectEntry(c, c->current - 1); return kHandled;
    case win::WheelBackward: ComboSelectEntry(c, c->current + 1); return kHandled;
    case frm::Key:           return ComboKey(c, Arg1<uint32_t>(m));
    case combo::Select:      return ComboSelectEntry(c, int32_t(Arg1<uint32_t>(m)));
    case combo::Count:       return Reply(c, c->count);
    // The comparison is unsigned, so a negative index arrives as a huge number and also answers 0.
    case combo::EntryText:   return Reply(c, Arg1(m) < c->count ? U(c->entries[Arg1(m)]) : 0);
    case combo::Current:     return Reply(c, uint32_t(c->current));
    case combo::TextWidth:   return ComboTextWidth(c);
    case combo::Add:         ComboAddEntry(c, Arg1<const char*>(m)); Repaint(c); return kHandled;
    case combo::Clear:       ClearEntries(c); Repaint(c); return kHandled;
    case combo::Picked:      return ComboSelectEntry(c, c->list->chosen);
    case combo::Open:        return ComboOpenList(c);
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kComboBoxClass{sizeof(ComboBox), 1568, &kControlClass, ComboHandler, kInitBaseParam};
