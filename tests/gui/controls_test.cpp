// Controls driven as a user would on the headless display.
#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "gui/button.h"
#include "gui/combo.h"
#include "core/record_array.h"
#include "gui/font.h"
#include "platform/display/paint.h"
#include "gui/list.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/menu.h"
#include "gui/splitter.h"
#include "gui/startup.h"
#include "gui/tabs.h"
#include "gui/popup.h"
#include "gui_fixture.h"

namespace {

// Counts the commands that reach it (argument 1 is the control that sent them).
struct Counter : Object {
    uint32_t count;
    uint32_t last;
    Object* from;
};
uint8_t CounterHandler(Object* self) {
    auto* c = static_cast<Counter*>(self);
    Message& m = Msg(self);
    if (m.number < 10000) return kNotHandled;
    ++c->count;
    c->last = m.number;
    c->from = Arg1<Object*>(m);
    return kHandled;
}
const ClassDesc kCounterClass{sizeof(Counter), 0, &kRootClass, CounterHandler, kInitBaseZero};

class ControlTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        counter = static_cast<Counter*>(AppCreate(&kCounterClass));
    }
    Counter* counter = nullptr;
};

TEST_F(ControlTest, ButtonClickRunsItsCommandOnceAndReleaseOutsideDoesNot) {
    Button* b = MakeButton(frame, &kButtonClass, 20, 20, 100, 28, "OK", 10001, counter);
    Click(60, 30);
    EXPECT_EQ(counter->count, 1u);
    EXPECT_EQ(counter->from, b);
    EXPECT_FALSE(b->style & kPressedLook);
    // Pressed, dragged away and released outside: no action, the look comes back.
    Move(60, 30);
    Press(60, 30);
    EXPECT_TRUE(b->style & kPressedLook);
    Move(200, 150);
    EXPECT_FALSE(b->style & kPressedLook);
    Release(200, 150);
    EXPECT_EQ(counter->count, 1u);
    // Back inside before the release still counts.
    Move(60, 30);
    Press(60, 30);
    Move(200, 150);
    Move(61, 31);
    Release(61, 31);
    EXPECT_EQ(counter->count, 2u);
}

TEST_F(ControlTest, ButtonActsOnSpaceReleaseAndOnEnter) {
    Button* b = MakeButton(frame, &kButtonClass, 20, 20, 100, 28, "OK", 10001, counter);
    SetFocus(frame, b);
    HeadlessKey(System(), vk::Space, true);
    EXPECT_TRUE(b->style & kPressedLook);
    EXPECT_EQ(counter->count, 0u);
    HeadlessKey(System(), vk::Space, false);
    EXPECT_EQ(counter->count, 1u);
    HeadlessKey(System(), vk::Return, true);
    EXPECT_EQ(counter->count, 2u);
    HeadlessKey(System(), vk::Return, false);
    EXPECT_EQ(counter->count, 2u);
}

TEST_F(ControlTest, DisabledButtonIgnoresPointerAndKeys) {
    Button* b = MakeButton(frame, &kButtonClass, 20, 20, 100, 28, "OK", 10001, counter);
    SetFocus(frame, b);
    EnableWindow(b, false);
    EXPECT_NE(frame->focused, b);   // the focus left it
    Click(60, 30);
    SetFocus(frame, b);             // refused while disabled
    Key(vk::Space);
    Key(vk::Return);
    EXPECT_EQ(counter->count, 0u);
    EnableWindow(b, true);
    Click(60, 30);
    EXPECT_EQ(counter->count, 1u);
}

TEST_F(ControlTest, ToggleButtonAndCheckBoxFlipBeforeActing) {
    Button* check = MakeButton(frame, &kCheckBoxClass, 20, 20, 150, 22, "Create a shortcut", 10002, counter);
    Click(30, 30);
    EXPECT_TRUE(ButtonTicked(check));
    EXPECT_EQ(ObjSend0(check->mark, btn::CheckMarkGet), 1u);
    SetFocus(frame, check);
    Key(vk::Space);
    EXPECT_FALSE(ButtonTicked(check));
    EXPECT_EQ(counter->count, 2u);
}

class EditTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        e = MakeEdit(frame, 10, 10, 200, 26, "", 10003);
        AddHandler(frame, [](Object* self) -> uint8_t {   // the change command climbs to the frame
            if (Msg(self).number == 10003) ++changes;
            return kNotHandled;
        }, 0);
        changes = 0;
        SetFocus(frame, e);
    }
    std::string Text() { return EditText(e); }
    Edit* e = nullptr;
    static inline int changes = 0;
};

