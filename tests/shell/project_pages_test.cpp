// The project pages on the headless display: built from the field table, filled from the
// project, written back on focus loss and page switches, and laid out without overlaps.
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/areas.h"
#include "gui/button.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/list.h"
#include "gui/tabs.h"
#include "project/items.h"
#include "project/project_schema.h"
#include "shell/item_form.h"
#include "shell/list_table.h"
#include "shell/page_fields.h"
#include "shell/resource_store.h"
#include "shell/ui/dialog_base.h"
#include "shell/ui/form_view.h"
#include "shell/ui/item_editor.h"
#include "shell/ui/languages_chooser.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/project_page.h"
#include "ui_fixture.h"

namespace {

class Pages : public ShellUi {
protected:
    void ShowPage(int32_t page) { ListSelect(main->pages, page); }
    Edit* EditOf(uint8_t field) { return static_cast<Edit*>(PageControl(main, field)); }
    // Clicks into a field, types and leaves it with Tab, as a user does.
    void Type(uint8_t field, const char* text) {
        Window* control = PageControl(main, field);
        ASSERT_NE(control, nullptr) << int(field);
        EditSetText(EditOf(field), "");
        int32_t x = control->absLeft + 4, y = control->absTop + control->height / 2;
        HeadlessPointer(system, DisplayEventKind::PointerMove, x, y);
        HeadlessPointer(system, DisplayEventKind::LeftDown, x, y);
        HeadlessPointer(system, DisplayEventKind::LeftUp, x, y);
        ASSERT_EQ(FocusedWindow(main), control);
        HeadlessType(system, text);
        Key(system, vk::Tab);
        EXPECT_NE(FocusedWindow(main), control);
    }
    std::string Shown(uint8_t field) {
        const char* t = EditText(EditOf(field));
        return t ? t : "";
    }
    std::string Stored(uint16_t item) { return ItemTextOr(CurrentProject(), item); }
    uint32_t TabSetting(uint16_t setting) { return ResourceNumber(Resources(), setting); }
};

TEST_F(Pages, NumberFieldsAreBroughtIntoTheirBoundsWhenLeft) {
    OpenMain();
    ShowPage(3);   // a shown page writes its fields back when it is left: set items on another
    SetItemNumber(CurrentProject(), item::Media, media::Volumes);   // field 6 is for volumes only
    SetItemNumber(CurrentProject(), item::Background, 1);           // 39 to 48 for the background window
    struct Case {
        uint8_t page, field;
        const char* typed;
        const char* shown;
        uint16_t item;
    } cases[] = {
        {0, 6, "12", "40", item::DiskSize},
        {0, 6, "1440", "1440", item::DiskSize},
        {0, 7, "007", "7", item::FirstDiskReserve},
        {2, 39, "60", "40", item::BackgroundFontSize},
        {2, 41, "300", "255", item::BackgroundColour1 + colour::Green},
        {4, 64, "abc", "0", item::ProgressColour2 + colour::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
        ShowPage(c.page);
        if (PageTabControl(main)) TabSelect(PageTabControl(main), FindPageField(c.field)->tab);
        Type(c.field, c.typed);
        EXPECT_EQ(Shown(c.field), c.shown);
        EXPECT_EQ(Stored(c.item), c.shown);
    }
}

TEST_F(Pages, SwitchingPagesAndRestartingKeepWhatWasTyped) {
    OpenMain();
    ShowPage(1);
    Type(12, "Demo");
    // A field still holding the focus is written by the page switch.
    SetFocus(main, PageControl(main, 13));
    EditSetText(EditOf(13), "Demo setup");
    ShowPage(3);
    ShowPage(1);
    EXPECT_EQ(Shown(12), "Demo");
    EXPECT_EQ(Shown(13), "Demo setup");
    EXPECT_EQ(Stored(item::Caption), "Demo setup");
    Command(cmd::Exit);
    Restart();
    ShowPage(1);
    EXPECT_EQ(Shown(13), "Demo setup");
}

TEST_F(Pages, ChecksAndChoicesAreWrittenAndEnableTheirDependants) {
    OpenMain();
    ShowPage(0);
    auto* media = static_cast<ComboBox*>(PageControl(main, 5));
    FormView* form = PageForm(main, 5);
    ComboSelect(media, 0);
    Command(10523);
    EXPECT_FALSE(IsEnabled(PageControl(main, 6)));
    EXPECT_FALSE(IsEnabled(PageControl(main, 7)));
    ComboSelect(media, 2);
    Command(10523);
    EXPECT_TRUE(IsEnabled(PageControl(main, 6)));
    EXPECT_TRUE(IsEnabled(PageControl(main, 7)));
    CommitPage(main);
    EXPECT_EQ(ItemNumber(CurrentProject(), item::Media), 2u);
    (void)form;

    ShowPage(7);
    TabSelect(PageTabControl(main), 2);
    auto* uninstall = static_cast<Button*>(PageControl(main, 89));
    auto* byName = static_cast<Button*>(PageControl(main, 91));
    ButtonSetTicked(uninstall, true);
    ButtonSetTicked(byName, false);
    Command(10554);
    Command(10555);
    EXPECT_TRUE(IsEnabled(PageControl(main, 92)));
    ButtonSetTicked(byName, true);
    Command(10555);
    EXPECT_FALSE(IsEnabled(PageControl(main, 92)));
    ButtonSetTicked(uninstall, false);
    Command(10554);
    EXPECT_FALSE(IsEnabled(PageControl(main, 93)));
    EXPECT_FALSE(IsEnabled(PageControl(main, 92)));   // its group box is off
    CommitPage(main);
    EXPECT_EQ(ItemNumber(CurrentProject(), item::Uninstall), 0u);
    EXPECT_EQ(ItemNumber(CurrentProject(), item::UninstallByProgramName), 1u);
}

TEST_F(Pages, TheRememberedTabOpensAndBuildingDoesNotRewriteIt) {
    OpenMain();
    SetResourceNumber(Resources(), 2019, 2, false);
    ShowPage(2);
    EXPECT_EQ(TabCurrent(PageTabControl(main)), 2);
    EXPECT_EQ(TabSetting(2019), 2u);
    ShowPage(0);
    ShowPage(2);
    EXPECT_EQ(TabSetting(2019), 2u);
    TabSelect(PageTabControl(main), 1);   // the author's choice is remembered
    EXPECT_EQ(TabSetting(2019), 1u);
    SetResourceNumber(Resources(), 2020, 7, false);   // out of range: the first tab
    ShowPage(7);
    EXPECT_EQ(TabCurrent(PageTabControl(main)), 0);
}

TEST_F(Pages, PageFiveWritesBackOnlyTheListOfTheVisibleTab) {
    OpenMain();
    SetItemText(CurrentProject(), item::IniEntries, "");
    SetItemText(CurrentProject(), item::Registry, "");
    SetResourceNumber(Resources(), 2018, 0, false);
    ShowPage(5);
    EXPECT_TRUE(PageFieldLive(main, 73));
    EXPECT_FALSE(PageFieldLive(main, 74));
    auto* ini = static_cast<ListEditor*>(PageControl(main, 73));
    auto* registry = static_cast<ListEditor*>(PageControl(main, 74));
    EditorAddFromText(ini, "0,0,\"a.ini\",\"S\",\"K\",\"V\",\"\",0");
    EditorAddFromText(registry, "0,1,\"Software\\X\",\"N\",0,\"D\",0");
    CommitPage(main);
    EXPECT_NE(Stored(item::IniEntries), "");
    EXPECT_EQ(Stored(item::Registry), "");
    // The second tab commits the first list and makes its own live.
    TabSelect(PageTabControl(main), 1);
    EXPECT_FALSE(PageFieldLive(main, 73));
    EXPECT_TRUE(PageFieldLive(main, 74));
    CommitPage(main);
    EXPECT_NE(Stored(item::Registry), "");
}

TEST_F(Pages, AStoredChoicePastTheEntriesShowsTheFirst) {
    OpenMain();
    ShowPage(1);
    SetItemNumber(CurrentProject(), item::Compression, 9);
    SetItemNumber(CurrentProject(), item::Media, 1);
    ShowPage(0);
    EXPECT_EQ(ComboCurrent(static_cast<ComboBox*>(PageControl(main, 9))), 0);
    EXPECT_EQ(ComboCurrent(static_cast<ComboBox*>(PageControl(main, 5))), 1);
}

TEST_F(Pages, RequiredFieldsShowTheirMarker) {
    OpenMain();
    ShowPage(0);
    EXPECT_NE(FormMarker(PageForm(main, 0), 0), nullptr);
    EXPECT_EQ(FormMarker(PageForm(main, 2), 2), nullptr);
    // Tab goes from field 0 over its folder button straight into field 1, past 1's marker.
    SetFocus(main, PageControl(main, 0));
    Key(system, vk::Tab);
    Key(system, vk::Tab);
    EXPECT_EQ(FocusedWindow(main), PageControl(main, 1));
    ShowPage(2);
    EXPECT_EQ(FormMarker(PageForm(main, 27), 27), nullptr);   // required only while 26 is clear
    EXPECT_NE(FormMarker(PageForm(main, 36), 36), nullptr);
}

// Every field of every page and tab, and of the item editor of every list, stands clear of the
// others with its text uncut, in both languages at 96 and 192 dots per inch; PW_PAGE_SHOTS
// names a folder for a picture of each page.
class PageLayout : public Pages, public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// Every label, button, check box and choice box below `w` is wide enough for its text (a choice
// box for its widest entry), so none is cut.
void ExpectNothingCut(Window* w) {
    for (Window* c = OldestChild(w); c; c = NextYounger(w, c)) {
        if (!IsShown(c)) continue;
        int32_t needs = 0;
        std::string text;
        if (c->classId == kLabelClass.id) {
            const char* t = LabelText(static_cast<Label*>(c));
            text = t ? t : "";
            needs = TextWidthOf(text.c_str()) + 2 * label::kPadding;
        } else if (c->classId == kButtonClass.id || c->classId == kCheckBoxClass.id) {
            const char* t = static_cast<Button*>(c)->text;
            text = t ? t : "";
            needs = int32_t(ObjSend0(c, btn::TextWidth));
        } else if (c->classId == kComboBoxClass.id) {
            text = "(entries)";
            needs = int32_t(ObjSend0(c, combo::TextWidth));
        }
        EXPECT_LE(needs, c->width) << "\"" << text << "\" is cut";
        ExpectNothingCut(c);
    }
}

// The form's fields stand clear of each other, inside the form, and no text is cut.
void ExpectLaidOut(FormView* form) {
    std::vector<Window*> parts;
    for (Window* c = OldestChild(form); c; c = NextYounger(form, c))
        if (c->classId != kGroupBoxClass.id && IsShown(c)) parts.push_back(c);
    for (size_t i = 0; i < parts.size(); ++i) {
        Rect a = WindowRect(parts[i]);
        const FieldSpec* si = FormSpecOf(form, parts[i]);
        EXPECT_LE(a.left + a.width, form->width) << "part " << i << " (" << (si ? int(si->number) : -1) << ") leaves the form";
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const FieldSpec* sj = FormSpecOf(form, parts[j]);
            EXPECT_FALSE(Overlap(a, WindowRect(parts[j])))
                << "parts " << i << " (" << (si ? int(si->number) : -1) << ") and " << j << " ("
                << (sj ? int(sj->number) : -1) << ")";
        }
    }
    ExpectNothingCut(form);
}

TEST_P(PageLayout, NoFieldOverlapsAnother) {
    const char* language = std::get<0>(GetParam());
    int scale = std::get<1>(GetParam());
    Stop();
    if (scale > 1) setenv("PARCELWRIGHT_SCALE", std::to_string(scale).c_str(), 1);
    Start();
    OpenMain();
    SetResourceText(Resources(), kSettingLanguage, language, true);
    Restart();
    unsetenv("PARCELWRIGHT_SCALE");
    const char* shots = std::getenv("PW_PAGE_SHOTS");
    for (int32_t page = 0; page < int32_t(kPageCount); ++page) {
        ShowPage(page);
        TabControl* tabs = PageTabControl(main);
        int32_t count = tabs ? int32_t(ObjSend0(tabs, tabs::Count)) : 1;
        for (int32_t tab = 0; tab < count; ++tab) {
            if (tabs) TabSelect(tabs, tab);
            const FieldSpec* first = PageBegin(uint8_t(page), tabs ? tab : -1);
            FormView* form = PageForm(main, first->number);
            SCOPED_TRACE(std::string(language) + " x" + std::to_string(scale) + " page " + std::to_string(page) +
                         " tab " + std::to_string(tab));
            ExpectLaidOut(form);
            // The item editor of each list on it, for a new row.
            for (const FieldSpec* f = first; f != PageEnd(uint8_t(page), tabs ? tab : -1); ++f) {
                if (f->kind != FieldKind::List) continue;
                SCOPED_TRACE("item editor of list " + std::to_string(f->number));
                ItemEditor* d = ItemEditorCreate(main, static_cast<ListEditor*>(PageControl(main, f->number)), true);
                ShowModal(d, main, 0);
                ExpectLaidOut(d->form);
                ObjDestroy(d);
            }
            if (shots) {
                std::string path = std::string(shots) + "/page" + std::to_string(page) + "-" + std::to_string(tab) + "-" +
                                   language + "-x" + std::to_string(scale) + ".png";
                FrameWritePng(main, path.c_str());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, PageLayout,
                         ::testing::Combine(::testing::Values("English", "German"), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_x" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// The build needs fields 0, 1, 12, 13 and 58 (while the files list is empty), 27 while 26 is
// clear and 36 while 32 is ticked; the first one missing is shown and nothing is built.
TEST_F(Pages, BuildShowsTheFirstEmptyRequiredFieldAndBuildsNothing) {
    OpenMain();
    ShowPage(8);
    Object* p = CurrentProject();
    auto fill = [&] {
        for (uint16_t item : {item::OutputFolder, item::SetupName, item::ProgramName, item::Caption, item::SourceFolder,
                              item::InstallFolder, item::BackgroundFont})
            SetItemText(p, item, "x");
        SetItemText(p, item::Files, "");
        SetItemNumber(p, item::InstallUnderProgramFiles, 0);
        SetItemNumber(p, item::Background, 1);
    };
    struct Case {
        uint16_t emptied;
        uint16_t check;         // then set to `ticked`; 0 none
        uint32_t ticked;
        int missing;            // -1: none
    } cases[] = {
        {item::ProgramName, 0, 0, 12},
        {item::OutputFolder, 0, 0, 0},
        {item::Caption, 0, 0, 13},
        {item::InstallFolder, 0, 0, 27},
        {item::InstallFolder, item::InstallUnderProgramFiles, 1, -1},
        {item::BackgroundFont, 0, 0, 36},
        {item::BackgroundFont, item::Background, 0, -1},
        {item::SourceFolder, 0, 0, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.emptied));
        fill();
        SetItemText(p, c.emptied, "");
        if (c.check) SetItemNumber(p, c.check, c.ticked);
        const FieldSpec* f = FirstMissingField(p);
        EXPECT_EQ(f ? int(f->number) : -1, c.missing);
    }
    fill();
    SetItemText(p, item::SourceFolder, "");
    SetItemText(p, item::Files, "1,\"0,\"a.txt\",0,0,\"\",0,0,0\"");
    EXPECT_EQ(FirstMissingField(p), nullptr);   // the files list stands in for the source folder

    // The Build command shows the field on its page and tab with the focus in it.
    fill();
    SetItemText(p, item::InstallFolder, "");
    Command(cmd::Build);
    EXPECT_EQ(CurrentPage(main), 2);
    EXPECT_EQ(TabCurrent(PageTabControl(main)), 0);
    EXPECT_EQ(FocusedWindow(main), PageControl(main, 27));
    EXPECT_FALSE(SetupExists());
}

}  // namespace

namespace {

// A picker button opens its picker on the field's value and writes the choice back at once:
// the colour picker reads the three components bounded to 0..255 and OK writes them so. A
// picker left open is closed after a while, so the test fails instead of hanging.
TEST_F(Pages, ThePickerOfAColourRowWritesItsThreeFields) {
    OpenMain();
    ShowPage(3);
    SetItemNumber(CurrentProject(), item::ProgressDialog, 1);
    SetItemText(CurrentProject(), item::ProgressColour2 + colour::Red, "300");
    SetItemText(CurrentProject(), item::ProgressColour2 + colour::Green, "x");
    SetItemText(CurrentProject(), item::ProgressColour2 + colour::Blue, "7");
    ShowPage(4);
    static Frame* mainFrame;
    static int rounds;
    mainFrame = main;
    rounds = 0;
    HeadlessSetIdle([](void*) {
        DisplayWindow* active = DisplayActiveWindow();
        if (!active || DisplayWindowUser(active) == mainFrame) return;
        if (rounds++ == 2) HeadlessKey(active, vk::Return, true), HeadlessKey(active, vk::Return, false);
        if (rounds == 50) HeadlessClose(active);
    }, nullptr);
    Button* button = FormButton(PageForm(main, 66), 66, FieldPicker::Colour);
    ASSERT_NE(button, nullptr);
    ButtonClick(button);
    HeadlessSetIdle(nullptr, nullptr);
    EXPECT_LT(rounds, 50) << "the picker did not close on Return";
    EXPECT_EQ(Shown(64), "255");
    EXPECT_EQ(Shown(65), "0");
    EXPECT_EQ(Shown(66), "7");
    EXPECT_EQ(Stored(item::ProgressColour2 + colour::Red), "255");
    EXPECT_EQ(Stored(item::ProgressColour2 + colour::Green), "0");
}

}  // namespace

namespace {

TEST(LanguagesChooser, SplitsTheStoredNamesInMenuOrder) {
    std::vector<std::string> chosen, available;
    SplitLanguages("german,English,Klingon", {"English", "French", "German"}, chosen, available);
    EXPECT_EQ(chosen, (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(available, std::vector<std::string>{"French"});
    SplitLanguages("", {"English", "German"}, chosen, available);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(available.size(), 2u);
}

// Add and remove store the chosen names at once; the last chosen one cannot be removed.
TEST_F(Pages, TheLanguagesChooserNeverLetsTheLastLanguageGo) {
    OpenMain();
    ShowPage(0);
    SetItemText(CurrentProject(), item::Languages, "English");
    ShowPage(1);
    LanguagesChooser* c = nullptr;
    FormView* form = PageForm(main, 12);
    for (Window* w = OldestChild(form); w; w = NextYounger(form, w))
        if (w->classId == kLanguagesChooserClass.id) c = static_cast<LanguagesChooser*>(w);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(IsEnabled(c->remove));
    ChooserRemove(c);
    EXPECT_EQ(Stored(item::Languages), "English");
    ASSERT_TRUE(IsEnabled(c->add));
    ListSelect(c->available, 0);   // German
    ButtonClick(c->add);
    EXPECT_EQ(Stored(item::Languages), "English,German");
    EXPECT_FALSE(IsEnabled(c->add));
    EXPECT_TRUE(IsEnabled(c->remove));
    ListSelect(c->chosen, 0);
    ButtonClick(c->remove);
    EXPECT_EQ(Stored(item::Languages), "German");
    EXPECT_FALSE(IsEnabled(c->remove));
    // The group box holds the chooser and the password group follows below it.
    Window* group = FormControl(form, kLanguagesGroup);
    EXPECT_GE(FormControl(form, 17)->top, group->top + group->height);
}

}  // namespace

namespace {

// Every text number the pages, their tabs, pickers, choices, the item editor's forms and the
// lists' captions name has an English text (the language every other one falls back to).
TEST_F(Pages, EveryTextTheFormsUseExistsInEnglish) {
    std::vector<uint32_t> used = {1218, 1244, 1245, 587, 588, 641, 637, 638, 1232};
    auto addChoices = [&](const FieldChoices& c) {
        for (uint32_t t = c.first; c.first && t <= c.last; ++t) used.push_back(t);
        for (const uint16_t* t = c.texts; t && *t; ++t) used.push_back(*t);
    };
    for (const FieldSpec& f : kPageFields) {
        if (f.label) used.push_back(f.label);
        addChoices(f.choices);
    }
    for (unsigned i = 0; i < kItemFormCount; ++i) {
        if (kItemForm[i].label) used.push_back(kItemForm[i].label);
        addChoices(kItemForm[i].choices);
    }
    for (unsigned i = 0; i < kPageTabsCount; ++i)
        for (uint8_t t = 0; t < kPageTabs[i].count; ++t) {
            used.push_back(kPageTabs[i].tabs[t].caption);
            used.push_back(kPageTabs[i].tabs[t].hint);
        }
    for (unsigned i = 0; i < kPagePickCount; ++i)
        if (kPagePicks[i].title) used.push_back(kPagePicks[i].title);
    for (unsigned i = 0; i < kFormPickCount; ++i) used.push_back(kFormPicks[i].title);
    for (unsigned i = 0; i < kListSpecCount; ++i) used.push_back(kListSpecs[i].captions);
    for (uint32_t n = dlgtext::Folder; n <= dlgtext::HexColour; ++n) used.push_back(n);   // the pickers' own
    used.insert(used.end(), {dlgtext::Byte, dlgtext::Bytes});
    for (uint32_t n : used) EXPECT_NE(UiTextOrNone(uint16_t(n)), nullptr) << n;
}

}  // namespace
