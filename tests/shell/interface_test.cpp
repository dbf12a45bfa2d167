// The main window's start-up, commands and close, driven as a user would on the headless display.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "gui/button.h"
#include "gui/combo.h"
#include "gui/splitter.h"
#include "platform/display/paint.h"

#include "gui/edit.h"
#include "gui/list.h"
#include "gui/menu.h"
#include "project/items.h"
#include "project/project_schema.h"
#include "shell/resource_store.h"
#include "shell/string_list.h"
#include "shell/ui/input_dialog.h"
#include "ui_fixture.h"

namespace {

// A frame counts as an input dialog when its resultMessage is set; nothing else is checked before
// the cast, so another kind of frame with a result message would be taken for one too. Null means
// that no window is active or that the active one is no such dialog, and the tests use that as
// proof that a dialog has closed.
InputDialog* ActiveInputDialog() {
    DisplayWindow* active = DisplayActiveWindow();
    auto* f = active ? static_cast<Frame*>(DisplayWindowUser(active)) : nullptr;
    return f && f->resultMessage ? static_cast<InputDialog*>(f) : nullptr;
}

// No project is made before OpenMain, so the folder, the saved setting, the name list and the
// check mark in the open menu must all come from the start itself.
TEST_F(ShellUi, FirstStartCreatesAProjectNamedByTheNewProjectText) {
    OpenMain();
    EXPECT_EQ(ProjectNames(), std::vector<std::string>{UiText(1208)});
    EXPECT_EQ(Setting(kSettingProject), UiText(1208));
    EXPECT_EQ(ListCount(main->names), 1u);
    EXPECT_EQ(MenuItemAt(main->openMenu, 0)->flags & kItemChecked, kItemChecked);
    EXPECT_EQ(main->pagesLive, 1u);
}

TEST_F(ShellUi, AStaleProjectSettingOpensTheFirstProjectAndIsSaved) {
    MakeProject("Beta");
    MakeProject("alpha");
    // The setting names a project that was never made, so the start has to fall back on one that
    // exists.
    SetResourceText(Resources(), kSettingProject, "Gone", true);
    OpenMain();
    EXPECT_EQ(Setting(kSettingProject), "alpha");   // sorted without regard to case
    EXPECT_EQ(ProjectText(0), std::string("P:\\Projects\\alpha.pwj"));
    // The user file on disk says so too.
    ResourceStore* again = ResourceStoreCreate(AppObject(), "P:\\parcelwright");
    EXPECT_STREQ(ResourceText(again, kSettingProject), "alpha");
}

TEST_F(ShellUi, ExitNeverAsksClosingByTheFrameAsksAndStaysOnNo) {
    OpenMain();
    // No answer is queued here, and the box then does not count as a Yes: the question is recorded
    // and the window stays.
    HeadlessClose(system);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, UiText(500));
    EXPECT_TRUE(MainShown());
    Answers().push_back(answer::Yes);
    HeadlessClose(system);
    EXPECT_FALSE(MainShown());

    Restart();
    // The closes above left their boxes in the record, and without this the check that Exit asks
    // nothing would fail on them.
    Boxes().clear();
    Command(cmd::Exit);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(MainShown());
    // Exit and a change of language both close the window without a question; only this flag tells
    // them apart.
    EXPECT_FALSE(RestartRequested());
}

// The placement is kept only from a window in its normal state; the maximised state always.
TEST_F(ShellUi, PlacementIsNotSavedWhileMaximisedOrMinimised) {
    struct Case {
        bool maximised, minimised;
        bool placementSaved;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        OpenMain();
        // Read again in each pass because the first case saves a width 40 above the one it found.
        // From a width W the first case leaves W + 40, and the later ones must leave the value
        // they read here.
        uint32_t before = ResourceNumber(Resources(), setting::Width);
        // The move comes before the change of state, so each case has a new width that could be
        // saved by mistake. Done after it, the move would no longer be one made in the normal
        // state.
        FrameMove(main, 30, 20, int32_t(before) + 40, 500);
        HeadlessSetWindowState(system, c.maximised, c.minimised);
        Command(cmd::Exit);
        EXPECT_EQ(ResourceNumber(Resources(), setting::Width), c.placementSaved ? before + 40 : before) << c.maximised;
        EXPECT_EQ(ResourceNumber(Resources(), setting::Maximised), c.maximised ? 1u : 0u);
        Restart();
        EXPECT_EQ(DisplayWindowMaximised(system), c.maximised);   // shown maximised when it was
        Command(cmd::Exit);
        // The whole program is taken down and started again, so that the next case opens its
        // window from stored settings and not from what this one left in memory.
        EndInterface();
        Stop();
        Start();
    }
}

