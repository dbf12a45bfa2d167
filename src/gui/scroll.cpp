// ScrollBar and ScrollBox.
#include "gui/scroll.h"

#include "gui/button.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- ScrollBar ---

ScrollBar* AsBar(Object* o) { return static_cast<ScrollBar*>(o); }

int32_t Length(ScrollBar* b) { return b->vertical ? b->height : b->width; }
// The arrows are squares whose side is the bar's thickness, one at either end. Drawing, hit
// testing and the track all rely on this.
int32_t Arrow(ScrollBar* b) { return b->vertical ? b->width : b->height; }
int32_t Track(ScrollBar* b) { return Length(b) - 2 * Arrow(b); }
// The last position at which the page still ends within the total; 0 means there is nothing to
// scroll.
int32_t MaxPos(ScrollBar* b) { return b->total > b->page ? b->total - b->page : 0; }

// The thumb is to the track as the page is to the total: track 200, page 200 and total 1000 give
// 40. A total of 10000 would give 4, so it is raised to 20, or to the whole track if that is
// shorter. The product is taken in 64 bits because large totals would overflow 32.
int32_t ThumbLength(ScrollBar* b) {
    int32_t track = Track(b);
    if (b->total <= 0 || b->page >= b->total) return track;
    int32_t len = int32_t(int64_t(track) * b->page / b->total);
    return len < 20 ? (track < 20 ? track : 20) : len;
}

int32_t ThumbStart(ScrollBar* b) {
    // The thumb travels only over the track less its own length. With arrows of 16, track 200,
    // thumb 40 and a maximum of 800, position 400 puts it at 16 + 160 * 400 / 800 = 96.
    int32_t room = Track(b) - ThumbLength(b), max = MaxPos(b);
    return Arrow(b) + (max ? int32_t(int64_t(room) * b->pos / max) : 0);
}

// Arrows, paging, dragging and the scroll messages all end here, so callers may pass positions out
// of range. The parent hears of real changes only, which keeps a repeated position from causing
// more work.
uint8_t BarSetPos(ScrollBar* b, int32_t pos) {
    int32_t max = MaxPos(b);
    if (pos > max) pos = max;
    if (pos < 0) pos = 0;
    if (pos == b->pos) return kHandled;
    b->pos = pos;
    Repaint(b);
    if (Object* p = Parent(b)) ObjSend2(p, scroll::Scrolled, U(b), uint32_t(pos));
    return kHandled;
}

uint8_t BarDraw(ScrollBar* b, Painter* p) {
    PainterFillRect(p, {0, 0, b->width, b->height}, Colour(colour::ButtonFace));
    int32_t a = Arrow(b), start = ThumbStart(b), len = ThumbLength(b);
    uint32_t thumb = b->dragFrom >= 0 ? Colour(colour::DarkShadow) : Colour(colour::ButtonShadow);
    uint32_t ink = Colour(colour::DarkShadow);
    if (b->vertical) {
        DrawArrow(p, {0, 0, a, a}, arrow::Up, ink);
        DrawArrow(p, {0, b->height - a, a, a}, arrow::Down, ink);
        // With nothing to scroll, the arrows are drawn but no thumb.
        if (MaxPos(b)) PainterRoundRect(p, {2, start, b->width - 4, len}, (b->width - 4) / 2, thumb, thumb);
    } else {
        DrawArrow(p, {0, 0, a, a}, arrow::Left, ink);
        DrawArrow(p, {b->width - a, 0, a, a}, arrow::Right, ink);
        if (MaxPos(b)) PainterRoundRect(p, {start, 2, len, b->height - 4}, (b->height - 4) / 2, thumb, thumb);
    }
    return kHandled;
}

