/*
 * Checks text-only helpers that split a path into name and folder, join the two, and swap the
 * extension. Their results differ in small ways that callers depend on, so one table runs every
 * path through all the splitting forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/path_text.h"

namespace {

// The forms differ in what they keep: the folder's separator, a dot in a folder name, a leading
// backslash of the joined name.
TEST(PathText, PartsKeepOrDropTheSeparator) {
    // NamePart and FolderPart split at the last backslash only, so "setup/disk1.pak" is all name.
    // FolderWithSeparator accepts "/" as well and gives "setup/". For a file in the root, the
    // plain folder "C:" no longer names the root on Windows; the form with the separator does.
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* folderWithSeparator;
    } cases[] = {
        {"C:\\app\\readme.txt", "readme.txt", "C:\\app", "C:\\app\\"},
        {"C:\\readme.txt", "readme.txt", "C:", "C:\\"},
        {"readme.txt", "readme.txt", "", ""},
        {"C:\\app\\", "", "C:\\app", "C:\\app\\"},
        {"setup/disk1.pak", "setup/disk1.pak", "", "setup/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamePart(std::string(c.path)), c.name) << c.path;
        EXPECT_STREQ(NamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderPart(std::string(c.path)), c.folder) << c.path;
        char folder[8];
        FolderPart(c.path, folder, sizeof folder);
        // The buffer form leaves room for the terminator, so at most 7 characters fit; the longest
        // folder here, "C:\app", has 6.
        EXPECT_EQ(std::string(folder), std::string(c.folder).substr(0, sizeof folder - 1)) << c.path;
        EXPECT_EQ(FolderWithSeparator(c.path), c.folderWithSeparator) << c.path;
    }
}

TEST(PathText, JoinsAndReplacesExtensions) {
    EXPECT_EQ(JoinPath("C:\\app", "a.txt"), "C:\\app\\a.txt");
    EXPECT_EQ(JoinPath("C:\\", "a.txt"), "C:\\a.txt");
    EXPECT_EQ(JoinPath("C:\\app", "\\a.txt"), "C:\\app\\a.txt");
    // An empty folder still gets a separator, so the result is not the bare name.
    EXPECT_EQ(JoinPath("", "a.txt"), "\\a.txt");
    EXPECT_STREQ(Separator("C:\\"), "");
    EXPECT_STREQ(Separator("C:\\app"), "\\");

    // Only a dot after the last backslash starts an extension. The one in "my.app" stays, and
    // ".exe" is appended.
    EXPECT_EQ(WithExtension("C:\\my.app\\setup", ".exe"), "C:\\my.app\\setup.exe");
    EXPECT_EQ(WithExtension("C:\\app\\build.ini", ".crp"), "C:\\app\\build.crp");
    // Only the last extension goes, so ".tar" remains.
    EXPECT_EQ(WithExtension("C:\\app\\build.tar.ini", ""), "C:\\app\\build.tar");
}

}  // namespace