// Finds an entry by its exact menu text. A name that is not there is recorded as a failure, but
// the search still returns 0, so the caller goes on with the first entry.
uint32_t LanguageIndex(MainWindow* w, const char* name) {
    for (uint32_t i = 0; i < MenuCount(w->languageMenu); ++i)
        if (!std::strcmp(MenuItemAt(w->languageMenu, i)->text, name)) return i;
    ADD_FAILURE() << name;
    return 0;
}

TEST_F(ShellUi, PickingAnotherLanguageRestartsInItKeepingTheProject) {
    MakeProject("Demo");
    SetResourceText(Resources(), kSettingProject, "Demo", true);
    OpenMain();
    MenuChoose(main->languageMenu, LanguageIndex(main, "English"));   // the current one: nothing
    EXPECT_TRUE(MainShown());
    EXPECT_FALSE(RestartRequested());
    MenuChoose(main->languageMenu, LanguageIndex(main, "German"));
    EXPECT_TRUE(Boxes().empty());   // no exit question
    EXPECT_FALSE(MainShown());
    EXPECT_TRUE(RestartRequested());

    // Taken before Restart changes the language, and kept as a string so that the comparison after
    // it is between the words and not between two pointers.
    std::string english = UiText(504);
    Restart();
    EXPECT_EQ(Setting(kSettingLanguage), "German");
    EXPECT_NE(std::string(UiText(504)), english);
    EXPECT_EQ(Setting(kSettingProject), "Demo");
    EXPECT_EQ(MenuItemAt(main->languageMenu, LanguageIndex(main, "German"))->flags & kItemChecked, kItemChecked);
}

TEST_F(ShellUi, HelpOnAPageOpensItsTopic) {
    OpenMain();
    // Pages 0 and 7 open the topic one above their index, but page 8 opens topic 16, so the topic
    // cannot be worked out as page + 1.
    struct Case {
        int32_t page;
        const char* topic;
    } cases[] = {{0, "topic1.html"}, {7, "topic8.html"}, {8, "topic16.html"}};
    for (const Case& c : cases) {
        ListSelect(main->pages, c.page);
        // Emptied in each pass, so that the count of one below belongs to this key press alone.
        Opened().clear();
        Key(system, vk::F1);   // the menu's accelerator
        ASSERT_EQ(Opened().size(), 1u);
        EXPECT_EQ(Opened()[0], "P:\\Help\\" + std::string(c.topic));
    }
    Opened().clear();
    Command(cmd::HelpContents);
    Command(cmd::Mail2);
    ASSERT_EQ(Opened().size(), 2u);
    EXPECT_EQ(Opened()[0], "P:\\Help\\parcelwright.html");
    // Mail2 takes the address at index 1, and the subject is joined to it as a mailto query.
    EXPECT_EQ(Opened()[1], std::string("mailto:") + MakerMailAddress(1) + "?subject=Parcelwright");
}