uint8_t BarPress(ScrollBar* b, const PointerRecord* r) {
    // The thumb's place is taken before anything moves, since BarSetPos changes it.
    int32_t at = b->vertical ? r->y : r->x, a = Arrow(b), start = ThumbStart(b);
    b->pressPart = 0;
    if (at < a) b->pressPart = -1;
    else if (at >= Length(b) - a) b->pressPart = 1;
    // An arrow moves by a line, the track before or behind the thumb by a page, and the thumb
    // itself starts a drag. dragFrom keeps how far into the thumb the press was.
    if (b->pressPart) BarSetPos(b, b->pos + b->pressPart * scroll::kLine);
    else if (at < start) BarSetPos(b, b->pos - b->page);
    else if (at >= start + ThumbLength(b)) BarSetPos(b, b->pos + b->page);
    else b->dragFrom = at - start;
    FrameCapture(b->frame, true);
    Repaint(b);
    return kHandled;
}

uint8_t BarMove(ScrollBar* b, const PointerRecord* r) {
    if (b->dragFrom < 0) return kHandled;
    // The reverse of ThumbStart: with arrows of 16, room 160 and a maximum of 800, a pointer at
    // 136 that took the thumb 20 in gives 100, and so position 500. Values beyond the ends are cut
    // by BarSetPos.
    int32_t at = (b->vertical ? r->y : r->x) - b->dragFrom - Arrow(b);
    int32_t room = Track(b) - ThumbLength(b);
    BarSetPos(b, room > 0 ? int32_t(int64_t(at) * MaxPos(b) / room) : 0);
    return kHandled;
}

uint8_t BarRelease(ScrollBar* b) {
    b->dragFrom = -1;
    b->pressPart = 0;
    FrameCapture(b->frame, false);
    // The thumb is darker while it is dragged, so letting go needs a repaint even if the position
    // stays.
    Repaint(b);
    return kHandled;
}

uint8_t BarInit(ScrollBar* b, const ScrollBarRecord* r) {
    b->vertical = r ? r->vertical : 0;
    // 0 would mean a drag that took the thumb at its very edge.
    b->dragFrom = -1;
    return kHandled;
}

// Held on an arrow, the bar goes on scrolling.
uint8_t BarHover(ScrollBar* b) {
    // pressPart stays set while the button is held, but the bar scrolls only with the pointer
    // inside it, and it rests at either end through the clamp.
    if (b->pressPart && (b->state & ws::PointerInside)) BarSetPos(b, b->pos + b->pressPart * scroll::kLine);
    return kHandled;
}

uint8_t BarSetRange(ScrollBar* b, int32_t total, int32_t page) {
    // Both values must be stored before the position is checked, as MaxPos reads them. Going from
    // total 1000 to 500 with a page of 200 moves position 800 back to 300, and the parent is told.
    b->total = total;
    b->page = page;
    if (b->pos > MaxPos(b)) BarSetPos(b, MaxPos(b));
    Repaint(b);
    return kHandled;
}

uint8_t ScrollBarHandler(Object* self) {
    ScrollBar* b = AsBar(self);
    Message& m = Msg(self);
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:          return BarInit(b, Arg1<const ScrollBarRecord*>(m));
    case win::Draw:          return BarDraw(b, Arg1<Painter*>(m));
    case win::LeftDown:
    case win::DoubleClick:   return BarPress(b, r);
    case win::PointerMove:   return BarMove(b, r);
    case win::LeftUp:        return BarRelease(b);
    case win::CancelCapture: b->dragFrom = -1; b->pressPart = 0; return kHandled;
    case win::Hover:         return BarHover(b);
    case scroll::SetRange:   return BarSetRange(b, int32_t(Arg1<uint32_t>(m)), int32_t(Arg2<uint32_t>(m)));
    case scroll::SetPos:     return BarSetPos(b, int32_t(Arg1<uint32_t>(m)));
    case scroll::GetPos:     return Reply(b, uint32_t(b->pos));
    case scroll::Line:       return BarSetPos(b, b->pos + int32_t(Arg1<uint32_t>(m)) * scroll::kLine);
    case scroll::Page:       return BarSetPos(b, b->pos + int32_t(Arg1<uint32_t>(m)) * b->page);
    default:                 return kNotHandled;
    }
}

// --- ScrollBox ---

ScrollBox* AsBox(Object* o) { return static_cast<ScrollBox*>(o); }

