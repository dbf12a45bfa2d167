// Control and BorderBox.
#include "gui/control.h"

#include "gui/look.h"
#include "gui/owned.h"
#include "platform/display/paint.h"

namespace {

uint32_t BackgroundColour(uint32_t style) {
    switch (style) {
    case back::Face:      return Colour(colour::ButtonFace);
    case back::Window:    return Colour(colour::Window);
    case back::Hover:     return Colour(colour::Hover);
    case back::Pressed:   return Colour(colour::Pressed);
    case back::Highlight: return Colour(colour::Highlight);
    default:              return 0;
    }
}

// Paints the background first and the border over it. The pressed look replaces whatever
// background is set, without changing the stored style, so toggling it off brings the old one
// back.
uint8_t ControlDraw(Control* c, Painter* p) {
    Rect r{0, 0, c->width, c->height};
    uint32_t bg = BackgroundOf(c);
    if (c->style & kPressedLook) bg = back::Pressed;
    uint32_t b = BorderOf(c);
    // These borders have round corners, so their fill must be round too; a square one would stick
    // out at the corners.
    bool rounded = b == border::Rounded || b == border::Raised || b == border::Field;
    if (bg && rounded) {
        uint32_t fill = BackgroundColour(bg);
        PainterRoundRect(p, {0, 0, r.width, r.height}, 4, fill, fill);
    } else if (bg) {
        PainterFillRect(p, {0, 0, r.width, r.height}, BackgroundColour(bg));
    }
    DrawBorder(p, r, b, false);
    return kHandled;
}

uint8_t ControlHandler(Object* self) {
    Control* c = AsControl(self);
    Message& m = Msg(self);
    switch (m.number) {
    case win::Draw:           return ControlDraw(c, Arg1<Painter*>(m));
    case ctl::TogglePressed:  c->style ^= kPressedLook; Repaint(c); return kHandled;
    // Only the field's own bits are replaced. Style 18 (Field on Window) becomes 17 with border
    // Line; with background Hover it becomes 26, as 2 stays and 3 << 3 is added.
    case ctl::SetBorder:      c->style = (c->style & ~7u) | (Arg1(m) & 7); Repaint(c); return kHandled;
    case ctl::SetBackground:  c->style = (c->style & ~0x38u) | ((Arg1(m) & 7) << 3); Repaint(c); return kHandled;
    case ctl::SetHint:        TextSet(c->hint, Arg1<const char*>(m)); return kHandled;
    case win::GetHint:        return Reply(c, U(c->hint));
    // Not handled, so that the release also reaches the base class.
    case msg::Release:        TextFree(c->hint); return kNotHandled;
    default:                  return kNotHandled;
    }
}

// Needs a record, since it is read at once. The background is fixed to Window: border Line gives
// style 1 | 2 << 3 = 17. Without a child class the box stays an empty panel.
uint8_t BorderBoxInit(BorderBox* b, const BorderBoxRecord* r) {
    b->style = (r->border & 7) | (back::Window << 3);
    if (!r->childClass) return kHandled;
    uint32_t margin = r->margin > 3 ? 3 : r->margin;
    // The child's record is the caller's; its rectangle is replaced by the fill binding.
    b->child = AsWindow(ObjCreate(b, r->childClass, r->childParam));
    // One pixel more when there is a border keeps the child off the line: margin 2 becomes 3 with
    // a border and stays 2 without.
    BindFill(b->child, int32_t(margin + (r->border ? 1 : 0)));
    return kHandled;
}

uint8_t BorderBoxHandler(Object* self) {
    auto* b = static_cast<BorderBox*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init: return BorderBoxInit(b, Arg1<const BorderBoxRecord*>(m));
    default:        return kNotHandled;
    }
}

}  // namespace

const ClassDesc kControlClass{sizeof(Control), 576, &kWindowClass, ControlHandler, kInitBaseParam};
const ClassDesc kBorderBoxClass{sizeof(BorderBox), 576, &kControlClass, BorderBoxHandler, kInitBaseParam};

// Unknown styles and None draw nothing. The focus colour has no effect on Group.
void DrawBorder(Painter* p, const Rect& r, uint32_t style, bool focused) {
    DisplayRect d{r.left, r.top, r.width, r.height};
    uint32_t line = focused ? Colour(colour::Accent) : Colour(colour::Border);
    switch (style) {
    case border::Line:
        PainterFrameRect(p, d, line);
        break;
    case border::Field:
    case border::Rounded:
    case border::Raised:
        PainterRoundRect(p, d, 4, kNoColour, line);   // the fill is the caller's
        break;
    case border::Group:
        // Unlike the other borders this one fills its inside, so it has to be drawn before
        // anything that lies in r.
        PainterRoundRect(p, d, 4, Colour(colour::ButtonFace), Colour(colour::Border));
        break;
    default:
        break;
    }
}
