// ScrollBar, ScrollBox, ColumnHeader, ListView and ArrayListView.
#include "gui/list.h"

#include "core/base/memory.h"
#include "core/base/text.h"
#include "core/record_array.h"
#include "gui/button.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- ScrollBar ---

ScrollBar* AsBar(Object* o) { return static_cast<ScrollBar*>(o); }

int32_t Length(ScrollBar* b) { return b->vertical ? b->height : b->width; }
int32_t Arrow(ScrollBar* b) { return b->vertical ? b->width : b->height; }
int32_t Track(ScrollBar* b) { return Length(b) - 2 * Arrow(b); }
int32_t MaxPos(ScrollBar* b) { return b->total > b->page ? b->total - b->page : 0; }

int32_t ThumbLength(ScrollBar* b) {
    int32_t track = Track(b);
    if (b->total <= 0 || b->page >= b->total) return track;
    int32_t len = int32_t(int64_t(track) * b->page / b->total);
    return len < 20 ? (track < 20 ? track : 20) : len;
}

int32_t ThumbStart(ScrollBar* b) {
    int32_t room = Track(b) - ThumbLength(b), max = MaxPos(b);
    return Arrow(b) + (max ? int32_t(int64_t(room) * b->pos / max) : 0);
}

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
        if (MaxPos(b)) PainterRoundRect(p, {2, start, b->width - 4, len}, (b->width - 4) / 2, thumb, thumb);
    } else {
        DrawArrow(p, {0, 0, a, a}, arrow::Left, ink);
        DrawArrow(p, {b->width - a, 0, a, a}, arrow::Right, ink);
        if (MaxPos(b)) PainterRoundRect(p, {start, 2, len, b->height - 4}, (b->height - 4) / 2, thumb, thumb);
    }
    return kHandled;
}

uint8_t BarPress(ScrollBar* b, const PointerRecord* r) {
    int32_t at = b->vertical ? r->y : r->x, a = Arrow(b), start = ThumbStart(b);
    b->pressPart = 0;
    if (at < a) b->pressPart = -1;
    else if (at >= Length(b) - a) b->pressPart = 1;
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
    int32_t at = (b->vertical ? r->y : r->x) - b->dragFrom - Arrow(b);
    int32_t room = Track(b) - ThumbLength(b);
    BarSetPos(b, room > 0 ? int32_t(int64_t(at) * MaxPos(b) / room) : 0);
    return kHandled;
}

uint8_t BarRelease(ScrollBar* b) {
    b->dragFrom = -1;
    b->pressPart = 0;
    FrameCapture(b->frame, false);
    Repaint(b);
    return kHandled;
}

uint8_t BarInit(ScrollBar* b, const ScrollBarRecord* r) {
    b->vertical = r ? r->vertical : 0;
    b->dragFrom = -1;
    return kHandled;
}

// Held on an arrow, the bar goes on scrolling.
uint8_t BarHover(ScrollBar* b) {
    if (b->pressPart && (b->state & ws::PointerInside)) BarSetPos(b, b->pos + b->pressPart * scroll::kLine);
    return kHandled;
}

uint8_t BarSetRange(ScrollBar* b, int32_t total, int32_t page) {
    b->total = total;
    b->page = page;
    if (b->pos > MaxPos(b)) BarSetPos(b, MaxPos(b));
    Repaint(b);
    return kHandled;
}