TEST_F(EditTest, TypingSelectingCutCopyPasteAndUndo) {
    Type("hello world");
    EXPECT_EQ(Text(), "hello world");
    EXPECT_EQ(changes, 11);
    Key(vk::Left, kKeyShift | kKeyCtrl);   // select "world"
    EXPECT_EQ(e->anchor - e->caret, 5u);
    Key('X', kKeyCtrl);
    EXPECT_EQ(Text(), "hello ");
    EXPECT_EQ(DisplayGetClipboard(), "world");
    Key(vk::Home);
    Key('V', kKeyCtrl);
    EXPECT_EQ(Text(), "worldhello ");
    Key('A', kKeyCtrl);
    Key('C', kKeyCtrl);
    EXPECT_EQ(DisplayGetClipboard(), "worldhello ");
    Key(vk::End);
    Key(vk::Back);
    Key(vk::Back);
    EXPECT_EQ(Text(), "worldhell");
    Key('Z', kKeyCtrl);                    // one level: the last change goes
    EXPECT_EQ(Text(), "worldhello");
    Key(vk::Back, kKeyAlt);                // and undo again brings it back
    EXPECT_EQ(Text(), "worldhell");
    Key(vk::Home);
    Key(vk::Right, kKeyShift);
    Key(vk::Delete);
    EXPECT_EQ(Text(), "orldhell");
}

TEST_F(EditTest, ReplacesTheSelectionAndKeepsItsLimit) {
    e->maxLength = 6;
    Type("abcdefgh");
    EXPECT_EQ(Text(), "abcdef");
    EditSelect(e, 1, 3);
    Type("XYZ");                            // "bc" goes, only one more fits
    EXPECT_EQ(Text(), "aXYdef");
    DisplaySetClipboard("line one\r\nline two");
    EditSetText(e, "");
    e->maxLength = 0;
    Key('V', kKeyCtrl);
    EXPECT_EQ(Text(), "line one");
}

TEST_F(EditTest, DoubleClickSelectsTheWordUnderThePointer) {
    EditSetText(e, "C:\\Program Files\\App");
    int32_t x = e->absLeft + edit::kPadding + TextWidthOf("C:\\Prog");
    HeadlessPointer(System(), DisplayEventKind::LeftDown, x, 20);
    HeadlessPointer(System(), DisplayEventKind::LeftUp, x, 20);
    HeadlessPointer(System(), DisplayEventKind::LeftDouble, x, 20);
    HeadlessPointer(System(), DisplayEventKind::LeftUp, x, 20);
    EXPECT_EQ(std::string(e->text + e->anchor, e->caret - e->anchor), "Program");
}

TEST_F(EditTest, CaretTogglesEveryElevenTicks) {
    Caret* c = e->caretWin;
    Type("a");                              // a change shows the caret at once
    EXPECT_TRUE(c->state & ws::Visible);
    HeadlessTicks(edit::kBlinkTicks - 1);
    EXPECT_TRUE(c->state & ws::Visible);
    HeadlessTicks(1);
    EXPECT_FALSE(c->state & ws::Visible);
    HeadlessTicks(edit::kBlinkTicks);
    EXPECT_TRUE(c->state & ws::Visible);
    HeadlessTicks(5);
    Type("b");
    EXPECT_TRUE(c->state & ws::Visible);
    HeadlessTicks(edit::kBlinkTicks - 1);   // the count started again with the change
    EXPECT_TRUE(c->state & ws::Visible);
    Key(vk::Tab);                           // nothing else takes the focus: it stays
    SetFocus(frame, frame);
    EXPECT_FALSE(c->state & ws::Visible);
}

TEST_F(EditTest, MultiLineFieldsBreakLinesAndMoveBetweenThem) {
    EditRecord r{};
    r.left = 10, r.top = 50, r.width = 200, r.height = 120;
    r.flags = edit::MultiLine;
    auto* m = static_cast<Edit*>(ObjCreate(frame, &kEditClass, uintptr_t(&r)));
    SetFocus(frame, m);
    Type("first");
    Key(vk::Return);
    Type("second line");
    EXPECT_STREQ(EditText(m), "first\nsecond line");
    int32_t lowerY = m->caretWin->top;
    Key(vk::Up);                     // the same x one line up: beyond "first", so its end
    EXPECT_EQ(m->caret, 5u);
    EXPECT_LT(m->caretWin->top, lowerY);
    Key(vk::Home);
    Key(vk::Down, kKeyShift);        // selects down to the same x of the next line
    EXPECT_EQ(m->anchor, 0u);
    EXPECT_EQ(m->caret, 6u);
    Key(vk::End, kKeyCtrl);
    EXPECT_EQ(m->caret, m->length);
    DisplaySetClipboard("a\r\nb\rc");
    Key('V', kKeyCtrl);              // line breaks of any kind arrive as one
    EXPECT_STREQ(EditText(m), "first\nsecond linea\nb\nc");
    // A one-line field leaves Enter and Up to the frame.
    SetFocus(frame, e);
    Key(vk::Return);
    EXPECT_STREQ(EditText(e), "");
}

