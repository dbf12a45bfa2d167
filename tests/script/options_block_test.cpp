/*
 * Checks the packed options block byte by byte, the way back from bytes to fields, and the range
 * of the compress level.
 */
#include <gtest/gtest.h>

#include "record_bytes.h"
#include "script/options_block.h"

namespace {

TEST(OptionsBlock, PacksFourteenLittleEndianBytes) {
    OptionsBlock o{};
    // 1457 is 0x05B1, so the block opens with b1 05 00 00.
    o.diskSize = 1457;
    o.typeDisks = 2;
    o.includeExeSize = 1;
    o.sfxSetup = 1;
    o.waitOk = 0;
    o.firstDiskReserv = 0x01020304;
    o.clearFloppy = 1;
    o.compressLevel = 11;
    uint8_t out[kOptionsBlockSize];
    PackOptionsBlock(o, out);
    EXPECT_EQ(Hex(out, sizeof out),
              Hex(U32LE(1457) + B({2, 1, 1, 0}) + U32LE(0x01020304) + B({1, 11})));

    // The reader gives back every field, each from its own bytes.
    OptionsBlock back = UnpackOptionsBlock(out);
    EXPECT_EQ(back.diskSize, o.diskSize);
    EXPECT_EQ(back.typeDisks, o.typeDisks);
    EXPECT_EQ(back.includeExeSize, o.includeExeSize);
    EXPECT_EQ(back.sfxSetup, o.sfxSetup);
    EXPECT_EQ(back.waitOk, o.waitOk);
    EXPECT_EQ(back.firstDiskReserv, o.firstDiskReserv);
    EXPECT_EQ(back.clearFloppy, o.clearFloppy);
    EXPECT_EQ(back.compressLevel, o.compressLevel);
}

TEST(OptionsBlock, CompressLevelIsClampedToOneToTwenty) {
    const struct {
        int32_t value;
        uint8_t level;
    } cases[] = {{0, 1}, {1, 1}, {11, 11}, {20, 20}, {21, 20}, {25, 20},
                 {256, 1}, {300, 20}, {-1, 20}, {257, 1}};
    // The expected levels match taking the low byte before limiting it to 1..20: 256 becomes 0 and
    // then 1, 300 becomes 44 and then 20, and -1 becomes 255 and then 20.
    for (auto c : cases) EXPECT_EQ(ClampCompressLevel(c.value), c.level) << c.value;
}

}  // namespace
