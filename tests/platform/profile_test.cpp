#include <gtest/gtest.h>

#include "platform/profile.h"
#include "temp_drives.h"

namespace {

TEST(Profile, ReadsAsThePlatformFunctionsDo) {
    TempDrives drives;
    drives.Write("c/app.ini",
                 "; comment\r\n"
                 "[Main]\r\n"
                 "  Name =  Parcel wright  \r\n"
                 "name=second\r\n"
                 "Quoted=\"  kept  \"\r\n"
                 "Single='x'\r\n"
                 "Half=\"open\r\n"
                 "no equals sign\r\n"
                 " [ Other ] \r\n"
                 "k=v\r\n"
                 "[MAIN]\r\n"
                 "Late=1\r\n");
    EXPECT_EQ(PlatformProfileSections("C:\\app.ini", 65520), (std::vector<std::string>{"Main", "Other"}));
    // Path and section match in any case. The second "name" is dropped as a duplicate, and "Late"
    // is missing because the repeated [MAIN] adds nothing to the first [Main].
    EXPECT_EQ(PlatformProfileKeys("C:\\APP.INI", "main", 65520),
              (std::vector<std::string>{"Name", "Quoted", "Single", "Half"}));
    struct Case {
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"NAME", true, "Parcel wright"}, {"Quoted", true, "  kept  "}, {"Single", true, "x"},
        {"Half", true, "\"open"},         {"Late", false, ""},           {"no equals sign", false, ""},
    };
    for (const Case& c : cases) {
        // A key that is not found must clear the value, so it starts out non-empty.
        std::string value = "stale";
        EXPECT_EQ(PlatformProfileString("C:\\app.ini", "Main", c.key, value, 4000), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(Profile, LimitsAndMissingFiles) {
    TempDrives drives;
    drives.Write("c/a.ini", "[abc]\r\nkey=0123456789\r\n[de]\r\n");
    // "abc\0de\0\0" needs 8 bytes; with 7 only the first whole name fits.
    EXPECT_EQ(PlatformProfileSections("C:\\a.ini", 8).size(), 2u);
    EXPECT_EQ(PlatformProfileSections("C:\\a.ini", 7), (std::vector<std::string>{"abc"}));
    // The list ends at the first name that does not fit, even when a shorter one behind it would.
    drives.Write("c/b.ini", "[abc]\r\n[defghij]\r\nk=1\r\nlongkey=2\r\nz=3\r\n[x]\r\n");
    // With "defghij" the list would need 4 + 8 + 1 = 13 bytes; "abc" and "x" alone would need 4 +
    // 2 + 1 = 7.
    EXPECT_EQ(PlatformProfileSections("C:\\b.ini", 10), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(PlatformProfileKeys("C:\\b.ini", "defghij", 6), (std::vector<std::string>{"k"}));
    std::string value;
    // The limit counts the ending zero: 5 leaves four characters, and a cut value still counts as
    // found.
    EXPECT_TRUE(PlatformProfileString("C:\\a.ini", "abc", "key", value, 5));
    EXPECT_EQ(value, "0123");
    EXPECT_TRUE(PlatformProfileSections("C:\\missing.ini", 65520).empty());
    EXPECT_FALSE(PlatformProfileString("C:\\missing.ini", "abc", "key", value, 4000));
}

}  // namespace