TEST_F(EditTest, RightClickOffersTheEditMenu) {
    Type("abc");
    Key('A', kKeyCtrl);
    HeadlessPointer(System(), DisplayEventKind::RightDown, 50, 20);
    HeadlessPointer(System(), DisplayEventKind::RightUp, 50, 20);
    auto* m = static_cast<PopupMenu*>(gGui.editMenu);
    ASSERT_NE(m->open, nullptr);
    EXPECT_EQ(frame->pointerFilter, m->open);
    MenuChoose(m, 2);                       // "Cut"
    EXPECT_EQ(m->open, nullptr);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(DisplayGetClipboard(), "abc");
}

TEST_F(ControlTest, LabelClampsItsValueAndFitsItsText) {
    Label* l = MakeLabel(frame, 0, 0, 10, 10, "Compression");
    LabelFit(l);
    EXPECT_EQ(l->width, TextWidthOf("Compression") + 2 * label::kPadding);
    EXPECT_EQ(l->height, gGui.textHeight + 2);
    struct Case {
        int32_t in;
        uint32_t out;
    } cases[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {250, 100}};
    for (const Case& c : cases) {
        LabelSetValue(l, c.in);
        EXPECT_EQ(l->value, c.out);
    }
}

TEST_F(ControlTest, ComboBoxClampsItsIndexAndSendsChangesOnly) {
    ComboBox* c = MakeCombo(frame, 10, 10, 160, 26, 10004, counter);
    for (const char* e : {"Floppy 1.44 MB", "CD-ROM", "Custom"}) ComboAdd(c, e);
    struct Case {
        int32_t select;
        int32_t current;
        uint32_t commands;
    } cases[] = {{1, 1, 1}, {1, 1, 1}, {99, 2, 2}, {2, 2, 2}, {-5, 0, 3}, {0, 0, 3}};
    for (const Case& k : cases) {
        ComboSelect(c, k.select);
        EXPECT_EQ(ComboCurrent(c), k.current) << k.select;
        EXPECT_EQ(counter->count, k.commands) << k.select;
    }
    // The pop-up list: a click opens it, choosing an entry selects it and closes the list.
    Click(50, 20);
    ASSERT_NE(c->list->open, nullptr);
    EXPECT_TRUE(DisplayWindowShown(c->list->open->system));
    MenuChoose(c->list, 2);
    EXPECT_EQ(c->list->open, nullptr);
    EXPECT_EQ(ComboCurrent(c), 2);
    EXPECT_EQ(counter->count, 4u);
    SetFocus(frame, c);
    Key(vk::Up);
    EXPECT_EQ(ComboCurrent(c), 1);
    // The focus shows as the accent edge, and leaves with the focus.
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 10 + 1, 10 + 13), Colour(colour::Accent));
    SetFocus(frame, MakeProbe(frame, 200, 10, 20, 20));
    DisplayPump();
    EXPECT_NE(HeadlessPixel(System(), 10 + 1, 10 + 13), Colour(colour::Accent));
}

// A list owner with a number of rows; it remembers which cells it was asked for.
struct RowOwner : Object {
    int32_t rows;
    uint32_t selections;
};
std::set<std::pair<uintptr_t, uintptr_t>> gAsked;
uint8_t RowOwnerHandler(Object* self) {
    auto* o = static_cast<RowOwner*>(self);
    Message& m = Msg(self);
    static std::string cell;
    switch (m.number) {
    case list::AskCount: return Reply(self, uint32_t(o->rows));
    case list::AskCell:
        gAsked.insert({Arg1(m), Arg2(m)});
        cell = "r" + std::to_string(Arg1(m)) + "c" + std::to_string(Arg2(m));
        return Reply(self, uintptr_t(cell.c_str()));
    case 10005: ++o->selections; return kHandled;
    default: return kNotHandled;
    }
}
const ClassDesc kRowOwnerClass{sizeof(RowOwner), 0, &kRootClass, RowOwnerHandler, kInitBaseZero};

TEST_F(ControlTest, ListViewAsksItsOwnerForRowsAndCells) {
    auto* owner = static_cast<RowOwner*>(AppCreate(&kRowOwnerClass));
    owner->rows = 40;
    ListView* l = MakeList(frame, &kListViewClass, 10, 10, 300, 200, owner, 10005);
    ListAddColumn(l, "File", 150);
    ListAddColumn(l, "Size", 100);
    gAsked.clear();
    ListRefresh(l);
    DisplayPump();
    EXPECT_EQ(l->rows, 40);
    EXPECT_EQ(ListCurrent(l), 0);
    EXPECT_TRUE(gAsked.count({0, 0}) && gAsked.count({0, 1}) && gAsked.count({3, 1}));
    EXPECT_FALSE(gAsked.count({39, 0}));   // rows out of sight are not asked for
    EXPECT_TRUE(l->vbar->state & ws::Visible);
    uint32_t before = owner->selections;
    // A click on the third row selects it.
    int32_t y = 10 + 1 + l->headerHeight + 2 * l->rowHeight + 3;
    Click(40, y);
    EXPECT_EQ(ListCurrent(l), 2);
    EXPECT_EQ(owner->selections, before + 1);
    gAsked.clear();
    Key(vk::End);
    EXPECT_EQ(ListCurrent(l), 39);
    EXPECT_GT(l->posY, 0);                 // scrolled into view, and painted there
    EXPECT_TRUE(gAsked.count({39, 0}));
    // Fewer rows keep the current one inside them.
    owner->rows = 5;
    ListRefresh(l);
    EXPECT_EQ(ListCurrent(l), 4);
    EXPECT_EQ(l->posY, 0);
    owner->rows = 0;
    ListRefresh(l);
    EXPECT_EQ(ListCurrent(l), -1);
}