void MoveContent(ScrollBox* s) {
    if (s->content) {
        // Scrolling moves the content window the other way: position 120 puts its top at -120.
        SetLeft(s->content, -s->posX);
        SetTop(s->content, -s->posY);
    }
    Repaint(s);
}

uint8_t BoxInit(ScrollBox* s) {
    // The border kind sits in the low three bits of the style and the background above them.
    s->style = border::Field | (back::Window << 3);
    s->lineY = scroll::kLine;
    ScrollBarRecord v{};
    v.width = scroll::Thickness();
    v.height = s->height;
    v.vertical = 1;
    s->vbar = static_cast<ScrollBar*>(ObjCreate(s, &kScrollBarClass, U(&v)));
    ScrollBarRecord h{};
    h.width = s->width;
    h.height = scroll::Thickness();
    s->hbar = static_cast<ScrollBar*>(ObjCreate(s, &kScrollBarClass, U(&h)));
    Layout(s->vbar, win::RightMargin, 1);
    Layout(s->vbar, win::HeightPlus, uint32_t(-2));
    SetTop(s->vbar, 1);
    Layout(s->hbar, win::BottomMargin, 1);
    // The horizontal bar leaves the corner free for the vertical one, whether or not that one
    // shows.
    Layout(s->hbar, win::WidthPlus, uint32_t(-2 - scroll::Thickness()));
    SetLeft(s->hbar, 1);
    // Asked for once both bars exist, since the Resized message leads to code that uses them.
    Layout(s, win::WatchSize, box::Resized);   // resized: the bars follow
    // Both stay hidden until ScrollBoxUpdateBars finds an extent larger than the box.
    ShowWindow(s->vbar, false);
    ShowWindow(s->hbar, false);
    return kHandled;
}

// The extent follows the content window's size; none: nothing to scroll.
void TakeContentSize(ScrollBox* s) {
    s->extentW = s->content ? s->content->width : 0;
    s->extentH = s->content ? s->content->height : 0;
    ScrollBoxUpdateBars(s);
}

// The extent comes first, so that the positions are brought into the new range before the content
// is moved. A null content gives an extent of 0, which hides both bars. The previous window is
// neither hidden nor destroyed here.
uint8_t BoxSetContent(ScrollBox* s, Window* content) {
    s->content = content;
    TakeContentSize(s);
    MoveContent(s);
    return kHandled;
}

// The content keeps the box's inner size on the bound axes; the other axis scrolls.
uint8_t BoxBindContent(ScrollBox* s, uint32_t follow) {
    if (!s->content) return kHandled;
    // A bound axis leaves out a pixel at each edge and the thickness of a bar, so the content
    // stays clear of the other bar when it appears.
    if (follow & box::FollowWidth) Layout(s->content, win::WidthPlus, uint32_t(-2 - scroll::Thickness()));
    if (follow & box::FollowHeight) Layout(s->content, win::HeightPlus, uint32_t(-2 - scroll::Thickness()));
    TakeContentSize(s);
    return kHandled;
}

uint8_t BoxScrolled(ScrollBox* s, ScrollBar* bar, int32_t pos) {
    // The bar that sent the message tells the axis: whatever isn't the vertical bar counts as
    // horizontal.
    if (bar == s->vbar) s->posY = pos;
    else s->posX = pos;
    MoveContent(s);
    return kHandled;
}

uint8_t BoxSetExtent(ScrollBox* s, int32_t w, int32_t h) {
    s->extentW = w;
    s->extentH = h;
    ScrollBoxUpdateBars(s);
    return kHandled;
}

uint8_t BoxScrollTo(ScrollBox* s, int32_t x, int32_t y) {
    // The positions are set through the bars, which clamp them and report back with Scrolled. Only
    // then do posX and posY change and the content move.
    ScrollSetPos(s->hbar, x);
    ScrollSetPos(s->vbar, y);
    return kHandled;
}

uint8_t BoxForget(ScrollBox* s, Window* w) {
    // Clears the pointer so that MoveContent and the size reading no longer touch a window that is
    // gone.
    if (s->content == w) s->content = nullptr;
    return kHandled;
}

