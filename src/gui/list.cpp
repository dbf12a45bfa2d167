// ColumnHeader, ListView and ArrayListView.
#include "gui/list.h"

#include <chrono>
#include <utility>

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
    // The width and position in the record are not read here: the width already came in through
    // the window record, and ListAddColumnNow uses the position to pick the slot. The caption set
    // here belongs to the header, and Release frees it.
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
    // The caption gives up the arrow's room only while a sort mark shows. At scale 1 in a header
    // 120 wide, the arrow starts at 120 - 18 - 4 = 98 and the caption runs from 8 for 120 - 16 -
    // 18 = 86 pixels, so it ends at 94, clear of the arrow.
    int32_t mark = c->sortMark ? Scaled(18) : 0, side = Scaled(18);
    if (mark) DrawArrow(p, {c->width - side - Scaled(4), (c->height - side) / 2, side, side}, c->sortMark == list::SortUp ? arrow::Up : arrow::Down, Colour(colour::DarkShadow));
    DrawCaption(p, nullptr, c->caption, {8, 0, c->width - 16 - mark, c->height}, c->align, Colour(colour::DarkShadow));
    return kHandled;
}

// The column record follows the window record in the header's creation record.
uint8_t ColumnHandler(Object* self) {
    auto* c = static_cast<ColumnHeader*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:      return ColumnInit(c, reinterpret_cast<const ColumnRecord*>(Arg1<const WindowRecord*>(m) + 1));
    // kNotHandled after the caption is freed leaves the rest of the release to the base class.
    case msg::Release:   TextFree(c->caption); return kNotHandled;
    case win::Draw:      return ColumnDraw(c, Arg1<Painter*>(m));
    default:             return kNotHandled;
    }
}

// --- ListView ---

ListView* AsList(Object* o) { return static_cast<ListView*>(o); }

// The list keeps no row data. It asks its owner for the count at each refresh and for the cells at
// each drawing; without an owner it has no rows.
int32_t AskCount(ListView* l) { return l->owner ? int32_t(ObjSend0(l->owner, list::AskCount)) : 0; }
const char* AskCell(ListView* l, int32_t row, int32_t column) {
    return l->owner ? reinterpret_cast<const char*>(ObjSend2(l->owner, list::AskCell, uint32_t(row), uint32_t(column))) : nullptr;
}

// The same AskCell reply is read as a ListEntry when the list has the Entries flag and as plain
// text otherwise. The flag and the owner's answers must agree, since nothing in the reply tells
// the two apart.
const ListEntry* AskEntry(ListView* l, int32_t row, int32_t column) {
    return reinterpret_cast<const ListEntry*>(AskCell(l, row, column));
}

void DrawEntry(Painter* p, const ListEntry* e, const Rect& r, uint32_t ink) {
    if (!e) return;
    // An indent of 0 means the default of 8, not the very edge. In a cell at 1 that is 200 wide, a
    // 16-pixel icon goes at 9 and the text at 9 + 16 + 8 = 33, with 201 - 33 - 4 = 164 pixels left
    // for it.
    int32_t x = r.left + (e->indent ? e->indent : list::kEntryIndent);
    if (e->icon) {
        PainterBitmap(p, e->icon, x, r.top + (r.height - BitmapHeight(e->icon)) / 2);
        x += BitmapWidth(e->icon) + 8;
    }
    DrawCaption(p, nullptr, e->text, {x, r.top, r.left + r.width - x - 4, r.height}, label::Left, ink);
}

// A command of 0 means the creator of the list did not ask for that report. The list itself
// travels as the argument, so one owner can tell several lists apart.
void Notify(ListView* l, uint32_t command) {
    if (command && l->owner) ObjSend1(l->owner, command, U(l));
}

int32_t ColumnsWidth(ListView* l) {
    int32_t w = 0;
    for (uint32_t i = 0; i < l->columnCount; ++i) w += l->columns[i]->width;
    return w;
}

// Lays the headers side by side from the scrolled left edge. Scrolled by 30, columns 100 and 80
// wide start at -29 and 71. ListDraw, ColumnAt and EdgeAt start from the same 1 - posX, so a
// change here must be made there too. Call it after a change of a width, of the column order or of
// posX.
void PlaceColumns(ListView* l) {
    int32_t x = 1 - l->posX;
    for (uint32_t i = 0; i < l->columnCount; ++i) {
        ColumnHeader* c = l->columns[i];
        SetRect(c, x, 1, c->width, l->headerHeight);
        x += c->width;
    }
}