TEST_F(ControlTest, ListColumnEdgesDragWithinTheirLimits) {
    auto* owner = static_cast<RowOwner*>(AppCreate(&kRowOwnerClass));
    ListView* l = MakeList(frame, &kListViewClass, 10, 10, 300, 200, owner);
    ListAddColumn(l, "File", 150);
    ListAddColumn(l, "Size", 100);
    auto* size = reinterpret_cast<ColumnHeader*>(ObjSend1(l, list::ColumnAt, 1));
    int32_t edge = l->absLeft + 1 + 150, y = l->absTop + 8;
    struct Case {
        int32_t dragTo;
        int32_t width;
    } cases[] = {{edge + 40, 190}, {edge - 200, kMinColumn}, {edge + 2000, kMaxColumn}};
    for (const Case& c : cases) {
        Move(edge, y);
        Press(edge, y);
        Move(c.dragTo, y);
        Release(c.dragTo, y);
        EXPECT_EQ(l->columns[0]->width, c.width) << c.dragTo;
        EXPECT_EQ(size->left, 1 + c.width);   // the next column moves along
        edge = l->absLeft + 1 + l->columns[0]->width;
    }
}

TEST_F(ControlTest, TabControlShowsThePageOfTheSelectedTabOnly) {
    TabControlRecord r{};
    r.width = 300, r.height = 200;
    auto* t = static_cast<TabControl*>(ObjCreate(frame, &kTabControlClass, uintptr_t(&r)));
    Label* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = MakeLabel(t, 0, 0, 10, 10, "page");
        TabAdd(t, i == 0 ? "General" : i == 1 ? "Files" : "Options", pages[i]);
    }
    EXPECT_EQ(TabCurrent(t), 0);
    EXPECT_TRUE(IsShown(pages[0]));
    EXPECT_FALSE(IsShown(pages[1]));
    EXPECT_EQ(pages[0]->width, 298);   // the page fills the page area
    auto* files = reinterpret_cast<TabButton*>(ObjSend1(t, tabs::TabAt, 1));
    Click(files->absLeft + 5, files->absTop + 5);
    EXPECT_EQ(TabCurrent(t), 1);
    EXPECT_FALSE(IsShown(pages[0]));
    EXPECT_TRUE(IsShown(pages[1]));
    EnableWindow(reinterpret_cast<Window*>(ObjSend1(t, tabs::TabAt, 2)), false);
    TabSelect(t, 2);                   // a disabled tab is not selected
    EXPECT_EQ(TabCurrent(t), 1);
    SetRect(t, 0, 0, 400, 250);
    EXPECT_EQ(pages[1]->width, 398);
}

TEST_F(ControlTest, SplitterDragStaysInsideItsParent) {
    SplitterRecord r{};
    r.left = 100, r.width = 6, r.height = 240;
    r.vertical = 1;
    r.minimum = 40;
    auto* s = static_cast<Splitter*>(ObjCreate(frame, &kSplitterClass, uintptr_t(&r)));
    Probe* right = MakeProbe(frame, 0, 0, 10, 240, false);
    Layout(right, win::RightOf, uintptr_t(s));   // the pane follows the bar
    Move(102, 50);
    Press(102, 50);
    Move(152, 50);
    EXPECT_EQ(s->left, 150);
    EXPECT_EQ(right->left, 156);
    Move(1000, 50);
    EXPECT_EQ(s->left, 320 - 6 - 40);
    Release(1000, 50);
    Move(0, 50);
    EXPECT_EQ(s->left, 274);           // released: the bar stays
}

TEST_F(ControlTest, RepeatButtonRepeatsOnHoverTicksWhileHeld) {
    MakeButton(frame, &kRepeatButtonClass, 20, 20, 30, 30, "+", 10007, counter);
    Move(30, 30);
    Press(30, 30);
    EXPECT_EQ(counter->count, 1u);   // the press acts at once
    HeadlessTicks(9);
    EXPECT_EQ(counter->count, 1u);   // then a pause
    HeadlessTicks(5);
    EXPECT_GT(counter->count, 2u);
    uint32_t held = counter->count;
    Release(30, 30);
    HeadlessTicks(10);
    EXPECT_EQ(counter->count, held);
}

