// Lists with several rows chosen, sorting by the header and finding rows by typing; the scroll
// bar of multi-line fields; the keyboard on tabs. Driven as a user would on the headless display.
#include <string>
#include <vector>

#include "gui/edit.h"
#include "gui/label.h"
#include "gui/list.h"
#include "gui/scroll.h"
#include "gui/tabs.h"
#include "gui_fixture.h"

namespace {

constexpr uint32_t kSelect = 10010, kSort = 10011;

// Rows named after fruit so that typing has something to find; counts what it hears.
struct FruitOwner : Object {
    uint32_t selections, sorts;
};
const char* const kFruit[] = {"apple", "apricot", "banana", "blueberry", "cherry", "Cranberry", "date", "fig"};
constexpr int32_t kFruitRows = 8;
uint8_t FruitHandler(Object* self) {
    auto* o = static_cast<FruitOwner*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case list::AskCount: return Reply(self, kFruitRows);
    case list::AskCell:  return Reply(self, uintptr_t(!Arg2<bool>(m) ? kFruit[Arg1(m)] : "1 KB"));
    case kSelect:        ++o->selections; return kHandled;
    case kSort:          ++o->sorts; return kHandled;
    default:             return kNotHandled;
    }
}
const ClassDesc kFruitClass{sizeof(FruitOwner), 0, &kRootClass, FruitHandler, kInitBaseZero};

class ListSelectionTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        owner = static_cast<FruitOwner*>(AppCreate(&kFruitClass));
    }
    ListView* Make(uint32_t flags) {
        ListView* l = MakeList(frame, &kListViewClass, 10, 10, 300, 220, owner, kSelect, 0, flags, kSort);
        ListAddColumn(l, "Name", 150);
        ListAddColumn(l, "Size", 100);
        ListRefresh(l);
        SetFocus(frame, l);
        return l;
    }
    // A press on a row with the modifier bits of the pointer (kMk*).
    void ClickRow(ListView* l, int32_t row, uint32_t keys = 0) {
        int32_t y = l->absTop + 1 + l->headerHeight + row * l->rowHeight + 3;
        HeadlessPointer(System(), DisplayEventKind::PointerMove, 40, y, keys);
        HeadlessPointer(System(), DisplayEventKind::LeftDown, 40, y, keys);
        HeadlessPointer(System(), DisplayEventKind::LeftUp, 40, y, keys);
    }
    static std::vector<int32_t> Chosen(ListView* l) {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < l->rows; ++r)
            if (ListIsSelected(l, r)) rows.push_back(r);
        return rows;
    }
    FruitOwner* owner = nullptr;
};

using Rows = std::vector<int32_t>;

TEST_F(ListSelectionTest, CtrlAndShiftClicksChooseSeveralRows) {
    ListView* l = Make(list::MultiSelect);
    ClickRow(l, 1);
    EXPECT_EQ(Chosen(l), Rows{1});
    ClickRow(l, 3, kMkControl);
    ClickRow(l, 5, kMkControl);
    EXPECT_EQ(Chosen(l), (Rows{1, 3, 5}));
    EXPECT_EQ(ListCurrent(l), 5);
    ClickRow(l, 3, kMkControl);                // Ctrl on a chosen row lets it go
    EXPECT_EQ(Chosen(l), (Rows{1, 5}));
    ClickRow(l, 6, kMkShift);                  // from the last Ctrl click to here
    EXPECT_EQ(Chosen(l), (Rows{3, 4, 5, 6}));
    ClickRow(l, 0, kMkControl);
    ClickRow(l, 1, kMkControl | kMkShift);     // a range added to what is chosen
    EXPECT_EQ(Chosen(l), (Rows{0, 1, 3, 4, 5, 6}));
    ClickRow(l, 2);                            // a plain click starts again
    EXPECT_EQ(Chosen(l), Rows{2});
    EXPECT_GE(owner->selections, 7u);
}

TEST_F(ListSelectionTest, KeysExtendMoveAndToggleTheSelection) {
    ListView* l = Make(list::MultiSelect);
    ClickRow(l, 2);
    Key(vk::Down, kKeyShift);
    Key(vk::Down, kKeyShift);
    EXPECT_EQ(Chosen(l), (Rows{2, 3, 4}));
    Key(vk::Up, kKeyShift);
    EXPECT_EQ(Chosen(l), (Rows{2, 3}));
    Key(vk::Down, kKeyCtrl);                   // Ctrl moves without choosing
    Key(vk::Down, kKeyCtrl);
    EXPECT_EQ(ListCurrent(l), 5);
    EXPECT_EQ(Chosen(l), (Rows{2, 3}));
    Key(vk::Space, kKeyCtrl);                  // and Ctrl+Space takes the row in
    EXPECT_EQ(Chosen(l), (Rows{2, 3, 5}));
    Key(vk::End, kKeyShift);                   // a range from the toggled row
    EXPECT_EQ(Chosen(l), (Rows{5, 6, 7}));
    Key('A', kKeyCtrl);
    EXPECT_EQ(Chosen(l).size(), size_t(kFruitRows));
    Key(vk::Home);
    EXPECT_EQ(Chosen(l), Rows{0});
}

// Without MultiSelect the modifiers change nothing: one row, the current one.
TEST_F(ListSelectionTest, SingleSelectionListsIgnoreTheModifiers) {
    ListView* l = Make(0);
    ClickRow(l, 1);
    ClickRow(l, 4, kMkControl);
    Key(vk::Down, kKeyShift);
    EXPECT_EQ(Chosen(l), Rows{5});
    Key('A', kKeyCtrl);
    EXPECT_EQ(Chosen(l), Rows{5});
}

