/*
 * Checks the numbered items that make up a project, the list text stored in some of them, and the
 * upgrade of older projects. A table of expected items serves both as the check for a new project
 * and as the source for building a version-1 one. List tests read text into rows and write it
 * back. Upgrade tests fill a store by hand as an older version would, call UpgradeProject once,
 * and look at the version number, row flags and cells that result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_items.h"

namespace {

// The caller ends the store with ObjDestroy.
Object* NewStore() { return StoreCreate(AppObject()); }

// One row of the table below. A null text marks a number item, while an empty text is still a text
// item that must exist.
struct Expected {
    uint16_t item;
    const char* text;   // none: a number item
    uint32_t number;
};

// The items of a new project, written out from the item table of the project format.
const Expected kNewProject[] = {
    {1, "C:\\setups\\New Project", 0}, {2, "setup.exe", 0}, {3, "My application", 0},
    {4, "Installing My Application", 0}, {5, "English", 0}, {6, nullptr, 1}, {7, "", 0},
    {8, nullptr, 0}, {9, "My Application", 0}, {10, "", 0}, {11, "Times", 0}, {12, nullptr, 0},
    {13, nullptr, 0}, {14, "", 0}, {15, "", 0}, {16, "", 0}, {21, "", 0}, {22, "", 0},
    {23, nullptr, 0}, {27, nullptr, 5}, {28, "", 0}, {29, nullptr, 1}, {30, nullptr, 0},
    {31, "1000", 0}, {32, "", 0}, {33, nullptr, 0}, {34, nullptr, 1}, {35, "zip,arj,rar,jpg", 0},
    {36, "", 0}, {37, "", 0}, {38, "", 0}, {39, "", 0}, {40, nullptr, 0}, {41, nullptr, 1},
    {42, "", 0}, {43, nullptr, 0}, {44, nullptr, 0}, {45, nullptr, 0}, {46, "10", 0},
    {47, "0", 0}, {48, "0", 0}, {49, "255", 0}, {50, "255", 0}, {51, "255", 0}, {52, "255", 0},
    {53, "136", 0}, {54, "136", 0}, {55, "136", 0}, {56, nullptr, 0}, {57, "", 0},
    {58, nullptr, 1}, {59, nullptr, 0}, {60, "238", 0}, {61, "238", 0}, {62, "238", 0},
    {63, "0", 0}, {64, "0", 0}, {65, "153", 0}, {66, "2000", 0}, {67, "", 0}, {68, "", 0},
    {69, "", 0}, {70, nullptr, 1}, {71, "", 0}, {72, nullptr, 1}, {73, nullptr, 0},
    {74, nullptr, 0}, {75, "", 0}, {76, nullptr, 0}, {77, "", 0}, {78, nullptr, 1}, {79, "", 0},
    {80, "uninstall.ini", 0}, {81, "", 0}, {82, nullptr, 1}, {83, nullptr, 0}, {84, "", 0},
    {85, "", 0}, {86, nullptr, 0}, {87, "", 0}, {88, nullptr, 0}, {89, "", 0}, {90, "", 0},
    {91, nullptr, 0}, {92, nullptr, 0}, {93, "0", 0}, {94, nullptr, 0}, {95, nullptr, 0},
    {96, nullptr, 0}, {97, nullptr, 0}, {98, nullptr, 0}, {99, "", 0}, {100, nullptr, 0},
    {102, "", 0},
};

// Checks one item for presence first, then for its value. A failed ASSERT leaves only this
// function, so a loop over the table goes on to the next item.
void ExpectItem(Object* store, const Expected& e) {
    SCOPED_TRACE("item " + std::to_string(e.item));
    uint32_t size = 0;
    ASSERT_NE(ItemData(store, e.item, &size), nullptr);
    if (e.text) {
        ASSERT_NE(ItemText(store, e.item), nullptr);
        EXPECT_STREQ(ItemText(store, e.item), e.text);
    } else {
        // Number items take exactly four bytes.
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(ItemNumber(store, e.item), e.number);
    }
}

TEST(ProjectItems, NewProjectHoldsExactlyTheNewValues) {
    Object* store = NewStore();
    FillNewProject(store);
    for (const Expected& e : kNewProject) ExpectItem(store, e);
    // The reverse check: a number outside the table must have no item. This covers 0, the gaps 17
    // to 20, 24 to 26 and 101, and everything from 103 to 199.
    for (uint32_t n = 0; n < 200; ++n) {
        bool listed = false;
        for (const Expected& e : kNewProject) listed |= e.item == n;
        EXPECT_EQ(HasItem(store, n), listed) << "item " << n;
    }
    ObjDestroy(store);
}

TEST(ProjectItems, AbsentNumbersReadAsZero) {
    Object* store = NewStore();
    // Zero is the answer both for an absent item and for a null store, whereas an absent text
    // gives a null pointer.
    EXPECT_EQ(ItemNumber(store, 40), 0u);
    EXPECT_EQ(ItemNumber(nullptr, 40), 0u);
    EXPECT_EQ(ItemText(store, 40), nullptr);
    SetItemNumber(store, 40, 0x01020304);
    uint32_t size = 0;
    const uint8_t* data = ItemData(store, 40, &size);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(data[0], 4);   // little-endian
    EXPECT_EQ(ItemNumber(store, 40), 0x01020304u);
    ObjDestroy(store);
}

TEST(ListText, ReadsQuotedCellsAndFlags) {
    // The text starts with the row count. Each row is in quotes and holds its flag followed by its
    // cells, so cell 1 is the first one after the flag. Inner quotes are not escaped: the first
    // row is 0,"a,b.txt",1,"x" inside another pair of quotes.
    const char* text = "3,\"0,\"a,b.txt\",1,\"x\"\",\"1,\"c.txt\",0,\"\"\",\"0,\"d\"e\",2,\"z\"\"";
    std::vector<ListRow> rows = ReadList(text, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].flag, 0);
    // A comma inside a quoted cell does not split it.
    EXPECT_EQ(ListCell(rows[0].cells, 1), "a,b.txt");
    EXPECT_EQ(ListCellNumber(rows[0].cells, 2), 1u);
    EXPECT_EQ(ListCell(rows[0].cells, 3), "x");
    EXPECT_EQ(rows[1].flag, kRowDisabled);
    EXPECT_EQ(ListCell(rows[1].cells, 1), "c.txt");
    EXPECT_EQ(ListCell(rows[1].cells, 3), "");
    // The quote in d"e is followed by a letter, not a comma, and stays part of the cell.
    EXPECT_EQ(ListCell(rows[2].cells, 1), "d\"e");
    EXPECT_EQ(ListCell(rows[2].cells, 3), "z");
    EXPECT_EQ(ListCell(rows[2].cells, 4), "");   // beyond the row: empty
    // Reading and writing back must give the same text, byte for byte.
    EXPECT_EQ(WriteList(rows), text);
}

TEST(ListText, RowsStayEnabledOrDisabledWhenWrittenBack) {
    // The generator takes only flag 1 for a disabled row; an odd flag from a damaged file must
    // not turn into a disabled row on the next save.
    const char* text = "3,\"3,\"a\"\",\"1,\"b\"\",\"2,\"c\"\"";
    std::vector<ListRow> rows = ReadList(text, 1);
    ASSERT_EQ(rows.size(), 3u);
    // Flags 3 and 2 are written as 0, and only flag 1 stays 1.
    EXPECT_EQ(WriteList(rows), "3,\"0,\"a\"\",\"1,\"b\"\",\"0,\"c\"\"");
}

TEST(ListText, EmptyForms) {
    // The cast gives all three entries the type const char*; a bare nullptr would keep the list's
    // type from being deduced.
    for (const char* text : {"", "0", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(ListRowCount(text), 0u);
        EXPECT_TRUE(ReadList(text, 4).empty());
    }
    // An empty list is written as "0", whichever of the three forms it was read from.
    EXPECT_EQ(WriteList({}), "0");
}

TEST(ProjectUpgrade, VersionOneGainsTheNewCellsAndKeepsFlags) {
    // A version-1 file holds the items up to 85 and the font list.
    Object* store = NewStore();
    for (const Expected& e : kNewProject) {
        // Leaves out the items above 85 except 93, so their presence after the upgrade shows that
        // it added them.
        if (e.item > 85 && e.item != 93) continue;
        if (e.text)
            SetItemText(store, e.item, e.item == 93 ? "" : e.text);
        else
            SetItemNumber(store, e.item, e.number);
    }
    SetItemNumber(store, kVersionItem, 1);
    // These file rows have six cells and the program row below has nine; the current format adds
    // one to each.
    SetItemText(store, item::Files, "2,\"1,\"a.exe\",0,1,\"\",0,0\",\"0,\"b.dll\",4,0,\"C:\\x\",2,1\"");
    SetItemText(store, item::Programs, "1,\"1,0,0,\"run.exe\",\"-q\",1,0,1,0,\"\"\"");
    UpgradeProject(store);
    EXPECT_EQ(ItemNumber(store, kVersionItem), 5u);

    std::vector<ListRow> files = ReadList(ItemText(store, item::Files), cells::Files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].flag, kRowDisabled);
    EXPECT_EQ(files[1].flag, 0);
    EXPECT_EQ(ListCell(files[1].cells, 4), "C:\\x");
    EXPECT_EQ(ListCell(files[1].cells, 6), "1");
    // Cell 7 was not in the old rows. A cell beyond the end of a row reads as empty, so "0" shows
    // that the upgrade wrote it.
    EXPECT_EQ(ListCell(files[0].cells, 7), "0");
    EXPECT_EQ(ListCell(files[1].cells, 7), "0");

    std::vector<ListRow> programs = ReadList(ItemText(store, item::Programs), cells::Programs);
    ASSERT_EQ(programs.size(), 1u);
    // The row is rewritten with a tenth cell, yet it must stay disabled and keep its arguments in
    // place.
    EXPECT_EQ(programs[0].flag, kRowDisabled);
    EXPECT_EQ(ListCell(programs[0].cells, 4), "-q");
    EXPECT_EQ(ListCell(programs[0].cells, 10), "0");

    // Every item of the current format is there afterwards.
    for (const Expected& e : kNewProject) EXPECT_TRUE(HasItem(store, e.item)) << e.item;
    EXPECT_STREQ(ItemText(store, item::Fonts), "0");
    ObjDestroy(store);
}

// No version item is set, which marks the oldest layout: one program spread over separate items
// and a file list under its own number. The upgrade has to turn these into the current lists in
// one call.
TEST(ProjectUpgrade, UnversionedProgramBecomesOneRow) {
    Object* store = NewStore();
    SetItemNumber(store, item::OldProgramRoot, 1);
    SetItemText(store, item::OldProgramFile, "tool,1.exe");
    SetItemNumber(store, item::OldProgramAsk, 1);
    SetItemText(store, item::OldFiles, "1,\"0,\"app.exe\",0,1\"");
    UpgradeProject(store);
    EXPECT_EQ(ItemNumber(store, kVersionItem), 5u);

    std::vector<ListRow> programs = ReadList(ItemText(store, item::Programs), cells::Programs);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].flag, 0);
    // The file name lands in cell 3 with its comma intact. Cells 2 and 7 read 1, cells 4 and 10
    // are empty, and the rest are 0.
    const char* expected[] = {"0", "1", "tool,1.exe", "", "0", "0", "1", "0", "0", ""};
    for (unsigned k = 1; k <= 10; ++k)
        EXPECT_EQ(ListCell(programs[0].cells, k), expected[k - 1]) << "cell " << k;

    // The old file list became the current one with its new cells.
    std::vector<ListRow> files = ReadList(ItemText(store, item::Files), cells::Files);
    ASSERT_EQ(files.size(), 1u);
    // The old row had only three cells: name, 0 and 1. They keep their positions, and cell 7 is
    // new.
    EXPECT_EQ(ListCell(files[0].cells, 1), "app.exe");
    EXPECT_EQ(ListCell(files[0].cells, 3), "1");
    EXPECT_EQ(ListCell(files[0].cells, 7), "0");
    ObjDestroy(store);
}

TEST(ProjectUpgrade, VersionFourFontRowsKeepFourCells) {
    Object* store = NewStore();
    SetItemNumber(store, kVersionItem, 4);
    // Font rows already have four cells in version 4, so the upgrade must neither add to them nor
    // shift them.
    SetItemText(store, item::Fonts, "2,\"0,\"a.ttf\",\"A\",0,\"\"\",\"1,\"b.ttf\",\"B\",2,\"C:\\f\"\"");
    UpgradeProject(store);
    std::vector<ListRow> fonts = ReadList(ItemText(store, item::Fonts), cells::Fonts);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(ListCell(fonts[1].cells, 2), "B");
    EXPECT_EQ(ListCell(fonts[1].cells, 4), "C:\\f");
    EXPECT_EQ(fonts[1].flag, kRowDisabled);
    // An absent number reads as 0 as well, so presence itself can only be checked with HasItem, as
    // on the next line.
    EXPECT_EQ(ItemNumber(store, item::AllUsersFirst), 0u);
    EXPECT_TRUE(HasItem(store, item::AssociationProgram));
    ObjDestroy(store);
}

}  // namespace
