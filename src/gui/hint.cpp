// The hint service and the hint window.
#include "gui/hint.h"

#include "base/text.h"
#include "gui/look.h"
#include "gui/owned.h"
#include "platform/display/paint.h"

namespace {

HintService* Service() { return static_cast<HintService*>(gGui.hints); }

// The fields are cleared only after the destroy, so a Forget arriving for the window meanwhile
// still recognises it and drops the pointer instead of destroying it twice.
void CloseHint(HintService* h) {
    if (h->window) ObjDestroy(h->window);
    h->window = nullptr;
    h->frame = nullptr;
    h->hinted = nullptr;
}

constexpr int32_t kPadX = 8, kPadY = 4;

// Shows the hint of the window under the frame's pointer, replacing an open one whatever the keep
// flag says. With no window or no text, the old hint closes and none opens.
uint8_t HintShowFor(HintService* h, Frame* f) {
    Window* w = f ? f->underPointer : nullptr;
    const char* text = w ? reinterpret_cast<const char*>(ObjSend0(w, win::GetHint)) : nullptr;
    // A hint already open for this window stays as it is, so repeated calls don't rebuild it.
    if (h->hinted == w && h->window) return kHandled;
    CloseHint(h);
    if (!text || !*text || !f->system) return kHandled;
    DisplayRect client = DisplayClientRect(f->system);
    HintRecord r{};
    r.width = TextWidthOf(text) + 2 * kPadX;
    r.height = gGui.textHeight + 2 * kPadY;
    r.left = client.x + f->pointerX;
    r.top = client.y + f->pointerY + 22;
    // A hint reaching past the right edge moves left: on a screen 1920 wide, 200 wide at 1800
    // becomes 1720.
    if (r.left + r.width > gGui.screenWidth) r.left = gGui.screenWidth - r.width;
    r.style = fst::Popup | fst::NoActivate;
    r.extFlags = 1;
    r.owner = f;
    r.title = "";
    r.text = text;
    h->window = AsFrame(AppCreateWith(&kHintWindowClass, U(&r)));
    // HintPointerMoved and HintForgetFrame compare against these two to tell whether the open hint
    // concerns them.
    h->frame = f;
    h->hinted = w;
    FrameShow(h->window);
    return kHandled;
}

// Setting the flag only makes Hide do nothing; clearing it closes the hint at once, without
// waiting for a Hide.
uint8_t HintSetKeep(HintService* h, uint32_t keep) {
    h->keep = keep;
    if (!keep) CloseHint(h);
    return kHandled;
}

uint8_t HintHideUnlessKept(HintService* h) {
    if (!h->keep) CloseHint(h);
    return kHandled;
}

// f: a frame that deactivates or goes; when it is the hint window itself, it goes by itself.
uint8_t HintForgetFrame(HintService* h, Frame* f) {
    // Other frames leave the hint alone; only its own frame or the hint window gets past this
    // test.
    if (h->frame != f && h->window != f) return kHandled;
    // Dropped first, because CloseHint would otherwise destroy a window that is already going; it
    // then just clears the remaining fields.
    if (h->window == f) h->window = nullptr;
    h->keep = 0;
    CloseHint(h);
    return kHandled;
}

uint8_t HintServiceHandler(Object* self) {
    auto* h = static_cast<HintService*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case hint::Keep:              return HintSetKeep(h, Arg1(m) & 1);
    case hint::Hide:              return HintHideUnlessKept(h);
    case hint::Forget:            return HintForgetFrame(h, Arg1<Frame*>(m));
    case hint::ShowFor:           return HintShowFor(h, Arg1<Frame*>(m));
    case msg::Release:            CloseHint(h); return kNotHandled;
    default:                      return kNotHandled;
    }
}

// HintShowFor made the window as large as the text plus this padding on both sides, so starting at
// kPadX, kPadY leaves equal margins.
uint8_t HintWindowDraw(HintWindow* w, Painter* p) {
    PainterFillRect(p, {0, 0, w->width, w->height}, Colour(colour::HintBack));
    PainterFrameRect(p, {0, 0, w->width, w->height}, Colour(colour::DarkShadow));
    PainterSetFont(p, DefaultFont());
    PainterText(p, kPadX, kPadY, w->text, TextLength(w->text), Colour(colour::HintText));
    return kHandled;
}

uint8_t HintWindowHandler(Object* self) {
    auto* w = static_cast<HintWindow*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          TextSet(w->text, Arg1<const HintRecord*>(m)->text); return kHandled;
    case msg::Release:       TextFree(w->text); return kNotHandled;
    case win::Draw:          return HintWindowDraw(w, Arg1<Painter*>(m));
    case frm::MouseActivate: return Reply(self, 0);   // a hint never takes the keyboard
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kHintServiceClass{sizeof(HintService), 672, &kRootClass, HintServiceHandler, kInitBaseZero};
const ClassDesc kHintWindowClass{sizeof(HintWindow), 288, &kFrameClass, HintWindowHandler, kInitBaseParam};

void HintShow(Frame* f) { ObjSend1(gGui.hints, hint::ShowFor, U(f)); }
void HintHide() { ObjSend0(gGui.hints, hint::Hide); }
void HintForget(Frame* f) { ObjSend1(gGui.hints, hint::Forget, U(f)); }
void HintKeep(bool keep) { ObjSend1(gGui.hints, hint::Keep, keep); }
// Does nothing before the service exists, for other frames, or while the pointer stays on the
// hinted window. It goes through Hide, so a kept hint stays open.
void HintPointerMoved(Frame* f) {
    HintService* h = Service();
    if (h && h->frame == f && h->hinted != f->underPointer) ObjSend0(h, hint::Hide);
}
Frame* HintOpenWindow() { return Service() ? Service()->window : nullptr; }
