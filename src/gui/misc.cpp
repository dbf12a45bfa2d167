/*
 * Runs the toolkit's smaller controls: one handler per class switches on the message number, casts
 * the integer arguments to the types that message carries and passes them to a function. msg::Init
 * prepares the fields that later messages read, such as the -1 that stands for no tab or no drag.
 * Controls made of parts create child windows and steer them by messages. A pressed tab button,
 * for instance, only asks its parent, which then marks the button, swaps the page and sends the
 * change command. kNotHandled leaves a message to the class beneath.
 */
#include "gui/misc.h"

#include "core/base/memory.h"
#include "core/base/text.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "gui/popup.h"
#include "platform/display/paint.h"

namespace {

// --- GroupBox: a rounded frame with its caption set into the top line ---

uint8_t GroupBoxInit(GroupBox* g, const GroupBoxRecord* r) {
    // The label starts 10 wide, and FitWidth then sets its width from the text. Without a record
    // the caption is empty.
    g->caption = MakeLabel(g, 10, 0, 10, gGui.textHeight, r ? r->caption : "");
    SetBackground(g->caption, back::Face);
    ObjSend0(g->caption, label::FitWidth);
    g->caption->state |= ws::Transparent;
    return kHandled;
}

uint8_t GroupBoxDraw(GroupBox* g, Painter* p) {
    // The frame starts half a text line down, so its top line runs level with the middle of the
    // caption. With a text height of 16 it starts at 8 and is 8 shorter than the control.
    int32_t top = gGui.textHeight / 2;
    PainterRoundRect(p, {0, top, g->width, g->height - top}, 6, kNoColour, Colour(colour::Border));
    return kHandled;
}

uint8_t GroupBoxHandler(Object* self) {
    auto* g = static_cast<GroupBox*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:  return GroupBoxInit(g, reinterpret_cast<const GroupBoxRecord*>(m.arg1));
    case win::Draw:  return GroupBoxDraw(g, reinterpret_cast<Painter*>(m.arg1));
    default:         return kNotHandled;
    }
}

// --- DrawArea ---

uint8_t DrawAreaDraw(DrawArea* d, Painter* p) {
    // Without a draw function nothing is painted, yet the message still counts as handled.
    if (d->draw) d->draw(d, p);
    return kHandled;
}

uint8_t DrawAreaHandler(Object* self) {
    auto* d = static_cast<DrawArea*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    // The record is read without a null check, so a DrawArea must be created with one.
    case msg::Init:  d->draw = reinterpret_cast<const DrawAreaRecord*>(m.arg1)->draw; return kHandled;
    case win::Draw:  return DrawAreaDraw(d, reinterpret_cast<Painter*>(m.arg1));
    default:         return kNotHandled;
    }
}

// --- Image ---

// The image owns its bitmap: a new picture lets the old one go.
uint8_t ImageSetPicture(Image* i, Bitmap* b) {
    // Setting the bitmap that is already shown must not destroy it, since the same pointer is
    // stored again right after.
    if (i->bitmap != b) BitmapDestroy(i->bitmap);
    i->bitmap = b;
    Repaint(i);
    return kHandled;
}

uint8_t ImageLoad(Image* i, const uint8_t* data, size_t size) {
    // The old picture goes even when the data can't be read: a null result is stored like any
    // other, the image is then empty and the reply is 0.
    ImageSetPicture(i, BitmapFromBmp(data, size));
    return Reply(i, i->bitmap != nullptr);
}

uint8_t ImageDraw(Image* i, Painter* p) {
    if (!i->bitmap) return kHandled;
    // Centres the bitmap: 16 wide in an image 32 wide starts at 8. A bitmap larger than the image
    // gets a negative start, so its middle part stays in view.
    PainterBitmap(p, i->bitmap, (i->width - BitmapWidth(i->bitmap)) / 2, (i->height - BitmapHeight(i->bitmap)) / 2);
    // The disabled look is a shade laid over the finished picture, so it has to come after the
    // bitmap.
    if (!IsEnabled(i)) PainterShade(p, {0, 0, i->width, i->height}, Colour(colour::LightFace), 160);
    return kHandled;
}