uint8_t ScrollBarHandler(Object* self) {
    ScrollBar* b = AsBar(self);
    Message& m = Msg(self);
    auto* r = reinterpret_cast<const PointerRecord*>(m.arg1);
    switch (m.number) {
    case msg::Init:          return BarInit(b, reinterpret_cast<const ScrollBarRecord*>(m.arg1));
    case win::Draw:          return BarDraw(b, reinterpret_cast<Painter*>(m.arg1));
    case win::LeftDown:
    case win::DoubleClick:   return BarPress(b, r);
    case win::PointerMove:   return BarMove(b, r);
    case win::LeftUp:        return BarRelease(b);
    case win::CancelCapture: b->dragFrom = -1; b->pressPart = 0; return kHandled;
    case win::Hover:         return BarHover(b);
    case scroll::SetRange:   return BarSetRange(b, int32_t(uint32_t(m.arg1)), int32_t(uint32_t(m.arg2)));
    case scroll::SetPos:     return BarSetPos(b, int32_t(uint32_t(m.arg1)));
    case scroll::GetPos:     return Reply(b, uint32_t(b->pos));
    case scroll::Line:       return BarSetPos(b, b->pos + int32_t(uint32_t(m.arg1)) * scroll::kLine);
    case scroll::Page:       return BarSetPos(b, b->pos + int32_t(uint32_t(m.arg1)) * b->page);
    default:                 return kNotHandled;
    }
}

// --- ScrollBox ---

ScrollBox* AsBox(Object* o) { return static_cast<ScrollBox*>(o); }

// The area the content shows in: the box less its scroll bars (and a list's header).
Rect Viewport(ScrollBox* s) {
    Rect r{0, 0, s->width, s->height};
    ObjSend1(s, box::Viewport, U(&r));
    return r;
}

void UpdateBars(ScrollBox* s) {
    if (!s->vbar) return;
    Rect v{0, 0, s->width, s->height};
    ObjSend1(s, box::Viewport, U(&v));
    // Each bar that shows takes room from the other direction; two rounds settle it.
    bool needV = false, needH = false;
    for (int round = 0; round < 2; ++round) {
        needV = s->extentH > v.height - (needH ? scroll::kThickness : 0);
        needH = s->extentW > v.width - (needV ? scroll::kThickness : 0);
    }
    ShowWindow(s->vbar, needV);
    ShowWindow(s->hbar, needH);
    int32_t viewH = v.height - (needH ? scroll::kThickness : 0), viewW = v.width - (needV ? scroll::kThickness : 0);
    ScrollSetRange(s->vbar, needV ? s->extentH : 0, viewH);
    ScrollSetRange(s->hbar, needH ? s->extentW : 0, viewW);
    if (!needV && s->posY) ScrollSetPos(s->vbar, 0), s->posY = 0;
    if (!needH && s->posX) ScrollSetPos(s->hbar, 0), s->posX = 0;
}

void MoveContent(ScrollBox* s) {
    if (s->content) {
        SetLeft(s->content, -s->posX);
        SetTop(s->content, -s->posY);
    }
    Repaint(s);
}

uint8_t BoxInit(ScrollBox* s) {
    s->style = border::Field | (back::Window << 3);
    s->lineY = scroll::kLine;
    ScrollBarRecord v{};
    v.width = scroll::kThickness;
    v.height = s->height;
    v.vertical = 1;
    s->vbar = static_cast<ScrollBar*>(ObjCreate(s, &kScrollBarClass, U(&v)));
    ScrollBarRecord h{};
    h.width = s->width;
    h.height = scroll::kThickness;
    s->hbar = static_cast<ScrollBar*>(ObjCreate(s, &kScrollBarClass, U(&h)));
    Layout(s->vbar, win::RightMargin, 1);
    Layout(s->vbar, win::HeightPlus, uint32_t(-2));
    SetTop(s->vbar, 1);
    Layout(s->hbar, win::BottomMargin, 1);
    Layout(s->hbar, win::WidthPlus, uint32_t(-2 - scroll::kThickness));
    SetLeft(s->hbar, 1);
    Layout(s, win::WatchSize, box::Resized);   // resized: the bars follow
    ShowWindow(s->vbar, false);
    ShowWindow(s->hbar, false);
    return kHandled;
}

// The extent follows the content window's size; none: nothing to scroll.
void TakeContentSize(ScrollBox* s) {
    s->extentW = s->content ? s->content->width : 0;
    s->extentH = s->content ? s->content->height : 0;
    UpdateBars(s);
}

uint8_t BoxSetContent(ScrollBox* s, Window* content) {
    s->content = content;
    TakeContentSize(s);
    MoveContent(s);
    return kHandled;
}

