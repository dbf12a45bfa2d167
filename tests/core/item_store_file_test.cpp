/*
 * Saves item stores to temporary drives, compares the files byte for byte, loads them back, and
 * feeds in damaged ones. A stored area is an 8-byte header, total size then item count, followed
 * by the items. Saving goes through a ".tmp" file beside the target, so a save that dies midway
 * leaves the old file whole. A load that finds damage empties the store and blocks saving until
 * StoreReset. Message boxes are captured in gBoxes so that the tests can count them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "base/msgbox.h"
#include "core/file.h"
#include "core/item_store.h"
#include "store_items.h"
#include "kernel/root.h"

namespace {

// Puts the low byte first whatever the machine's byte order: 32 becomes 20 00 00 00 in hex.
std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
// An item as the file holds it.
std::string ItemBytes(uint32_t id, const std::string& data) {
    // Nine bytes precede the data: id, size and one zero byte. ItemBytes(5, "abc") is thus 12
    // bytes long.
    return Le32(id) + Le32(uint32_t(data.size())) + std::string(1, '\0') + data;
}

// Global because the presenter is a plain function pointer and has no object to write to.
std::vector<std::string> gBoxes;
int RecordBox(BoxKind, const char*, const char* text) {
    gBoxes.push_back(text);
    return answer::Ok;
}

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        gBoxes.clear();
        previous_ = SetMsgBoxPresenter(RecordBox);
    }
    void TearDown() override {
        // The presenter is put back first, so RecordBox does not stay installed for tests outside
        // this fixture.
        SetMsgBoxPresenter(previous_);
        ObjDestroy(s);
    }
    // The length is passed explicitly, so data may hold zero bytes or be empty.
    void Add(uint32_t id, const std::string& data) { StoreAdd(s, id, data.data(), uint32_t(data.size())); }

    TempDrives drives;
    ItemStore* s = StoreCreate(nullptr);
    MsgBoxPresenter previous_ = nullptr;
};

// The eight bytes are a total of 0 and a count of 0. The item added before the load must vanish,
// since loading replaces the contents instead of merging.
TEST_F(StoreFile, NewStoreIsEightZeroBytes) {
    ASSERT_TRUE(StoreSave(s, "C:\\new.pwj"));
    EXPECT_EQ(drives.Read("c/new.pwj"), std::string(8, '\0'));
    EXPECT_FALSE(drives.Exists("c/new.pwj.tmp"));
    Add(1, "x");
    EXPECT_TRUE(StoreLoad(s, "C:\\new.pwj"));
    EXPECT_EQ(StoreCount(s), 0u);
}

TEST_F(StoreFile, SavedToTheByteAndLoadedBack) {
    Add(5, "abc");
    Add(1, "");
    Add(0xFFFFFFFFu, std::string("\0\xff", 2));
    drives.Write("c/p.pwj", "an older and longer content that the save replaces");
    ASSERT_TRUE(StoreSave(s, "C:\\p.pwj"));
    // The total covers the items but not the header: 12 + 9 + 11 = 32. An item without data still
    // takes its 9 bytes, and the id 0xFFFFFFFF is an ordinary one.
    EXPECT_EQ(drives.Read("c/p.pwj"), Le32(32) + Le32(3) + ItemBytes(5, "abc") + ItemBytes(1, "") +
                                          ItemBytes(0xFFFFFFFFu, std::string("\0\xff", 2)));
    ItemStore* back = StoreCreate(nullptr);
    EXPECT_TRUE(StoreLoad(back, "C:\\p.pwj"));
    EXPECT_EQ(Items(back), Items(s));
    EXPECT_EQ(StoreTotal(back), 32u);
    ObjDestroy(back);
}

TEST_F(StoreFile, StoreInsideALargerFile) {
    Add(3, "three");
    Add(200, "two hundred");
    File* f = NewFile("C:\\big.bin");
    FileOpen(f, fs::New);
    std::string junk(1000, 'j');
    FileWriteAt(f, junk.data(), junk.size(), 0);
    StoreWriteTo(s, f, 1000);
    // The items take 14 + 20 = 34 bytes, so the tail starts at 1000 + 8 + 34 = 1042. Reading the
    // store must stop before it. A read that starts there finds 4 bytes where a header needs 8.
    FileWriteAt(f, "tail", 4, 1000 + 8 + StoreTotal(s));
    FileClose(f);
    FileOpen(f, fs::Read);
    ItemStore* back = StoreCreate(nullptr);
    EXPECT_TRUE(StoreReadFrom(back, f, 1000));
    EXPECT_EQ(Items(back), (std::vector<std::string>{"3:three", "200:two hundred"}));
    // The header cut off by the end of the file.
    EXPECT_FALSE(StoreReadFrom(back, f, 1000 + 8 + StoreTotal(s), kStoreQuiet));
    ObjDestroy(f);
    ObjDestroy(back);
}

TEST_F(StoreFile, DamagedFilesAreRefusedAndKept) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one rule: the header is complete, the area lies within the file, each item
    // lies within the area, and the counted items fill the area exactly. In the huge size case
    // 0xFFFFFFF8 + 9 wraps to 1 in 32 bits, so a check that adds first would take the item as
    // fitting. The explicit lengths keep the zero bytes in the literals.
    const Case cases[] = {
        {"shorter than the header", std::string("\x0c\0\0", 3)},
        {"area past the end", Le32(20) + Le32(1) + ItemBytes(1, "ab")},
        {"item data past the area", Le32(9) + Le32(1) + ItemBytes(1, "abcde").substr(0, 9)},
        {"more items counted than held", Le32(12) + Le32(2) + ItemBytes(1, "abc")},
        {"a huge count", Le32(0) + Le32(0xFFFFFFFFu)},
        {"a huge size", Le32(12) + Le32(1) + Le32(1) + Le32(0xFFFFFFF8u) + std::string("\0abc", 4)},
        {"bytes behind the last item", Le32(14) + Le32(1) + ItemBytes(1, "abc") + "zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBoxes.clear();
        drives.Write("c/bad.pwj", c.bytes);
        // Gives the store something to lose, so the zero count and total below show that a refused
        // load empties it.
        Add(9, "in memory before");
        EXPECT_FALSE(StoreLoad(s, "C:\\bad.pwj"));
        EXPECT_EQ(StoreCount(s), 0u);
        EXPECT_EQ(StoreTotal(s), 0u);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_NE(gBoxes[0].find("C:\\bad.pwj is damaged"), std::string::npos) << gBoxes[0];
        // Nothing overwrites the damaged file until the store is reset.
        Add(1, "new");
        EXPECT_FALSE(StoreSave(s, "C:\\bad.pwj"));
        EXPECT_EQ(drives.Read("c/bad.pwj"), c.bytes);
        // Quietly: the reason is kept, no box.
        EXPECT_FALSE(StoreLoad(s, "C:\\bad.pwj", kStoreQuiet));
        // Still the one box from the first load: neither the refused save nor the quiet load added
        // another.
        EXPECT_EQ(gBoxes.size(), 1u);
        EXPECT_NE(s->damage[0], 0);
        // Lifts the block on saving, so the next case starts fresh and the save after the loop can
        // replace the bad file.
        StoreReset(s);
    }
    Add(1, "new");
    EXPECT_TRUE(StoreSave(s, "C:\\bad.pwj"));
    EXPECT_TRUE(StoreLoad(s, "C:\\bad.pwj"));
    EXPECT_EQ(Items(s), (std::vector<std::string>{"1:new"}));
}

// Writes half of what the store would write, then the process dies as in a crash or power cut.
uint8_t DieHalfway(Object* self) {
    // Other messages are passed on, so the store behaves as usual until it is asked to write
    // itself.
    if (Msg(self).number != store::WriteTo) return kNotHandled;
    auto* s = static_cast<ItemStore*>(self);
    auto* f = Arg1<File*>(self);
    std::string bytes = Le32(s->total) + Le32(s->count) + std::string(reinterpret_cast<char*>(s->data), s->total);
    FileWriteAt(f, bytes.data(), bytes.size() / 2, 0);
    // Ends the process at once without running destructors or exit handlers, so nothing gets a
    // chance to tidy up the half-written file.
    std::_Exit(3);
}

using StoreFileDeathTest = StoreFile;

TEST_F(StoreFileDeathTest, InterruptedSaveLeavesTheOldFile) {
    Add(1, "old");
    ASSERT_TRUE(StoreSave(s, "C:\\p.pwj"));
    const std::string old = drives.Read("c/p.pwj");
    Add(2, std::string(500, 'n'));
    AddHandler(s, DieHalfway, 0);
    // The statement runs in a child process. The parent's store and handler are untouched, while
    // the files the child wrote stay on disk for the checks below.
    EXPECT_EXIT(StoreSave(s, "C:\\p.pwj"), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(drives.Read("c/p.pwj"), old);
    // The items take 12 + 509 = 521 bytes, so the child wrote 529 / 2 = 264 of them, header
    // included.
    EXPECT_EQ(drives.Read("c/p.pwj.tmp").size(), (8 + StoreTotal(s)) / 2);   // the cut-short write
    // The next save goes through over the stale temporary file.
    ItemStore* fresh = StoreCreate(nullptr);
    // A new store is needed because s still carries the handler that would end the process.
    StoreAdd(fresh, 3, "ok", 2);
    EXPECT_TRUE(StoreSave(fresh, "C:\\p.pwj"));
    EXPECT_EQ(drives.Read("c/p.pwj"), Le32(11) + Le32(1) + ItemBytes(3, "ok"));
    EXPECT_FALSE(drives.Exists("c/p.pwj.tmp"));
    ObjDestroy(fresh);
}

}  // namespace