uint8_t ImageHandler(Object* self) {
    auto* i = static_cast<Image*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            i->state |= ws::DisabledLook; return kHandled;
    case image::FreeBitmap:    return ImageSetPicture(i, nullptr);
    // Lets the bitmap go but answers kNotHandled, so that the base class still does its own
    // release.
    case msg::Release:         ImageSetPicture(i, nullptr); return kNotHandled;
    case image::FreePalette:   i->palette = 0; return kHandled;
    case image::LoadBitmap:    return ImageLoad(i, reinterpret_cast<const uint8_t*>(m.arg1), m.arg2);
    case image::SetPicture:    return ImageSetPicture(i, reinterpret_cast<Bitmap*>(m.arg1));
    case image::MakePalette:   return kHandled;
    case win::Draw:            return ImageDraw(i, reinterpret_cast<Painter*>(m.arg1));
    default:                   return kNotHandled;
    }
}

// --- IconLabel ---

uint8_t IconLabelFit(IconLabel* c) {
    // The image's present width serves as the side of a square, centred in the control's height.
    // The label must be fitted before its width is read for the total: image 16, gap 6 and a label
    // of 50 make the control 72 wide.
    int32_t size = c->image->width;
    SetRect(c->image, 0, (c->height - size) / 2, size, size);
    SetLeft(c->label, size + c->gap);
    ObjSend0(c->label, label::FitWidth);
    SetHeight(c->label, c->height);
    SetWidth(c, size + c->gap + c->label->width);
    return kHandled;
}

uint8_t IconLabelInit(IconLabel* c, const IconLabelRecord* r) {
    // No record or an image size of 0 gives 16. The 6 in the label's position is the same as the
    // starting gap, so a later Fit leaves the label's left edge where it is.
    int32_t size = r && r->imageSize ? r->imageSize : 16;
    WindowRecord ir{0, 0, size, size};
    c->image = static_cast<Image*>(ObjCreate(c, &kImageClass, U(&ir)));
    c->label = MakeLabel(c, size + 6, 0, c->width - size - 6, c->height, r ? r->text : "");
    c->gap = 6;
    c->image->state |= ws::Transparent;
    c->label->state |= ws::Transparent;
    return kHandled;
}

// The label's and the image's messages pass on to them.
uint8_t PassTo(IconLabel* c, Window* part, Message& m) { return Reply(c, ObjSend2(part, m.number, m.arg1, m.arg2)); }

uint8_t IconLabelHandler(Object* self) {
    auto* c = static_cast<IconLabel*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            return IconLabelInit(c, reinterpret_cast<const IconLabelRecord*>(m.arg1));
    case iconlabel::Fit:       return IconLabelFit(c);
    // A new gap shows at once, because the fit moves the label and resizes the control.
    case iconlabel::SetGap:    c->gap = int32_t(uint32_t(m.arg1)); return IconLabelFit(c);
    case image::SetPicture:
    case image::LoadBitmap:    return PassTo(c, c->image, m);
    case label::SetText:
    case label::SetValue:
    case label::SetAlign:
    case label::SetFont:       return PassTo(c, c->label, m);
    default:                   return kNotHandled;
    }
}

// --- TabButton and TabControl ---

uint8_t TabButtonPress(TabButton* t) {
    // The button doesn't mark itself. The parent decides, and sends SetSelected back only if the
    // index passes the checks in TabsSelect.
    if (Object* p = Parent(t)) ObjSend1(p, tabs::Select, t->index);
    return kHandled;
}

