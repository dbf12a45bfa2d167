// Buttons: pressed look on a left press with the pointer captured, action on a release inside;
// Space presses on key-down and acts on key-up; Enter acts at once. State first, repaint, then
// the command.
#include "gui/button.h"

#include "base/text.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/owned.h"
#include "platform/display/paint.h"

namespace {

// Implements push buttons and the classes built on them: check boxes with their mark, menu
// entries, repeat buttons, and also a plain arrow glyph. ButtonHandler turns pointer and key
// messages into the flags Pressing and KeyPressing and a pressed look, and a completed press into
// Action, which sends the command. The derived handlers answer only the messages they change and
// return kNotHandled for the rest, so that ButtonHandler still does the common work.
// FindDialogButton searches a window tree for a button by its flags.
Button* AsButton(Object* o) { return static_cast<Button*>(o); }

uint8_t ButtonInit(Button* b, const ButtonRecord* r) {
    TextSet(b->text, r ? r->text : "");
    if (r) {
        b->command = r->command;
        b->target = r->target;
        // Only these four flags are taken from the record, so a button can't start out as already
        // pressed.
        b->flags = r->flags & (btn::Toggle | btn::Default | btn::Ticked | btn::Cancel);
        b->keyCode = r->keyCode;
    }
    b->state |= ws::AcceptsFocus | ws::DisabledLook;   // push buttons draw their own focus
    return kHandled;
}


void SetLook(Button* b, bool pressed) {
    // The look is toggled only when it differs from the wanted one, so asking twice for the same
    // look changes nothing.
    bool now = b->style & kPressedLook;
    if (now != pressed) TogglePressed(b);
}

uint8_t ButtonAction(Button* b) {
    // The tick changes before the command goes out, so a receiver that asks for IsTicked gets the
    // new state.
    if (b->flags & btn::Toggle) ObjSend1(b, btn::SetTicked, !(b->flags & btn::Ticked));
    // Command 0 means that nobody is told; a toggle has still changed its tick by then.
    if (!b->command) return kHandled;
    // The receiver gets the button as argument. Without a target the command goes to the parent,
    // marked with Forward.
    if (b->target) ObjSend1(b->target, b->command, U(b));
    else if (Object* p = Parent(b)) ObjSend1(p, b->command | send::Forward, U(b));
    return kHandled;
}

uint8_t ButtonPress(Button* b) {
    b->flags |= btn::Pressing;
    SetLook(b, true);
    FrameCapture(b->frame, true);
    // Restarts the count by which a repeat button times its repeats.
    b->repeatTicks = 0;
    return kHandled;
}

uint8_t ButtonRelease(Button* b) {
    // A release without a press of its own, for instance after a cancel, does nothing.
    if (!(b->flags & btn::Pressing)) return kHandled;
    b->flags &= ~btn::Pressing;
    // Taken before the capture is given up, so nothing that follows from that can change the
    // decision.
    bool inside = b->state & ws::PointerInside;
    FrameCapture(b->frame, false);
    SetLook(b, false);
    if (inside) ObjSend0(b, btn::Action);   // a release outside only restores the look
    return kHandled;
}

// Drops a press by pointer or key without acting. The release that comes later finds its flag
// cleared and is ignored.
uint8_t ButtonCancel(Button* b) {
    b->flags &= ~(btn::Pressing | btn::KeyPressing);
    SetLook(b, false);
    return kHandled;
}

// Replies 0 for the keys it uses and 1 for those it leaves to others, among them everything with
// Alt or Ctrl.
uint8_t ButtonKey(Button* b, uint32_t code) {
    uint32_t k = code & key::CodeMask;
    bool up = code & key::Released;
    if (code & (key::Alt | key::Ctrl)) return Reply(b, 1);
    if (k == vk::Space) {
        if (!up) {
            // While Space is held, repeated key-downs only set the same flag and look again. The
            // action waits for the key-up, and a key-up whose press went elsewhere does nothing.
            b->flags |= btn::KeyPressing;
            SetLook(b, true);
        } else if (b->flags & btn::KeyPressing) {
            b->flags &= ~btn::KeyPressing;
            SetLook(b, false);
            ObjSend0(b, btn::Action);
        }
        return Reply(b, 0);
    }
    if (k == vk::Return) {
        if (!up) ObjSend0(b, btn::Action);
        // The key-up of Enter is claimed as well, though only the key-down acts.
        return Reply(b, 0);
    }
    return Reply(b, 1);
}

// The picture and the caption side by side, centred together; a lone picture in the middle.
void DrawFace(Painter* p, Button* b, Rect r, uint32_t ink) {
    // Without a picture the caption alone is centred over the whole face.
    if (!b->picture) {
        DrawCaption(p, nullptr, b->text, r, label::Centre, ink);
        return;
    }
    int32_t pw = BitmapWidth(b->picture), ph = BitmapHeight(b->picture);
    bool caption = b->text && *b->text;
    int32_t gap = caption ? 6 : 0, tw = caption ? TextWidthOf(b->text) : 0;
    int32_t room = r.width - 2 * btn::kFaceMargin;
    // When space is short only the caption gives way, down to a width of 0; the picture keeps its
    // size.
    if (pw + gap + tw > room) tw = room - pw - gap > 0 ? room - pw - gap : 0;
    // For a width of 100, a picture of 16 and a caption of 40 that fits, x is (100 - 16 - 6 - 40)
    // / 2 = 19 and the caption starts at 41.
    int32_t x = r.left + (r.width - pw - gap - tw) / 2;
    PainterBitmap(p, b->picture, x, r.top + (r.height - ph) / 2);
    if (!IsEnabled(b)) PainterShade(p, {x, r.top + (r.height - ph) / 2, pw, ph}, Colour(colour::LightFace), 160);
    if (caption) DrawCaption(p, nullptr, b->text, {x + pw + gap, r.top, tw, r.height}, label::Left, ink);
}

// What DrawFace needs to show the picture and the caption uncut.
int32_t FaceWidth(Button* b) {
    bool caption = b->text && *b->text;
    int32_t tw = caption ? TextWidthOf(b->text) : 0;
    if (!b->picture) return tw + 2 * btn::kFaceMargin;
    if (!caption) return BitmapWidth(b->picture);   // a lone picture stands in the middle
    // The 6 is the gap DrawFace leaves and must change with it, or captions get cut.
    return BitmapWidth(b->picture) + 6 + tw + 2 * btn::kFaceMargin;
}

// The button takes over the picture: it destroys the old one here and the last one on Release.
// Setting the same picture again must not destroy it, hence the comparison.
uint8_t ButtonSetPictureNow(Button* b, Bitmap* picture) {
    if (b->picture != picture) BitmapDestroy(b->picture);
    b->picture = picture;
    Repaint(b);
    return kHandled;
}

// Gives 1 for pressed, 2 for the pointer over the button and 0 for neither; pressed wins over the
// pointer.
uint32_t DrawState(Button* b) {
    if (b->style & kPressedLook) return 1;
    return (b->state & ws::PointerInside) ? 2 : 0;
}

uint8_t ButtonDraw(Button* b, Painter* p) {
    uint32_t state = DrawState(b);
    // The accent marks default buttons and ticked toggles. Ticked without Toggle is not enough, so
    // both bits are compared.
    bool accent = (b->flags & btn::Default) || (b->flags & (btn::Toggle | btn::Ticked)) == (btn::Toggle | btn::Ticked);
    uint32_t fill = accent ? Colour(colour::Accent) : Colour(colour::ButtonHighlight);
    uint32_t edge = accent ? Colour(colour::Accent) : Colour(colour::Border);
    uint32_t ink = accent ? Colour(colour::HighlightText) : Colour(colour::ButtonText);
    if (state == 1) fill = accent ? Colour(colour::DarkShadow) : Colour(colour::Pressed);
    else if (state == 2) fill = accent ? Colour(colour::Highlight) : Colour(colour::Hover);
    // Stands after the choices above because a disabled button overrides all of them, accent and
    // hover included.
    if (!IsEnabled(b)) {
        fill = Colour(colour::LightFace);
        edge = Colour(colour::Border);
        ink = Colour(colour::ButtonShadow);
    }
    PainterRoundRect(p, {0, 0, b->width, b->height}, 4, fill, edge);
    // The focus shows inside the edge: white on the accent, the accent on plain buttons.
    if (b->frame && b->frame->focused == b && (b->frame->frameState & fs::Active)) {
        uint32_t ring = accent ? Colour(colour::HighlightText) : Colour(colour::FocusRing);
        // On a plain button the outer edge is redrawn in the ring's colour too, so the focus shows
        // as two outlines there and as one on the accent.
        if (!accent) PainterRoundRect(p, {0, 0, b->width, b->height}, 4, kNoColour, ring);
        PainterRoundRect(p, {2, 2, b->width - 4, b->height - 4}, 3, kNoColour, ring);
    }
    // A pressed face moves one pixel right and down.
    int32_t shift = state == 1 ? 1 : 0;
    DrawFace(p, b, {shift, shift, b->width, b->height}, ink);
    return kHandled;
}

// The pointer came or went: a held button looks pressed only while the pointer is on it.
uint8_t ButtonCrossing(Button* b, bool entered) {
    SetLook(b, (b->flags & btn::Pressing) && entered);
    // Repaints even if the look stayed the same, since the hover colours depend on the pointer.
    Repaint(b);
    return kHandled;
}

// Sets the tick without sending a command. A check box keeps its tick a second time in the mark,
// which is updated here so that the two agree.
uint8_t ButtonSetTickedNow(Button* b, bool ticked) {
    b->flags = ticked ? b->flags | btn::Ticked : b->flags & ~btn::Ticked;
    if (b->mark) ObjSend1(b->mark, btn::CheckMarkSet, ticked);
    Repaint(b);
    return kHandled;
}

uint8_t ButtonHandler(Object* self) {
    Button* b = AsButton(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            return ButtonInit(b, Arg1<const ButtonRecord*>(m));
    // Frees what the button owns, then returns kNotHandled so that the base classes can release
    // their part.
    case msg::Release:         TextFree(b->text); BitmapDestroy(b->picture); return kNotHandled;
    case btn::SetPicture:      return ButtonSetPictureNow(b, Arg1<Bitmap*>(m));
    case win::Draw:            return ButtonDraw(b, Arg1<Painter*>(m));
    case win::LeftDown:
    // The second press of a double click counts as a normal press, so quick clicking loses none.
    case win::DoubleClick:     return ButtonPress(b);
    case win::LeftUp:          return ButtonRelease(b);
    case win::CancelCapture:   return ButtonCancel(b);
    case win::PointerEntered:
    case win::PointerLeft:
    case win::CapturedLeft:    return ButtonCrossing(b, m.number == win::PointerEntered);
    // Once the focus is gone, the key-up of a held Space would go to another window, so the press
    // is dropped here.
    case win::FocusLost:       ButtonCancel(b); Repaint(b); return kNotHandled;
    case win::FocusGained:     Repaint(b); return kNotHandled;
    case frm::Key:             return ButtonKey(b, Arg1<uint32_t>(m));
    case btn::Action:          return ButtonAction(b);
    case btn::SetTicked:       return ButtonSetTickedNow(b, Arg1<bool>(m));
    case btn::IsTicked:        return Reply(b, (b->flags & btn::Ticked) != 0);
    case btn::Click:           return ButtonAction(b);
    case btn::DrawState:       return Reply(b, DrawState(b));
    case btn::SetText:         TextSet(b->text, Arg1<const char*>(m)); Repaint(b); return kHandled;
    case btn::TextWidth:       return Reply(b, uint32_t(FaceWidth(b)));
    default:                   return kNotHandled;
    }
}

// --- CheckMark and CheckBox ---

// The box grows with the display's scale, as the caption beside it does.
int32_t Box() { return Scaled(16); }

uint8_t CheckMarkDraw(CheckMark* c, Painter* p) {
    // The mark draws its own copy of the tick, which changes only by CheckMarkSet.
    bool on = c->ticked;
    uint32_t fill = on ? Colour(colour::Accent) : Colour(colour::Window);
    uint32_t edge = on ? Colour(colour::Accent) : Colour(colour::ButtonShadow);
    PainterRoundRect(p, {0, 0, c->width, c->height}, 3, fill, edge);
    if (on) {
        // The tick: a thick polyline drawn as one polygon, so it scales with the box.
        int32_t w = c->width, h = c->height;
        // The points are in sixteenths of the box: at 16 by 16 the first is (3, 8), at 32 by 32 it
        // is (6, 16). Multiplying before dividing keeps the fractions from being lost.
        Point tick[] = {{w * 3 / 16, h * 8 / 16}, {w * 6 / 16, h * 11 / 16}, {w * 12 / 16, h * 4 / 16},
                        {w * 13 / 16, h * 5 / 16}, {w * 6 / 16, h * 13 / 16}, {w * 2 / 16, h * 9 / 16}};
        PainterPolygon(p, tick, 6, Colour(colour::HighlightText), true, nullptr);
    }
    return kHandled;
}

uint8_t CheckMarkHandler(Object* self) {
    auto* c = static_cast<CheckMark*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            c->state |= ws::Transparent; return kHandled;
    case win::Draw:            return CheckMarkDraw(c, Arg1<Painter*>(m));
    case btn::CheckMarkSet:    c->ticked = Arg1<bool>(m); Repaint(c); return kHandled;
    case btn::CheckMarkGet:    return Reply(c, c->ticked);
    default:                   return kNotHandled;
    }
}

