/*
 * Parses one INI text, held in memory and built to hit the parser's edge cases, and checks what
 * comes back by key, by walking a section, by line number and as a list of headers. The fixture
 * starts the application before each test because the objects are created under AppObject(), and
 * stops it afterwards. An IniFile carries a current section and a current line, so a lookup
 * depends on the IniSelect or GoLine before it. Strings and lists returned by the lookups are
 * objects that the tests destroy themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/ini_file.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { AppStart("Parcelwright"); }
    void TearDown() override { AppStop(); }

    // The key's value in the section, or "<missing>".
    static std::string Get(IniFile* ini, const char* section, const char* key) {
        // The section has to be selected first, since IniGetString takes only a key.
        IniSelect(ini, section);
        Str* value = IniGetString(ini, key);
        if (!value) return "<missing>";
        // The text is copied out before the Str is destroyed, as the returned std::string must
        // outlive it.
        std::string text = StrText(value);
        ObjDestroy(value);
        return text;
    }
};

const char kText[] =
    "[Options]\r\n"
    "Name=A B\r\n"
    "Name = A\r\n"
    ";Name=commented\r\n"
    "  ;Other=also commented\r\n"
    "Folder=\"C:\\Program Files\\App\"\r\n"
    " Indented=1\r\n"
    "Count=-12x\r\n"
    "Files=a \\\r\n"
    "    b\r\n"
    "Three=x\\\r\n"
    " \"y\"\\\r\n"
    "z\r\n"
    "Empty=\r\n"
    "Quote=\"\r\n"
    "Name=second\r\n"
    "[options]\r\n"
    "Lower=1\r\n"
    " [Spaced]\r\n"
    "Hidden=1\r\n"
    "[Last] trailing text\r\n"
    "Key=last";

// A backslash at the end of a line joins the next one. The blank before the backslash stays and
// the leading blanks of the next line go, so Files gives "a b". Each continued piece is also
// unquoted, so x, "y" and z give "xyz".
TEST_F(IniFileTest, KeysAreRawAndValuesProcessed) {
    IniFile* ini = IniFileCreate(AppObject(), kText);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Options", "Name", "A B"},                 // the first matching line wins
        {"Options", "Name ", " A"},                 // blanks around "=" belong to key and value
        {"Options", ";Name", "<missing>"},          // comment lines are skipped
        {"Options", "Folder", "C:\\Program Files\\App"},
        {"Options", "Indented", "<missing>"},
        {"Options", " Indented", "1"},
        {"Options", "Files", "a b"},
        {"Options", "Three", "xyz"},
        {"Options", "Empty", ""},
        {"Options", "Quote", ""},                   // a lone quote unquotes to nothing
        {"Options", "Lower", "<missing>"},          // the section ended at [options]
        {"options", "Lower", "1"},                  // headers compare with their case
        {"Spaced", "Hidden", "<missing>"},          // a header starts in the first column
        {"[Last]", "Key", "last"},                  // brackets are not added twice
        {"Missing", "Key", "<missing>"},
    };
    for (auto c : cases) {
        EXPECT_EQ(Get(ini, c.section, c.key), c.value) << c.section << "/" << c.key;
    }

    IniSelect(ini, "Options");
    // Parsing stops at the first character that is no digit, so "-12x" reads as -12; an absent key
    // reads as 0.
    EXPECT_EQ(IniGetInt(ini, "Count"), -12);
    EXPECT_EQ(IniGetInt(ini, "Nothing"), 0);
    ObjDestroy(ini);
}

TEST_F(IniFileTest, WalkSectionVisitsContinuationLinesAgain) {
    IniFile* ini = IniFileCreate(AppObject(), kText);
    IniSelect(ini, "Options");
    std::vector<std::string> seen;
    uintptr_t answer = IniWalkSection(ini, [](LineRecord* r) -> uintptr_t {
        SectionRecord* s = AsSectionRecord(r);
        // The lambda captures nothing, so the vector reaches it as an integer in the record's user
        // field. The cast back must name exactly the type whose address was passed.
        auto& out = *reinterpret_cast<std::vector<std::string>*>(s->user);
        out.push_back(std::string(StrText(s->key)) + "|" + StrText(s->value));
        return 0;
    }, U(&seen), kWantKey | kWantValue);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Name|A B", "Name | A", "Folder|C:\\Program Files\\App", " Indented|1",
                        "Count|-12x", "Files|a b", "#10|    b", "Three|xyz", "#12| \"y\"z", "#13|z",
                        "Empty|", "Quote|", "Name|second"}));

    // A nonzero answer stops the walk and is its result; the line stays current.
    uintptr_t stopped = IniWalkSection(ini, [](LineRecord* r) -> uintptr_t {
        // The walk was asked for keys only, so the callback reads nothing but the key.
        return std::string(StrText(AsSectionRecord(r)->key)) == "Count" ? 7 : 0;
    }, 0, kWantKey);
    EXPECT_EQ(stopped, 7u);
    EXPECT_EQ(ini->lineNumber, 8u);
    ObjDestroy(ini);
}

TEST_F(IniFileTest, LineWithoutEqualsIsKeyedByItsNumber) {
    std::string text = "[S]\r\n";
    for (int i = 2; i <= 11; ++i) text += "k" + std::to_string(i) + "=v\r\n";
    text += "just some text\r\n";
    IniFile* ini = IniFileCreate(AppObject(), text.c_str());
    GoLine(ini, 12);
    Str* key = IniLineKey(ini);
    EXPECT_EQ(std::string(StrText(key)), "#12");
    // The key is a child of ini, so the test destroys the value but not the key.
    EXPECT_EQ(Parent(key), ini);
    Str* value = IniLineValue(ini);
    EXPECT_EQ(std::string(StrText(value)), "just some text");
    ObjDestroy(value);
    IniSelect(ini, "S");
    // The numbered key also works in an ordinary lookup, not just on the current line.
    EXPECT_EQ(Get(ini, "S", "#12"), "just some text");
    ObjDestroy(ini);
}

TEST_F(IniFileTest, SectionsListsTheHeaders) {
    // The bracketed text in " y=[C]" is a value, so C must not be listed.
    IniFile* ini = IniFileCreate(AppObject(), "[A]\r\nx=1\r\n[B]\r\n y=[C]\r\n");
    TextFile* names = IniSections(ini);
    // Names are separated by line breaks with none after the last, which is why two names count as
    // two lines.
    EXPECT_EQ(std::string(StrText(names)), "A\r\nB");
    EXPECT_EQ(names->lineCount, 2u);
    // A given target is emptied first.
    TextFile* target = TextFileCreate(AppObject(), "old\r\nlines");
    // With a target given, the same object is returned rather than a new one, so it is destroyed
    // once, as target.
    EXPECT_EQ(IniSections(ini, target), target);
    EXPECT_EQ(std::string(StrText(target)), "A\r\nB");
    ObjDestroy(target);
    ObjDestroy(names);
    ObjDestroy(ini);
}

}  // namespace