uint8_t TabButtonDraw(TabButton* t, Painter* p) {
    bool hot = t->state & ws::PointerInside;
    if (hot && !t->selected) PainterRoundRect(p, {2, 2, t->width - 4, t->height - 6}, 4, Colour(colour::Hover), kNoColour);
    // Disabled wins over selected, so a selected tab that is disabled still gets the grey ink.
    uint32_t ink = !IsEnabled(t) ? Colour(colour::ButtonShadow)
                   : t->selected ? Colour(colour::WindowText)
                                 : Colour(colour::DarkShadow);
    DrawCaption(p, nullptr, t->text, {0, 0, t->width, t->height - 2}, label::Centre, ink);
    if (t->selected) PainterFillRect(p, {6, t->height - 3, t->width - 12, 3}, Colour(colour::Accent));
    return kHandled;
}

uint8_t TabButtonHandler(Object* self) {
    auto* t = static_cast<TabButton*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:                t->align = label::Centre; return kHandled;
    case tabbutton::SetSelected:   t->selected = m.arg1 != 0; Repaint(t); return kHandled;
    // TabButtonDraw reads PointerInside from the state, so the hover look changes only with a
    // repaint on entering and leaving.
    case win::PointerEntered:
    case win::PointerLeft:         Repaint(t); return kHandled;
    case win::LeftDown:            return TabButtonPress(t);
    case win::Draw:                return TabButtonDraw(t, reinterpret_cast<Painter*>(m.arg1));
    default:                       return kNotHandled;
    }
}

int32_t TabStripHeight() { return gGui.textHeight + 14; }

// Shows one page and hides the one before it. A null page just leaves the area empty.
uint8_t TabsPutPage(TabControl* t, Window* page) {
    if (t->shown && t->shown != page) ShowWindow(t->shown, false);
    t->shown = page;
    if (!page) return kHandled;
    // The page lies one pixel inside the border drawn by TabsDraw. With a strip of 30, a control
    // of 200 by 150 gives a page at 1, 31 of 198 by 118. The two Layout calls state the same size
    // relative to the parent, for when the control is resized.
    SetRect(page, 1, TabStripHeight() + 1, t->width - 2, t->height - TabStripHeight() - 2);
    Layout(page, win::WidthPlus, uint32_t(-2));
    Layout(page, win::HeightPlus, uint32_t(-TabStripHeight() - 2));
    ShowWindow(page, true);
    return kHandled;
}

uint8_t TabsSelect(TabControl* t, int32_t index) {
    // Negative indexes are refused before the unsigned compare. Choosing the current tab again
    // ends here too, so it sends no second change command.
    if (index < 0 || uint32_t(index) >= t->count || index == t->current) return kHandled;
    if (!IsEnabled(t->tabs[index])) return kHandled;
    // No button is marked before the first selection, when current is still -1.
    if (t->current >= 0) ObjSend1(t->tabs[t->current], tabbutton::SetSelected, 0);
    t->current = index;
    ObjSend1(t->tabs[index], tabbutton::SetSelected, 1);
    TabsPutPage(t, t->pages[index]);
    // Sent last, so a receiver that asks for the current tab gets the new index and finds its page
    // already shown. A command of 0 sends nothing.
    if (t->changeCommand) ObjSend1(t, t->changeCommand | send::Forward, U(t));
    return kHandled;
}

uint8_t TabsAdd(TabControl* t, const TabRecord* r) {
    // GrowFor raises the capacity it is given, so the first call works on a copy. With count and
    // capacity both 4, tabs grows to 8 while t->capacity is still 4, and pages then grows to 8 as
    // well. Sharing one variable would leave pages at its old size.
    uint32_t capacity = t->capacity;   // both arrays grow alike
    GrowFor(t->tabs, t->count, capacity, 4);
    GrowFor(t->pages, t->count, t->capacity, 4);
    // Tabs stand side by side from x 4: after two tabs of 60 and 80 the next starts at 144.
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
    // Hidden before the selection below, which shows the page again if this is the first tab.
    if (r->page) ShowWindow(r->page, false);
    // The first tab added becomes the current one, and this goes through TabsSelect, so the change
    // command is sent for it as well.
    if (t->current < 0) TabsSelect(t, 0);
    return kHandled;
}