TEST_F(ShellUi, ARefusedNameBringsTheDialogBackAndAnEmptyOneIsNotTaken) {
    MakeProject("Demo");
    OpenMain();
    Command(cmd::New);
    InputDialog* first = ActiveInputDialog();
    ASSERT_TRUE(first);
    Key(first->system, vk::Return);   // empty: the dialog stays
    EXPECT_EQ(ActiveInputDialog(), first);
    HeadlessType(first->system, "demo");
    Key(first->system, vk::Return);
    ASSERT_EQ(Boxes().size(), 1u);   // the name is taken (letter case does not count)
    InputDialog* second = ActiveInputDialog();
    ASSERT_TRUE(second);
    // The refusal ends the first dialog and opens another one. From here on first is only compared
    // and not followed, since its window need not exist any more.
    EXPECT_NE(second, first);
    Key(second->system, vk::Escape);
    EXPECT_FALSE(ActiveInputDialog());
    // The open dialog keeps the main window disabled; after Escape it must take input again.
    EXPECT_TRUE(DisplayWindowEnabled(system));

    Command(cmd::New);
    HeadlessType(ActiveInputDialog()->system, "  ");   // only spaces is a name
    Key(ActiveInputDialog()->system, vk::Return);
    EXPECT_FALSE(ActiveInputDialog());
    EXPECT_EQ(Setting(kSettingProject), "  ");
    // Demo and the name made of two spaces: the refused and the cancelled attempts added nothing.
    EXPECT_EQ(ListCount(main->names), 2u);
}

TEST_F(ShellUi, RenameAndCopyKeepTheListInStep) {
    MakeProject("Demo");
    SetResourceText(Resources(), kSettingProject, "Demo", true);
    OpenMain();
    Command(cmd::Rename);
    InputDialog* d = ActiveInputDialog();
    ASSERT_TRUE(d);
    EXPECT_STREQ(EditText(d->field), "Demo");
    HeadlessType(d->system, "Notes");   // replaces the selected name
    Key(d->system, vk::Return);
    // A rename replaces the old name and leaves one project, while the SaveAs below keeps Notes
    // beside the copy and moves on to the copy.
    EXPECT_EQ(ProjectNames(), std::vector<std::string>{"Notes"});
    Command(cmd::SaveAs);
    HeadlessType(ActiveInputDialog()->system, "Copy");
    Key(ActiveInputDialog()->system, vk::Return);
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"Copy", "Notes"}));
    EXPECT_EQ(Setting(kSettingProject), "Copy");
    // Looks at the entry under the current index, so it also fails when the selector gained the
    // new name but its selection stayed on Notes.
    EXPECT_STREQ(main->selector->entries[ComboCurrent(main->selector)], "Copy");
}

TEST_F(ShellUi, DeletingTheLastProjectMakesANewOne) {
    MakeProject("Only");
    SetResourceText(Resources(), kSettingProject, "Only", true);
    OpenMain();
    Command(cmd::Delete);   // No: nothing goes
    EXPECT_TRUE(drives.Exists("p/Projects/Only.pwj"));
    Answers().push_back(answer::Yes);
    Command(cmd::Delete);
    EXPECT_FALSE(drives.Exists("p/Projects/Only.pwj"));
    // Deleting the last project leads to the same state as a first start: one project under text
    // 1208, which is also the saved one.
    EXPECT_EQ(ProjectNames(), std::vector<std::string>{UiText(1208)});
    EXPECT_EQ(Setting(kSettingProject), UiText(1208));
}

// A project that passes the check before a build: a new one has no source folder and no files.
void GiveSourceFolder(const std::string& name) {
    // Opening comes first because the two calls below act on whichever project is current. Saving
    // puts the folder into the project file, where the later build of all projects finds it.
    OpenProject(name);
    SetItemText(CurrentProject(), item::SourceFolder, "C:\\");
    SaveCurrentProject();
}

