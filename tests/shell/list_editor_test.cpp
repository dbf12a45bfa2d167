/*
 * Drives the list editor, its host and the item editor through buttons and keys on the headless
 * display, and judges them mainly by the text they store. A list travels as one text: the editor
 * splits it into rows, the item editor changes or adds a row, and a commit sends the joined text
 * to the editor's owner. That owner is either a small counting object, which keeps the text in
 * gStored, or a real ListHost, which writes it to a project. Message boxes and file pickers are
 * replaced by functions that answer from globals, so a test sets the answer before the click that
 * needs it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/msgbox.h"
#include "core/item_store.h"
#include "gui/button.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "project/items.h"
#include "project/project_schema.h"
#include "shell/help.h"
#include "shell/item_form.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/form_view.h"
#include "shell/ui/item_editor.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/list_host.h"
#include "shell_ui_fixture.h"

namespace {

// The text starts with the number of rows, and each row is then quoted as a whole. A row begins
// with its flag, 0 here and 1 when disabled, and its cells follow; texts have quotes of their own
// and numbers have none. The flag is not counted as a cell, so Cell(0, 0) is a.ttf and Cell(2, 3)
// is C:\f.
constexpr const char* kThreeRows =
    "3,\"0,\"a.ttf\",\"A\",0,\"\"\",\"0,\"b.ttf\",\"B\",1,\"\"\",\"0,\"c.ttf\",\"C\",2,\"C:\\f\"\"";

// An owner that counts what the editor asks of it and answers nothing else.
struct CountingOwner : Object {
    uint32_t adds, edits;
};
std::string gStored;   // the text committed last
// Takes the three messages the tests look at and leaves the others unhandled. The text is copied
// into gStored at once, so it need not outlive the message that brings it.
uint8_t CountingHandler(Object* self) {
    auto* o = static_cast<CountingOwner*>(self);
    switch (Msg(self).number) {
    case listed::AddRow:     ++o->adds; return kHandled;
    case listed::EditRow:    ++o->edits; return kHandled;
    case listed::StoreText:  gStored = reinterpret_cast<const char*>(Arg2(self)); return kHandled;
    default:                 return kNotHandled;
    }
}
const ClassDesc kCountingOwnerClass{sizeof(CountingOwner), 1, &kRootClass, CountingHandler, kInitBaseParam};

// Every message box gives this answer until a test changes it; SetUp returns it to Yes, so a No
// does not leak into the next test.
int gAnswer = answer::Yes;
int Answer(BoxKind, const char*, const char*) { return gAnswer; }

class ListEditorTest : public ShellUiTest {
protected:
    void SetUp() override {
        ShellUiTest::SetUp();
        SetMsgBoxPresenter(Answer);
        gAnswer = answer::Yes;
        owner = static_cast<CountingOwner*>(ObjCreate0(AppObject(), &kCountingOwnerClass));
        gStored.clear();
    }
    // Without an owner of its own the editor reports to the counting object. The focus goes to the
    // inner list because Key sends to the focused window, and these keys are meant for the list.
    ListEditor* Make(uint16_t list, const char* text, Object* by = nullptr) {
        ListEditor* e = MakeListEditor(frame, {10, 10, 600, 300}, list, text, by ? by : owner);
        SetFocus(frame, e->inner);
        return e;
    }
    // Works only for editors owned by the counting object. With a ListHost as owner the commit
    // goes elsewhere, and this would return the text of an earlier commit.
    std::string Stored(ListEditor* e) {
        EditorCommit(e);
        return gStored;
    }
    CountingOwner* owner = nullptr;
};

TEST_F(ListEditorTest, AnEmptyListIsStoredAsZero) {
    ListEditor* e = Make(lists::Fonts, "");
    EXPECT_EQ(Stored(e), "0");
    // Starts at 1 because button 0 is Add, the one action that makes sense without a row.
    for (unsigned b = 1; b < kListButtons; ++b) EXPECT_FALSE(IsEnabled(e->buttons[b])) << b;
    EXPECT_TRUE(IsEnabled(e->buttons[0]));
}

// Each key with the button it stands for, on a list where that button is off and on.
struct KeyCase {
    const char* name;
    uint32_t code, modifiers;
    ListButton button;
    int32_t offRow;         // a row of three where the button is off; -1: only an empty list
};

// Moving up is off in the first row and moving down in the last, row 2 of three. The other actions
// need just any row, so for them only an empty list turns the button off.
const KeyCase kKeys[] = {
    {"Delete", vk::Delete, 0, ListButton::Delete, -1},
    {"Ctrl+Up", vk::Up, key::Ctrl, ListButton::Up, 0},
    {"Ctrl+Down", vk::Down, key::Ctrl, ListButton::Down, 2},
    {"Ctrl+D", 'D', key::Ctrl, ListButton::Disable, -1},
    {"Enter", vk::Return, 0, ListButton::Edit, -1},
    {"Ctrl+R", 'R', key::Ctrl, ListButton::Duplicate, -1},
};

TEST_F(ListEditorTest, EveryKeyWorksOnlyWhileItsButtonIsEnabled) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        // Off: nothing changes, and the list does not take the arrows as moves either.
        ListEditor* e = Make(lists::Fonts, c.offRow < 0 ? "0" : kThreeRows);
        EditorSelect(e, c.offRow < 0 ? 0 : c.offRow);
        std::string before = Stored(e);
        int32_t row = EditorRows(e).current;
        EXPECT_FALSE(IsEnabled(e->buttons[unsigned(c.button)]));
        // The key is sent although the button is off. The stored text, the current row and the
        // count of edit requests must all stay, since a key could get past the button in any of
        // these ways.
        Key(c.code, c.modifiers);
        EXPECT_EQ(Stored(e), before);
        EXPECT_EQ(EditorRows(e).current, row);
        EXPECT_EQ(owner->edits, 0u);
        ObjDestroy(e);
        // On: the key acts as its button.
        e = Make(lists::Fonts, kThreeRows);
        EditorSelect(e, 1);
        EXPECT_TRUE(IsEnabled(e->buttons[unsigned(c.button)]));
        Key(c.code, c.modifiers);
        // Enter changes no text itself but asks the owner to edit the row, so one counted request
        // is accepted in place of a changed text. Delete gets its Yes from gAnswer.
        EXPECT_TRUE(Stored(e) != kThreeRows || owner->edits == 1) << Stored(e);
        // Back to 0 for the next key, whose first half expects that no edit was asked for.
        owner->edits = 0;
        ObjDestroy(e);
    }
    // Insert is checked apart from the table because Add has no state in which it is off.
    Make(lists::Fonts, "0");
    Key(vk::Insert);
    EXPECT_EQ(owner->adds, 1u);
}

TEST_F(ListEditorTest, MovesKeepTheRowSelectedAndStopAtTheEnds) {
    ListEditor* e = Make(lists::Fonts, kThreeRows);
    EXPECT_FALSE(IsEnabled(e->buttons[unsigned(ListButton::Up)]));
    // One step by the button and one by the key take a.ttf from row 0 through row 1 to row 2, with
    // the selection following it.
    ButtonClick(e->buttons[unsigned(ListButton::Down)]);
    Key(vk::Down, key::Ctrl);
    EXPECT_EQ(EditorRows(e).current, 2);
    EXPECT_FALSE(IsEnabled(e->buttons[unsigned(ListButton::Down)]));
    EXPECT_TRUE(IsEnabled(e->buttons[unsigned(ListButton::Up)]));
    EXPECT_EQ(EditorRows(e).Cell(2, 0), "a.ttf");
    // The current row is held by the editor's rows and by the visible list, and the two must agree
    // after a move.
    EXPECT_EQ(ListCurrent(e->inner), 2);
    // A plain arrow moves the selection only.
    Key(vk::Up);
    EXPECT_EQ(EditorRows(e).current, 1);
    // The rows now stand as b, c, a, so the plain arrow lands on c.ttf and has moved nothing.
    EXPECT_EQ(EditorRows(e).Cell(1, 0), "c.ttf");
}

TEST_F(ListEditorTest, DeleteAsksFirstAndNoKeepsTheRow) {
    ListEditor* e = Make(lists::Fonts, kThreeRows);
    gAnswer = answer::No;
    Key(vk::Delete);
    EXPECT_EQ(EditorRows(e).Count(), 3u);
    gAnswer = answer::Yes;
    ButtonClick(e->buttons[unsigned(ListButton::Delete)]);
    EXPECT_EQ(EditorRows(e).Count(), 2u);
    // The first row was current, so after its deletion the second one moves up to index 0.
    EXPECT_EQ(EditorRows(e).Cell(0, 0), "b.ttf");
}

TEST_F(ListEditorTest, ADisabledRowShowsPictureFiveAndIsStoredWithFlagOne) {
    ListEditor* e = Make(lists::Fonts, kThreeRows);
    EditorSelect(e, 1);
    Key('D', key::Ctrl);
    // The entry is asked for by row and column, in the way the list gets what it draws.
    auto* first = reinterpret_cast<const ListEntry*>(ObjSend2(e, list::AskCell, 1, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->icon, nullptr);
    // Only the first column of a disabled row has the picture; its other columns and the enabled
    // rows have none.
    EXPECT_EQ(reinterpret_cast<const ListEntry*>(ObjSend2(e, list::AskCell, 1, 1))->icon, nullptr);
    EXPECT_EQ(reinterpret_cast<const ListEntry*>(ObjSend2(e, list::AskCell, 0, 0))->icon, nullptr);
    EXPECT_EQ(Stored(e), "3,\"0,\"a.ttf\",\"A\",0,\"\"\",\"1,\"b.ttf\",\"B\",1,\"\"\",\"0,\"c.ttf\",\"C\",2,\"C:\\f\"\"");
    // The duplicate keeps the flag and becomes the current row.
    Key('R', key::Ctrl);
    // The copy goes in directly below its source, from row 1 to row 2.
    EXPECT_EQ(EditorRows(e).current, 2);
    EXPECT_TRUE(EditorRows(e).Disabled(2));
}

// The host: widths from the setting kept inside 10..600 and stored back; the text goes into
// the project item only while the pages are live; cells show their names.
TEST_F(ListEditorTest, HostKeepsWidthsTextsAndNames) {
    // The setting holds one width per column. 5 is below the lower limit and 900 above the upper
    // one, so they come out as 10 and 600, while the third is left as it was and must be used
    // unchanged.
    SetResourceElement(Resources(), 3007, 0, 5);
    SetResourceElement(Resources(), 3007, 1, 900);
    Object* project = StoreCreate(AppObject());
    ListHost* host = ListHostCreate(AppObject(), frame, project);
    ListEditor* e = Make(lists::Fonts, kThreeRows, host);
    auto width = [&](uint32_t c) { return reinterpret_cast<ColumnHeader*>(ObjSend1(e->inner, list::ColumnAt, c))->width; };
    EXPECT_EQ(width(0), 10);
    EXPECT_EQ(width(1), 600);
    EXPECT_EQ(width(2), int32_t(ResourceElement(Resources(), 3007, 2)));
    auto shown = [&](uint32_t row, uint32_t c) {
        return std::string(reinterpret_cast<const ListEntry*>(ObjSend2(e, list::AskCell, row, c))->text);
    };
    // The third cell holds a number and is shown as a word: 0 in the first row, 2 in the last.
    // Only the display changes, and the commit below still stores the numbers.
    EXPECT_EQ(shown(0, 2), "WINDOWS FONTS");
    EXPECT_EQ(shown(2, 2), "CUSTOM");
    EXPECT_EQ(shown(2, 3), "C:\\f");
    EditorCommit(e);
    EXPECT_EQ(ItemText(project, item::Fonts), nullptr);      // not live: nothing stored
    // From here on a commit also writes to the project. Before it, the item stays unset and reads
    // as null.
    ListHostSetLive(host, true);
    EditorCommit(e);
    EXPECT_STREQ(ItemText(project, item::Fonts), kThreeRows);
    // The limited widths replace the values of the setting, so 5 and 900 do not come back at the
    // next opening.
    EXPECT_EQ(ResourceElement(Resources(), 3007, 0), 10u);
    EXPECT_EQ(ResourceElement(Resources(), 3007, 1), 600u);
}

TEST_F(ListEditorTest, ListsOfPageFiveRememberTheirTabWithTheirWidths) {
    ListHost* host = ListHostCreate(AppObject(), frame, nullptr);
    // Starts from 0, so that the 1 found after the registry list's commit must have been written
    // by it. The list of INI entries then has to bring it back to 0.
    SetResourceNumber(Resources(), 2018, 0, false);
    ListEditor* e = Make(lists::Registry, "0", host);
    EditorCommit(e);
    EXPECT_EQ(ResourceNumber(Resources(), 2018), 1u);
    ObjDestroy(e);
    Make(lists::IniEntries, "0", host);
    EditorCommit(e = Make(lists::IniEntries, "0", host));
    EXPECT_EQ(ResourceNumber(Resources(), 2018), 0u);
}

// --- the item editor ---

std::vector<std::string> gChosen;
// Stands in for the file picker: it hands over gChosen, and an empty list acts as a cancelled
// dialog.
bool Pick(Frame*, const PickRequest&, std::vector<std::string>& chosen) {
    chosen = gChosen;
    return !gChosen.empty();
}

class ItemEditorTest : public ListEditorTest {
protected:
    void SetUp() override {
        ListEditorTest::SetUp();
        SetItemEditorServices({Pick});
        gChosen.clear();
    }
    void TearDown() override {
        // The picker is taken out before the base class cleans up, so no later test can reach it
        // by accident.
        SetItemEditorServices({});
        ListEditorTest::TearDown();
    }
    // Shows the editor and returns at once, without a message loop, so the test itself clicks and
    // types. The caller has to destroy the editor.
    ItemEditor* Open(ListEditor* e, bool newRow) {
        ItemEditor* d = ItemEditorCreate(frame, e, newRow);
        ShowModal(d, frame, 0);
        return d;
    }
    // The cast is not checked, so the field must be a text field; Choice asks the same for a
    // choice field.
    static void Type(ItemEditor* d, uint8_t field, const char* text) {
        EditSetText(static_cast<Edit*>(FormControl(d->form, field)), text);
    }
    static ComboBox* Choice(ItemEditor* d, uint8_t field) { return static_cast<ComboBox*>(FormControl(d->form, field)); }
};

TEST_F(ItemEditorTest, AddForShortcutsClearsTheMarkedTextsAndKeepsTheChoices) {
    ListEditor* e = Make(lists::Shortcuts, "0");
    ItemEditor* d = Open(e, true);
    for (uint8_t f : {25, 28, 29, 30, 31, 33}) Type(d, f, "x");
    ComboSelect(Choice(d, 27), 2);
    ComboSelect(Choice(d, 32), 3);
    ComboSelect(Choice(d, 34), 1);
    // Button 3 is Add, 0 is OK, 1 is Cancel and 2 is Help.
    ButtonClick(d->buttons[3]);
    // The cells follow the form's order: field 25, choice 2 of field 27, fields 28 to 31, choice 3
    // of field 32, field 33 and choice 1 of field 34. Field 31 holds a number, so its "x" is
    // stored as "0".
    EXPECT_EQ(Stored(e), "1,\"0,\"x\",2,\"x\",\"x\",\"x\",\"0\",3,\"x\",1\"");   // the icon index became a number
    for (uint8_t f : {25, 28, 29, 30, 31}) EXPECT_EQ(FormText(d->form, f), "") << int(f);
    // Field 33 is not marked to be cleared by Add, so the next row can reuse it.
    EXPECT_EQ(FormText(d->form, 33), "x");
    EXPECT_EQ(ComboCurrent(Choice(d, 27)), 2);
    EXPECT_EQ(ComboCurrent(Choice(d, 32)), 3);
    EXPECT_EQ(ComboCurrent(Choice(d, 34)), 1);
    EXPECT_TRUE(DisplayWindowShown(d->system));       // Add keeps the window open
    // A required field left empty gets the focus and nothing is added.
    ButtonClick(d->buttons[3]);
    // The Add before this one emptied the required field 25, so pressing it again must be refused
    // and the count stays at 1.
    EXPECT_EQ(EditorRows(e).Count(), 1u);
    EXPECT_EQ(FocusedWindow(d), FormControl(d->form, 25));
    ObjDestroy(d);
}

TEST_F(ItemEditorTest, SeveralFilesAddOneRowEachInTheOrderChosen) {
    ListEditor* e = Make(lists::Files, "1,\"0,\"first.txt\",0,0,\"\",0,0,0\"");
    ItemEditor* d = Open(e, true);
    ComboSelect(Choice(d, 5), 2);
    gChosen = {"C:\\src\\b.txt", "C:\\src\\a.txt", "C:\\src\\c.txt"};
    ObjSend1(d, itemeditor::PickSource, U(FormButton(d->form, 1, FieldPicker::File)));
    EXPECT_FALSE(DisplayWindowShown(d->system));      // the editor closed
    // A reference to the editor's own rows, so the later counts show the current state without
    // asking again; it is valid only as long as e is.
    const ListRows& rows = EditorRows(e);
    // The row that was there and one for each of the three files, added behind it in the order
    // they were chosen and not sorted.
    ASSERT_EQ(rows.Count(), 4u);
    EXPECT_EQ(rows.Cell(1, 0), "C:\\src\\b.txt");
    EXPECT_EQ(rows.Cell(2, 0), "C:\\src\\a.txt");
    EXPECT_EQ(rows.Cell(3, 0), "C:\\src\\c.txt");
    // Field 5 fills the third cell, index 2 here, and its choice 2 is copied into every added row.
    EXPECT_EQ(rows.Cell(3, 2), "2");                  // other fields as they stand
    ObjDestroy(d);
    // One file only fills the field.
    d = Open(e, true);
    gChosen = {"C:\\one.txt"};
    ObjSend1(d, itemeditor::PickSource, 0);
    EXPECT_EQ(FormText(d->form, 1), "C:\\one.txt");
    EXPECT_EQ(rows.Count(), 4u);
    ObjDestroy(d);
    // A cancelled picker leaves the field as it was.
    d = Open(e, false);
    gChosen.clear();
    ObjSend1(d, itemeditor::PickSource, 0);
    ObjSend1(d, 10541, 0);    // the folder picker of the same field
    // An existing row is open here, so the field has to keep the path it was loaded with,
    // whichever of its two pickers was cancelled.
    EXPECT_EQ(FormText(d->form, 1), rows.Cell(uint32_t(rows.current), 0));
    EXPECT_TRUE(DisplayWindowShown(d->system));
    ObjDestroy(d);
}

// Opening a row and pressing OK stores the same cells, for a row of every list.
TEST_F(ItemEditorTest, EditingWithoutChangesKeepsEveryListsRow) {
    // The values are picked to be awkward: commas inside quoted cells, disabled rows, empty texts
    // and choices other than the first. A cell that is lost or given its default on the way
    // changes the stored text.
    const struct {
        uint16_t list;
        const char* row;
    } rows[] = {
        {lists::Files, "1,\"1,\"lib,x.dll\",4,2,\"C:\\lib\",1,1,0\""},
        {lists::Pictures, "1,\"0,\"one.bmp\",\"30\"\""},
        {lists::IniEntries, "1,\"0,4,\"b.ini\",\"T\",\"L\",\"W\",\"C:\\ini\",1\""},
        {lists::Registry, "1,\"1,2,\"Software\\B\",\"\",1,\"7\",0\""},
        {lists::Shortcuts, "1,\"0,\"App\",4,\"app.exe\",\"-x\",\"i.ico\",\"2\",5,\"C:\\w\",3\""},
        {lists::Programs, "1,\"0,1,4,\"x.dll\",\"Run,1\",1,1,0,5,\"C:\\w\",1\""},
        {lists::Fonts, "1,\"0,\"b.ttf\",\"B Serif\",2,\"C:\\f\"\""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("list " + std::to_string(r.list));
        ListEditor* e = Make(r.list, r.row);
        ItemEditor* d = Open(e, false);
        // Adding makes no sense for a row that exists, so the button is not created and its slot
        // stays null; code that walks the buttons has to allow for that.
        EXPECT_EQ(d->buttons[3], nullptr);            // no Add for an edited row
        ButtonClick(d->buttons[0]);
        EXPECT_EQ(Stored(e), r.row);
        ObjDestroy(d);
        // Cancel and Escape change nothing.
        d = Open(e, false);
        Type(d, FormBegin(r.list)->kind == FieldKind::Text ? FormBegin(r.list)->number : FormBegin(r.list)[1].number, "changed");
        HeadlessKey(d->system, vk::Escape, true);
        EXPECT_FALSE(DisplayWindowShown(d->system));
        EXPECT_EQ(Stored(e), r.row);
        ObjDestroy(d);
        ObjDestroy(e);
    }
}

uint32_t gOwnerSaw;
// Counts the command but reports it as not handled, so the frame's other handlers still get it and
// listening does not change the outcome.
uint8_t OwnerSink(Object* self) {
    if (Msg(self).number == 10523) ++gOwnerSaw;
    return kNotHandled;
}

// Field 3's command enables field 4 in the editor and never reaches the window that owns it,
// where the same number serves page 0.
TEST_F(ItemEditorTest, DependencyCommandsStayInTheEditor) {
    AddHandler(frame, OwnerSink, 0);
    gOwnerSaw = 0;
    // The second number of the row, 4, selects CUSTOM PATH, the one choice for which field 4
    // applies. The rules must therefore run when a row is loaded and not only when the user picks
    // something.
    ListEditor* e = Make(lists::Files, "1,\"0,\"a\",4,0,\"C:\\x\",0,0,0\"");
    ItemEditor* d = Open(e, false);
    EXPECT_TRUE(IsEnabled(FormControl(d->form, 4)));  // the loaded row's custom root
    ComboSelect(Choice(d, 3), 0);
    // Choice 0 is INSTALL PATH, which needs no folder of its own, so the text field and its folder
    // button go off together.
    EXPECT_FALSE(IsEnabled(FormControl(d->form, 4)));
    EXPECT_FALSE(IsEnabled(FormButton(d->form, 4, FieldPicker::Folder)));
    EXPECT_EQ(gOwnerSaw, 0u);
    ObjDestroy(d);
    // Programs: the kind decides which options apply.
    e = Make(lists::Programs, "0");
    d = Open(e, true);
    ComboSelect(Choice(d, 35), 1);
    // With kind 1 only field 40 of the three check boxes still applies, and the working folder
    // choice in field 42 is off as well.
    EXPECT_FALSE(IsEnabled(FormControl(d->form, 39)));
    EXPECT_TRUE(IsEnabled(FormControl(d->form, 40)));
    EXPECT_FALSE(IsEnabled(FormControl(d->form, 41)));
    EXPECT_FALSE(IsEnabled(FormControl(d->form, 42)));
    // Shortcuts: the target's file button shows only for a custom folder.
    ObjDestroy(d);
    e = Make(lists::Shortcuts, "0");
    d = Open(e, true);
    EXPECT_FALSE(IsShown(FormButton(d->form, 28, FieldPicker::File)));
    // Choice 4 is CUSTOM PATH. The button is hidden and not merely disabled for the other choices,
    // hence IsShown and not IsEnabled.
    ComboSelect(Choice(d, 27), 4);
    EXPECT_TRUE(IsShown(FormButton(d->form, 28, FieldPicker::File)));
    ObjDestroy(d);
}

TEST_F(ItemEditorTest, PercentIsBroughtInsideItsRange) {
    ListEditor* e = Make(lists::Pictures, "0");
    ItemEditor* d = Open(e, true);
    Type(d, 10, "p.bmp");
    // 250 is cut to 100, text that is no number counts as 0, and 40 is kept. Field 10 is typed
    // only once because Add leaves it filled, while field 9 is emptied each time.
    for (const char* typed : {"250", "x", "40"}) {
        Type(d, 9, typed);
        ButtonClick(d->buttons[3]);
    }
    EXPECT_EQ(EditorRows(e).Cell(0, 1), "100");
    EXPECT_EQ(EditorRows(e).Cell(1, 1), "0");
    EXPECT_EQ(EditorRows(e).Cell(2, 1), "40");
    ObjDestroy(d);
}

}  // namespace

namespace {

TEST_F(ItemEditorTest, ClosingStoresThePlacementAndTheNextOpensThere) {
    ListEditor* e = Make(lists::Fonts, "0");
    ItemEditor* d = Open(e, true);
    FrameMove(d, 150, 90, 500, 420);
    // Closed with Cancel on purpose: the placement is saved however the editor is left.
    ButtonClick(d->buttons[1]);
    EXPECT_EQ(ResourceNumber(Resources(), itemeditor::SettingWidth), 500u);
    EXPECT_EQ(ResourceNumber(Resources(), itemeditor::SettingHeight), 420u);
    EXPECT_EQ(ResourceNumber(Resources(), itemeditor::SettingLeft), 150u);
    EXPECT_EQ(ResourceNumber(Resources(), itemeditor::SettingTop), 90u);
    EXPECT_EQ(ResourceNumber(Resources(), itemeditor::SettingMaximised), 0u);
    ObjDestroy(d);
    // Not shown, so the size must have been read from the settings while the editor was created.
    d = ItemEditorCreate(frame, e, false);
    EXPECT_EQ(d->width, 500);
    EXPECT_EQ(d->height, 420);
    ObjDestroy(d);
}

}  // namespace

namespace {

std::vector<std::string> gOpened;
bool RecordOpen(const char* target) {
    gOpened.push_back(target);
    return true;
}

// Run modal: on top of the owner stack while shown, Help opens the list's topic, Cancel ends
// the loop (a watchdog ends the test if it never does).
TEST_F(ItemEditorTest, RunsOnTopOfTheOwnerStackAndHelpOpensTheListsTopic) {
    // Static, because the idle callback is a plain function pointer and its lambda cannot capture
    // locals.
    static ListEditor* e;
    static Frame* top;
    e = Make(lists::Shortcuts, "0");
    SetShellOpener(RecordOpen);
    gOpened.clear();
    top = nullptr;
    HeadlessSetIdle([](void*) {
        auto* d = static_cast<ItemEditor*>(OwnerTop());
        // Acts once for each editor. top is set before the clicks, so an idle call made while they
        // run finds the same editor and returns.
        if (!d || d == top) return;
        top = d;
        ButtonClick(d->buttons[2]);
        ButtonClick(d->buttons[1]);
    }, nullptr);
    // Runs its own loop and comes back only after the idle callback has pressed Cancel, so
    // everything that happens to the open editor has to be set up before this call.
    ItemEditorRun(frame, e, true);
    HeadlessSetIdle(nullptr, nullptr);
    SetShellOpener(nullptr);
    ASSERT_NE(top, nullptr);
    // The editor must have left the owner stack by now; top is only compared here, as its object
    // may no longer exist.
    EXPECT_NE(OwnerTop(), top);
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], HelpTopicPath(7));
    EXPECT_EQ(EditorRows(e).Count(), 0u);
}

}  // namespace

namespace {

int gBoxes;
int CountBox(BoxKind, const char*, const char*) { return ++gBoxes, answer::Ok; }

// A double quote before a comma would end the quoted cell there and shift every later cell:
// such a text is refused with a message, and the field gets the focus.
TEST_F(ItemEditorTest, ATextThatWouldSplitItsCellIsRefused) {
    ListEditor* e = Make(lists::Programs, "0");
    ItemEditor* d = Open(e, true);
    Type(d, 37, "x.dll");
    // The quote after b is followed by a comma, which reads as the end of a cell when the row is
    // split again.
    Type(d, 38, "Run,\"C:\\a b\",1");
    // Replaces the presenter that SetUp installed, so that the refusal's message is counted.
    SetMsgBoxPresenter(CountBox);
    gBoxes = 0;
    ButtonClick(d->buttons[0]);
    EXPECT_EQ(gBoxes, 1);
    EXPECT_EQ(EditorRows(e).Count(), 0u);
    EXPECT_EQ(FocusedWindow(d), FormControl(d->form, 38));
    // Quotes elsewhere are kept and read back as typed.
    Type(d, 38, "Run,\"C:\\a b\" 1");
    ButtonClick(d->buttons[0]);
    ASSERT_EQ(EditorRows(e).Count(), 1u);
    ListRows back;
    back.Load(Stored(e).c_str(), 10);
    EXPECT_EQ(back.Cell(0, 3), "Run,\"C:\\a b\" 1");
    // The cell behind the text still has its own value, which shows that nothing was shifted when
    // the row was split again.
    EXPECT_EQ(back.Cell(0, 4), "0");
    ObjDestroy(d);
}

}  // namespace

namespace {

// Each list from its project item through the editor and the item editor back into the item:
// one text field changed, and the item's text changes in that cell only.
TEST_F(ItemEditorTest, EveryListsItemChangesOnlyInTheEditedCell) {
    const struct {
        uint16_t list;
        const char* stored;
        uint8_t field;
        const char* typed;
        const char* expected;
    } cases[] = {
        {lists::Files, "2,\"0,\"a.exe\",0,0,\"\",0,0,0\",\"1,\"lib.dll\",4,2,\"C:\\lib\",1,1,0\"", 4, "D:\\lib",
         "2,\"0,\"a.exe\",0,0,\"\",0,0,0\",\"1,\"lib.dll\",4,2,\"D:\\lib\",1,1,0\""},
        {lists::Pictures, "2,\"0,\"one.bmp\",\"30\"\",\"0,\"two.bmp\",\"60\"\"", 10, "three.bmp",
         "2,\"0,\"one.bmp\",\"30\"\",\"0,\"three.bmp\",\"60\"\""},
        {lists::IniEntries, "2,\"0,0,\"a.ini\",\"S\",\"K\",\"V\",\"\",0\",\"0,4,\"b.ini\",\"T\",\"L\",\"W\",\"C:\\ini\",1\"", 17,
         "X", "2,\"0,0,\"a.ini\",\"S\",\"K\",\"V\",\"\",0\",\"0,4,\"b.ini\",\"T\",\"L\",\"X\",\"C:\\ini\",1\""},
        {lists::Registry, "2,\"0,1,\"Software\\A\",\"V\",0,\"1.2\",0\",\"1,2,\"Software\\B\",\"\",1,\"7\",0\"", 23, "8",
         "2,\"0,1,\"Software\\A\",\"V\",0,\"1.2\",0\",\"1,2,\"Software\\B\",\"\",1,\"8\",0\""},
        {lists::Shortcuts,
         "2,\"0,\"App\",0,\"app.exe\",\"\",\"\",\"0\",1,\"\",3\",\"0,\"Doc\",0,\"doc.txt\",\"\",\"\",\"0\",0,\"\",0\"", 29, "-v",
         "2,\"0,\"App\",0,\"app.exe\",\"\",\"\",\"0\",1,\"\",3\",\"0,\"Doc\",0,\"doc.txt\",\"-v\",\"\",\"0\",0,\"\",0\""},
        {lists::Programs, "2,\"0,0,0,\"app.exe\",\"\",0,0,1,1,\"\",0\",\"0,1,4,\"x.dll\",\"Run,1\",1,1,0,0,\"\",1\"", 37, "y.dll",
         "2,\"0,0,0,\"app.exe\",\"\",0,0,1,1,\"\",0\",\"0,1,4,\"y.dll\",\"Run,1\",1,1,0,0,\"\",1\""},
        {lists::Fonts, "2,\"0,\"a.ttf\",\"A Sans\",0,\"\"\",\"0,\"b.ttf\",\"B Serif\",2,\"C:\\f\"\"", 46, "B Mono",
         "2,\"0,\"a.ttf\",\"A Sans\",0,\"\"\",\"0,\"b.ttf\",\"B Mono\",2,\"C:\\f\"\""},
    };
    Object* project = StoreCreate(AppObject());
    ListHost* host = ListHostCreate(AppObject(), frame, project);
    // Without this the host would drop the commit and the item would keep its first text.
    ListHostSetLive(host, true);
    for (const auto& c : cases) {
        const ListSpec* spec = FindListSpec(c.list);
        SCOPED_TRACE("list " + std::to_string(c.list));
        SetItemText(project, spec->item, c.stored);
        ListEditor* e = Make(c.list, ItemText(project, spec->item), host);
        // The second row is edited, so a change that lands in the first row by mistake shows up in
        // the comparison.
        EditorSelect(e, 1);
        ItemEditor* d = Open(e, false);
        Type(d, c.field, c.typed);
        ButtonClick(d->buttons[0]);
        ObjDestroy(d);
        EditorCommit(e);
        // Compares the whole item, so the other row, the flags and the untouched cells are checked
        // along with the edited one.
        EXPECT_STREQ(ItemText(project, spec->item), c.expected);
        ObjDestroy(e);
    }
}

}  // namespace
