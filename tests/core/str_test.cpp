/*
 * Checks the string messages on texts that live under a fresh root object made for each test and
 * destroyed after it. Most cases run from a table: a string is built from the row, one message is
 * applied, and the outcome is read back through Checked, which tests the string's internal state
 * before handing over its bytes. Strings are mostly left to the root object instead of being
 * destroyed one by one. Cursor tests depend on the order of their calls, since a search or an
 * insertion moves the cursor for the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/str.h"
#include "kernel/root.h"

namespace {

class StrTest : public ::testing::Test {
protected:
    // The root object has to exist before Make is called, because it becomes the parent of the
    // strings.
    void SetUp() override {
        app = ObjCreate0(nullptr, &kRootClass);
        SetAppObject(app);
    }
    void TearDown() override { ObjDestroy(app); }
    Str* Make(const char* text) { return StrCreate(app, text); }
    // Every Str message must leave the text terminated, used = length + 1 and the cursor inside.
    static std::string Checked(Str* s) {
        // Reads the byte just past the length, which is why the used count has to be one more than
        // the length.
        EXPECT_EQ(StrText(s)[StrLength(s)], 0);
        EXPECT_EQ(BufferUsed(s), StrLength(s) + 1);
        EXPECT_LE(BufferOffset(s), StrLength(s));
        // The length is passed along so that zero bytes inside the text survive; the StrSetLength
        // check compares four bytes, two of them zero.
        return std::string(StrText(s), StrLength(s));
    }
    Object* app;
};

TEST_F(StrTest, CreatedEmptyOrWithText) {
    Str* empty = StrCreate(app);
    EXPECT_EQ(Checked(empty), "");
    EXPECT_EQ(BufferCapacity(empty), 32u);
    Str* s = Make("hello");
    EXPECT_EQ(Checked(s), "hello");
    EXPECT_EQ(BufferOffset(s), 0u);
    // Appending returns the string, so calls nest, and a null text adds nothing.
    StrAppend(StrAppend(s, ", "), nullptr);
    StrAppendStr(s, Make(std::string(100, 'w').c_str()));   // grows past the first block
    EXPECT_EQ(Checked(s), "hello, " + std::string(100, 'w'));
    // The text is 7 + 100 = 107 bytes here, so doubling it gives 214. Source and destination are
    // the same buffer, and the copy has to come out right although that buffer must take more
    // bytes.
    StrAppendStr(s, s);                                      // appending itself
    EXPECT_EQ(StrLength(s), 214u);
    EXPECT_EQ(Checked(StrClear(s)), "");
}

TEST_F(StrTest, FieldsRespectQuotedRuns) {
    struct Case { const char* text; char sep; unsigned count; unsigned index; const char* field; };
    // The count is the number of separators outside quoted runs plus one: an empty text has one
    // field, and "a,b," has three, the last of them empty. A quote opens a run only at the start
    // of a field and closes it only before a separator or the end of the text.
    const Case cases[] = {
        {"", ',', 1, 0, ""},
        {"a,b,", ',', 3, 2, ""},
        {"a,\"b,c\",d", ',', 3, 1, "\"b,c\""},
        {"a,\"b,c\",d", ',', 3, 2, "d"},
        {"a,b", ',', 2, 5, ""},                    // a missing field is empty
        {"x\"y,z\"", ',', 2, 1, "z\""},           // a quote inside a field opens nothing
        {"\"a\"b\",c", ',', 2, 0, "\"a\"b\""},    // a quote before a non-separator does not close
        {"k=v=w", '=', 3, 1, "v"},
    };
    for (const Case& c : cases) {
        Str* s = Make(c.text);
        EXPECT_EQ(StrCountFields(s, c.sep), c.count) << c.text;
        // Without a target the field comes back as a new string under the source's parent, so the
        // loop destroys it itself.
        Str* field = StrGetField(s, c.index, c.sep);
        EXPECT_EQ(Parent(field), app);
        EXPECT_EQ(Checked(field), c.field) << c.text << " #" << c.index;
        ObjDestroy(field);
    }
    Str* s = Make("a,\"b,c\",d");
    Str* target = Make("old");
    // With a target the field replaces its old text and the target itself is returned. Field
    // reading keeps the quotes; taking them off is left to StrUnquote.
    EXPECT_EQ(StrGetCsvField(s, 1, target), target);
    EXPECT_EQ(Checked(target), "\"b,c\"");
    EXPECT_EQ(Checked(StrUnquote(target)), "b,c");
    StrGetCsvField(s, 0, s);                        // a field of itself
    EXPECT_EQ(Checked(s), "a");
}

TEST_F(StrTest, NumericFields) {
    // Numbers are read up to the first byte that does not fit: "1aG" gives 1 * 16 + 10 = 26. A
    // field with no number, an empty field and a missing one (index 9 of five fields) all give 0.
    Str* s = Make("-12,x,1aG,,ff");
    EXPECT_EQ(StrCsvInt(s, 0), -12);
    EXPECT_EQ(StrCsvInt(s, 1), 0);
    EXPECT_EQ(StrCsvInt(s, 9), 0);
    EXPECT_EQ(StrCsvHex(s, 2), 26u);
    EXPECT_EQ(StrCsvHex(s, 3), 0u);
    EXPECT_EQ(StrCsvHex(s, 4), 255u);
}

TEST_F(StrTest, TrimUnquoteAndCut) {
    struct Case { const char* text; char c; uint32_t flags; const char* result; };
    // The rows are best read in pairs. On "((a))", 55 takes one pair of brackets and 51 takes
    // both; the two values differ by 4, which also limits the backslash rows 5 and 6 to a single
    // byte. The blank rows show 1 working on the front and 2 on the end.
    const Case cases[] = {
        {"((a))", '(', 55, "(a)"},
        {"((a))", '(', 51, "a"},
        {"((a)", '(', 51, "(a"},               // one pair only
        {"(a", '(', 51, "(a"},                 // no pair: nothing at all
        {"ab  ", ' ', 2, "ab"},
        {"  ab", ' ', 1, "ab"},
        {"C:\\a\\\\", '\\', 6, "C:\\a\\"},
        {"\\\\x", '\\', 5, "\\x"},
        {"[Options]", '[', 55, "Options"},
        {"\"abc", '"', 23, "\"abc"},           // Unquote needs both ends
        {"\"", '"', 23, ""},                   // a lone quote is its own pair
        {"\"\"\"", '"', 19, ""},               // without a limit every mirrored byte goes
        {"\"\"", '"', 23, ""},
        {"", '"', 23, ""},
        {"", ' ', 3, ""},
    };
    for (const Case& c : cases) {
        Str* s = Make(c.text);
        // The cursor starts at the end, so the check for offset 0 after trimming shows that
        // StrTrim brings it home, even when no byte was removed.
        StrCursorEnd(s);
        EXPECT_EQ(Checked(StrTrim(s, c.c, c.flags)), c.result) << c.text << " / " << c.flags;
        EXPECT_EQ(BufferOffset(s), 0u);
    }
    EXPECT_EQ(Checked(StrUnquote(Make("\"abc"))), "\"abc");

    struct Cut { const char* text; uint32_t flags; const char* result; };
    // With 2 the text is kept up to the last separator, with 1 from the first one on; adding 8
    // drops the separator as well. A text without the separator stays whole.
    const Cut cuts[] = {
        {"C:\\dir\\file.txt", 2, "C:\\dir\\"},
        {"C:\\dir\\file.txt", 2 | 8, "C:\\dir"},
        {"C:\\dir\\file.txt", 1, "\\dir\\file.txt"},
        {"C:\\dir\\file.txt", 1 | 8, "dir\\file.txt"},
        {"nothing", 2, "nothing"},
    };
    for (const Cut& c : cuts) EXPECT_EQ(Checked(StrCutAt(Make(c.text), '\\', c.flags)), c.result) << c.flags;
}

TEST_F(StrTest, PadAndAppendChar) {
    struct Case { const char* text; uint32_t flags; uint32_t count; const char* result; };
    // The count has two meanings. In the rows with 2 set it is a total width: "ab" padded to 5
    // gets three zeros, and a width of 1 changes nothing. Otherwise it is the number of characters
    // to add. In the rows with 4 set nothing is added when the chosen side already has the
    // character, so "0ab" still gets a zero at its end.
    const Case cases[] = {
        {"ab", 3, 5, "000ab"}, {"ab", 2, 1, "ab"}, {"ab", 0, 2, "ab00"}, {"ab", 1, 1, "0ab"},
        {"ab0", 4, 3, "ab0"},  {"0ab", 5, 3, "0ab"}, {"0ab", 4, 1, "0ab0"}, {"", 4, 2, "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checked(StrPad(Make(c.text), '0', c.flags, c.count)), c.result) << c.text << " " << c.flags;

    EXPECT_EQ(Checked(StrAppendChar(Make("C:\\x"), '\\', pad::Once)), "C:\\x\\");
    EXPECT_EQ(Checked(StrAppendChar(Make("C:\\x\\"), '\\', pad::Once)), "C:\\x\\");
    EXPECT_EQ(Checked(StrAppendChar(Make("x"), '\\', pad::Front)), "\\x");
}

TEST_F(StrTest, FormatInsertsNumbersTextsAndPercents) {
    struct Case { const char* format; uintptr_t a, b; const char* result; };
    // Numbers print as unsigned 32-bit values, so -1 comes out as 4294967295. A doubled percent
    // sign uses up no argument: in the first row the text still gets the second value.
    const Case cases[] = {
        {"%d%%%s", 7, U("x"), "7%x"},
        {"%d", uintptr_t(-1), 0, "4294967295"},
        {"%i|%d", 0, 42, "0|42"},
        {"a%qb%", 0, 0, "aqb"},          // unknown letter stands for itself, final % dropped
        {"%s and %s", U("one"), U("two"), "one and two"},
        {"no args", 1, 2, "no args"},
    };
    for (const Case& c : cases) {
        Str* s = Make("");
        EXPECT_EQ(Checked(StrFormat(s, c.format, c.a, c.b)), c.result) << c.format;
    }
    // More requests than values: the missing ones give nothing.
    EXPECT_EQ(Checked(StrFormat(Make(""), "[%d][%s][%d]", 5)), "[5][][]");
    // Here the string's own text is the format, and the result takes its place.
    Str* s = Make("%s-%d");
    const uintptr_t items[] = {U("k"), 3};
    EXPECT_EQ(Checked(StrFormatList(s, items, 2)), "k-3");
}

TEST_F(StrTest, ReplaceDoesNotSearchTheReplacementAgain) {
    struct Case { const char* text; const char* what; const char* by; bool noCase; const char* result; };
    // The search goes on behind the inserted text. If it looked at the replacement again, the
    // first row would find a new "a" each time and not end.
    const Case cases[] = {
        {"aaa", "a", "aa", false, "aaaaaa"},
        {"#a# and #A#", "#a#", "1", false, "1 and #A#"},
        {"#a# and #A#", "#a#", "1", true, "1 and 1"},
        {"abcabc", "bc", "", false, "aa"},
        {"abc", "", "x", false, "abc"},        // an empty text is never replaced
        {"abc", "abcd", "x", false, "abc"},
    };
    for (const Case& c : cases) {
        Str* s = Make(c.text);
        if (c.noCase)
            StrReplaceNoCase(s, c.what, c.by);
        else
            StrReplace(s, c.what, c.by);
        EXPECT_EQ(Checked(s), c.result) << c.text << " / " << c.what;
    }
}

TEST_F(StrTest, CursorSearchInsertAndErase) {
    Str* s = Make("one two one");
    EXPECT_EQ(StrFind(s, "one"), StrText(s));
    // Searching starts at the cursor, so from 1 the first "one" is out of reach and the hit is at
    // 8. A hit moves the cursor there; a miss returns the end of the text, not null.
    StrCursorTo(s, 1);
    EXPECT_EQ(StrFind(s, "one"), StrText(s) + 8);
    EXPECT_EQ(BufferOffset(s), 8u);
    EXPECT_EQ(StrFind(s, "zzz"), StrText(s) + StrLength(s));
    // The cursor has moved past "two" by now, so without this the next search could not find it at
    // 4.
    StrCursorHome(s);
    EXPECT_EQ(StrFindNoCase(s, "TWO"), StrText(s) + 4);

    StrCursorTo(s, 5);
    EXPECT_EQ(StrFindChar(s, 'o'), 6u);
    EXPECT_EQ(StrFindChar(s, 'o', true), 0u);
    EXPECT_EQ(StrFindChar(s, 'q', true), StrLength(s));
    // The answer 5 is the "w" under the cursor, so the StrFindChar calls above have not carried
    // the cursor on to their hit at 6; from there the answer would be 9.
    EXPECT_EQ(StrFindAnyOf(s, "nw"), 5u);
    EXPECT_EQ(StrFindAnyOf(s, "xyz"), StrLength(s));
    StrCursorTo(s, 100);
    EXPECT_EQ(BufferOffset(s), StrLength(s));

    Str* t = Make("ad");
    StrCursorTo(t, 1);
    // Insertion leaves the cursor behind the new text, so "b" and then "c" land in reading order
    // between "a" and "d", with the cursor at 3.
    StrInsert(t, "b");
    StrInsertChar(t, 'c');
    EXPECT_EQ(Checked(t), "abcd");
    EXPECT_EQ(BufferOffset(t), 3u);
    StrInsertN(t, "xyz", 2);
    // The count is an upper bound: the copy stops at the end of "!" although 9 bytes are allowed.
    StrInsertN(t, "!", 9);
    StrInsertStr(t, Make("-"));
    EXPECT_EQ(Checked(t), "abcxy!-d");
    StrCursorTo(t, 3);
    EXPECT_EQ(Checked(StrErase(t, 3)), "abc-d");
    // An erase longer than the rest of the text is cut to that rest.
    EXPECT_EQ(Checked(StrErase(t, 50)), "abc");

    EXPECT_EQ(Checked(StrEnclose(Make(""), '[')), "[]");
    // With true a text that already has both brackets is left alone. "[x" lacks the closing one
    // and is enclosed again, and a lone quote does not count as a pair.
    EXPECT_EQ(Checked(StrEnclose(Make("[x]"), '[', true)), "[x]");
    EXPECT_EQ(Checked(StrEnclose(Make("[x"), '[', true)), "[[x]");
    EXPECT_EQ(Checked(StrEnclose(Make("\""), '"', true)), "\"\"\"");
}

TEST_F(StrTest, LengthCaseAndCharacterEdits) {
    // The literal is split because a hexadecimal escape would otherwise swallow the "e". Byte DF
    // has no capital in this code page and stays as it is.
    Str* s = Make("Gr\xFC\xDF" "e");
    StrUpper(s);
    EXPECT_EQ(Checked(s), "GR\xDC\xDF" "E");
    StrLower(s);
    EXPECT_EQ(Checked(s), "gr\xFC\xDF" "e");

    Str* t = Make("a.b.c");
    // Replacing starts at the cursor, so the dot at 1 is kept.
    StrCursorTo(t, 2);
    EXPECT_EQ(Checked(StrReplaceChar(t, '.', '\\')), "a.b\\c");

    // With the cursor at the end, truncating must pull it back, or the cursor check in Checked
    // fails.
    StrCursorEnd(t);
    EXPECT_EQ(Checked(StrTruncate(t, 2)), "a.");
    EXPECT_EQ(Checked(StrTruncate(t, 9)), "a.");
    EXPECT_EQ(Checked(StrSetLength(t, 4)), std::string("a.\0\0", 4));
    // Buffer messages break the invariants; SetLength and Truncate restore them.
    Str* u = Make("abcdef");
    BufferResize(u, 3);
    EXPECT_EQ(Checked(StrTruncate(u, 4)), "abcd");

    struct Esc { const char* text; const char* result; };
    // The backslash goes and the byte after it stays as it is, so \n becomes a plain "n". A
    // backslash with nothing after it is kept.
    const Esc escapes[] = {{"a\\nb", "anb"}, {"\\\\", "\\"}, {"x\\\\\\\"y", "x\\\"y"}, {"end\\", "end\\"}};
    for (const Esc& e : escapes) {
        Str* v = Make(e.text);
        StrUnescape(v);
        EXPECT_EQ(Checked(v), e.result) << e.text;
    }
}

}  // namespace
