#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "base/msgbox.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/project_items.h"
#include "shell/build_command.h"
#include "shell/shell.h"
#include "platform/process.h"

namespace {

std::vector<std::string> gBoxes;
std::vector<std::string> gScripts;
// FakeBuilder is a plain function without access to the fixture, so it reaches the current test's
// drives through this pointer.
TempDrives* gDrives = nullptr;

int Record(BoxKind, const char*, const char* text) {
    gBoxes.push_back(text);
    return answer::Ok;
}
// The build's own temporary names carry the process number.
std::string Own(const char* extension) { return "temp-" + std::to_string(PlatformProcessId()) + extension; }

bool FakeBuilder(const char* path, const char*) {
    gScripts.push_back(path);
    // The builder's compiled script lies beside the script; the frame removes it too.
    gDrives->Write("c/prog/Projects/" + Own(".crp"), "compiled");
    // Succeeds only if the script is already on disk when the builder is called.
    return gDrives->Exists("c/prog/Projects/" + Own(".ini"));
}

class Build : public ::testing::Test {
protected:
    void SetUp() override {
        gDrives = &drives;
        // The globals outlive a test, so notes from the one before must go.
        gBoxes.clear();
        gScripts.clear();
        AppStart("Parcelwright");
        drives.Write("c/prog/parcelwright", "");
        drives.Write("c/prog/Language/english.ln",
                     "[Language]\r\n1234=Missing file: %s\r\nCount=1\r\n");
        ItemStore* main = StoreCreate(AppObject());
        SetItemText(main, 1001, "english");
        // Saved before ShellStart, so that the language choice is on disk when the shell starts.
        StoreSave(main, "C:\\prog\\parcelwright.tvx");
        ObjDestroy(main);
        ShellStart("C:\\prog\\parcelwright");
        saved = SetMsgBoxPresenter(Record);
        SetScriptBuilder(FakeBuilder);
        project = StoreCreate(AppObject());
        FillNewProject(project);
    }
    void TearDown() override {
        SetScriptBuilder(nullptr);
        SetMsgBoxPresenter(saved);
        ShellStop();
        AppStop();
    }
    TempDrives drives;
    MsgBoxPresenter saved = nullptr;
    Object* project = nullptr;
};

TEST_F(Build, TwoBuildsLeaveNoTemporaryFiles) {
    EXPECT_TRUE(BuildProject(project, false));
    // Same process, same temporary names: the second build meets whatever the first one left.
    EXPECT_TRUE(BuildProject(project, true));
    ASSERT_EQ(gScripts.size(), 2u);
    EXPECT_EQ(gScripts[0], "C:\\prog\\Projects\\" + Own(".ini"));
    EXPECT_EQ(BuildReportPath(), "C:\\prog\\Projects\\temp.log");
    EXPECT_FALSE(drives.Exists("c/prog/Projects/" + Own(".ini")));
    EXPECT_FALSE(drives.Exists("c/prog/Projects/" + Own(".crp")));
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Build, MissingLicenceStopsTheBuildNamingThePath) {
    SetItemText(project, item::LicenceFile, "C:\\docs\\licence.txt");
    EXPECT_FALSE(BuildProject(project, false));
    // No call was noted, so the check comes before the builder runs.
    EXPECT_TRUE(gScripts.empty());
    ASSERT_EQ(gBoxes.size(), 1u);
    // The text is entry 1234 of the language file with the path put in for %s.
    EXPECT_EQ(gBoxes[0], "Missing file: C:\\docs\\licence.txt");
    EXPECT_FALSE(drives.Exists("c/prog/Projects/" + Own(".ini")));
}

}  // namespace