// The scrollable area follows from the column widths, the row count and the row height, so it has
// to be sent again after a change to one of these.
void UpdateExtent(ListView* l) {
    ObjSend2(l, box::SetExtent, uint32_t(ColumnsWidth(l)), uint32_t(l->rows * l->rowHeight));
}

// Scrolls by the least amount that shows the whole current row. With rows of 20 in a view of 100
// at position 0, row 7 spans 140 to 160, so the position becomes 60. A row above the view goes to
// its top edge instead.
void ScrollIntoView(ListView* l) {
    if (l->current < 0) return;
    Rect v = ScrollBoxViewport(l);
    // A visible horizontal bar covers the bottom of the viewport, so its thickness is taken off;
    // otherwise the current row could end up behind it.
    int32_t viewH = v.height - (l->hbar && (l->hbar->state & ws::Visible) ? scroll::Thickness() : 0);
    int32_t top = l->current * l->rowHeight, pos = l->posY;
    if (top < pos) pos = top;
    if (top + l->rowHeight > pos + viewH) pos = top + l->rowHeight - viewH;
    ScrollSetPos(l->vbar, pos);
}

bool Multi(ListView* l) { return l->flags & list::MultiSelect; }

// With single selection the current row is the answer and the byte array is not consulted. With
// MultiSelect the two are separate: the current row may be unselected, and rows far from it may be
// selected.
bool RowSelected(ListView* l, int32_t row) {
    if (!Multi(l)) return row >= 0 && row == l->current;
    return row >= 0 && row < l->selectedCapacity && l->selected[row];
}

// Marks rows from..to (either order) as on or off; answers whether any changed.
bool MarkRange(ListView* l, int32_t from, int32_t to, bool on) {
    if (!Multi(l)) return false;
    if (from > to) std::swap(from, to);
    bool changed = false;
    // The bounds are cut to the array, so callers may pass rows outside it. In a list without
    // MultiSelect nothing is marked and the answer is false.
    for (int32_t row = from < 0 ? 0 : from; row <= to && row < l->selectedCapacity; ++row)
        if (bool(l->selected[row]) != on) l->selected[row] = on, changed = true;
    return changed;
}

// Turns off the rows on both sides of the range and then turns the range on, so that exactly
// from..to is left selected. The range has to be marked last.
bool ClearExcept(ListView* l, int32_t from, int32_t to) {
    if (from > to) std::swap(from, to);
    bool changed = MarkRange(l, 0, from - 1, false);
    changed |= MarkRange(l, to + 1, l->selectedCapacity - 1, false);
    return MarkRange(l, from, to, true) || changed;
}

// How a move of the current row changes the selection.
enum class Pick : uint8_t {
    Only,       // that row alone (a plain click or key)
    Range,      // the rows from the anchor (Shift)
    AddRange,   // the rows from the anchor added to what is chosen (Ctrl+Shift+click)
    Toggle,     // that row flips (Ctrl+click, Ctrl+Space)
    Keep,       // the selection stays (Ctrl with a key)
};

// The single way in for clicks, keys, typed letters and the Select message. It limits the row,
// moves the current cell, changes the selection as pick says, scrolls the row into view and
// reports to the owner if something changed.
void MoveCurrent(ListView* l, int32_t row, int32_t column, Pick pick) {
    // The upper limit comes first, so an empty list turns a row into -1 and the next line keeps it
    // there. With 10 rows, 12 becomes 9 and -3 becomes 0, which lets ListKey pass targets beyond
    // either end.
    if (row >= l->rows) row = l->rows - 1;
    if (row < 0) row = l->rows ? 0 : -1;
    bool changed = row != l->current || column != l->currentColumn;
    l->current = row;
    l->currentColumn = column;
    if (row >= 0 && Multi(l)) {
        // A range needs a valid start. When the anchor is unset or past the last row, the range
        // starts and ends at the row just reached.
        if (l->anchor < 0 || l->anchor >= l->rows) l->anchor = row;
        switch (pick) {
        case Pick::Only:     changed |= ClearExcept(l, row, row); l->anchor = row; break;
        // The anchor stays where it is, so repeated Shift moves pivot around it: from anchor 3,
        // moving to 5 selects 3..5, and moving back to 4 leaves 3..4. Only and Toggle set a new
        // anchor.
        case Pick::Range:    changed |= ClearExcept(l, l->anchor, row); break;
        case Pick::AddRange: changed |= MarkRange(l, l->anchor, row, true); break;
        case Pick::Toggle:   changed |= MarkRange(l, row, row, !l->selected[row]); l->anchor = row; break;
        case Pick::Keep:     break;
        }
    }
    ScrollIntoView(l);
    Repaint(l);
    // Sent last, so an owner that asks for the current row or the selection from its handler gets
    // the new state. A move under Pick::Keep is reported too, because the current row has changed.
    if (changed) Notify(l, l->selectCommand);
}

