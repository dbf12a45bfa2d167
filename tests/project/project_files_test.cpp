/*
 * Exercises creating, opening, renaming and copying project files on a temporary drive C:. The
 * fixture starts the application, points the program folder at C:\prog and replaces message boxes
 * with a recorder, so tests can check which warnings appeared. Projects are then expected as .pwj
 * files in the Projects folder below it. Most tests change the current project and compare its
 * items with what is on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "base/msgbox.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/project_files.h"

namespace {

std::vector<std::string> gBoxes;
// Stands in for the message box: it keeps the text and answers Ok at once, so no test waits for a
// user.
int Record(BoxKind, const char*, const char* text) {
    gBoxes.push_back(text);
    return answer::Ok;
}

class ProjectFiles : public ::testing::Test {
protected:
    void SetUp() override {
        AppStart("Parcelwright");
        SetProgramFolder("C:\\prog");
        drives.Write("c/prog/parcelwright", "");
        saved = SetMsgBoxPresenter(Record);
        gBoxes.clear();
    }
    // The project is dropped while the application still runs, and the old presenter and program
    // folder are put back before AppStop.
    void TearDown() override {
        DropCurrentProject();
        SetMsgBoxPresenter(saved);
        SetProgramFolder(nullptr);
        AppStop();
    }
    bool File(const std::string& name) { return drives.Exists("c/prog/Projects/" + name + ".pwj"); }
    TempDrives drives;
    MsgBoxPresenter saved = nullptr;
};

// CheckNewName edits the name in place: the colon and the backslash each become a space.
TEST_F(ProjectFiles, NamesLoseRefusedCharactersAndTakenNamesAreRefused) {
    std::string name = "a:b\\c";
    EXPECT_TRUE(CheckNewName(name));
    EXPECT_EQ(name, "a b c");
    EXPECT_TRUE(CreateProject(name, true));
    EXPECT_TRUE(File("a b c"));
    EXPECT_STREQ(ItemText(CurrentProject(), 3), "My application");

    SetItemText(CurrentProject(), 3, "Changed");
    SaveCurrentProject();
    std::string before = drives.Read("c/prog/Projects/a b c.pwj");
    // The name differs from the existing file only in case. The changed text saved above would be
    // lost if a new project overwrote that file.
    EXPECT_FALSE(CreateProject("A B C", true));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("A B C"), std::string::npos);
    EXPECT_EQ(drives.Read("c/prog/Projects/a b c.pwj"), before);
}

TEST_F(ProjectFiles, OpeningPicksAnExistingProject) {
    OpenCurrentProject();   // no project at all: a new one is made
    EXPECT_TRUE(File("New project"));
    EXPECT_EQ(ItemNumber(CurrentProject(), 27), 5u);

    CreateProject("Beta", false);
    CreateProject("alpha", false);
    // A missing project brings up one box naming it, and an existing project is opened instead:
    // alpha, the first of the three names when case is ignored.
    OpenProject("Gone");
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("Gone"), std::string::npos);
    EXPECT_STREQ(ItemText(CurrentProject(), 0), "C:\\prog\\Projects\\alpha.pwj");
}

TEST_F(ProjectFiles, ItemZeroIsTheFileLoadedFrom) {
    CreateProject("One", false);
    // The copy has the same bytes as One.pwj, so item 0 has to come from the path opened and not
    // from the file's contents.
    drives.Write("c/prog/Projects/Copy.pwj", drives.Read("c/prog/Projects/One.pwj"));
    OpenProject("Copy");
    EXPECT_STREQ(ItemText(CurrentProject(), 0), "C:\\prog\\Projects\\Copy.pwj");
}

TEST_F(ProjectFiles, RenameWritesTheNewFileBeforeDeletingTheOld) {
    CreateProject("Old", true);
    SetItemText(CurrentProject(), 3, "Kept");
    // A name the file system refuses: nothing is deleted.
    EXPECT_FALSE(SaveUnderName(std::string(300, 'x'), true));
    EXPECT_TRUE(File("Old"));

    // The second argument decides whether the old file goes: true renames, false copies. The text
    // "Kept" was never saved explicitly, so the new file is written from the project in memory.
    EXPECT_TRUE(SaveUnderName("New", true));
    EXPECT_FALSE(File("Old"));
    EXPECT_TRUE(File("New"));
    EXPECT_STREQ(ItemText(CurrentProject(), 3), "Kept");
    EXPECT_STREQ(ItemText(CurrentProject(), 0), "C:\\prog\\Projects\\New.pwj");

    EXPECT_TRUE(SaveUnderName("Copy", false));   // a copy keeps both files
    EXPECT_TRUE(File("New"));
    EXPECT_TRUE(File("Copy"));
    EXPECT_FALSE(SaveUnderName("copy", true));   // taken without regard to case
}

TEST_F(ProjectFiles, SetupExistsWithExeExtension) {
    CreateProject("P", true);
    // Items 1 and 2 give the folder and the file name; the .exe is added to "mysetup" for the
    // lookup.
    SetItemText(CurrentProject(), 1, "C:\\out");
    SetItemText(CurrentProject(), 2, "mysetup");
    EXPECT_FALSE(SetupExists());
    drives.Write("c/out/mysetup.exe", "MZ");
    EXPECT_TRUE(SetupExists());
}

}  // namespace
