/*
 * Runs the build's own actions on temporary drives and checks what they leave on disk. A test adds
 * records to the fake build, each with a section code, a command name and one argument string,
 * then runs the actions before or after the build through the fake's host. Results are read back
 * as host files, and as the messages and status lines the fake has collected. Records stay in the
 * fake after a run, so a test that runs twice clears them in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "builder/build_actions.h"
#include "builder/paths.h"
#include "fake_build.h"

namespace {

// Section codes a record is stored under: the actions before the build read section 8, those after
// it section 7.
constexpr uint32_t kPreSetup = 8;
constexpr uint32_t kPostSetup = 7;

class BuildActionsTest : public ::testing::Test {
protected:
    void SetUp() override { MacroClear(fake.macros()); }
    void Pre() { RunBuildActions(fake.Host(), BuildActions::Pre); }
    // Sets a host file's last-write time, in seconds relative to now.
    void Age(const std::string& rel, int seconds) {
        // The time has to come from the file system's own clock, whose epoch may differ from that
        // of the system clock.
        std::filesystem::last_write_time(drives.Host(rel), std::filesystem::file_time_type::clock::now() +
                                                                std::chrono::seconds(seconds));
    }
    // The missing owner write bit of the host file stands for the read-only attribute.
    bool ReadOnly(const std::string& rel) {
        auto perms = std::filesystem::status(drives.Host(rel)).permissions();
        return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    }

    // Declared before the fake, so the drives are set up first and outlive it.
    TempDrives drives{"A=%/a:removable;D=%/d"};
    FakeBuild fake;
};

TEST(DeletePattern, DriveRootsAreRefusedExceptTheFloppy) {
    struct Case {
        const char* pattern;
        bool refused;
    } cases[] = {
        {"C:\\*.*", true}, {"C:\\*", true},  {"C:\\", true},           {"D:", true},
        {"A:\\*.*", false}, {"a:\\*.*", false}, {"C:\\temp\\*.tmp", false}, {"D:\\x*.*", false},
    };
    // The whole of a drive is refused in each spelling: with "*.*", with "*", with nothing after
    // the root, or as the bare letter. "D:\x*.*" passes because it narrows the names. This test
    // maps no drives, so A is told by its letter, in either case.
    for (const Case& c : cases) EXPECT_EQ(RefusedDeletePattern(c.pattern), c.refused) << c.pattern;
}

TEST_F(BuildActionsTest, FilesDeleteRefusesTheRootAndDeletesElsewhere) {
    for (const char* rel : {"c/keep.txt", "c/temp/a.tmp", "c/temp/b.txt", "c/temp/sub/deep/c.tmp", "c/temp/ro.tmp",
                            "a/disk.dat", "a/old/x.dat"})
        drives.Write(rel, "x");
    std::filesystem::permissions(drives.Host("c/temp/ro.tmp"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The leading number is the remove byte for emptied folders: 0 in the second record keeps
    // c/temp/sub/deep, 1 in the third takes a/old away. The refused first record must not stop the
    // two after it.
    fake.Add(kPreSetup, "FilesDelete", "1,C:\\*.*,1");
    fake.Add(kPreSetup, "FilesDelete", "0,C:\\temp\\*.tmp,1");
    fake.Add(kPreSetup, "FilesDelete", "1,A:\\*.*,1");
    Pre();
    EXPECT_TRUE(drives.Exists("c/keep.txt"));
    EXPECT_FALSE(drives.Exists("c/temp/a.tmp"));
    EXPECT_FALSE(drives.Exists("c/temp/sub/deep/c.tmp"));
    EXPECT_TRUE(drives.Exists("c/temp/sub/deep"));   // folders stay without the remove byte
    EXPECT_TRUE(drives.Exists("c/temp/b.txt"));
    EXPECT_TRUE(drives.Exists("c/temp/ro.tmp"));     // read-only files stay
    EXPECT_FALSE(drives.Exists("a/disk.dat"));
    EXPECT_FALSE(drives.Exists("a/old"));            // emptied, then removed
}

// A recursive delete removes links themselves and never what they name outside the tree.
TEST_F(BuildActionsTest, FilesDeleteNeverFollowsALink) {
    namespace fs = std::filesystem;
    drives.Write("outside/victim.tmp", "keep");
    drives.Write("c/temp/a.tmp", "x");
    fs::create_directory_symlink(drives.Host("outside"), drives.Host("c/temp/folder-link"));
    fs::create_symlink(drives.Host("outside/victim.tmp"), drives.Host("c/temp/file-link.tmp"));
    // A link to its own folder: a walk that followed it would come back to c/temp again and again.
    fs::create_directory_symlink(".", drives.Host("c/temp/loop"));
    fake.Add(kPreSetup, "FilesDelete", "1,C:\\temp\\*.*,1");
    Pre();
    EXPECT_EQ(drives.Read("outside/victim.tmp"), "keep");
    EXPECT_TRUE(fs::is_empty(drives.Host("c/temp")));
}

TEST_F(BuildActionsTest, OneFileCopyByFlagsAndTargetAge) {
    struct Case {
        const char* flags;
        int targetAge;   // seconds relative to the source
        bool copied;
    } cases[] = {
        {"0100", +100, false},  // only over an older target
        {"0100", -100, true},
        {"1100", +100, true},   // always wins
        {"0010", -100, false},  // asked: unattended questions answer No
        {"0000", +100, true},
    };
    for (const Case& c : cases) {
        drives.Write("c/src/app.txt", "new");
        drives.Write("d/out/app.txt", "old");
        // The source was written just now, so +100 makes the target clearly newer and -100 clearly
        // older, well beyond the precision of file times.
        Age("d/out/app.txt", c.targetAge);
        // Without this, the records of earlier cases would run again: the "1100" copy would
        // overwrite the target before the "0010" case is tried.
        fake.items.clear();
        fake.Add(kPreSetup, "OneFileCopy", (std::string("C:\\src\\app.txt,D:\\out\\app.txt,") + c.flags).c_str());
        Pre();
        EXPECT_EQ(drives.Read("d/out/app.txt"), c.copied ? "new" : "old") << c.flags << " " << c.targetAge;
    }
    // A missing target's folders are made.
    fake.items.clear();
    fake.Add(kPreSetup, "OneFileCopy", "C:\\src\\app.txt,D:\\new\\deep\\app.txt,0100");
    Pre();
    EXPECT_EQ(drives.Read("d/new/deep/app.txt"), "new");
}

TEST_F(BuildActionsTest, FilesCopyFlattensSubfolders) {
    drives.Write("c/src/top.txt", "1");
    drives.Write("c/src/sub/a.txt", "2");
    drives.Write("c/src/sub/more/b.TXT", "3");
    drives.Write("c/src/sub/skip.dat", "4");
    drives.Write("d/.keep");
    // The pattern matches without regard to case, so b.TXT is taken and keeps its spelling. All
    // matches land directly in dst, which is why the source names here differ from each other.
    fake.Add(kPreSetup, "FilesCopy", "C:\\src\\*.txt,D:\\dst,1000");
    Pre();
    EXPECT_EQ(drives.Read("d/dst/top.txt"), "1");
    EXPECT_EQ(drives.Read("d/dst/a.txt"), "2");
    EXPECT_EQ(drives.Read("d/dst/b.TXT"), "3");
    EXPECT_FALSE(drives.Exists("d/dst/skip.dat"));
    EXPECT_FALSE(drives.Exists("d/dst/sub"));
}

TEST_F(BuildActionsTest, MacroSetChangesLaterExpansionsAndDisabledRecordsDoNothing) {
    // When this record runs, #base# is C:\early, so #src# is stored as C:\early\files. The next
    // record changes #base# to C:\late, which no longer reaches #src#.
    fake.Add(kPreSetup, "MacroSet", "#src#,#base#\\files");
    fake.Add(kPreSetup, "MacroSet", "#base#,C:\\late");
    fake.Add(kPreSetup, "DirCreate", "#src#\\made");
    fake.Add(kPreSetup, "!DirCreate", "C:\\disabled");
    fake.Add(kPreSetup, "Message", "#answer#,unused,Build #src#?,1");
    fake.Add(kPreSetup, "Reboot", "");   // no build-time meaning
    // Defining the macro after the records were added is early enough, since their arguments are
    // expanded only when the actions run.
    DefineMacro(fake.macros(), "#base#", "C:\\early");
    Pre();
    char source[256] = "#src#\\a.txt";
    // The text is expanded in place, so the buffer needs room for the longer result, not just for
    // the macro name.
    ExpandMacros(fake.macros(), source, sizeof source);
    EXPECT_STREQ(source, "C:\\early\\files\\a.txt");   // expanded when stored
    EXPECT_TRUE(drives.Exists("c/early/files/made"));
    EXPECT_FALSE(drives.Exists("c/disabled"));
    // The question arrives with #src# still unexpanded.
    EXPECT_EQ(fake.messages, std::vector<std::string>{"1 #answer# Build #src#?"});
    EXPECT_EQ(fake.statuses, std::vector<std::string>{"Running the actions before the build..."});
}

TEST_F(BuildActionsTest, PostSetupRunsItsOwnSection) {
    drives.Write("d/out/setup.exe", "built");
    // A record of the other section, which must be left alone when only the actions after the
    // build run.
    fake.Add(kPreSetup, "DirCreate", "C:\\pre");
    fake.Add(kPostSetup, "OneFileCopy", "D:\\out\\setup.exe,C:\\release\\setup.exe,1000");
    RunBuildActions(fake.Host(), BuildActions::Post);
    EXPECT_EQ(drives.Read("c/release/setup.exe"), "built");
    EXPECT_FALSE(drives.Exists("c/pre"));
    EXPECT_EQ(fake.statuses, std::vector<std::string>{"Running the actions after the build..."});
}

TEST_F(BuildActionsTest, RunProcessWaitsInItsWorkingFolder) {
    drives.Write("c/work/.keep");
    // The sleep exposes a build that does not wait, as out.txt would not exist yet when it is
    // read. The relative file name shows that the program was started in C:\work.
    fake.Add(kPreSetup, "RunProcess", "1,1,sh -c \"sleep 0.2; echo done > out.txt\",C:\\work");
    fake.Add(kPreSetup, "RunProcess", "1,0,no-such-program-here,");   // not required: the build goes on
    fake.Add(kPreSetup, "DirCreate", "C:\\after");
    Pre();
    EXPECT_EQ(drives.Read("c/work/out.txt"), "done\n");
    EXPECT_TRUE(drives.Exists("c/after"));
}

TEST_F(BuildActionsTest, RequiredProgramThatCannotStartEndsTheBuild) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // EXPECT_EXIT, rather than going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fake.Add(kPreSetup, "RunProcess", "1,1,no-such-program-here,");
    EXPECT_EXIT(Pre(), ::testing::ExitedWithCode(1), "The program no-such-program-here could not be started");
}

TEST_F(BuildActionsTest, MoveRenameAndAttributes) {
    drives.Write("c/in/a.txt", "a");
    drives.Write("c/in/b.txt", "b");
    drives.Write("c/in/taken.txt", "taken");
    drives.Write("c/tree/x.dat", "x");
    drives.Write("c/tree/sub/y.dat", "y");
    drives.Write("c/tree/sub/z.txt", "z");
    drives.Write("c/out/.keep");
    fake.Add(kPreSetup, "FileMove", "C:\\in\\a.txt,C:\\out");
    fake.Add(kPreSetup, "FileRename", "C:\\in\\b.txt,renamed.txt");
    // Records run in the order they were added, so this one finds the name given by the record
    // before. It must not replace taken.txt, which already exists.
    fake.Add(kPreSetup, "FileRename", "C:\\in\\renamed.txt,taken.txt");   // refused quietly
    fake.Add(kPreSetup, "FileMove", "C:\\in\\missing.txt,C:\\out");       // ignored
    // Attribute 1 is read-only. The pattern reaches into subfolders, so sub/y.dat changes while
    // sub/z.txt does not match.
    fake.Add(kPreSetup, "FilesSetAttrib", "1,C:\\tree\\*.dat");
    Pre();
    EXPECT_EQ(drives.Read("c/out/a.txt"), "a");
    EXPECT_EQ(drives.Read("c/in/renamed.txt"), "b");
    EXPECT_EQ(drives.Read("c/in/taken.txt"), "taken");
    EXPECT_TRUE(ReadOnly("c/tree/x.dat"));
    EXPECT_TRUE(ReadOnly("c/tree/sub/y.dat"));
    EXPECT_FALSE(ReadOnly("c/tree/sub/z.txt"));

    fake.items.clear();
    // The number replaces the attributes rather than adding to them: 32 lacks the read-only bit 1,
    // so that bit is cleared.
    fake.Add(kPreSetup, "FilesSetAttrib", "32,C:\\tree\\*.*");   // archive only: writable again
    Pre();
    EXPECT_FALSE(ReadOnly("c/tree/sub/y.dat"));
}

TEST(MakeFolderChain, ReportsWhichStepFailed) {
    TempDrives drives;
    drives.Write("c/file", "x");
    EXPECT_EQ(MakeFolderChain("C:\\one\\two\\three"), FolderResult::Made);
    EXPECT_TRUE(drives.Exists("c/one/two/three"));
    // Folders that exist already count as made, and a trailing backslash adds no further step.
    EXPECT_EQ(MakeFolderChain("C:\\one\\two\\"), FolderResult::Made);
    // The two failures differ: here a plain file stands where a folder is needed, while Q: below
    // has no drive to create anything on.
    EXPECT_EQ(MakeFolderChain("C:\\file\\below"), FolderResult::CannotEnter);
    EXPECT_EQ(MakeFolderChain("Q:\\unmapped"), FolderResult::CannotCreate);
}

}  // namespace
