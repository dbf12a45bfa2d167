// EventForwarder: a transparent control that hands its pointer events to a target.
#include "gui/forwarder.h"

#include "gui/look.h"

namespace {

// --- EventForwarder ---

uint8_t ForwarderInit(EventForwarder* f, const ForwarderRecord* r) {
    f->target = r->target;
    f->message = r->message;
    return kHandled;
}

uint8_t ForwarderPass(EventForwarder* f, Message& m) {
    // The first argument goes on unchanged. For events sent by the frame it is a record on the
    // sender's stack, with coordinates relative to this control, so the target must read it during
    // the call. With no target or a zero message the event is still answered as handled.
    if (f->target && f->message) ObjSend2(f->target, f->message, m.number, Arg1(m));
    return kHandled;
}

uint8_t ForwarderHandler(Object* self) {
    auto* f = static_cast<EventForwarder*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:             return ForwarderInit(f, Arg1<const ForwarderRecord*>(m));
    case forwarder::SetTarget:  f->target = Arg1<Object*>(m); return kHandled;
    case forwarder::SetMessage: f->message = Arg1<uint32_t>(m); return kHandled;
    // Moves, releases and the wheel are not passed on.
    case win::PointerEntered:
    case win::DoubleClick:
    case win::LeftDown:
    case win::RightDouble:
    case win::RightDown:        return ForwarderPass(f, m);
    default:                    return kNotHandled;
    }
}

}  // namespace

const ClassDesc kEventForwarderClass{sizeof(EventForwarder), 1376, &kControlClass, ForwarderHandler, kInitBaseParam};
