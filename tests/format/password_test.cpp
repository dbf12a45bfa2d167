/*
 * Checks the CRC-32 routine against known values, then the password check value and the scramble
 * table against formulas written out here. The table is derived from the password alone, and
 * scrambling XORs data with it while a caller-held index moves on through the table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "format/crc32.h"
#include "format/password.h"

namespace {

const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(Crc32, KnownValues) {
    struct Case {
        const char* text;
        size_t count;
        uint32_t crc;
    } cases[] = {
        {"123456789", 9, 0xCBF43926u},
        {"", 0, 0},
        {"a", 1, 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 43, 0x414FA339u},
    };
    // The table is built before the first Crc32 call of this test.
    BuildCrcTable();
    for (const Case& c : cases) EXPECT_EQ(Crc32(Bytes(c.text), c.count), c.crc) << c.text;
}

TEST(Password, CheckValueCoversTheTerminatingZero) {
    const char* pw = "secret";
    EXPECT_EQ(PasswordCheckValue(pw), Crc32(Bytes(pw), std::strlen(pw) + 1));
    EXPECT_NE(PasswordCheckValue(pw), Crc32(Bytes(pw), std::strlen(pw)));
}

TEST(Password, OneCharacterTable) {
    for (unsigned char c : {'A', 'z', '\x01', '\xFF'}) {
        const char pw[2] = {char(c), 0};
        ScrambleTable t = DeriveScrambleTable(pw);
        // For 'A' (65) at i = 0 this is 64 ^ 65 = 1; both sides wrap at eight bits before the XOR.
        for (unsigned i = 0; i < 256; ++i)
            ASSERT_EQ(t.bytes[i], uint8_t(uint8_t(c - i - 1) ^ uint8_t(c + i))) << int(c) << " " << i;
    }
}

TEST(Password, TableWalksThePasswordFromBothEnds) {
    // "abc": j = 0,1,2,0,... pairs P[2-j] with P[j].
    ScrambleTable t = DeriveScrambleTable("abc");
    const char* p = "abc";
    for (unsigned i = 0; i < 256; ++i) {
        unsigned j = i % 3;
        ASSERT_EQ(t.bytes[i], uint8_t(uint8_t(p[2 - j] - i - 1) ^ uint8_t(p[j] + i))) << i;
    }
}

TEST(Password, ScramblingRunsOnAcrossCallsAndUndoesItself) {
    ScrambleTable t = DeriveScrambleTable("pw");
    uint8_t data[300];
    for (unsigned i = 0; i < sizeof data; ++i) data[i] = uint8_t(i * 7);
    uint8_t whole[300];
    std::memcpy(whole, data, sizeof data);
    uint8_t index = 0;
    ScrambleBytes(t, index, whole, sizeof whole);
    // The same bytes in two runs give the same result: the index carries over.
    uint8_t split[300];
    std::memcpy(split, data, sizeof data);
    uint8_t index2 = 0;
    ScrambleBytes(t, index2, split, 100);
    ScrambleBytes(t, index2, split + 100, 200);
    EXPECT_EQ(0, std::memcmp(whole, split, sizeof whole));
    // The index is one byte, so 300 steps leave it at 44 and byte 256 meets table entry 0 again.
    EXPECT_EQ(index, uint8_t(300));
    EXPECT_EQ(whole[256], uint8_t(data[256] ^ t.bytes[0]));
    // XOR undoes itself only when each byte meets the same table entry, so the index must go back
    // to its starting value first.
    index = 0;
    ScrambleBytes(t, index, whole, sizeof whole);
    EXPECT_EQ(0, std::memcmp(whole, data, sizeof data));
}

}  // namespace
