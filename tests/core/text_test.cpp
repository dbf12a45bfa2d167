/*
 * Checks the plain text and byte routines that work on zero-terminated texts and raw memory,
 * without any object or shared state. Tables of inputs cover comparing, prefixes, conversion
 * between numbers and text, and case in the Windows-1252 code page. The remaining tests use small
 * local buffers, where overlapping moves and copies show which byte is read before it is
 * overwritten.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tables need not state the exact byte
// difference.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Text, CompareGivesTheSignedDifferenceOfTheFirstDifferingBytes) {
    struct Case { const char *a, *b; int sign, signNoCase; };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"ABC", "abc", -1, 0},
        {"\xC4pfel", "\xE4PFEL", -1, 0},   // Ä and ä are one letter without regard to case
        {"\x80", "a", -1, -1},              // bytes from 128 compare as negative chars
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(TextCompare(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(TextCompareNoCase(c.a, c.b)), c.signNoCase) << c.a << " / " << c.b;
    }
    // Here the size counts as well: the result is the difference of the two bytes, not just a
    // sign.
    EXPECT_EQ(TextCompare("b", "a"), 1);
}

TEST(Text, PrefixIsZeroOnlyWhenTheTextBeginsWithIt) {
    struct Case { const char *text, *prefix; bool match, matchNoCase; };
    const Case cases[] = {
        {"anything", "", true, true},
        {"", "", true, true},
        {"abc", "ab", true, true},
        {"ab", "abc", false, false},        // the text is shorter than the prefix
        {"Abc", "aB", false, true},
        {"xbc", "ab", false, false},
    };
    for (const Case& c : cases) {
        // As with comparing, zero means a match; the table holds plain truth values, hence the
        // comparison with 0.
        EXPECT_EQ(TextPrefix(c.text, c.prefix) == 0, c.match) << c.text << " / " << c.prefix;
        EXPECT_EQ(TextPrefixNoCase(c.text, c.prefix) == 0, c.matchNoCase) << c.text << " / " << c.prefix;
    }
}

TEST(Text, NumbersToAndFromText) {
    struct Case { uint32_t value; unsigned base; bool negative; const char* text; };
    // The value is handed over as unsigned bits, and the flag says whether to read them as signed:
    // the bits of -42 give "-42" with it, while 4294967295 is printed in full without it.
    const Case cases[] = {
        {255, 16, false, "ff"}, {0, 10, false, "0"}, {1234, 10, false, "1234"},
        {5, 2, false, "101"},   {uint32_t(-42), 10, true, "-42"}, {4294967295u, 10, false, "4294967295"},
        {35, 36, false, "z"},
    };
    for (const Case& c : cases) {
        char out[40];
        // A starting value that fits none of the rows shows that the length is really written.
        size_t length = 99;
        EXPECT_EQ(IntToText(out, c.value, c.base, c.negative, &length), out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(length, std::strlen(c.text));
    }

    struct Hex { const char* text; uint32_t value; };
    // Reading stops at the first byte that is no hexadecimal digit and after eight digits at most,
    // so the 9 in the second row is ignored instead of pushing the 1 out.
    const Hex hex[] = {{"1aG", 26}, {"123456789", 0x12345678}, {"x1", 0}, {"FfFf", 0xFFFF}, {"", 0}};
    for (const Hex& h : hex) EXPECT_EQ(HexToInt(h.text), h.value) << h.text;

    struct Dec { const char* text; int32_t value; };
    // One minus sign is accepted and leading blanks are not skipped, so " 5" gives 0. A byte above
    // 127 ends the number like a letter does.
    const Dec dec[] = {{"-12a", -12}, {" 5", 0}, {"42", 42}, {"-", 0}, {"7\xB5", 7}, {"--3", 0}};
    for (const Dec& d : dec) EXPECT_EQ(DecToInt(d.text), d.value) << d.text;
}

TEST(Text, CopySkipReverseAndBrackets) {
    char buf[16];
    // The zero is written after the three copied bytes.
    EXPECT_STREQ(TextCopyN(buf, "abcdef", 3), "abc");
    EXPECT_STREQ(TextCopy(buf, "xyz"), "xyz");
    EXPECT_EQ(TextLength(""), 0u);
    EXPECT_EQ(TextLength("xyz"), 3u);

    // Texts lie one after another, each with its own zero. Two zeros in a row are an empty text
    // that counts as an entry, so "four" is number 3.
    const char list[] = "one\0two\0\0four";
    EXPECT_STREQ(TextSkip(list, 0), "one");
    EXPECT_STREQ(TextSkip(list, 1), "two");
    EXPECT_STREQ(TextSkip(list, 2), "");
    EXPECT_STREQ(TextSkip(list, 3), "four");

    char r[] = "abcde";
    // Only the first four bytes are reversed; the "e" stays in place.
    TextReverse(r, 4);
    EXPECT_STREQ(r, "dcbae");
    TextReverse(r, 1);
    EXPECT_STREQ(r, "dcbae");

    // The last two rows have no separate closing partner and give the same character back.
    const char pairs[][2] = {{'[', ']'}, {'(', ')'}, {'{', '}'}, {'<', '>'}, {'"', '"'}, {']', ']'}};
    for (const auto& p : pairs) EXPECT_EQ(ClosingBracket(p[0]), p[1]);
}

TEST(Text, CaseFollowsTheWindows1252Tables) {
    struct Case { unsigned upper, lower; };
    // From C0 to DE the two cases lie 32 apart, but 8A, 8C and 8E are 16 below their partners and
    // 9F belongs to FF, so one fixed distance is not enough.
    const Case letters[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xDE, 0xFE}, {0x8A, 0x9A},
                            {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const Case& c : letters) {
        // Goes through unsigned char because plain char may be signed, and E0 would then compare
        // as a negative number.
        EXPECT_EQ((unsigned char)CharLower(char(c.upper)), c.lower) << c.upper;
        EXPECT_EQ((unsigned char)CharUpper(char(c.lower)), c.upper) << c.lower;
    }
    // Signs and letters without a partner stay as they are.
    for (unsigned c : {0xD7u, 0xF7u, 0xDFu, 0x83u, 0xB5u, unsigned('1'), unsigned('@'), unsigned('[')}) {
        // D7 and F7 are signs that lie 32 apart among the letters, so shifting the whole range
        // would wrongly turn one into the other.
        EXPECT_EQ((unsigned char)CharLower(char(c)), c) << c;
        EXPECT_EQ((unsigned char)CharUpper(char(c)), c) << c;
    }
}

TEST(Bytes, MoveCopySwapAndZero) {
    char m[] = "abcdefgh";
    // Five bytes move up by two. A plain forward copy would overwrite "c" before reading it; the
    // result shows that the source was read unharmed.
    MemMove(m + 2, m, 5);          // the destination lies inside the source
    EXPECT_STREQ(m, "ababcdeh");
    char d[] = "abcdefgh";
    MemMove(d, d + 3, 5);
    EXPECT_STREQ(d, "defghfgh");

    char c[] = "ab......";
    // Here the overlap is wanted: the bytes written at 2 and 3 are read again for 4 and 5, which
    // spreads "ab" over the buffer.
    MemCopy(c + 2, c, 6);          // a forward copy repeats the pattern
    EXPECT_STREQ(c, "abababab");

    char a[] = "1234", b[] = "wxyz";
    MemSwap(a, b, 3);
    EXPECT_STREQ(a, "wxy4");
    EXPECT_STREQ(b, "123z");
    // Swapping a block with itself must leave it unchanged; a swap by exclusive or would clear it.
    MemSwap(a, a, 4);
    EXPECT_STREQ(a, "wxy4");

    MemZero(a + 1, 2);
    EXPECT_EQ(std::string(a, 4), std::string("w\0\0" "4", 4));
}

}  // namespace