// The content keeps the box's inner size on the bound axes; the other axis scrolls.
uint8_t BoxBindContent(ScrollBox* s, uint32_t follow) {
    if (!s->content) return kHandled;
    if (follow & box::FollowWidth) Layout(s->content, win::WidthPlus, uint32_t(-2 - scroll::kThickness));
    if (follow & box::FollowHeight) Layout(s->content, win::HeightPlus, uint32_t(-2 - scroll::kThickness));
    TakeContentSize(s);
    return kHandled;
}

uint8_t BoxScrolled(ScrollBox* s, ScrollBar* bar, int32_t pos) {
    if (bar == s->vbar) s->posY = pos;
    else s->posX = pos;
    MoveContent(s);
    return kHandled;
}

uint8_t BoxSetExtent(ScrollBox* s, int32_t w, int32_t h) {
    s->extentW = w;
    s->extentH = h;
    UpdateBars(s);
    return kHandled;
}

uint8_t BoxScrollTo(ScrollBox* s, int32_t x, int32_t y) {
    ScrollSetPos(s->hbar, x);
    ScrollSetPos(s->vbar, y);
    return kHandled;
}

uint8_t BoxForget(ScrollBox* s, Window* w) {
    if (s->content == w) s->content = nullptr;
    return kHandled;
}

uint8_t BoxHandler(Object* self) {
    ScrollBox* s = AsBox(self);
    Message& m = Msg(self);
    auto a1 = int32_t(uint32_t(m.arg1)), a2 = int32_t(uint32_t(m.arg2));
    switch (m.number) {
    case msg::Init:              return BoxInit(s);
    case box::Resized:           if (s->content) TakeContentSize(s); else UpdateBars(s); return kHandled;
    case box::BindContent:       return BoxBindContent(s, uint32_t(m.arg1));
    case scroll::Scrolled:       return BoxScrolled(s, reinterpret_cast<ScrollBar*>(m.arg1), a2);
    case box::SetExtent:         return BoxSetExtent(s, a1, a2);
    case box::ScrollTo:          return BoxScrollTo(s, a1, a2);
    case box::Viewport:          return kHandled;   // the whole box
    case box::SetContent:        return BoxSetContent(s, reinterpret_cast<Window*>(m.arg1));
    case box::RemoveContent:     return BoxSetContent(s, nullptr);
    case frm::Forget:            return BoxForget(s, reinterpret_cast<Window*>(m.arg1));
    case win::WheelForward:      ScrollSetPos(s->vbar, s->posY - 3 * s->lineY); return kHandled;
    case win::WheelBackward:     ScrollSetPos(s->vbar, s->posY + 3 * s->lineY); return kHandled;
    case scroll::SetRange:
    case scroll::SetPos:
    case scroll::GetPos:
    case scroll::Line:
    case scroll::Page:           return Reply(s, ObjSend2(s->vbar, m.number, m.arg1, m.arg2));   // the vertical bar's
    default:                     return kNotHandled;
    }
}

// --- ColumnHeader ---

uint8_t ColumnInit(ColumnHeader* c, const ColumnRecord* r) {
    TextSet(c->caption, r->caption);
    c->align = r->align;
    c->entries = RecordArrayCreate(c, 4);
    c->state |= ws::Transparent;   // the list takes the presses
    return kHandled;
}

uint8_t ColumnDraw(ColumnHeader* c, Painter* p) {
    PainterFillRect(p, {0, 0, c->width, c->height}, Colour(colour::ButtonFace));
    PainterFillRect(p, {0, c->height - 1, c->width, 1}, Colour(colour::Border));
    PainterFillRect(p, {c->width - 1, 4, 1, c->height - 8}, Colour(colour::Border));
    DrawCaption(p, nullptr, c->caption, {8, 0, c->width - 16, c->height}, c->align, Colour(colour::DarkShadow));
    return kHandled;
}