TEST_F(ShellUi, BuildAllBuildsEveryProjectWithoutWaitingAndEndsOnTheLast) {
    MakeProject("A");
    MakeProject("B");
    GiveSourceFolder("A");
    GiveSourceFolder("B");
    // Starting on A makes the final check on B meaningful: the batch must have moved on by itself.
    SetResourceText(Resources(), kSettingProject, "A", true);
    OpenMain();
    // Nothing has been built yet, so Run is off; the batch must turn it on once the setup is
    // there.
    EXPECT_FALSE(IsEnabled(main->runButton));
    Command(cmd::BuildAll);   // each dialog closes by itself; a wait would hang (the watchdog)
    EXPECT_EQ(Setting(kSettingProject), "B");
    EXPECT_EQ(main->batch, 0u);
    EXPECT_FALSE(RunningBuildDialog());
    EXPECT_TRUE(drives.Exists("c/setups/New Project/setup.exe"));
    EXPECT_TRUE(IsEnabled(main->runButton));
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {

// Run starts the built setup through wine; without wine the box says the setup cannot start.
TEST_F(ShellUi, RunStartsTheBuiltSetupThroughWine) {
    OpenMain();
    SetItemText(CurrentProject(), item::SourceFolder, "C:\\");
    HeadlessSetIdle([](void*) {}, nullptr);
    Command(cmd::BuildAll);   // builds without waiting for OK
    ASSERT_TRUE(drives.Exists("c/setups/New Project/setup.exe"));
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    drives.Write("bin/wine", "#!/bin/sh\necho \"$1\" > \"${0%/*}/started.txt\"\n");   // builtins: PATH is bin alone
    std::filesystem::permissions(drives.Host("bin/wine"), std::filesystem::perms::owner_all);
    setenv("PATH", drives.Host("bin").c_str(), 1);
    Command(cmd::Run);
    // Run does not wait for the program it starts, so the file is polled for, at most 500 times 10
    // ms or about five seconds.
    for (int i = 0; i < 500 && !drives.Exists("bin/started.txt"); ++i) usleep(10000);
    // The script gets the host path of the setup, not its C: path, and echo adds the line end.
    EXPECT_EQ(drives.Read("bin/started.txt"), drives.Host("c/setups/New Project/setup.exe") + "\n");
    EXPECT_TRUE(Boxes().empty());
    setenv("PATH", drives.Host("nowhere").c_str(), 1);
    Command(cmd::Run);
    // Put back before the assertion, because a failing ASSERT leaves the function and the tests
    // after it would then run without a usable PATH.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("setup.exe"), std::string::npos);
}

// The splitters and the page come back as they were left.
TEST_F(ShellUi, SplittersAndThePageAreRestoredAtTheNextStart) {
    OpenMain();
    SetLeft(main->toolSplit, 330);
    SetLeft(main->pageSplit, 280);
    ListSelect(main->pages, 5);
    Command(cmd::Exit);
    Restart();
    EXPECT_EQ(main->toolSplit->left, 330);
    // The splitter's position and the width of the area beside it are set apart from each other,
    // so restoring one without the other would show here.
    EXPECT_EQ(main->selectorArea->width, 330);
    EXPECT_EQ(main->pageSplit->left, 280);
    EXPECT_EQ(CurrentPage(main), 5);
    EXPECT_EQ(FocusedWindow(main), main->pages);
}

}  // namespace

namespace {

// On a screen at twice the resolution the defaults and the pictures grow with the text; what
// the user left is kept as it was.
TEST_F(ShellUi, AtTwiceTheResolutionDefaultsAndPicturesGrowAndSavedSizesStay) {
    // Read at the normal scale, before the stop, as the base for the doubled width.
    uint32_t width = ResourceNumber(Resources(), setting::Width);
    Stop();
    // Set between Stop and Start, so that the program comes up with the scale already in place.
    setenv("PARCELWRIGHT_SCALE", "2", 1);
    Start();
    OpenMain();
    EXPECT_EQ(uint32_t(main->width), 2 * width);
    EXPECT_EQ(BitmapWidth(main->pageIcons[0]), 64);
    // A row has to hold its 64 pixel picture, so its height follows the picture as well as the
    // text.
    EXPECT_GE(main->pages->rowHeight, 64);
    FrameMove(main, 10, 10, 1500, 900);
    Command(cmd::Exit);
    Restart();
    // Removed only after the restart, which must still run at scale 2. A saved width wrongly
    // scaled again would come out as 3000 and not 1500.
    unsetenv("PARCELWRIGHT_SCALE");
    EXPECT_EQ(main->width, 1500);
}

}  // namespace