// Row objects of an ArrayListView tell their own cell texts.
struct Row : Object {
    const char* name;
};
uint8_t RowHandler(Object* self) {
    if (Msg(self).number != list::RowText) return kNotHandled;
    return Reply(self, !Arg1<bool>(self) ? uintptr_t(static_cast<Row*>(self)->name) : uintptr_t("-"));
}
const ClassDesc kRowClass{sizeof(Row), 0, &kRootClass, RowHandler, kInitBaseZero};

TEST_F(ControlTest, ArrayListViewTakesItsRowsFromARecordArray) {
    RecordArray* rows = RecordArrayCreate(AppObject(), sizeof(Object*));
    const char* names[] = {"alpha", "beta", "gamma"};
    for (const char* n : names) {
        auto* r = static_cast<Row*>(AppCreate(&kRowClass));
        r->name = n;
        Object* ref = r;
        RecordAdd(rows, &ref);
    }
    ListView* l = MakeList(frame, &kArrayListViewClass, 0, 0, 200, 150, nullptr);
    ListAddColumn(l, "Name", 120);
    ObjSend1(l, list::SetArray, uintptr_t(rows));
    EXPECT_EQ(l->rows, 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(ObjSend2(l, list::AskCell, 1, 0)), "beta");
    EXPECT_EQ(ObjSend2(l, list::AskCell, 7, 0), 0u);   // past the rows: nothing
}

TEST_F(ControlTest, FontRemakesItsFaceOnChanges) {
    Font* f = FontNew(AppObject(), "MS Sans Serif", 16, 0);
    EXPECT_EQ(FontHeight(SystemFont(f)), 16);
    FontSetHeight(f, 24);
    EXPECT_EQ(FontHeight(SystemFont(f)), 24);
    int32_t plain = TextWidth(SystemFont(f), "Setup", 5);
    FontSetFace(f, "DejaVu Sans Mono");
    EXPECT_NE(TextWidth(SystemFont(f), "Setup", 5), plain);
    EXPECT_STREQ(f->face, "DejaVu Sans Mono");
}

TEST_F(ControlTest, ScrollBoxScrollsItsContentWithBarsAndWheel) {
    WindowRecord r{10, 10, 200, 150};
    auto* box = static_cast<ScrollBox*>(ObjCreate(frame, &kScrollBoxClass, uintptr_t(&r)));
    Probe* content = MakeProbe(box, 0, 0, 600, 800, false);
    ObjSend1(box, box::SetContent, uintptr_t(content));
    EXPECT_TRUE(box->vbar->state & ws::Visible);
    EXPECT_TRUE(box->hbar->state & ws::Visible);
    HeadlessWheel(System(), 50, 50, false);         // towards the user: further down
    EXPECT_EQ(content->top, -3 * box->lineY);
    HeadlessWheel(System(), 50, 50, true);
    EXPECT_EQ(content->top, 0);
    ObjSend2(box, box::ScrollTo, 10000, 10000);      // limited to the last page
    EXPECT_EQ(content->top, -(800 - box->vbar->page));
    ObjSend1(box, box::BindContent, box::FollowWidth);
    EXPECT_LT(content->width, 200);
    EXPECT_FALSE(box->hbar->state & ws::Visible);
    EXPECT_EQ(content->left, 0);
}

// An owner of an entry list: every row a red 32 x 32 picture and a text.
struct EntryOwner : Object {
    Bitmap* icon;
    ListEntry entry;
};
uint8_t EntryOwnerHandler(Object* self) {
    auto* o = static_cast<EntryOwner*>(self);
    switch (Msg(self).number) {
    case list::AskCount: return Reply(self, 3);
    case list::AskCell:
        o->entry = {"Page", o->icon, 0};
        return Reply(self, uintptr_t(&o->entry));
    default: return kNotHandled;
    }
}
const ClassDesc kEntryOwnerClass{sizeof(EntryOwner), 0, &kRootClass, EntryOwnerHandler, kInitBaseZero};

// side: a multiple of 4, so the rows need no padding.
Bitmap* RedSquare(uint8_t side = 32) {
    std::vector<uint8_t> b(54 + side * side * 3, 0);
    const uint8_t head[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, side, 0, 0, 0, side, 0, 0, 0, 1, 0, 24, 0};
    std::copy(head, head + sizeof head, b.begin());
    for (size_t i = 54; i < b.size(); i += 3) b[i + 2] = 0xFF;
    return BitmapFromBmp(b.data(), b.size());
}