// The column record follows the window record in the header's creation record.
uint8_t ColumnHandler(Object* self) {
    auto* c = static_cast<ColumnHeader*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:      return ColumnInit(c, reinterpret_cast<const ColumnRecord*>(reinterpret_cast<const WindowRecord*>(m.arg1) + 1));
    case msg::Release:   TextFree(c->caption); return kNotHandled;
    case win::Draw:      return ColumnDraw(c, reinterpret_cast<Painter*>(m.arg1));
    default:             return kNotHandled;
    }
}

// --- ListView ---

ListView* AsList(Object* o) { return static_cast<ListView*>(o); }

int32_t AskCount(ListView* l) { return l->owner ? int32_t(ObjSend0(l->owner, list::AskCount)) : 0; }
const char* AskCell(ListView* l, int32_t row, int32_t column) {
    return l->owner ? reinterpret_cast<const char*>(ObjSend2(l->owner, list::AskCell, uint32_t(row), uint32_t(column))) : nullptr;
}

const ListEntry* AskEntry(ListView* l, int32_t row, int32_t column) {
    return reinterpret_cast<const ListEntry*>(AskCell(l, row, column));
}

void DrawEntry(Painter* p, const ListEntry* e, const Rect& r, uint32_t ink) {
    if (!e) return;
    int32_t x = r.left + (e->indent ? e->indent : list::kEntryIndent);
    if (e->icon) {
        PainterBitmap(p, e->icon, x, r.top + (r.height - BitmapHeight(e->icon)) / 2);
        x += BitmapWidth(e->icon) + 8;
    }
    DrawCaption(p, nullptr, e->text, {x, r.top, r.left + r.width - x - 4, r.height}, label::Left, ink);
}

void Notify(ListView* l, uint32_t command) {
    if (command && l->owner) ObjSend1(l->owner, command, U(l));
}

int32_t ColumnsWidth(ListView* l) {
    int32_t w = 0;
    for (uint32_t i = 0; i < l->columnCount; ++i) w += l->columns[i]->width;
    return w;
}

void PlaceColumns(ListView* l) {
    int32_t x = 1 - l->posX;
    for (uint32_t i = 0; i < l->columnCount; ++i) {
        ColumnHeader* c = l->columns[i];
        SetRect(c, x, 1, c->width, l->headerHeight);
        x += c->width;
    }
}

void UpdateExtent(ListView* l) {
    ObjSend2(l, box::SetExtent, uint32_t(ColumnsWidth(l)), uint32_t(l->rows * l->rowHeight));
}

void ScrollIntoView(ListView* l) {
    if (l->current < 0) return;
    Rect v = Viewport(l);
    int32_t viewH = v.height - (l->hbar && (l->hbar->state & ws::Visible) ? scroll::kThickness : 0);
    int32_t top = l->current * l->rowHeight, pos = l->posY;
    if (top < pos) pos = top;
    if (top + l->rowHeight > pos + viewH) pos = top + l->rowHeight - viewH;
    ScrollSetPos(l->vbar, pos);
}

uint8_t ListSelectRow(ListView* l, int32_t row, int32_t column) {
    if (row >= l->rows) row = l->rows - 1;
    if (row < 0) row = l->rows ? 0 : -1;
    bool changed = row != l->current || column != l->currentColumn;
    l->current = row;
    l->currentColumn = column;
    ScrollIntoView(l);
    Repaint(l);
    if (changed) Notify(l, l->selectCommand);
    return kHandled;
}

uint8_t ListRefreshRows(ListView* l) {
    l->rows = AskCount(l);
    // Entry rows are as tall as the tallest picture of the first rows, and never less than text.
    if (l->flags & list::Entries) {
        int32_t tallest = gGui.textHeight + 8;
        for (int32_t row = 0; row < l->rows && row < 16; ++row)
            if (const ListEntry* e = AskEntry(l, row, 0))
                if (e->icon && BitmapHeight(e->icon) + 8 > tallest) tallest = BitmapHeight(e->icon) + 8;
        l->rowHeight = l->lineY = tallest;
    }
    if (l->rows < 0) l->rows = 0;
    if (l->current >= l->rows) l->current = l->rows - 1;
    if (l->current < 0 && l->rows > 0) l->current = 0;
    UpdateExtent(l);
    ScrollIntoView(l);
    Repaint(l);
    Notify(l, l->selectCommand);
    return kHandled;
}

