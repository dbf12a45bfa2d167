// Lists: ListView (1440), columns of rows that the list asks its owner for (1448 the row count,
// 1449 a cell's text); ArrayListView (1536), whose rows are the objects of a RecordArray;
// ColumnHeader (1408).
#pragma once
#include "gui/scroll.h"

struct RecordArray;

// Column widths the user can drag to.
constexpr int32_t kMinColumn = 10, kMaxColumn = 600;

struct ColumnRecord {
    const char* caption;
    int32_t width;
    int32_t position;       // where the column goes; -1 at the end
    uint32_t align;         // label::Left, Centre, Right
};

struct ColumnHeader : Control {
    char* caption;
    uint32_t align;
    RecordArray* entries;   // 4-byte entries the owner may keep per column
    uint32_t sortMark;      // list::SortNone, SortUp or SortDown: the arrow the header shows
};

struct ListRecord : WindowRecord {
    Object* owner;          // asked for rows and cells; none: the parent
    uint32_t selectCommand; // sent to the owner with the list when the current row changes
    uint32_t activateCommand;   // on a double click or Enter
    uint32_t flags;         // list::Entries, list::MultiSelect
    uint32_t sortCommand;   // a click on a column's header sorts by it: sent to the owner; 0 none
};

struct Bitmap;
// What the owner of an entry list answers for a cell: a picture and a text, indented.
struct ListEntry {
    const char* text;
    Bitmap* icon;           // none: no picture
    int32_t indent;         // pixels before the picture
};

struct ListView : ScrollBox {
    Object* owner;
    ColumnHeader** columns;
    uint32_t columnCount, columnCapacity;
    int32_t rows;
    int32_t current, currentColumn;
    uint32_t selectCommand, activateCommand;
    int32_t rowHeight, headerHeight;
    int32_t sizing;         // the column whose width the pointer drags, -1 none
    int32_t sizingFrom;     // the pointer's x where the drag began, less the column's width
    RecordArray* array;     // ArrayListView: the row objects
    uint32_t flags;
    // Several rows chosen (list::MultiSelect): one byte per row; otherwise the current row is
    // the selection.
    uint8_t* selected;
    int32_t selectedCapacity;
    int32_t anchor;         // where a Shift range starts
    uint32_t sortCommand;
    int32_t sortColumn;     // -1 none
    uint32_t sortDescending;
    char typed[32];         // what was typed to find a row, and when (milliseconds)
    uint32_t typedLength;
    uint64_t typedAt;
};

namespace list {
constexpr uint16_t AddColumn = 1441;        // 1: ColumnRecord
constexpr uint16_t CurrentRow = 1442;
constexpr uint16_t ColumnCount = 1443;
constexpr uint16_t ColumnAt = 1444;
constexpr uint16_t RowCount = 1445;
constexpr uint16_t Select = 1446;           // 1: row, 2: column; scrolled into view
constexpr uint16_t AskCount = 1448;         // to the owner: answers the row count
constexpr uint16_t AskRowDisabled = 1447;   // to the owner: 1: row; nonzero shows the row dimmed
constexpr uint16_t AskCell = 1449;          // to the owner: 1: row, 2: column; answers the text
constexpr uint16_t Refresh = 1450;
constexpr uint16_t IsSelected = 1451;       // 1: row
constexpr uint16_t SetSelected = 1452;      // 1: row (-1 every row), 2: on; no command is sent
constexpr uint16_t SetSort = 1453;          // 1: column (-1 none), 2: descending; the header's arrow
constexpr uint16_t FindRow = 1454;          // 1: text: the first row whose first cell begins with it, -1
constexpr uint16_t SetArray = 1536;         // ArrayListView: 1: RecordArray of object references
constexpr uint16_t RowText = 1537;          // to a row object of an ArrayListView: 1: column
// A list of entries: the owner answers 1449 with a ListEntry; rows are as tall as their pictures.
constexpr uint32_t Entries = 1;
// No header strip: the rows start at the top (a list of one column that needs no caption).
constexpr uint32_t NoHeader = 2;
// Several rows may be chosen: Ctrl toggles one, Shift takes the range from the last one.
constexpr uint32_t MultiSelect = 4;
constexpr uint32_t SortNone = 0, SortUp = 1, SortDown = 2;
constexpr uint64_t kTypeAheadMs = 1000;     // typed letters join one search within this pause
constexpr int32_t kEntryIndent = 8;         // the toolkit's indent for entries that give 0
}  // namespace list

extern const ClassDesc kColumnHeaderClass;
extern const ClassDesc kListViewClass;
extern const ClassDesc kArrayListViewClass;

inline ListView* MakeList(Window* parent, const ClassDesc* desc, int32_t l, int32_t t, int32_t w, int32_t h,
                          Object* owner, uint32_t selectCommand = 0, uint32_t activateCommand = 0,
                          uint32_t flags = 0, uint32_t sortCommand = 0) {
    ListRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.owner = owner;
    r.selectCommand = selectCommand;
    r.activateCommand = activateCommand;
    r.flags = flags;
    r.sortCommand = sortCommand;
    return static_cast<ListView*>(ObjCreate(parent, desc, uintptr_t(&r)));
}
inline void ListAddColumn(ListView* l, const char* caption, int32_t width, uint32_t align = 0) {
    ColumnRecord r{caption, width, -1, align};
    ObjSend1(l, list::AddColumn, uintptr_t(&r));
}
inline void ListRefresh(ListView* l) { ObjSend0(l, list::Refresh); }
inline void ListSelect(ListView* l, int32_t row, int32_t column = 0) { ObjSend2(l, list::Select, uint32_t(row), uint32_t(column)); }
inline int32_t ListCurrent(ListView* l) { return int32_t(ObjSend0(l, list::CurrentRow)); }
inline bool ListIsSelected(ListView* l, int32_t row) { return ObjSend1(l, list::IsSelected, uint32_t(row)) != 0; }
inline void ListSetSelected(ListView* l, int32_t row, bool on) { ObjSend2(l, list::SetSelected, uint32_t(row), on); }
inline void ListSetSort(ListView* l, int32_t column, bool descending) { ObjSend2(l, list::SetSort, uint32_t(column), descending); }
inline int32_t ListFindRow(ListView* l, const char* prefix) { return int32_t(ObjSend1(l, list::FindRow, uintptr_t(prefix))); }
inline int32_t ListSortColumn(ListView* l) { return l->sortColumn; }
inline bool ListSortDescending(ListView* l) { return l->sortDescending != 0; }