TEST_F(ControlTest, EntryListsShowPicturesAndTexts) {
    auto* owner = static_cast<EntryOwner*>(AppCreate(&kEntryOwnerClass));
    owner->icon = RedSquare();
    ListRecord r{};
    r.left = 10, r.top = 10, r.width = 200, r.height = 200;
    r.owner = owner;
    r.flags = list::Entries;
    auto* l = static_cast<ListView*>(ObjCreate(frame, &kListViewClass, uintptr_t(&r)));
    ListAddColumn(l, "", 180);
    ListRefresh(l);
    DisplayPump();
    EXPECT_EQ(l->rowHeight, 40);
    int32_t rowTop = 10 + 1 + l->headerHeight + l->rowHeight;   // the second row, not the current one
    EXPECT_EQ(HeadlessPixel(System(), 10 + 1 + list::kEntryIndent + 5, rowTop + 10), 0xFF0000u);
    BitmapDestroy(owner->icon);
}

TEST_F(ControlTest, ButtonsShowPicturesAloneOrBesideTheirCaption) {
    Button* alone = MakeButton(frame, &kButtonClass, 10, 10, 60, 40, "", 10001, counter);
    ButtonSetPicture(alone, RedSquare(16));
    Button* both = MakeButton(frame, &kButtonClass, 10, 60, 120, 40, "Build", 10002, counter);
    ButtonSetPicture(both, RedSquare(16));
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 10 + 30, 10 + 20), 0xFF0000u);   // in the middle
    int32_t left = 10 + (120 - 16 - 6 - TextWidthOf("Build")) / 2;     // picture and caption centred together
    EXPECT_EQ(HeadlessPixel(System(), left + 2, 60 + 20), 0xFF0000u);
    EXPECT_NE(HeadlessPixel(System(), left + 16 + 2, 60 + 20), 0xFF0000u);
    ButtonSetPicture(both, nullptr);   // the old picture goes; the caption is centred again
    DisplayPump();
    EXPECT_NE(HeadlessPixel(System(), left + 2, 60 + 20), 0xFF0000u);
    Click(20, 20);
    EXPECT_EQ(counter->last, 10001u);
}

// Enter presses the default button and Escape the cancel button, unless the focused control
// takes the key itself (a focused button acts on its own Enter).
TEST_F(ControlTest, EnterAndEscapePressTheDialogsButtons) {
    MakeEdit(frame, 10, 10, 100, 24, "name");
    Button* ok = MakeButton(frame, &kButtonClass, 10, 50, 60, 28, "OK", 10347, counter, btn::Default);
    Button* cancel = MakeButton(frame, &kButtonClass, 80, 50, 60, 28, "Cancel", 10346, counter, btn::Cancel);
    Button* other = MakeButton(frame, &kButtonClass, 150, 50, 60, 28, "Help", 10339, counter);
    SetFocus(frame, OldestChild(frame));
    Key(vk::Return);
    EXPECT_EQ(counter->last, 10347u);
    Key(vk::Escape);
    EXPECT_EQ(counter->last, 10346u);
    SetFocus(frame, other);
    Key(vk::Return);
    EXPECT_EQ(counter->last, 10339u);
    EnableWindow(ok, false);   // a disabled default button is not pressed
    SetFocus(frame, OldestChild(frame));
    counter->count = 0;
    Key(vk::Return);
    EXPECT_EQ(counter->count, 0u);
    (void)cancel;
}

TEST_F(ControlTest, CaptionsThatDoNotFitEndWithAnEllipsis) {
    const char* text = "Projektverzeichnis";
    int32_t full = TextWidthOf(text);
    struct Case {
        int32_t width;
        bool cut;
    } cases[] = {{full, false}, {full + 10, false}, {full - 1, true}, {full / 2, true}, {1, true}};
    for (const Case& c : cases) {
        std::string shown = FitCaption(nullptr, text, c.width);
        EXPECT_EQ(shown != text, c.cut) << c.width;
        if (!c.cut) continue;
        EXPECT_EQ(shown.back(), '\x85');
        EXPECT_EQ(std::string(text).compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0);
        if (shown.size() > 1) {
            EXPECT_LE(TextWidthOf(shown.c_str()), c.width);
        }
    }
    // The ellipsis follows the last letter, not a space before the word that is cut.
    int32_t toSpace = TextWidthOf("Zu starten ") + TextWidthOf("\x85");
    EXPECT_EQ(FitCaption(nullptr, "Zu starten Programme", toSpace), "Zu starten\x85");
}

TEST_F(ControlTest, ListsWithoutHeaderStartTheirRowsAtTheTop) {
    auto* owner = static_cast<EntryOwner*>(AppCreate(&kEntryOwnerClass));
    owner->icon = nullptr;
    ListRecord r{};
    r.left = 10, r.top = 10, r.width = 200, r.height = 200;
    r.owner = owner;
    r.flags = list::Entries | list::NoHeader;
    auto* l = static_cast<ListView*>(ObjCreate(frame, &kListViewClass, uintptr_t(&r)));
    ListAddColumn(l, "", 180);
    ListRefresh(l);
    EXPECT_EQ(l->headerHeight, 0);
    Click(40, 10 + 1 + l->rowHeight + 2);   // the second row lies right below the first
    EXPECT_EQ(ListCurrent(l), 1);
}