uint8_t BoxHandler(Object* self) {
    ScrollBox* s = AsBox(self);
    Message& m = Msg(self);
    auto a1 = int32_t(Arg1<uint32_t>(m)), a2 = int32_t(Arg2<uint32_t>(m));
    switch (m.number) {
    case msg::Init:              return BoxInit(s);
    // Without a content window the extent came from SetExtent and must be kept; TakeContentSize
    // would set it to 0.
    case box::Resized:           if (s->content) TakeContentSize(s); else ScrollBoxUpdateBars(s); return kHandled;
    case box::BindContent:       return BoxBindContent(s, Arg1<uint32_t>(m));
    case scroll::Scrolled:       return BoxScrolled(s, Arg1<ScrollBar*>(m), a2);
    case box::SetExtent:         return BoxSetExtent(s, a1, a2);
    case box::ScrollTo:          return BoxScrollTo(s, a1, a2);
    case box::Viewport:          return kHandled;   // the whole box
    case box::SetContent:        return BoxSetContent(s, Arg1<Window*>(m));
    case box::RemoveContent:     return BoxSetContent(s, nullptr);
    case frm::Forget:            return BoxForget(s, Arg1<Window*>(m));
    // A wheel step is three lines, and it goes through the bar so that the ends hold.
    case win::WheelForward:      ScrollSetPos(s->vbar, s->posY - 3 * s->lineY); return kHandled;
    case win::WheelBackward:     ScrollSetPos(s->vbar, s->posY + 3 * s->lineY); return kHandled;
    case scroll::SetRange:
    case scroll::SetPos:
    case scroll::GetPos:
    case scroll::Line:
    case scroll::Page:           return Reply(s, ObjSend2(s->vbar, m.number, Arg1(m), Arg2(m)));   // the vertical bar's
    default:                     return kNotHandled;
    }
}

}  // namespace

// The area the content shows in: the box less its scroll bars (and a list's header).
Rect ScrollBoxViewport(ScrollBox* s) {
    Rect r{0, 0, s->width, s->height};
    ObjSend1(s, box::Viewport, U(&r));
    return r;
}

void ScrollBoxUpdateBars(ScrollBox* s) {
    // A box whose bars are not made yet has nothing to update.
    if (!s->vbar) return;
    // The rectangle starts as the whole box, and a handler of box::Viewport may change it in
    // place. BoxHandler leaves it as it is.
    Rect v{0, 0, s->width, s->height};
    ObjSend1(s, box::Viewport, U(&v));
    // Each bar that shows takes room from the other direction; two rounds settle it.
    bool needV = false, needH = false;
    for (int round = 0; round < 2; ++round) {
        // For example, a view of 200 by 200 with bars 16 thick and an extent 300 wide and 190
        // high: the first round finds only the horizontal bar needed, and the second sees 190 >
        // 184 and adds the vertical one.
        needV = s->extentH > v.height - (needH ? scroll::Thickness() : 0);
        needH = s->extentW > v.width - (needV ? scroll::Thickness() : 0);
    }
    ShowWindow(s->vbar, needV);
    ShowWindow(s->hbar, needH);
    int32_t viewH = v.height - (needH ? scroll::Thickness() : 0), viewW = v.width - (needV ? scroll::Thickness() : 0);
    // A hidden bar gets a total of 0, so its maximum is 0 and it can't keep an old position. The
    // page is the view less the other bar.
    ScrollSetRange(s->vbar, needV ? s->extentH : 0, viewH);
    ScrollSetRange(s->hbar, needH ? s->extentW : 0, viewW);
    // BarSetPos stays silent when the bar is already at 0, so the box's own position is cleared
    // here as well.
    if (!needV && s->posY) ScrollSetPos(s->vbar, 0), s->posY = 0;
    if (!needH && s->posX) ScrollSetPos(s->hbar, 0), s->posX = 0;
}

const ClassDesc kScrollBarClass{sizeof(ScrollBar), 1312, &kControlClass, ScrollBarHandler, kInitBaseParam};
const ClassDesc kScrollBoxClass{sizeof(ScrollBox), 1344, &kControlClass, BoxHandler, kInitBaseParam};