// Must run after ButtonInit, which assigns flags as a whole and would wipe out Toggle; the tick
// passed on to the mark below comes from there too.
uint8_t CheckBoxInit(Button* b) {
    b->flags |= btn::Toggle;
    b->state |= ws::ShowsFocus;
    // Puts the box at the left edge, centred in height: a box of 16 in a height of 24 starts at 4.
    WindowRecord r{0, (b->height - Box()) / 2, Box(), Box()};
    b->mark = AsWindow(ObjCreate(b, &kCheckMarkClass, U(&r)));
    ObjSend1(b->mark, btn::CheckMarkSet, (b->flags & btn::Ticked) != 0);
    Layout(b->mark, win::CentreV);
    return kHandled;
}

// Draws only the hover background and the caption; the box and its tick are drawn by the child
// window.
uint8_t CheckBoxDraw(Button* b, Painter* p) {
    uint32_t ink = IsEnabled(b) ? Colour(colour::ButtonText) : Colour(colour::ButtonShadow);
    if (b->state & ws::PointerInside) PainterRoundRect(p, {0, 0, b->width, b->height}, 4, Colour(colour::Hover), Colour(colour::Hover));
    // The caption starts 8 beyond the box, so a box of 16 puts it at 24 and takes 24 off its
    // width.
    DrawCaption(p, nullptr, b->text, {Box() + 8, 0, b->width - Box() - 8, b->height}, label::Left, ink);
    return kHandled;
}