uint8_t ListSelectRow(ListView* l, int32_t row, int32_t column) {
    MoveCurrent(l, row, column, Pick::Only);
    return kHandled;
}

// The selection has a byte per row; a new row count starts it again from the current row.
void ResetSelection(ListView* l) {
    if (!Multi(l)) return;
    // The array grows but does not shrink: 10 rows give 64 bytes, 200 rows give 200, and a later
    // drop to 20 keeps the 200. The old marks need no copy because the whole array is zeroed
    // below.
    if (l->rows > l->selectedCapacity) {
        MemFree(l->selected);
        l->selectedCapacity = l->rows < 64 ? 64 : l->rows;
        l->selected = static_cast<uint8_t*>(MemAlloc(size_t(l->selectedCapacity)));
    }
    if (l->selectedCapacity) MemZero(l->selected, size_t(l->selectedCapacity));
    // The current row must already be limited to the row count, as ListRefreshRows does before it
    // calls this; the index is not checked here.
    if (l->current >= 0) l->selected[l->current] = 1;
    l->anchor = l->current;
}

uint8_t SetSelectedNow(ListView* l, int32_t row, bool on) {
    // A negative row stands for the whole list. Neither the current row nor the anchor moves, and
    // the owner gets no command, so it can set a selection without being called back. Without
    // MultiSelect the marks do not exist and the call only repaints.
    if (row < 0) MarkRange(l, 0, l->rows - 1, on);
    else if (row < l->rows) MarkRange(l, row, row, on);
    Repaint(l);
    return kHandled;
}

// Type-ahead and FindRow compare text, so an entry has to be unpacked first; its reply points to a
// ListEntry, not to characters.
const char* FirstCellText(ListView* l, int32_t row) {
    if (l->flags & list::Entries) {
        const ListEntry* e = AskEntry(l, row, 0);
        return e ? e->text : nullptr;
    }
    return AskCell(l, row, 0);
}

// The first row from `from` on (wrapping) whose first cell begins with the prefix, or -1.
int32_t FindFrom(ListView* l, const char* prefix, int32_t from) {
    // An empty prefix names no row, so it answers -1 without asking the owner for a cell.
    if (!prefix || !*prefix) return -1;
    for (int32_t i = 0; i < l->rows; ++i) {
        // Starting at 4 in a list of 5, the rows are tried in the order 4, 0, 1, 2, 3. The
        // remainder also lets a caller pass a start one past the last row.
        int32_t row = (from + i) % l->rows;
        const char* text = FirstCellText(l, row);
        if (text && TextPrefixNoCase(text, prefix) == 0) return row;
    }
    return -1;
}

uint64_t NowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so the pause between two letters
    // is measured correctly. Its value has meaning only as a difference.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Letters typed in a short run find the row that begins with them; the same letter again
// steps through the rows that begin with it.
uint8_t ListChar(ListView* l, uint32_t c) {
    // Control characters and empty lists are declined with 1; a typed character that was used for
    // a search answers 0, even when no row matched.
    if (c < 0x20 || c == 0x7F || l->rows <= 0) return Reply(l, 1);
    uint64_t now = NowMs();
    if (now - l->typedAt > list::kTypeAheadMs) l->typedLength = 0;
    l->typedAt = now;
    // One byte stays free for the terminating zero, so a run holds 31 characters. Further ones are
    // dropped, and the search goes on with the first 31.
    if (l->typedLength + 1 < sizeof l->typed) l->typed[l->typedLength++] = char(c);
    l->typed[l->typedLength] = 0;
    // A run of one letter, such as "b" or "bbb", counts as repeated: it searches for that single
    // letter from the row after the current one, so each press steps on. Typing "ba" searches for
    // both letters from the current row itself, so a row that still matches stays current.
    bool repeated = true;
    for (uint32_t i = 1; i < l->typedLength; ++i) repeated &= l->typed[i] == l->typed[0];
    int32_t start = l->current < 0 ? 0 : l->current;
    char first[2] = {l->typed[0], 0};
    int32_t row = repeated ? FindFrom(l, first, start + 1) : FindFrom(l, l->typed, start);
    if (row >= 0) MoveCurrent(l, row, l->currentColumn, Pick::Only);
    return Reply(l, 0);
}

