// The hint service and the hint window.
#include "gui/hint.h"

#include "core/base/text.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

HintService* Service() { return static_cast<HintService*>(gGui.hints); }

void CloseHint(HintService* h) {
    if (h->window) ObjDestroy(h->window);
    h->window = nullptr;
    h->frame = nullptr;
    h->hinted = nullptr;
}

constexpr int32_t kPadX = 8, kPadY = 4;

uint8_t HintShowFor(HintService* h, Frame* f) {
    Window* w = f ? f->underPointer : nullptr;
    const char* text = w ? reinterpret_cast<const char*>(ObjSend0(w, win::GetHint)) : nullptr;
    if (h->hinted == w && h->window) return kHandled;
    CloseHint(h);
    if (!text || !*text || !f->system) return kHandled;
    DisplayRect client = DisplayClientRect(f->system);
    HintRecord r{};
    r.width = TextWidthOf(text) + 2 * kPadX;
    r.height = gGui.textHeight + 2 * kPadY;
    r.left = client.x + f->pointerX;
    r.top = client.y + f->pointerY + 22;
    if (r.left + r.width > gGui.screenWidth) r.left = gGui.screenWidth - r.width;
    r.style = fst::Popup | fst::NoActivate;
    r.extFlags = 1;
    r.owner = f;
    r.title = "";
    r.text = text;
    h->window = AsFrame(AppCreateWith(&kHintWindowClass, U(&r)));
    h->frame = f;
    h->hinted = w;
    FrameShow(h->window);
    return kHandled;
}

uint8_t HintServiceHandler(Object* self) {
    auto* h = static_cast<HintService*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case hint::Keep:
        h->keep = m.arg1 & 1;
        if (!h->keep) CloseHint(h);
        return kHandled;
    case hint::Hide:
        if (!h->keep) CloseHint(h);
        return kHandled;
    case hint::Forget:
        if (h->frame == reinterpret_cast<Frame*>(m.arg1) || h->window == reinterpret_cast<Frame*>(m.arg1)) {
            if (h->window == reinterpret_cast<Frame*>(m.arg1)) h->window = nullptr;   // it goes by itself
            h->keep = 0;
            CloseHint(h);
        }
        return kHandled;
    case hint::ShowFor:           return HintShowFor(h, reinterpret_cast<Frame*>(m.arg1));
    case msg::Release:            CloseHint(h); return kNotHandled;
    default:                      return kNotHandled;
    }
}

uint8_t HintWindowHandler(Object* self) {
    auto* w = static_cast<HintWindow*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:
        TextSet(w->text, reinterpret_cast<const HintRecord*>(m.arg1)->text);
        return kNotHandled;   // the frame's Init makes the system window
    case msg::Release:
        TextFree(w->text);
        return kNotHandled;
    case win::Draw: {
        auto* p = reinterpret_cast<Painter*>(m.arg1);
        PainterFillRect(p, {0, 0, w->width, w->height}, Colour(colour::HintBack));
        PainterFrameRect(p, {0, 0, w->width, w->height}, Colour(colour::DarkShadow));
        PainterSetFont(p, DefaultFont());
        PainterText(p, kPadX, kPadY, w->text, TextLength(w->text), Colour(colour::HintText));
        return kHandled;
    }
    case frm::MouseActivate:
        return Reply(self, 0);
    default:
        return kNotHandled;
    }
}

}  // namespace

const ClassDesc kHintServiceClass{sizeof(HintService), 672, &kRootClass, HintServiceHandler, kInitBaseZero};
const ClassDesc kHintWindowClass{sizeof(HintWindow), 288, &kFrameClass, HintWindowHandler, kInitBaseParam};

void HintShow(Frame* f) { ObjSend1(gGui.hints, hint::ShowFor, U(f)); }
void HintHide() { ObjSend0(gGui.hints, hint::Hide); }
void HintForget(Frame* f) { ObjSend1(gGui.hints, hint::Forget, U(f)); }
void HintKeep(bool keep) { ObjSend1(gGui.hints, hint::Keep, keep); }
void HintPointerMoved(Frame* f) {
    HintService* h = Service();
    if (h && h->frame == f && h->hinted != f->underPointer) ObjSend0(h, hint::Hide);
}
Frame* HintOpenWindow() { return Service() ? Service()->window : nullptr; }