uint8_t CheckBoxHandler(Object* self) {
    Button* b = AsButton(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            return CheckBoxInit(b);
    case win::Draw:            return CheckBoxDraw(b, Arg1<Painter*>(m));
    // The 12 covers the gap of 8 before the caption and leaves 4 after it.
    case btn::TextWidth:       return Reply(b, uint32_t(TextWidthOf(b->text) + Box() + 12));
    default:                   return kNotHandled;
    }
}

// --- MenuEntry, LinedMenuEntry, RepeatButton ---

uint8_t MenuEntryDraw(Button* b, Painter* p) {
    uint32_t state = DrawState(b);
    bool enabled = IsEnabled(b);
    uint32_t ink = enabled ? Colour(colour::ButtonText) : Colour(colour::ButtonShadow);
    // A ticked entry is filled like one under the pointer. A disabled entry gets no fill, whatever
    // its state.
    if (enabled && (state || (b->flags & btn::Ticked)))
        PainterRoundRect(p, {0, 0, b->width, b->height}, 4, state == 1 ? Colour(colour::Pressed) : Colour(colour::Hover),
                         kNoColour);
    DrawCaption(p, nullptr, b->text, {10, 0, b->width - 20, b->height}, label::Left, ink);
    if (b->keyCode) {
        char accel[48];
        KeyCodeText(b->keyCode, accel, sizeof accel);
        // The shortcut shares the caption's rectangle but stands at its right end: at a width of
        // 200 both lie between 10 and 190.
        DrawCaption(p, nullptr, accel, {10, 0, b->width - 20, b->height}, label::Right, Colour(colour::DarkShadow));
    }
    return kHandled;
}

