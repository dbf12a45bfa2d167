// ColumnHeader, ListView and ArrayListView.
#include "gui/list.h"

#include "base/memory.h"
#include "base/text.h"
#include "core/record_array.h"
#include "gui/button.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/owned.h"
#include "platform/display/paint.h"

namespace {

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
    Rect v = ScrollBoxViewport(l);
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
    Rect v = ScrollBoxViewport(l);
    // The header strip runs the whole width, also beyond the last column.
    if (l->headerHeight) {
        PainterFillRect(p, {1, 1, l->width - 2, l->headerHeight}, Colour(colour::ButtonFace));
        PainterFillRect(p, {1, l->headerHeight, l->width - 2, 1}, Colour(colour::Border));
    }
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
    Rect v = ScrollBoxViewport(l);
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
    Rect v = ScrollBoxViewport(l);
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
    l->headerHeight = (l->flags & list::NoHeader) ? 0 : gGui.textHeight + 10;
    l->lineY = l->rowHeight;
    l->current = -1;
    l->sizing = -1;
    SetTop(l->vbar, 1 + l->headerHeight);   // the bar runs beside the rows, not the header
    Layout(l->vbar, win::HeightPlus, uint32_t(-2 - l->headerHeight));
    ScrollBoxUpdateBars(l);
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

const ClassDesc kColumnHeaderClass{sizeof(ColumnHeader), 1408, &kControlClass, ColumnHandler, kInitBaseParam};
const ClassDesc kListViewClass{sizeof(ListView), 1440, &kScrollBoxClass, ListHandler, kInitBaseParam};
const ClassDesc kArrayListViewClass{sizeof(ListView), 1536, &kListViewClass, ArrayListHandler, kInitBaseParam};