// At twice the resolution the default font and the metrics that follow it double.
TEST_F(ControlTest, TheToolkitScalesWithTheDisplay) {
    int32_t normal = gGui.textHeight;
    AppStop();
    DisplayClose();
    setenv("PARCELWRIGHT_SCALE", "2", 1);
    HeadlessForce();
    GuiInstall();
    ASSERT_TRUE(AppStartWith("Test", "test"));
    unsetenv("PARCELWRIGHT_SCALE");
    EXPECT_NEAR(gGui.textHeight, 2 * normal, 2);
    EXPECT_EQ(Scaled(28), 56);
    frame = MakeFrame();
    Label* l = MakeLabel(frame, 0, 0, 10, 10, "Build");
    LabelFit(l);
    EXPECT_EQ(l->height, gGui.textHeight + 2);
    // A check box's box and a choice box's arrow grow with it (the caption follows the box).
    Button* check = MakeButton(frame, &kCheckBoxClass, 0, 20, 200, 40, "Solid", 0);
    EXPECT_EQ(check->mark->width, 32);
    ComboBox* c = MakeCombo(frame, 0, 70, 200, 40, 0);
    ComboAdd(c, "Best");
    EXPECT_EQ(int32_t(ObjSend0(c, combo::TextWidth)), TextWidthOf("Best") + 8 + 48);
}

TEST_F(ControlTest, FramesReportTheirWindowStateAndTakeAnIcon) {
    Frame* f = MakeFrame(200, 100);
    EXPECT_FALSE(FrameMaximised(f));
    HeadlessSetWindowState(f->system, true, false);
    EXPECT_TRUE(FrameMaximised(f));
    EXPECT_FALSE(FrameMinimised(f));
    Bitmap* icon = RedSquare();
    FrameSetIcon(f, icon);
    BitmapDestroy(icon);   // the display keeps its own copy
    EXPECT_TRUE(HeadlessHasIcon(f->system));
}

class MenuBarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        top = static_cast<PopupMenu*>(AppCreate(&kPopupMenuClass));
        file = static_cast<PopupMenu*>(AppCreate(&kPopupMenuClass));
        recent = static_cast<PopupMenu*>(AppCreate(&kPopupMenuClass));
        help = static_cast<PopupMenu*>(AppCreate(&kPopupMenuClass));
        MenuAdd(top, 0, 0, "&File");
        MenuAdd(top, 1, 0, "&Help");
        MenuAdd(top, 2, 10014, "&Run");   // runs at once, it has no submenu
        MenuSetSubmenu(top, 0, file);
        MenuSetSubmenu(top, 1, help);
        MenuAdd(file, 0, 0, "Open");
        MenuAdd(file, -1, 0, nullptr);
        MenuAdd(file, 1, 10000, "Exit");
        MenuSetSubmenu(file, 0, recent);
        MenuAdd(recent, 0, 10500, "Demo");
        MenuAdd(recent, 1, 10501, "Other");
        MenuAdd(help, 0, 10501, "Help on this page");
        MenuAdd(help, 1, 10018, "About");
        MenuSetAccelerator(top, 10501, vk::F1);
        MenuSetTarget(top, counter);
        MenuWindowRecord r{};
        r.width = 320, r.height = 28;
        r.menu = top;
        bar = static_cast<MenuWindow*>(ObjCreate(frame, &kMenuWindowVariantClass, uintptr_t(&r)));
    }
    int32_t EntryX(int i) { return 4 + 10 + (i ? TextWidthOf("File") + 20 : 0); }
    PopupMenu *top, *file, *recent, *help;
    MenuWindow* bar;
};

TEST_F(MenuBarTest, EntriesOpenTheirMenusAndThePointerMovesBetweenThem) {
    Move(EntryX(0), 10);
    Press(EntryX(0), 10);
    ASSERT_NE(file->open, nullptr);
    EXPECT_EQ(frame->pointerFilter, file->open);
    Release(EntryX(0), 10);
    EXPECT_NE(file->open, nullptr);          // the release does not choose anything
    Move(EntryX(1), 10);                     // on to the next entry: its menu replaces the first
    EXPECT_EQ(file->open, nullptr);
    ASSERT_NE(help->open, nullptr);
    Key(vk::Down);
    Key(vk::Down);
    Key(vk::Return);
    EXPECT_EQ(counter->last, 10018u);        // "About", sent to the bar's target
    EXPECT_EQ(help->open, nullptr);
    EXPECT_EQ(bar->openEntry, -1);
    EXPECT_EQ(frame->pointerFilter, nullptr);
}