// The owner must send Refresh when its data changes, since the row count is read nowhere else. The
// current row keeps its number where it still exists, but a multiple selection shrinks to that
// row, and a half-typed search is dropped.
uint8_t ListRefreshRows(ListView* l) {
    l->rows = AskCount(l);
    l->typedLength = 0;
    // Entry rows are as tall as the tallest picture of the first rows, and never less than text.
    if (l->flags & list::Entries) {
        // Only the first cell of at most 16 rows is asked, so a long list does not cost a call per
        // row. With a text height of 16 the minimum is 24, and a 32-pixel picture raises it to 40.
        int32_t tallest = gGui.textHeight + 8;
        for (int32_t row = 0; row < l->rows && row < 16; ++row)
            if (const ListEntry* e = AskEntry(l, row, 0))
                if (e->icon && BitmapHeight(e->icon) + 8 > tallest) tallest = BitmapHeight(e->icon) + 8;
        l->rowHeight = l->lineY = tallest;
    }
    if (l->rows < 0) l->rows = 0;
    // If the list shrank, the last row becomes current; with no rows this gives -1. The next line
    // selects row 0 when rows have appeared and none was current.
    if (l->current >= l->rows) l->current = l->rows - 1;
    if (l->current < 0 && l->rows > 0) l->current = 0;
    // The order matters: the selection needs the limited current row, and the new extent must be
    // in place before the current row is scrolled into view.
    ResetSelection(l);
    UpdateExtent(l);
    ScrollIntoView(l);
    Repaint(l);
    // Sent on each refresh, even when the row number is the same, as the row may now show
    // something else. A handler of this command that refreshes the same list would therefore come
    // back here without end.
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
    // A negative position, or one past the end, appends. With 3 columns, position 1 moves columns
    // 1 and 2 up by one slot, while -1 or 7 puts the new one at slot 3 and moves nothing.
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
    // Cells are kept out of the area under the scroll bars. The clip holds until the matching
    // restore after the last row, and the header strip has to be painted before it is set.
    PainterClipRect(p, {v.left, v.top, v.width - (l->vbar->state & ws::Visible ? scroll::Thickness() : 0),
                        v.height - (l->hbar->state & ws::Visible ? scroll::Thickness() : 0)});
    // The first row may be cut off at the top. With rows of 20 scrolled to 50, drawing starts at
    // row 2, whose top lies 10 pixels above the viewport. Rows above it are skipped, and the loop
    // stops at the first one below the view, so the owner is asked only about rows near the view.
    int32_t first = l->posY / l->rowHeight;
    for (int32_t row = first; row < l->rows; ++row) {
        int32_t y = v.top + row * l->rowHeight - l->posY;
        if (y > v.top + v.height) break;
        bool chosen = RowSelected(l, row);
        bool dimmed = l->owner && ObjSend1(l->owner, list::AskRowDisabled, uint32_t(row));
        uint32_t ink = dimmed ? Colour(colour::ButtonShadow) : Colour(colour::WindowText);
        if (chosen) {
            PainterFillRect(p, {v.left, y, v.width, l->rowHeight}, focused ? Colour(colour::Highlight) : Colour(colour::Pressed));
            // A selected row has the highlight colour only while the list has the focus. A dimmed
            // row takes the highlight ink as well, so that it can be read on that background.
            if (focused) ink = Colour(colour::HighlightText);
        } else if (row % 2) {
            PainterFillRect(p, {v.left, y, v.width, l->rowHeight}, Colour(colour::LightFace));
        }
        // With several rows chosen, the row the keys move from shows by its outline.
        if (Multi(l) && focused && row == l->current)
            PainterRoundRect(p, {v.left + 1, y, v.width - 2, l->rowHeight}, 2, kNoColour, chosen ? Colour(colour::HighlightText) : Colour(colour::Accent));
        int32_t x = 1 - l->posX;
        for (uint32_t c = 0; c < l->columnCount; ++c) {
            ColumnHeader* h = l->columns[c];
            // Each cell has its own clip, so a long text ends at the column's edge and does not
            // run into the next column.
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

// Answers -1 above the rows, but a number past the last row for the empty space below them, so
// callers must compare it with the row count. With the viewport at 27, rows of 20 and a scroll of
// 50, y = 60 gives (60 - 27 + 50) / 20 = 4.
int32_t RowAt(ListView* l, int32_t y) {
    Rect v = ScrollBoxViewport(l);
    if (y < v.top) return -1;
    return (y - v.top + l->posY) / l->rowHeight;
}

// A point right of the last column counts as that column, so a click anywhere along a row finds
// one. A list without columns answers 0, which is then no valid index into the columns.
int32_t ColumnAt(ListView* l, int32_t x) {
    int32_t left = 1 - l->posX;
    for (uint32_t c = 0; c < l->columnCount; ++c) {
        if (x < left + l->columns[c]->width) return int32_t(c);
        left += l->columns[c]->width;
    }
    return l->columnCount ? int32_t(l->columnCount) - 1 : 0;
}

uint8_t ListKey(ListView* l, uint32_t code) {
    // A reply of 0 means the list used the key and 1 that it did not. Releases and keys without a
    // case here are declined.
    if (code & key::Released) return Reply(l, 1);
    uint32_t k = code & key::CodeMask;
    // Shift belongs here because it is pressed on the way to a capital letter; without it, typing
    // one would break off the search in progress.
    bool letter = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || k == vk::Space || k == vk::Shift;
    if (!letter || (code & (key::Ctrl | key::Alt))) l->typedLength = 0;   // a key between letters starts a new search
    Rect v = ScrollBoxViewport(l);
    // One row less than fits, so a row of the old page stays in view as a guide: a height of 200
    // with rows of 20 moves by 9. The minimum of 1 keeps Page Up and Page Down working in a very
    // low list.
    int32_t page = v.height / l->rowHeight - 1;
    if (page < 1) page = 1;
    bool shift = code & key::Shift, ctrl = code & key::Ctrl;
    // With the keys, Shift wins over Ctrl, so Ctrl+Shift+Down selects a range; only a click with
    // both keys adds to the selection.
    Pick pick = !Multi(l) ? Pick::Only : shift ? Pick::Range : ctrl ? Pick::Keep : Pick::Only;
    int32_t to;
    switch (code & key::CodeMask) {
    case vk::Up:     to = l->current - 1; break;
    case vk::Down:   to = l->current + 1; break;
    case vk::Prior:  to = l->current - page; break;
    case vk::Next:   to = l->current + page; break;
    case vk::Home:   to = 0; break;
    case vk::End:    to = l->rows - 1; break;
    case vk::Return: Notify(l, l->activateCommand); return Reply(l, 0);
    case vk::Space:
        // Ctrl+Space is the keyboard's way to pick single rows: Ctrl with an arrow moves the
        // current row without selecting, and this flips the row reached. Without Ctrl the key is
        // declined here.
        if (!Multi(l) || !ctrl || l->current < 0) return Reply(l, 1);
        MoveCurrent(l, l->current, l->currentColumn, Pick::Toggle);
        return Reply(l, 0);
    case 'A':
        if (!Multi(l) || !ctrl) return Reply(l, 1);
        if (MarkRange(l, 0, l->rows - 1, true)) Notify(l, l->selectCommand);
        Repaint(l);
        return Reply(l, 0);
    default:         return Reply(l, 1);
    }
    MoveCurrent(l, to, l->currentColumn, pick);
    return Reply(l, 0);
}

uint8_t ListInit(ListView* l, const ListRecord* r) {
    l->state |= ws::AcceptsFocus | ws::DisabledLook;
    // Without an owner in the record, the parent is asked for the rows and gets the commands.
    l->owner = r && r->owner ? r->owner : Parent(l);
    if (r) {
        l->selectCommand = r->selectCommand;
        l->activateCommand = r->activateCommand;
        l->flags = r->flags;
        l->sortCommand = r->sortCommand;
    }
    l->sortColumn = -1;
    l->anchor = -1;
    l->rowHeight = gGui.textHeight + 8;
    // Depends on the flags copied from the record above. The bar's place, the viewport and the
    // column headers are derived from this height, so it must be set before the bar is laid out.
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
        // With columns of 100 and 80 and no scroll, the edges lie at 101 and 181, so x from 98 to
        // 104 takes hold of the first column. The zone reaches into the next column's header,
        // which makes a narrow edge easier to catch.
        if (x >= right - 3 && x <= right + 3) return int32_t(c);
    }
    return -1;
}

uint8_t ListPointerMove(ListView* l, const PointerRecord* r) {
    // While no drag is on, moves only choose the pointer's shape, and the comparison avoids
    // setting the same shape at each move.
    if (l->sizing < 0) {
        uint32_t shape = EdgeAt(l, r->x, r->y) >= 0 ? cursor::SizeWE : cursor::Arrow;
        if (shape != l->cursor) SetCursor(l, shape);
        return kHandled;
    }
    // sizingFrom keeps the distance between the pointer and the edge. A press at 123 on a column
    // 120 wide stores 3, and a move to 143 gives 140, so the edge does not jump at the first move.
    // The result is held between 10 and 600.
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
    // A button release that ends no drag must leave the capture alone, as ListPress takes it only
    // for a drag.
    if (l->sizing < 0) return kHandled;
    l->sizing = -1;
    FrameCapture(l->frame, false);
    return kHandled;
}

uint8_t SetSortNow(ListView* l, int32_t column, bool descending) {
    // A column outside the list counts as no sort. This only records the order and shows the
    // arrow; sorting the rows is the owner's work, followed by a refresh.
    l->sortColumn = column >= 0 && uint32_t(column) < l->columnCount ? column : -1;
    l->sortDescending = descending;
    for (uint32_t c = 0; c < l->columnCount; ++c) {
        uint32_t mark = int32_t(c) != l->sortColumn ? list::SortNone : descending ? list::SortDown : list::SortUp;
        if (l->columns[c]->sortMark != mark) l->columns[c]->sortMark = mark, Repaint(l->columns[c]);
    }
    return kHandled;
}

// A click on a header sorts by its column; on the sorted one, the other way round.
uint8_t SortByHeader(ListView* l, int32_t x) {
    if (!l->sortCommand || !l->columnCount) return kHandled;
    int32_t column = ColumnAt(l, x);
    // A new column starts ascending. Clicking the same header again gives descending, then
    // ascending again. The state is set before the command goes out, so the owner can read the
    // sort column and direction from the list.
    SetSortNow(l, column, column == l->sortColumn && !l->sortDescending);
    Notify(l, l->sortCommand);
    return kHandled;
}

uint8_t ListPress(ListView* l, const PointerRecord* r) {
    // Edges are tested before the header and the rows, because the grip lies inside the header
    // strip and a drag would otherwise start a sort.
    int32_t edge = EdgeAt(l, r->x, r->y);
    if (edge >= 0) {   // a drag on a column's edge sets its width
        l->sizing = edge;
        l->sizingFrom = r->x - l->columns[edge]->width;
        FrameCapture(l->frame, true);
        return kHandled;
    }
    Rect v = ScrollBoxViewport(l);
    if (r->y < v.top) return SortByHeader(l, r->x);
    int32_t row = RowAt(l, r->y);
    // A press in the empty space below the last row changes nothing; without this test MoveCurrent
    // would limit the number and choose the last row.
    if (row < 0 || row >= l->rows) return kHandled;
    bool shift = r->keys & kMkShift, ctrl = r->keys & kMkControl;
    Pick pick = !Multi(l) ? Pick::Only : shift ? (ctrl ? Pick::AddRange : Pick::Range) : ctrl ? Pick::Toggle : Pick::Only;
    MoveCurrent(l, row, ColumnAt(l, r->x), pick);
    return kHandled;
}

uint8_t ListDoubleClick(ListView* l, const PointerRecord* r) {
    // The double click counts only on the row that is current, so one on the header or below the
    // rows does not activate.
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
    // The base handler is called explicitly because it has to update the scroll position before
    // the headers are placed from it.
    ObjCallFrom(l, kScrollBoxClass.handler);
    PlaceColumns(l);
    return kHandled;
}

uint8_t ListHandler(Object* self) {
    ListView* l = AsList(self);
    Message& m = Msg(self);
    // Only the pointer messages carry a PointerRecord; for others this value has a different
    // meaning and must not be read through r.
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:          return ListInit(l, Arg1<const ListRecord*>(m));
    case msg::Release:       MemFree(l->columns); MemFree(l->selected); return kNotHandled;
    case win::Draw:          return ListDraw(l, Arg1<Painter*>(m));
    case win::FocusGained:
    case win::FocusLost:     Repaint(l); return kNotHandled;
    case win::LeftDown:      return ListPress(l, r);
    case win::DoubleClick:   return ListDoubleClick(l, r);
    case win::PointerMove:   return ListPointerMove(l, r);
    case win::LeftUp:        return ListRelease(l);
    // The drag ends with the width reached so far. FrameCapture is not called here, as the capture
    // is what is being cancelled.
    case win::CancelCapture: l->sizing = -1; return kHandled;
    case frm::Key:           return ListKey(l, Arg1<uint32_t>(m));
    case frm::Char:          return ListChar(l, Arg1<uint32_t>(m));
    case box::Viewport:      return ListViewport(l, Arg1<Rect*>(m));
    case scroll::Scrolled:   return ListScrolled(l);
    case list::AddColumn:    return ListAddColumnNow(l, Arg1<const ColumnRecord*>(m));
    case list::CurrentRow:   return Reply(l, uint32_t(l->current));
    case list::ColumnCount:  return Reply(l, l->columnCount);
    case list::ColumnAt:     return Reply(l, Arg1(m) < l->columnCount ? U(l->columns[Arg1(m)]) : 0);
    case list::RowCount:     return Reply(l, uint32_t(l->rows));
    case list::Select:       return ListSelectRow(l, int32_t(Arg1<uint32_t>(m)), int32_t(Arg2<uint32_t>(m)));
    case list::Refresh:      return ListRefreshRows(l);
    case list::IsSelected:   return Reply(l, RowSelected(l, int32_t(Arg1<uint32_t>(m))));
    case list::SetSelected:  return SetSelectedNow(l, int32_t(Arg1<uint32_t>(m)), Arg2<bool>(m));
    case list::SetSort:      return SetSortNow(l, int32_t(Arg1<uint32_t>(m)), Arg2<bool>(m));
    case list::FindRow:      return Reply(l, uint32_t(FindFrom(l, Arg1<const char*>(m), 0)));
    default:                 return kNotHandled;
    }
}

// --- ArrayListView: rows are the objects of a RecordArray; each tells its cell texts ---

uint8_t ArrayCell(ListView* l, uint32_t row, uint32_t column) {
    // The row comes as an unsigned number, so a negative one turns very large and fails this test
    // too. An empty slot in the array gives an empty cell instead of a call.
    if (!l->array || row >= RecordCount(l->array)) return Reply(l, 0);
    Object* o = *RecordAt<Object*>(l->array, row);
    return Reply(l, o ? ObjSend1(o, list::RowText, column) : 0);
}

uint8_t ArrayListHandler(Object* self) {
    ListView* l = AsList(self);
    Message& m = Msg(self);
    switch (m.number) {
    // The list becomes its own owner, so the questions about count and cells that ListView sends
    // to the owner arrive at this handler and are answered from the array.
    case msg::Init:          l->owner = l; return kHandled;
    // The list keeps only the pointer to the array. After objects are added or removed, it needs a
    // Refresh to show them.
    case list::SetArray:     l->array = Arg1<RecordArray*>(m); return ListRefreshRows(l);
    case list::AskCount:     return Reply(l, l->array ? RecordCount(l->array) : 0);
    case list::AskCell:      return ArrayCell(l, Arg1<uint32_t>(m), Arg2<uint32_t>(m));
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kColumnHeaderClass{sizeof(ColumnHeader), 1408, &kControlClass, ColumnHandler, kInitBaseParam};
const ClassDesc kListViewClass{sizeof(ListView), 1440, &kScrollBoxClass, ListHandler, kInitBaseParam};
// ArrayListView uses the ListView structure itself, whose array field is reserved for it, so the
// size is the same.
const ClassDesc kArrayListViewClass{sizeof(ListView), 1536, &kListViewClass, ArrayListHandler, kInitBaseParam};