TEST_F(ListSelectionTest, HeaderClicksSortAndTurnTheOrderRound) {
    ListView* l = Make(0);
    int32_t y = l->absTop + 5;
    Click(l->absLeft + 40, y);
    EXPECT_EQ(owner->sorts, 1u);
    EXPECT_EQ(ListSortColumn(l), 0);
    EXPECT_FALSE(ListSortDescending(l));
    EXPECT_EQ(l->columns[0]->sortMark, list::SortUp);
    Click(l->absLeft + 40, y);
    EXPECT_TRUE(ListSortDescending(l));
    EXPECT_EQ(l->columns[0]->sortMark, list::SortDown);
    Click(l->absLeft + 200, y);                // another column starts ascending
    EXPECT_EQ(ListSortColumn(l), 1);
    EXPECT_FALSE(ListSortDescending(l));
    EXPECT_EQ(l->columns[0]->sortMark, list::SortNone);
    // A drag on a column's edge sizes it and does not sort.
    int32_t edge = l->absLeft + 1 + 150;
    Move(edge, y);
    Press(edge, y);
    Move(edge + 20, y);
    Release(edge + 20, y);
    EXPECT_EQ(owner->sorts, 3u);
    EXPECT_EQ(l->columns[0]->width, 170);
}

TEST_F(ListSelectionTest, TypingFindsTheRowThatBeginsWithTheLetters) {
    ListView* l = Make(0);
    struct Step {
        const char* typed;
        bool pause;        // the pause that starts a new search before it
        int32_t row;
    } steps[] = {
        {"c", false, 4},   // the first row from the current one on
        {"c", false, 5},   // the same letter again steps on, without regard to case
        {"c", false, 4},   // and wraps round
        {"b", true, 2},
        {"bl", true, 3},   // several letters spell the start
        {"z", true, 3},    // nothing begins so: the row stays
    };
    for (const Step& s : steps) {
        if (s.pause) l->typedAt = 0;   // as if a second had gone by
        Type(s.typed);
        EXPECT_EQ(ListCurrent(l), s.row) << s.typed;
    }
    EXPECT_EQ(ListFindRow(l, "DA"), 6);
    EXPECT_EQ(ListFindRow(l, "kiwi"), -1);
}

TEST_F(GuiTest, MultiLineFieldScrollsWithItsBarAndTheWheel) {
    EditRecord r{};
    r.left = 10, r.top = 10, r.width = 200, r.height = 80;
    r.flags = edit::MultiLine;
    auto* e = static_cast<Edit*>(ObjCreate(frame, &kEditClass, uintptr_t(&r)));
    ASSERT_NE(e->vbar, nullptr);
    EXPECT_EQ(e->vbar->left + e->vbar->width, 200 - 2);   // at the right inside the border
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
    EditSetText(e, text.c_str());
    EXPECT_EQ(e->vbar->total, 31 * (gGui.textHeight + 2));
    SetFocus(frame, e);
    Key(vk::End, kKeyCtrl);                    // the caret at the end scrolls the bar along
    EXPECT_GT(e->scrollY, 0);
    EXPECT_EQ(e->vbar->pos, e->scrollY);
    HeadlessWheel(System(), 60, 40, true);     // the wheel scrolls back up, the caret stays
    uint32_t caret = e->caret;
    EXPECT_EQ(e->scrollY, e->vbar->total - e->vbar->page - 3 * (gGui.textHeight + 2));
    EXPECT_EQ(e->caret, caret);
    Click(e->absLeft + e->vbar->left + 5, e->absTop + e->vbar->top + 3);   // the bar's up arrow
    EXPECT_EQ(e->scrollY, e->vbar->pos);
    EXPECT_LT(e->scrollY, e->vbar->total - e->vbar->page - 3 * (gGui.textHeight + 2));
}

TEST_F(GuiTest, TabsChangeByArrowsOnTheStripAndCtrlTabFromThePage) {
    TabControlRecord r{};
    r.width = 300, r.height = 200;
    auto* t = static_cast<TabControl*>(ObjCreate(frame, &kTabControlClass, uintptr_t(&r)));
    Edit* fields[3];
    for (int i = 0; i < 3; ++i) {
        auto* page = static_cast<Window*>(MakeLabel(t, 0, 0, 10, 10, ""));
        fields[i] = MakeEdit(page, 10, 10, 100, 26, "x");
        TabAdd(t, i == 0 ? "General" : i == 1 ? "Files" : "Options", page);
    }
    auto* first = reinterpret_cast<TabButton*>(ObjSend1(t, tabs::TabAt, 0));
    Click(first->absLeft + 5, first->absTop + 5);
    EXPECT_EQ(FocusedWindow(frame), t);        // a click on a tab gives the strip the keys
    Key(vk::Right);
    EXPECT_EQ(TabCurrent(t), 1);
    Key(vk::Left);
    Key(vk::Left);                             // no further than the first
    EXPECT_EQ(TabCurrent(t), 0);
    SetFocus(frame, fields[0]);
    Key(vk::Tab, kKeyCtrl);
    EXPECT_EQ(TabCurrent(t), 1);
    EnableWindow(reinterpret_cast<Window*>(ObjSend1(t, tabs::TabAt, 2)), false);
    SetFocus(frame, fields[1]);
    Key(vk::Tab, kKeyCtrl);                    // past the disabled tab, round to the first
    EXPECT_EQ(TabCurrent(t), 0);
    SetFocus(frame, fields[0]);
    Key(vk::Tab, kKeyCtrl | kKeyShift);
    EXPECT_EQ(TabCurrent(t), 1);
    SetFocus(frame, fields[1]);
    Key(vk::Left);                             // in a field, Left stays the field's
    EXPECT_EQ(TabCurrent(t), 1);
}

}  // namespace