uint8_t ListAddColumnNow(ListView* l, const ColumnRecord* r) {
    GrowFor(l->columns, l->columnCount, l->columnCapacity, 4);
    struct {
        WindowRecord w;
        ColumnRecord c;
    } rec{{0, 0, r->width, l->headerHeight}, *r};
    auto* c = static_cast<ColumnHeader*>(ObjCreate(l, &kColumnHeaderClass, U(&rec)));
    uint32_t at = r->position < 0 || uint32_t(r->position) > l->columnCount ? l->columnCount : uint32_t(r->position);
    MemMove(l->columns + at + 1, l->columns + at, (l->columnCount - at) * sizeof(ColumnHeader*));
    l->columns[at] = c;
    ++l->columnCount;
    PlaceColumns(l);
    UpdateExtent(l);
    return Reply(l, U(c));
}

uint8_t ListDraw(ListView* l, Painter* p) {
    bool focused = l->frame && l->frame->focused == l && (l->frame->frameState & fs::Active);
    PainterRoundRect(p, {0, 0, l->width, l->height}, 4, Colour(colour::Window), focused ? Colour(colour::Accent) : Colour(colour::Border));
    Rect v = Viewport(l);
    // The header strip runs the whole width, also beyond the last column.
    PainterFillRect(p, {1, 1, l->width - 2, l->headerHeight}, Colour(colour::ButtonFace));
    PainterFillRect(p, {1, l->headerHeight, l->width - 2, 1}, Colour(colour::Border));
    PainterSave(p);
    PainterClipRect(p, {v.left, v.top, v.width - (l->vbar->state & ws::Visible ? scroll::kThickness : 0),
                        v.height - (l->hbar->state & ws::Visible ? scroll::kThickness : 0)});
    int32_t first = l->posY / l->rowHeight;
    for (int32_t row = first; row < l->rows; ++row) {
        int32_t y = v.top + row * l->rowHeight - l->posY;
        if (y > v.top + v.height) break;
        bool current = row == l->current;
        bool dimmed = l->owner && ObjSend1(l->owner, list::AskRowDisabled, uint32_t(row));
        uint32_t ink = dimmed ? Colour(colour::ButtonShadow) : Colour(colour::WindowText);
        if (current) {
            PainterFillRect(p, {v.left, y, v.width, l->rowHeight}, focused ? Colour(colour::Highlight) : Colour(colour::Pressed));
            if (focused) ink = Colour(colour::HighlightText);
        } else if (row % 2) {
            PainterFillRect(p, {v.left, y, v.width, l->rowHeight}, Colour(colour::LightFace));
        }
        int32_t x = 1 - l->posX;
        for (uint32_t c = 0; c < l->columnCount; ++c) {
            ColumnHeader* h = l->columns[c];
            PainterSave(p);
            PainterClipRect(p, {x, y, h->width, l->rowHeight});
            if (l->flags & list::Entries) DrawEntry(p, AskEntry(l, row, int32_t(c)), {x, y, h->width, l->rowHeight}, ink);
            else DrawCaption(p, nullptr, AskCell(l, row, int32_t(c)), {x + 8, y, h->width - 16, l->rowHeight}, h->align, ink);
            PainterRestore(p);
            x += h->width;
        }
    }
    PainterRestore(p);
    return kHandled;
}

int32_t RowAt(ListView* l, int32_t y) {
    Rect v = Viewport(l);
    if (y < v.top) return -1;
    return (y - v.top + l->posY) / l->rowHeight;
}

int32_t ColumnAt(ListView* l, int32_t x) {
    int32_t left = 1 - l->posX;
    for (uint32_t c = 0; c < l->columnCount; ++c) {
        if (x < left + l->columns[c]->width) return int32_t(c);
        left += l->columns[c]->width;
    }
    return l->columnCount ? int32_t(l->columnCount) - 1 : 0;
}