uint8_t MenuEntryHandler(Object* self) {
    Button* b = AsButton(self);
    Message& m = Msg(self);
    switch (m.number) {
    case win::Draw:            return MenuEntryDraw(b, Arg1<Painter*>(m));
    default:                   return kNotHandled;
    }
}

// The entry's own lines: a rule below it and, while focused, a bar at its left.
uint8_t LinedMenuEntryDraw(Button* b, Painter* p) {
    // The common part comes first, since its fill covers the whole entry and would hide the lines.
    MenuEntryDraw(b, p);
    PainterFillRect(p, {0, b->height - 1, b->width, 1}, Colour(colour::Border));
    if (b->frame && b->frame->focused == b) PainterFillRect(p, {0, 0, 3, b->height}, Colour(colour::Accent));
    return kHandled;
}

uint8_t LinedMenuEntryHandler(Object* self) {
    Button* b = AsButton(self);
    Message& m = Msg(self);
    switch (m.number) {
    case win::Draw:            return LinedMenuEntryDraw(b, Arg1<Painter*>(m));
    // Returning kNotHandled lets ButtonHandler see the loss as well, where a held press is
    // cancelled.
    case win::FocusLost:       Repaint(b); return kNotHandled;
    case win::FocusGained:     Repaint(b); return kNotHandled;
    default:                   return kNotHandled;
    }
}

