// GroupBox and DrawArea: areas that only draw.
#include "gui/areas.h"

#include "base/text.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- GroupBox: a rounded frame with its caption set into the top line ---

uint8_t GroupBoxInit(GroupBox* g, const GroupBoxRecord* r) {
    // Without a record the caption is empty. The width of 10 is provisional; FitWidth below
    // replaces it once the text is set.
    g->caption = MakeLabel(g, 10, 0, 10, gGui.textHeight, r ? r->caption : "");
    SetBackground(g->caption, back::Face);
    ObjSend0(g->caption, label::FitWidth);
    g->caption->state |= ws::Transparent;
    return kHandled;
}

uint8_t GroupBoxDraw(GroupBox* g, Painter* p) {
    // The frame starts at half the text height, so its top line runs through the middle of the
    // caption: a text height of 20 puts it at 10 and makes the frame 10 shorter than the box.
    int32_t top = gGui.textHeight / 2;
    PainterRoundRect(p, {0, top, g->width, g->height - top}, 6, kNoColour, Colour(colour::Border));
    return kHandled;
}

uint8_t GroupBoxHandler(Object* self) {
    auto* g = static_cast<GroupBox*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:  return GroupBoxInit(g, Arg1<const GroupBoxRecord*>(m));
    case win::Draw:  return GroupBoxDraw(g, Arg1<Painter*>(m));
    default:         return kNotHandled;
    }
}

// --- DrawArea ---

uint8_t DrawAreaDraw(DrawArea* d, Painter* p) {
    // An area without a function draws nothing but still counts the message as handled.
    if (d->draw) d->draw(d, p);
    return kHandled;
}

uint8_t DrawAreaHandler(Object* self) {
    auto* d = static_cast<DrawArea*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    // Unlike the group box, this class reads its record without a test, so one must be passed.
    case msg::Init:  d->draw = Arg1<const DrawAreaRecord*>(m)->draw; return kHandled;
    case win::Draw:  return DrawAreaDraw(d, Arg1<Painter*>(m));
    default:         return kNotHandled;
    }
}

}  // namespace

const ClassDesc kGroupBoxClass{sizeof(GroupBox), 1152, &kControlClass, GroupBoxHandler, kInitBaseParam};
const ClassDesc kDrawAreaClass{sizeof(DrawArea), 160, &kWindowClass, DrawAreaHandler, kInitBaseParam};
