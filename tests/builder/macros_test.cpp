/*
 * Checks the builder's macro table and the date functions behind its built-in macros. Definitions
 * go into fixed areas for names and values, and a value is expanded once, when it is defined;
 * ExpandInto then replaces known names in a text in a single pass. The tests pin down what happens
 * when an area is full, how redefinition moves stored values, and how SOURCE_DATE_EPOCH replaces
 * the clock. Tests that set this variable unset it again, because it belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "builder/macros.h"
#include "base/memory.h"

namespace {

// Owns one heap table for the length of a test. It must not be copied, as both copies would free
// the same table.
struct Table {
    MacroTable* t = MemNew<MacroTable>();
    ~Table() { MemFree(t); }
    // A smaller room tests the cutting; it must not exceed kMacroTextSize, the size of the local
    // area.
    std::string Expand(const char* text, size_t room = kMacroTextSize) {
        char area[kMacroTextSize];
        ExpandInto(t, area, room, text);
        return area;
    }
};

TEST(Macros, ExpandKeepsUnknownNamesAndNeverExpandsValuesAgain) {
    Table m;
    ASSERT_TRUE(DefineMacro(m.t, "#exepath#", "C:\\prog"));
    ASSERT_TRUE(DefineMacro(m.t, "#loop#", "#loop#!"));   // the value is stored as written: not known yet
    ASSERT_TRUE(DefineMacro(m.t, "#e#", ""));
    struct { const char* in; const char* out; } cases[] = {
        {"#exepath#\\resource\\install.unp", "C:\\prog\\resource\\install.unp"},
        {"#setuppath#\\a", "#setuppath#\\a"},
        {"##exepath#", "#C:\\prog"},                  // a lone "#" stays, the name after it expands
        {"#loop#", "#loop#!"},                        // the inserted value is not walked again
        {"a#e#b", "ab"},                              // an empty value removes the name
        {"#", "#"},
        {"", ""},
        {"#EXEPATH#", "#EXEPATH#"},                   // names compare with case
    };
    for (auto& c : cases) EXPECT_EQ(m.Expand(c.in), c.out) << c.in;
}

TEST(Macros, DefinitionsExpandTheirValueAndRedefinitionsKeepLaterValues) {
    Table m;
    ASSERT_TRUE(DefineMacro(m.t, "#b#", "1"));
    ASSERT_TRUE(DefineMacro(m.t, "#a#", "x#b#y"));
    ASSERT_TRUE(DefineMacro(m.t, "#c#", "last"));
    EXPECT_EQ(m.Expand("#a#"), "x1y");
    // The longer value has to move #c#, stored behind it, without damage, while #a# keeps the x1y
    // it got from the old #b#.
    ASSERT_TRUE(DefineMacro(m.t, "#b#", "a much longer value"));
    EXPECT_EQ(m.Expand("#a#|#b#|#c#"), "x1y|a much longer value|last");
    ASSERT_TRUE(DefineMacro(m.t, "#b#", ""));
    EXPECT_EQ(m.Expand("#a#|#b#|#c#"), "x1y||last");
    EXPECT_EQ(m.t->count, 3u);
    // Each value counts with its closing zero: x1y takes 4, the empty #b# 1 and last 5.
    EXPECT_EQ(m.t->valueBytes, 4u + 1u + 5u);
}

TEST(Macros, FixedAreasRefuseOrCutWhatDoesNotFit) {
    Table m;
    std::string big(6000, 'v');
    ASSERT_TRUE(DefineMacro(m.t, "#big#", big.c_str()));
    EXPECT_FALSE(DefineMacro(m.t, "#more#", big.c_str()));      // value area full
    // A refused redefinition leaves the old value in place, as the next line shows.
    EXPECT_FALSE(DefineMacro(m.t, "#big#", (big + big).c_str()));
    EXPECT_EQ(m.Expand("#big#"), big.substr(0, kMacroTextSize - 1));  // cut at the text area
    // Room for 8 holds seven characters and the closing zero: ab and five v.
    EXPECT_EQ(m.Expand("ab#big#cd", 8), "abvvvvv");
    std::string name(5000, 'n');
    EXPECT_FALSE(DefineMacro(m.t, ("#" + name + "#").c_str(), "x"));  // name area full
    EXPECT_EQ(m.t->count, 1u);
    // Many small definitions stop at the name area without harm.
    int defined = 0;
    for (int i = 0; i < 1000; ++i)
        defined += DefineMacro(m.t, ("#name" + std::to_string(i) + "#").c_str(), "") ? 1 : 0;
    EXPECT_LT(defined, 1000);
    EXPECT_LE(m.t->nameBytes, kMacroNameArea);
}

TEST(Macros, EmptyNameIsRefused) {
    // It would match before every "#", and with an empty value expanding would never end.
    Table m;
    for (const char* value : {"", "x"}) EXPECT_FALSE(DefineMacro(m.t, "", value)) << value;
    EXPECT_EQ(m.t->count, 0u);
    EXPECT_EQ(m.Expand("#a#b#"), "#a#b#");
}

// The arguments are day 5, month 3, year 2001. Each d or m gives two digits, so dd prints the day
// twice. A pair yy gives four digits and a single y two, so yyy reads as yy and y: 2001 and 01.
TEST(Macros, DateFormats) {
    struct { const char* format; const char* out; } cases[] = {
        {"mdy", "030501"}, {"dd.mm.yy", "0505.0303.2001"}, {"d.m.y", "05.03.01"}, {"yyy", "200101"}, {"", ""},
    };
    for (auto& c : cases) {
        char out[64];
        FormatDate(out, sizeof out, c.format, 5, 3, 2001);
        EXPECT_STREQ(out, c.out) << c.format;
    }
}

// A SOURCE_DATE_EPOCH that is no number of seconds is told once and counts as unset.
TEST(Macros, SourceDateEpochIsANumberOfSecondsOrWarnedAboutOnce) {
    const struct {
        const char* value;
        bool set;
        uint64_t fileTime;
    } cases[] = {
        {"983750400", true, 126282240000000000ull}, {"0", true, 116444736000000000ull}, {"", false, 0},
        {"1.5e9", false, 0}, {"soon", false, 0}, {"99999999999999999999", false, 0},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.value, 1);
        uint64_t t = 0;
        EXPECT_EQ(SourceDateFileTime(&t), c.set) << c.value;
        EXPECT_EQ(t, c.fileTime) << c.value;
    }
    unsetenv("SOURCE_DATE_EPOCH");
    // Three values are malformed but only the first is reported; the empty one counts as unset
    // without a word.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: SOURCE_DATE_EPOCH '1.5e9' is not a number of seconds since 1970; the clock is used\n");
}

TEST(Macros, BuiltinsInOrderWithTheTempFolderRule) {
    setenv("SOURCE_DATE_EPOCH", "983750400", 1);   // 2001-03-05 00:00 UTC
    Table m;
    // The closing backslash of the first place must not show up in #exepath#.
    MacroPlaces places{"C:\\prog\\", "Z:\\tmp", "C:\\work", "C:\\Windows", "C:\\Windows\\System32"};
    DefineBuiltins(m.t, "dmyy", places);
    const char* names[] = {"#date#", "#exepath#", "#temppath#", "#winpath#", "#syspath#"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(MacroName(m.t, i), names[i]);
    EXPECT_EQ(m.Expand("#date#|#exepath#|#temppath#|#winpath#|#syspath#"),
              "05032001|C:\\prog|Z:\\tmp|C:\\Windows|C:\\Windows\\System32");

    Table same;
    // Here the temporary folder equals the third place apart from its closing backslash, and
    // #temppath# falls back to c:\temp.
    MacroPlaces home{"C:\\prog", "C:\\work\\", "C:\\work", "C:\\Windows", "C:\\Windows\\System32"};
    DefineBuiltins(same.t, "mdy", home);
    EXPECT_EQ(same.Expand("#temppath#"), "c:\\temp");
    unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