TEST_F(MenuBarTest, SubmenusChainAndAcceleratorsRunWithoutOpening) {
    ObjSend1(bar, menubar::OpenEntry, 0);
    Key(vk::Down);                           // "Open"
    Key(vk::Right);
    ASSERT_NE(recent->open, nullptr);
    EXPECT_EQ(frame->pointerFilter, recent->open);
    Key(vk::Left);                           // back to the menu it came from
    EXPECT_EQ(recent->open, nullptr);
    EXPECT_EQ(frame->pointerFilter, file->open);
    Key(vk::Right);
    Key(vk::Down);
    Key(vk::Return);
    EXPECT_EQ(counter->last, 10500u);
    EXPECT_EQ(file->open, nullptr);          // the whole chain closed
    EXPECT_EQ(bar->openEntry, -1);
    uint32_t before = counter->count;
    Key(vk::F1);                             // an accelerator works with every menu closed
    EXPECT_EQ(counter->count, before + 1);
    EXPECT_EQ(counter->last, 10501u);
    Key(vk::F1 + 1);
    EXPECT_EQ(counter->count, before + 1);
}

TEST_F(MenuBarTest, KeyboardOpensTheEntriesAndMovesBetweenThem) {
    Key(vk::F1 + 9);                         // F10: the first entry opens
    ASSERT_NE(file->open, nullptr);
    Key(vk::Right);
    EXPECT_EQ(file->open, nullptr);
    ASSERT_NE(help->open, nullptr);
    Key(vk::Right);                          // "Run" has no submenu: only highlighted, keys stay here
    EXPECT_EQ(help->open, nullptr);
    EXPECT_EQ(bar->hot, 2);
    EXPECT_EQ(frame->pointerFilter, bar);
    Key(vk::Right);                          // wraps around
    ASSERT_NE(file->open, nullptr);
    Key(vk::Down);
    Key(vk::Right);                          // "Open" has a submenu: Right opens it, not the next entry
    ASSERT_NE(recent->open, nullptr);
    Key(vk::Escape);                         // the whole chain closes, the keys go back
    EXPECT_EQ(file->open, nullptr);
    EXPECT_EQ(bar->openEntry, -1);
    EXPECT_EQ(bar->keyMode, 0u);
    EXPECT_EQ(frame->pointerFilter, nullptr);

    Key(vk::F1 + 9);
    Key(vk::Left);                           // from the first entry back to the last
    Key(vk::Return);
    EXPECT_EQ(counter->last, 10014u);
    EXPECT_EQ(bar->hot, -1);
    EXPECT_EQ(frame->pointerFilter, nullptr);

    Key(vk::F1 + 9);
    Key(vk::Left);
    Click(150, 150);                         // a press elsewhere ends the keyboard mode
    EXPECT_EQ(bar->keyMode, 0u);
    EXPECT_EQ(frame->pointerFilter, nullptr);
}

TEST_F(MenuBarTest, MenuEntriesShowTheirPictureBeforeTheText) {
    MenuSetPicture(file, 10000, RedSquare(16));
    MenuSetPicture(file, 99999, RedSquare(16));   // no such entry: the picture is let go
    Move(EntryX(0), 10);
    Press(EntryX(0), 10);
    ASSERT_NE(file->open, nullptr);
    DisplayWindow* popup = file->open->system;
    int32_t exitTop = 4 + (gGui.textHeight + 8) + 9;   // below Open and the separator
    EXPECT_EQ(HeadlessPixel(popup, 4 + 12 + 8, exitTop + (gGui.textHeight + 8) / 2), 0xFF0000u);
}

TEST_F(MenuBarTest, AltAloneOrWithAMarkedLetterOpensAnEntry) {
    HeadlessKey(System(), vk::Menu, true, kKeyAlt);
    HeadlessKey(System(), vk::Menu, false);
    ASSERT_NE(file->open, nullptr);
    Key(vk::Escape);
    HeadlessKey(System(), vk::Menu, true, kKeyAlt);   // Alt in a combination opens nothing
    Key('X', kKeyAlt);
    HeadlessKey(System(), vk::Menu, false);
    EXPECT_EQ(bar->openEntry, -1);
    EXPECT_EQ(bar->keyMode, 0u);
    Key('H', kKeyAlt);
    EXPECT_NE(help->open, nullptr);
    Key(vk::Escape);
    uint32_t before = counter->count;
    Key('R', kKeyAlt);                       // an entry without a submenu runs
    EXPECT_EQ(counter->count, before + 1);
    EXPECT_EQ(counter->last, 10014u);
    EXPECT_EQ(frame->pointerFilter, nullptr);

    Frame* other = MakeFrame();              // keys of another frame are not the bar's
    ASSERT_EQ(DisplayActiveWindow(), other->system);
    HeadlessKey(other->system, vk::F1 + 9, true);
    HeadlessKey(other->system, vk::F1 + 9, false);
    EXPECT_EQ(file->open, nullptr);
}

}  // namespace