uint8_t ListKey(ListView* l, uint32_t code) {
    if (code & key::Released) return Reply(l, 1);
    Rect v = Viewport(l);
    int32_t page = v.height / l->rowHeight - 1;
    if (page < 1) page = 1;
    switch (code & key::CodeMask) {
    case vk::Up:     ListSelectRow(l, l->current - 1, l->currentColumn); return Reply(l, 0);
    case vk::Down:   ListSelectRow(l, l->current + 1, l->currentColumn); return Reply(l, 0);
    case vk::Prior:  ListSelectRow(l, l->current - page, l->currentColumn); return Reply(l, 0);
    case vk::Next:   ListSelectRow(l, l->current + page, l->currentColumn); return Reply(l, 0);
    case vk::Home:   ListSelectRow(l, 0, l->currentColumn); return Reply(l, 0);
    case vk::End:    ListSelectRow(l, l->rows - 1, l->currentColumn); return Reply(l, 0);
    case vk::Return: Notify(l, l->activateCommand); return Reply(l, 0);
    default:         return Reply(l, 1);
    }
}

uint8_t ListInit(ListView* l, const ListRecord* r) {
    l->state |= ws::AcceptsFocus | ws::DisabledLook;
    l->owner = r && r->owner ? r->owner : Parent(l);
    if (r) {
        l->selectCommand = r->selectCommand;
        l->activateCommand = r->activateCommand;
        l->flags = r->flags;
    }
    l->rowHeight = gGui.textHeight + 8;
    l->headerHeight = gGui.textHeight + 10;
    l->lineY = l->rowHeight;
    l->current = -1;
    l->sizing = -1;
    SetTop(l->vbar, 1 + l->headerHeight);   // the bar runs beside the rows, not the header
    Layout(l->vbar, win::HeightPlus, uint32_t(-2 - l->headerHeight));
    UpdateBars(l);
    return kHandled;
}

// The column whose right edge in the header lies under x (within 3 pixels), or -1.
int32_t EdgeAt(ListView* l, int32_t x, int32_t y) {
    if (y < 1 || y > 1 + l->headerHeight) return -1;
    int32_t right = 1 - l->posX;
    for (uint32_t c = 0; c < l->columnCount; ++c) {
        right += l->columns[c]->width;
        if (x >= right - 3 && x <= right + 3) return int32_t(c);
    }
    return -1;
}

uint8_t ListPointerMove(ListView* l, const PointerRecord* r) {
    if (l->sizing < 0) {
        uint32_t shape = EdgeAt(l, r->x, r->y) >= 0 ? cursor::SizeWE : cursor::Arrow;
        if (shape != l->cursor) SetCursor(l, shape);
        return kHandled;
    }
    int32_t w = r->x - l->sizingFrom;
    w = w < kMinColumn ? kMinColumn : w > kMaxColumn ? kMaxColumn : w;
    ColumnHeader* c = l->columns[l->sizing];
    if (w == c->width) return kHandled;
    SetWidth(c, w);
    PlaceColumns(l);
    UpdateExtent(l);
    Repaint(l);
    return kHandled;
}

uint8_t ListRelease(ListView* l) {
    if (l->sizing < 0) return kHandled;
    l->sizing = -1;
    FrameCapture(l->frame, false);
    return kHandled;
}

uint8_t ListPress(ListView* l, const PointerRecord* r) {
    int32_t edge = EdgeAt(l, r->x, r->y);
    if (edge >= 0) {   // a drag on a column's edge sets its width
        l->sizing = edge;
        l->sizingFrom = r->x - l->columns[edge]->width;
        FrameCapture(l->frame, true);
        return kHandled;
    }
    int32_t row = RowAt(l, r->y);
    if (row >= 0 && row < l->rows) ListSelectRow(l, row, ColumnAt(l, r->x));
    return kHandled;
}

