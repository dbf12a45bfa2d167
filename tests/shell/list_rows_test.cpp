/*
 * Tests an edited list from stored text to display text: rows are loaded, changed and written
 * back, and the result must match the expected text. The stored form is a row count, then each row
 * in quotes with its flag and cells, where inner quotes are not escaped. Edits act on the current
 * row, so a test loads first, then selects, then edits. The last tests cover column widths and how
 * single cell values are shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/list_rows.h"
#include "shell/list_table.h"

namespace {

// One stored list of each kind, two rows, as a project keeps them, and one cell to edit.
struct ListCase {
    uint16_t list;
    const char* stored;
    // Counted from 0, unlike the cell below, and the flag is not a cell: in the Files case row 1
    // is the second row and its cell 4 is the path after 4 and 2.
    uint32_t row;
    unsigned cell;          // from 1
    const char* newCell;    // as stored
    const char* expected;   // the list text after the edit
};

// Commas inside quoted cells and empty quoted cells are there because a plain split at commas or
// quotes would break on them: "lib,x.dll" is one cell.
const ListCase kLists[] = {
    {lists::Files,
     "2,\"0,\"a.exe\",0,0,\"\",0,0,0\",\"1,\"lib,x.dll\",4,2,\"C:\\lib\",1,1,0\"", 1, 4, "\"D:\\lib\"",
     "2,\"0,\"a.exe\",0,0,\"\",0,0,0\",\"1,\"lib,x.dll\",4,2,\"D:\\lib\",1,1,0\""},
    {lists::Pictures, "2,\"0,\"one.bmp\",\"30\"\",\"0,\"two.bmp\",\"60\"\"", 0, 2, "\"40\"",
     "2,\"0,\"one.bmp\",\"40\"\",\"0,\"two.bmp\",\"60\"\""},
    {lists::IniEntries,
     "2,\"0,0,\"a.ini\",\"S\",\"K\",\"V\",\"\",0\",\"0,4,\"b.ini\",\"T\",\"L\",\"W\",\"C:\\ini\",1\"", 0, 5, "\"x,y\"",
     "2,\"0,0,\"a.ini\",\"S\",\"K\",\"x,y\",\"\",0\",\"0,4,\"b.ini\",\"T\",\"L\",\"W\",\"C:\\ini\",1\""},
    {lists::Registry,
     "2,\"0,1,\"Software\\A\",\"Version\",0,\"1.2\",0\",\"1,2,\"Software\\B\",\"\",1,\"7\",0\"", 1, 1, "3",
     "2,\"0,1,\"Software\\A\",\"Version\",0,\"1.2\",0\",\"1,3,\"Software\\B\",\"\",1,\"7\",0\""},
    {lists::Shortcuts,
     "2,\"0,\"App\",0,\"app.exe\",\"\",\"\",\"0\",1,\"\",3\",\"0,\"Readme\",0,\"readme.txt\",\"\",\"\",\"\",0,\"\",0\"", 0, 1,
     "\"My App\"",
     "2,\"0,\"My App\",0,\"app.exe\",\"\",\"\",\"0\",1,\"\",3\",\"0,\"Readme\",0,\"readme.txt\",\"\",\"\",\"\",0,\"\",0\""},
    {lists::Programs,
     "2,\"0,0,0,\"app.exe\",\"\",0,0,1,1,\"\",0\",\"0,1,4,\"x.dll\",\"Run,1\",1,1,0,0,\"\",1\"", 1, 4, "\"Go,2\"",
     "2,\"0,0,0,\"app.exe\",\"\",0,0,1,1,\"\",0\",\"0,1,4,\"x.dll\",\"Go,2\",1,1,0,0,\"\",1\""},
    {lists::Fonts, "2,\"0,\"a.ttf\",\"A Sans\",0,\"\"\",\"0,\"b.ttf\",\"B Serif\",2,\"C:\\f\"\"", 1, 2, "\"B Mono\"",
     "2,\"0,\"a.ttf\",\"A Sans\",0,\"\"\",\"0,\"b.ttf\",\"B Mono\",2,\"C:\\f\"\""},
};

// The cells text of a row with cell k replaced.
std::string WithCell(const ListRows& r, uint32_t row, unsigned k, const std::string& value) {
    // CsvField counts from 0 and k from 1, hence c - 1. Untouched cells must come back with their
    // quotes, or the edited row would no longer match the stored form.
    std::string out;
    for (unsigned c = 1; c <= r.cells; ++c) {
        if (c > 1) out += ',';
        out += c == k ? value : CsvField(r.rows[row].cells, c - 1);
    }
    return out;
}

TEST(ListRows, EveryListRoundTripsAndAnEditChangesOnlyItsCell) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE("list " + std::to_string(c.list));
        const ListSpec* spec = FindListSpec(c.list);
        ASSERT_NE(spec, nullptr);
        ListRows rows;
        rows.Load(c.stored, spec->cells);
        ASSERT_EQ(rows.Count(), 2u);
        EXPECT_EQ(rows.Text(), c.stored);
        // ReplaceCells takes no row number and changes the current row, so the selection must come
        // first.
        rows.Select(int32_t(c.row));
        // The flag is not part of the cells text, so an edit must leave it alone. The Files and
        // Registry cases edit a row whose flag is 1.
        uint8_t flag = rows.rows[c.row].flag;
        ASSERT_TRUE(rows.ReplaceCells(WithCell(rows, c.row, c.cell, c.newCell)));
        EXPECT_EQ(rows.Text(), c.expected);
        EXPECT_EQ(rows.rows[c.row].flag, flag);
    }
}

TEST(ListRows, EmptyListsAreStoredAsZero) {
    // An empty text and a zero count both load as no rows, but both are written back as 0.
    for (const char* stored : {"", "0"}) {
        ListRows rows;
        rows.Load(stored, 4);
        EXPECT_EQ(rows.Count(), 0u);
        EXPECT_EQ(rows.current, -1);
        EXPECT_EQ(rows.Text(), "0");
    }
    ListRows rows;
    rows.Load("1,\"0,\"a.ttf\",\"A\",0,\"\"\"", 4);
    // No Select is needed, because loading makes the first row current.
    EXPECT_TRUE(rows.Delete());
    EXPECT_EQ(rows.Text(), "0");
}

// Rows a, b, c with the current row given; what each edit leaves.
struct EditCase {
    const char* name;
    int32_t current;
    bool (ListRows::*edit)();
    bool done;
    const char* order;      // the rows' first cells afterwards, '-' before a disabled row
    int32_t after;
};

// A moved row stays current, so moving b up takes the index from 1 to 0. After a delete the index
// stays and points at the next row, except at the end, where it steps back from 2 to 1. A
// duplicate goes right below its source and becomes current.
const EditCase kEdits[] = {
    {"first up", 0, &ListRows::MoveUp, false, "abc", 0},
    {"last down", 2, &ListRows::MoveDown, false, "abc", 2},
    {"middle up", 1, &ListRows::MoveUp, true, "bac", 0},
    {"middle down", 1, &ListRows::MoveDown, true, "acb", 2},
    {"delete last", 2, &ListRows::Delete, true, "ab", 1},
    {"delete first", 0, &ListRows::Delete, true, "bc", 0},
    {"disable", 1, &ListRows::ToggleDisabled, true, "a-bc", 1},
    {"duplicate", 0, &ListRows::Duplicate, true, "aabc", 1},
};

// Spells the list as one word: a, a disabled b and c give a-bc. Cell returns the value without its
// quotes, unlike CsvField.
std::string Order(const ListRows& r) {
    std::string out;
    for (uint32_t i = 0; i < r.Count(); ++i) out += std::string(r.Disabled(i) ? "-" : "") + r.Cell(i, 0);
    return out;
}

TEST(ListRows, EditsFollowTheButtonRules) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        ListRows rows;
        rows.Load("3,\"0,\"a\",\"1\"\",\"0,\"b\",\"2\"\",\"0,\"c\",\"3\"\"", 2);
        rows.Select(c.current);
        EXPECT_EQ((rows.*c.edit)(), c.done);
        EXPECT_EQ(Order(rows), c.order);
        EXPECT_EQ(rows.current, c.after);
    }
}

TEST(ListRows, ButtonsEnabledByRowsAndPosition) {
    using B = ListButton;
    const uint32_t any = ButtonBit(B::Delete) | ButtonBit(B::Disable) | ButtonBit(B::Edit) | ButtonBit(B::Duplicate);
    ListRows rows;
    rows.Load("0", 2);
    EXPECT_EQ(rows.Enabled(), ButtonBit(B::Add));
    // The chain goes on only while each call returns false, so it passes only if all six edits
    // refuse an empty list.
    EXPECT_FALSE(rows.Delete() || rows.MoveUp() || rows.MoveDown() || rows.ToggleDisabled() || rows.Duplicate() ||
                 rows.ReplaceCells("x"));
    rows.Load("1,\"0,\"a\",\"1\"\"", 2);
    EXPECT_EQ(rows.Enabled(), ButtonBit(B::Add) | any);   // one row: neither up nor down
    rows.Load("3,\"0,\"a\",\"1\"\",\"0,\"b\",\"2\"\",\"0,\"c\",\"3\"\"", 2);
    EXPECT_EQ(rows.Enabled(), ButtonBit(B::Add) | any | ButtonBit(B::Down));
    rows.Select(1);
    EXPECT_EQ(rows.Enabled(), ButtonBit(B::Add) | any | ButtonBit(B::Up) | ButtonBit(B::Down));
    rows.Select(7);     // kept inside the rows
    EXPECT_EQ(rows.current, 2);
    EXPECT_EQ(rows.Enabled(), ButtonBit(B::Add) | any | ButtonBit(B::Up));
}

TEST(ListRows, AddedRowsGoAfterTheCurrentRowWithTheirFlag) {
    ListRows rows;
    rows.Load("0", 2);
    rows.AddFromText("0,\"a\",\"1\"");
    EXPECT_EQ(rows.current, 0);
    rows.AddFromText("1,\"b\",\"2\"");
    // Going back to a shows the insert position: c must land between a and b, not at the end.
    rows.Select(0);
    rows.AddFromText("0,\"c\",\"3\"");
    EXPECT_EQ(Order(rows), "ac-b");
    EXPECT_EQ(rows.current, 1);
    // A disabled row keeps flag 1 in the stored text, and the duplicate copies it.
    rows.Select(2);
    rows.Duplicate();
    EXPECT_EQ(rows.Text(), "4,\"0,\"a\",\"1\"\",\"0,\"c\",\"3\"\",\"1,\"b\",\"2\"\",\"1,\"b\",\"2\"\"");
}

TEST(ListTable, ColumnWidthsAreKeptInsideTheirBounds) {
    // Read as signed, the last value would be -1 and end at the lower bound 10, so the limit must
    // be applied while the width is still unsigned.
    const uint32_t stored[] = {0, 5, 10, 200, 600, 900, 0xFFFFFFFFu};
    const int32_t shown[] = {10, 10, 10, 200, 600, 600, 600};
    for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(ClampColumnWidth(stored[i]), shown[i]) << stored[i];
}

const char* FakeText(uint32_t n) {
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // use or copy a result before then.
    static std::string s;
    s = "text" + std::to_string(n);
    return s.c_str();
}

TEST(ListTable, CellsShowTheNamesOfTheirValues) {
    // Columns count from 0 here. A value outside the choices falls back to a default: 5 gives
    // INSTALL in Files column 1 and 9 gives NONE in Shortcuts column 8. Shortcuts column 6 begins
    // with DEFAULT, so INSTALL is 1 and CUSTOM 5 there, against 0 and 4 in Files. A result such as
    // text686 shows that the name was looked up by that number.
    struct Case {
        uint16_t list;
        unsigned column;
        const char* stored;
        const char* shown;
    } cases[] = {
        {lists::Files, 1, "0", "INSTALL"},       {lists::Files, 1, "1", "CDROM"},
        {lists::Files, 1, "4", "CUSTOM"},        {lists::Files, 1, "5", "INSTALL"},
        {lists::Files, 2, "3", "text686"},       {lists::Files, 4, "2", "NT/2000"},
        {lists::Files, 4, "0", "text1257"},      {lists::Files, 0, "\"a,b\"", "\"a,b\""},
        {lists::IniEntries, 0, "3", "WINSYS"},   {lists::Registry, 0, "0", "HKEY_CLASSES_ROOT"},
        {lists::Registry, 0, "2", "HKEY_LOCAL_MACHINE"}, {lists::Registry, 3, "1", "text757"},
        {lists::Shortcuts, 1, "2", "WINDOWS"},   {lists::Shortcuts, 6, "0", "DEFAULT"},
        {lists::Shortcuts, 6, "1", "INSTALL"},   {lists::Shortcuts, 6, "5", "CUSTOM"},
        {lists::Shortcuts, 8, "3", "DESKTOP & STARTUP"}, {lists::Shortcuts, 8, "9", "NONE"},
        {lists::Programs, 0, "2", "text1271"},   {lists::Programs, 1, "", "INSTALL"},
        {lists::Programs, 7, "3", "WINDOWS"},    {lists::Programs, 9, "1", "text1277"},
        {lists::Fonts, 2, "0", "WINDOWS FONTS"}, {lists::Fonts, 2, "2", "CUSTOM"},
        {lists::Fonts, 3, "C:\\f", "C:\\f"},     {lists::Pictures, 1, "50", "50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellDisplay(c.list, c.column, c.stored, FakeText), c.shown)
            << "list " << c.list << " column " << c.column << " value " << c.stored;
}

}  // namespace