// A repeat button acts with the press, then repeats while held inside: first after a pause of
// 10 ticks, then every other tick.
uint8_t RepeatPress(Button* b) {
    // The plain button's press has to come first: it sets Pressing, which the repeats and the
    // release test, and puts the tick count back to 0.
    ObjCallFrom(b, kButtonClass.handler);
    ObjSend0(b, btn::Action);
    return kHandled;
}

uint8_t RepeatRelease(Button* b) {
    if (!(b->flags & btn::Pressing)) return kHandled;
    b->flags &= ~btn::Pressing;
    FrameCapture(b->frame, false);
    SetLook(b, false);
    return kHandled;   // the action came with the press
}

uint8_t RepeatHover(Button* b) {
    // The count goes up only while the button is held with the pointer inside, because the tests
    // before it stop the evaluation. Outside it stands still and goes on from there on return.
    // Actions fall on counts 10, 12, 14 and so on.
    if ((b->flags & btn::Pressing) && (b->state & ws::PointerInside) && ++b->repeatTicks >= 10 && b->repeatTicks % 2 == 0)
        ObjSend0(b, btn::Action);
    return kHandled;
}

// Keys are not handled here, so Space and Enter work as on a plain button.
uint8_t RepeatButtonHandler(Object* self) {
    Button* b = AsButton(self);
    switch (Msg(self).number) {
    case win::LeftDown:  return RepeatPress(b);
    case win::LeftUp:    return RepeatRelease(b);
    case win::Hover:     return RepeatHover(b);
    default:             return kNotHandled;
    }
}

// --- ArrowGlyph ---

uint8_t ArrowInit(ArrowGlyph* a, const ArrowRecord* r) {
    // Without a record the arrow points down.
    a->direction = r ? r->direction : arrow::Down;
    a->state |= ws::Transparent;
    return kHandled;
}

uint8_t ArrowDraw(ArrowGlyph* a, Painter* p) {
    DrawArrow(p, {0, 0, a->width, a->height}, a->direction,
              IsEnabled(a) ? Colour(colour::DarkShadow) : Colour(colour::ButtonShadow));
    return kHandled;
}