uint8_t TabsInit(TabControl* t, const TabControlRecord* r) {
    // 0 would be a valid index and would make TabsSelect refuse the first tab as already current.
    t->current = -1;
    t->changeCommand = r ? r->changeCommand : 0;
    return kHandled;
}

uint8_t TabsRelease(TabControl* t) {
    // Only the two arrays are freed here, not the buttons and pages they point to.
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
    // The entry is cleared but not removed, so the button indexes still match the arrays.
    // Selecting that tab later shows an empty area.
    for (uint32_t i = 0; i < t->count; ++i)
        if (t->pages[i] == page) t->pages[i] = nullptr;
    // Otherwise the next TabsPutPage would try to hide a window that is gone.
    if (t->shown == page) t->shown = nullptr;
    return kHandled;
}

uint8_t TabControlHandler(Object* self) {
    auto* t = static_cast<TabControl*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return TabsInit(t, reinterpret_cast<const TabControlRecord*>(m.arg1));
    case msg::Release:       return TabsRelease(t);
    case win::Draw:          return TabsDraw(t, reinterpret_cast<Painter*>(m.arg1));
    case tabs::Select:       return TabsSelect(t, int32_t(uint32_t(m.arg1)));
    case tabs::Add:          return TabsAdd(t, reinterpret_cast<const TabRecord*>(m.arg1));
    // With no tab chosen, -1 travels as an unsigned value, and TabCurrent turns it back into -1.
    case tabs::Current:      return Reply(t, uint32_t(t->current));
    case tabs::Count:        return Reply(t, t->count);
    case tabs::PutPage:      return TabsPutPage(t, reinterpret_cast<Window*>(m.arg1));
    case tabs::TabAt:        return Reply(t, m.arg1 < t->count ? U(t->tabs[m.arg1]) : 0);
    case frm::Forget:        return TabsForget(t, reinterpret_cast<Window*>(m.arg1));
    default:                 return kNotHandled;
    }
}

// --- Splitter ---

uint8_t SplitterMove(Splitter* s, const PointerRecord* r) {
    if (s->grab < 0) return kHandled;
    auto* p = AsWindow(Parent(s));
    int32_t extent = s->vertical ? p->width - s->width : p->height - s->height;
    // The pointer position is relative to the bar, so the bar's own position is added to get the
    // parent's coordinates. Taking off grab keeps the same spot of the bar under the pointer.
    int32_t at = (s->vertical ? s->left + r->x : s->top + r->y) - s->grab;
    // The far limit comes first and the near one second, so the near one wins when the parent is
    // too small for both. A parent of 300 with a bar of 6 and a minimum of 50 lets the bar go from
    // 50 to 244.
    if (at > extent - s->minimum) at = extent - s->minimum;
    if (at < s->minimum) at = s->minimum;
    if (s->vertical) SetLeft(s, at);
    else SetTop(s, at);
    return kHandled;
}

uint8_t SplitterInit(Splitter* s, const SplitterRecord* r) {
    s->vertical = r->vertical;
    s->minimum = r->minimum;
    // 0 is a valid offset into the bar, so no drag has to be -1.
    s->grab = -1;
    s->cursor = s->vertical ? cursor::SizeWE : cursor::SizeNS;
    return kHandled;
}

// at: where the pointer took the bar; -1 lets it go.
uint8_t SplitterGrab(Splitter* s, int32_t at) {
    s->grab = at;
    // Capturing the pointer keeps the moves coming to the bar when the pointer runs ahead of it,
    // and passing -1 gives the capture back.
    FrameCapture(s->frame, at >= 0);
    return kHandled;
}

