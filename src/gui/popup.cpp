// PopupFrame: the frame of menus and drop-down lists.
#include "gui/popup.h"

#include "gui/look.h"

namespace {

// Sees the owner's pointer first: a press outside closes the pop-up and is used up, so the
// click that closes a menu does not also act on what lies under it.
uint8_t PopupFilter(PopupFrame* f, const PointerRecord* r) {
    if (r && !IsPress(r->event)) return Reply(f, 0);
    FrameClose(f);
    return Reply(f, 1);
}

// Keys reach the pop-up through its owner's filter; its first control takes them.
uint8_t PopupKey(PopupFrame* f, uint32_t code) {
    Window* first = OldestChild(f);
    if (first && Consumes(first, frm::Key, code)) return Reply(f, 0);
    if (!(code & key::Released) && (code & key::CodeMask) == vk::Escape) FrameClose(f);
    return Reply(f, 0);
}

uint8_t PopupClosing(PopupFrame* f) {
    if (f->owner && f->owner->pointerFilter == f) f->owner->pointerFilter = nullptr;
    Object* to = f->reportTo;
    f->reportTo = nullptr;
    if (to) ObjSend1(to, popup::Closed, U(f));
    return kNotHandled;   // the frame's own closing follows
}

uint8_t PopupFrameHandler(Object* self) {
    auto* f = static_cast<PopupFrame*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:             f->reportTo = Arg1<const PopupRecord*>(m)->reportTo; return kHandled;
    case frm::FilterPointer:    return PopupFilter(f, Arg1<const PointerRecord*>(m));
    case frm::Key:              return PopupKey(f, Arg1<uint32_t>(m));
    case frm::MouseActivate:    return Reply(f, 0);
    case msg::Closing:          return PopupClosing(f);
    default:                    return kNotHandled;
    }
}

}  // namespace

const ClassDesc kPopupFrameClass{sizeof(PopupFrame), 1088, &kFrameClass, PopupFrameHandler, kInitBaseParam};