uint8_t ArrowHandler(Object* self) {
    auto* a = static_cast<ArrowGlyph*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:  return ArrowInit(a, Arg1<const ArrowRecord*>(m));
    case win::Draw:  return ArrowDraw(a, Arg1<Painter*>(m));
    default:         return kNotHandled;
    }
}

}  // namespace

const ClassDesc kButtonClass{sizeof(Button), 832, &kControlClass, ButtonHandler, kInitBaseParam};
// The derived button classes add no fields, so they share the size of Button, and code that holds
// a Button pointer can work with each of them.
const ClassDesc kCheckBoxClass{sizeof(Button), 1248, &kButtonClass, CheckBoxHandler, kInitBaseParam};
const ClassDesc kCheckMarkClass{sizeof(CheckMark), 1216, &kControlClass, CheckMarkHandler, kInitBaseParam};
const ClassDesc kMenuEntryClass{sizeof(Button), 832, &kButtonClass, MenuEntryHandler, kInitBaseParam};
const ClassDesc kLinedMenuEntryClass{sizeof(Button), 832, &kMenuEntryClass, LinedMenuEntryHandler, kInitBaseParam};
const ClassDesc kRepeatButtonClass{sizeof(Button), 832, &kButtonClass, RepeatButtonHandler, kInitBaseParam};
const ClassDesc kArrowGlyphClass{sizeof(ArrowGlyph), 1056, &kWindowClass, ArrowHandler, kInitBaseParam};

void DrawArrow(Painter* p, const Rect& r, uint32_t direction, uint32_t colour) {
    int32_t size = (r.width < r.height ? r.width : r.height) / 2;
    // The minimum keeps h at 2 or more and h / 2 at 1 or more, so the triangle never shrinks to a
    // line.
    if (size < 4) size = 4;
    // The base is 2h long and the tip lies about h away from it. In a 16 by 16 rectangle at 0,
    // size is 8 and h is 4, so the down arrow has the points (4, 6), (12, 6) and (8, 10).
    int32_t cx = r.left + r.width / 2, cy = r.top + r.height / 2, h = size / 2;
    Point pts[3];
    switch (direction) {
    case arrow::Up:    pts[0] = {cx - h, cy + h / 2}, pts[1] = {cx + h, cy + h / 2}, pts[2] = {cx, cy - h / 2}; break;
    case arrow::Left:  pts[0] = {cx + h / 2, cy - h}, pts[1] = {cx + h / 2, cy + h}, pts[2] = {cx - h / 2, cy}; break;
    case arrow::Right: pts[0] = {cx - h / 2, cy - h}, pts[1] = {cx - h / 2, cy + h}, pts[2] = {cx + h / 2, cy}; break;
    // Any direction other than the three above is drawn as down.
    default:           pts[0] = {cx - h, cy - h / 2}, pts[1] = {cx + h, cy - h / 2}, pts[2] = {cx, cy + h / 2}; break;
    }
    PainterPolygon(p, pts, 3, colour, true, nullptr);
}

namespace {
// Looks for ButtonHandler in the object's null-terminated list of handlers, so classes derived
// from the button count too, check boxes and menu entries among them. The casts in
// FindDialogButton rest on this test.
bool IsPushButton(Object* o) {
    for (Handler* h = o->handlers; *h; ++h)
        if (*h == ButtonHandler) return true;
    return false;
}
}  // namespace

// Searches depth first from the oldest child: a child is tested before its own children, and those
// before its younger siblings. Returns null when no button has any of the bits in flag.
Button* FindDialogButton(Window* w, uint32_t flag) {
    for (Window* c = OldestChild(w); c; c = NextYounger(w, c)) {
        constexpr uint32_t kLive = ws::Visible | ws::Enabled;
        // Both bits are needed. A hidden or disabled window is skipped with everything inside it,
        // so a button in it is not found even if it is enabled itself. Child frames are not
        // searched either.
        if ((c->state & kLive) != kLive || (c->state & ws::IsFrame)) continue;
        if (IsPushButton(c) && (static_cast<Button*>(c)->flags & flag)) return static_cast<Button*>(c);
        if (Button* b = FindDialogButton(c, flag)) return b;
    }
    return nullptr;
}