// The bar with three grip dots in its middle.
uint8_t SplitterDraw(Splitter* s, Painter* p) {
    PainterFillRect(p, {0, 0, s->width, s->height}, Colour(colour::ButtonFace));
    int32_t cx = s->width / 2, cy = s->height / 2;
    for (int i = -1; i <= 1; ++i) {
        // The dots are 2 wide and 6 apart: across a bar 100 long they start at 43, 49 and 55.
        int32_t x = s->vertical ? cx - 1 : cx + i * 6 - 1, y = s->vertical ? cy + i * 6 - 1 : cy - 1;
        PainterFillRect(p, {x, y, 2, 2}, Colour(colour::ButtonShadow));
    }
    return kHandled;
}

uint8_t SplitterHandler(Object* self) {
    auto* s = static_cast<Splitter*>(self);
    Message& m = Msg(self);
    // Cast for every message but read only in the pointer cases, where arg1 really is a pointer
    // record.
    auto* r = reinterpret_cast<const PointerRecord*>(m.arg1);
    switch (m.number) {
    case msg::Init:            return SplitterInit(s, reinterpret_cast<const SplitterRecord*>(m.arg1));
    case splitter::MakeHandle: return kHandled;   // the bar is its own handle
    case win::LeftDown:        return SplitterGrab(s, s->vertical ? r->x : r->y);
    case win::PointerMove:     return SplitterMove(s, r);
    case win::LeftUp:          return SplitterGrab(s, -1);
    // The capture is already being taken away here, so only the drag is ended and FrameCapture is
    // not called.
    case win::CancelCapture:   s->grab = -1; return kHandled;
    case win::Draw:            return SplitterDraw(s, reinterpret_cast<Painter*>(m.arg1));
    default:                   return kNotHandled;
    }
}

// --- EventForwarder ---

uint8_t ForwarderInit(EventForwarder* f, const ForwarderRecord* r) {
    f->target = r->target;
    f->message = r->message;
    return kHandled;
}

uint8_t ForwarderPass(EventForwarder* f, Message& m) {
    // Target and message may be set later and one at a time. Until both are there, events are
    // swallowed without being sent.
    if (f->target && f->message) ObjSend2(f->target, f->message, m.number, m.arg1);
    return kHandled;
}

uint8_t ForwarderHandler(Object* self) {
    auto* f = static_cast<EventForwarder*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:             return ForwarderInit(f, reinterpret_cast<const ForwarderRecord*>(m.arg1));
    case forwarder::SetTarget:  f->target = reinterpret_cast<Object*>(m.arg1); return kHandled;
    case forwarder::SetMessage: f->message = uint32_t(m.arg1); return kHandled;
    case win::PointerEntered:
    case win::DoubleClick:
    case win::LeftDown:
    case win::RightDouble:
    case win::RightDown:        return ForwarderPass(f, m);
    default:                    return kNotHandled;
    }
}

}  // namespace

const ClassDesc kGroupBoxClass{sizeof(GroupBox), 1152, &kControlClass, GroupBoxHandler, kInitBaseParam};
const ClassDesc kDrawAreaClass{sizeof(DrawArea), 160, &kWindowClass, DrawAreaHandler, kInitBaseParam};
const ClassDesc kImageClass{sizeof(Image), 800, &kWindowClass, ImageHandler, kInitBaseParam};
const ClassDesc kIconLabelClass{sizeof(IconLabel), 864, &kControlClass, IconLabelHandler, kInitBaseParam};
// Built on the label class, which is why TabsAdd creates it with a LabelRecord and TabButtonDraw
// can use the label's text.
const ClassDesc kTabButtonClass{sizeof(TabButton), 1472, &kLabelClass, TabButtonHandler, kInitBaseParam};
const ClassDesc kTabControlClass{sizeof(TabControl), 1504, &kControlClass, TabControlHandler, kInitBaseParam};
const ClassDesc kSplitterClass{sizeof(Splitter), 768, &kWindowClass, SplitterHandler, kInitBaseParam};
const ClassDesc kEventForwarderClass{sizeof(EventForwarder), 1376, &kControlClass, ForwarderHandler, kInitBaseParam};
