// Splitter: the bar that moves between two panes.
#include "gui/splitter.h"

#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- Splitter ---

uint8_t SplitterMove(Splitter* s, const PointerRecord* r) {
    // Pointer moves also arrive without a press; a negative grab means no drag is under way.
    if (s->grab < 0) return kHandled;
    auto* p = AsWindow(Parent(s));
    int32_t extent = s->vertical ? p->width - s->width : p->height - s->height;
    // The record's position counts from the bar, so adding the bar's own place turns it into the
    // parent's coordinates. With left 200, grab 3 and x 10 the bar goes to 207, and the pointer
    // keeps its hold on the same spot.
    int32_t at = (s->vertical ? s->left + r->x : s->top + r->y) - s->grab;
    // The near edge is checked last and wins when the parent is too small for both: extent 100
    // with minimum 60 gives 60.
    if (at > extent - s->minimum) at = extent - s->minimum;
    if (at < s->minimum) at = s->minimum;
    if (s->vertical) SetLeft(s, at);
    else SetTop(s, at);
    return kHandled;
}

uint8_t SplitterInit(Splitter* s, const SplitterRecord* r) {
    s->vertical = r->vertical;
    s->minimum = r->minimum;
    s->grab = -1;
    s->cursor = s->vertical ? cursor::SizeWE : cursor::SizeNS;
    return kHandled;
}

// at: where the pointer took the bar; -1 lets it go.
uint8_t SplitterGrab(Splitter* s, int32_t at) {
    s->grab = at;
    FrameCapture(s->frame, at >= 0);
    return kHandled;
}

// The bar with three grip dots in its middle.
uint8_t SplitterDraw(Splitter* s, Painter* p) {
    PainterFillRect(p, {0, 0, s->width, s->height}, Colour(colour::ButtonFace));
    int32_t cx = s->width / 2, cy = s->height / 2;
    for (int i = -1; i <= 1; ++i) {
        // For a vertical bar 6 wide and 100 high the dots start at x 2 and y 43, 49 and 55.
        int32_t x = s->vertical ? cx - 1 : cx + i * 6 - 1, y = s->vertical ? cy + i * 6 - 1 : cy - 1;
        PainterFillRect(p, {x, y, 2, 2}, Colour(colour::ButtonShadow));
    }
    return kHandled;
}

uint8_t SplitterHandler(Object* self) {
    auto* s = static_cast<Splitter*>(self);
    Message& m = Msg(self);
    // Read before the message is known, so r means something only in the pointer cases.
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:            return SplitterInit(s, Arg1<const SplitterRecord*>(m));
    case splitter::MakeHandle: return kHandled;   // the bar is its own handle
    case win::LeftDown:        return SplitterGrab(s, s->vertical ? r->x : r->y);
    case win::PointerMove:     return SplitterMove(s, r);
    case win::LeftUp:          return SplitterGrab(s, -1);
    // Only the drag state is reset here; unlike a release, this does not call FrameCapture.
    case win::CancelCapture:   s->grab = -1; return kHandled;
    case win::Draw:            return SplitterDraw(s, Arg1<Painter*>(m));
    default:                   return kNotHandled;
    }
}

}  // namespace

const ClassDesc kSplitterClass{sizeof(Splitter), 768, &kWindowClass, SplitterHandler, kInitBaseParam};