uint8_t ListDoubleClick(ListView* l, const PointerRecord* r) {
    if (RowAt(l, r->y) == l->current && l->current >= 0) Notify(l, l->activateCommand);
    return kHandled;
}

// The rows show below the header.
uint8_t ListViewport(ListView* l, Rect* v) {
    *v = {1, 1 + l->headerHeight, l->width - 2, l->height - 2 - l->headerHeight};
    return kHandled;
}

// The box scrolls; the column headers move along sideways.
uint8_t ListScrolled(ListView* l) {
    ObjCallFrom(l, kScrollBoxClass.handler);
    PlaceColumns(l);
    return kHandled;
}

uint8_t ListHandler(Object* self) {
    ListView* l = AsList(self);
    Message& m = Msg(self);
    auto* r = reinterpret_cast<const PointerRecord*>(m.arg1);
    switch (m.number) {
    case msg::Init:          return ListInit(l, reinterpret_cast<const ListRecord*>(m.arg1));
    case msg::Release:       MemFree(l->columns); return kNotHandled;
    case win::Draw:          return ListDraw(l, reinterpret_cast<Painter*>(m.arg1));
    case win::FocusGained:
    case win::FocusLost:     Repaint(l); return kNotHandled;
    case win::LeftDown:      return ListPress(l, r);
    case win::DoubleClick:   return ListDoubleClick(l, r);
    case win::PointerMove:   return ListPointerMove(l, r);
    case win::LeftUp:        return ListRelease(l);
    case win::CancelCapture: l->sizing = -1; return kHandled;
    case frm::Key:           return ListKey(l, uint32_t(m.arg1));
    case box::Viewport:      return ListViewport(l, reinterpret_cast<Rect*>(m.arg1));
    case scroll::Scrolled:   return ListScrolled(l);
    case list::AddColumn:    return ListAddColumnNow(l, reinterpret_cast<const ColumnRecord*>(m.arg1));
    case list::CurrentRow:   return Reply(l, uint32_t(l->current));
    case list::ColumnCount:  return Reply(l, l->columnCount);
    case list::ColumnAt:     return Reply(l, m.arg1 < l->columnCount ? U(l->columns[m.arg1]) : 0);
    case list::RowCount:     return Reply(l, uint32_t(l->rows));
    case list::Select:       return ListSelectRow(l, int32_t(uint32_t(m.arg1)), int32_t(uint32_t(m.arg2)));
    case list::Refresh:      return ListRefreshRows(l);
    default:                 return kNotHandled;
    }
}

// --- ArrayListView: rows are the objects of a RecordArray; each tells its cell texts ---

uint8_t ArrayCell(ListView* l, uint32_t row, uint32_t column) {
    if (!l->array || row >= RecordCount(l->array)) return Reply(l, 0);
    Object* o = *RecordAt<Object*>(l->array, row);
    return Reply(l, o ? ObjSend1(o, list::RowText, column) : 0);
}

uint8_t ArrayListHandler(Object* self) {
    ListView* l = AsList(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          l->owner = l; return kHandled;
    case list::SetArray:     l->array = reinterpret_cast<RecordArray*>(m.arg1); return ListRefreshRows(l);
    case list::AskCount:     return Reply(l, l->array ? RecordCount(l->array) : 0);
    case list::AskCell:      return ArrayCell(l, uint32_t(m.arg1), uint32_t(m.arg2));
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kScrollBarClass{sizeof(ScrollBar), 1312, &kControlClass, ScrollBarHandler, kInitBaseParam};
const ClassDesc kScrollBoxClass{sizeof(ScrollBox), 1344, &kControlClass, BoxHandler, kInitBaseParam};
const ClassDesc kColumnHeaderClass{sizeof(ColumnHeader), 1408, &kControlClass, ColumnHandler, kInitBaseParam};
const ClassDesc kListViewClass{sizeof(ListView), 1440, &kScrollBoxClass, ListHandler, kInitBaseParam};
const ClassDesc kArrayListViewClass{sizeof(ListView), 1536, &kListViewClass, ArrayListHandler, kInitBaseParam};
