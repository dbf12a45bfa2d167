/*
 * Exercises an item store in memory: adding, replacing, finding, overwriting and removing items by
 * id. Items lie packed one after another in a single buffer, each with a 9-byte header before its
 * data, and the total counts both. Replacing an item removes the old one and appends the new, so
 * the order follows the last add. A long pseudo-random run is compared with a std::map to check
 * that the lookup stays in step with the buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/item_store.h"
#include "store_items.h"

namespace {

class Store : public ::testing::Test {
protected:
    // Each test gets its own store from the member initializer below, so it is destroyed once per
    // test.
    void TearDown() override { ObjDestroy(s); }
    void Add(uint32_t id, const std::string& data) { StoreAdd(s, id, data.data(), uint32_t(data.size())); }
    ItemStore* s = StoreCreate(nullptr);
};

TEST_F(Store, ReplacingAnItemMovesItLast) {
    EXPECT_EQ(StoreTotal(s), 0u);
    Add(5, "abc");
    EXPECT_EQ(StoreTotal(s), 12u);
    EXPECT_EQ(StoreCount(s), 1u);
    Add(5, "x");
    // The old 12 bytes are gone and 9 + 1 are added, so a replaced item leaves no gap behind.
    EXPECT_EQ(StoreTotal(s), 10u);
    EXPECT_EQ(StoreCount(s), 1u);
    Add(7, "yz");
    Add(5, "new");
    // Item 5 was added first but replaced after 7 came in, so it now stands last.
    EXPECT_EQ(Items(s), (std::vector<std::string>{"7:yz", "5:new"}));
    EXPECT_EQ(StoreTotal(s), s->used);
    // The bytes as they will be saved: id, size, reserved 0, data.
    const uint8_t expected[] = {7, 0, 0, 0, 2, 0, 0, 0, 0, 'y', 'z', 5, 0, 0, 0, 3, 0, 0, 0, 0, 'n', 'e', 'w'};
    ASSERT_EQ(StoreTotal(s), sizeof expected);
    EXPECT_EQ(0, memcmp(s->data, expected, sizeof expected));
}

TEST_F(Store, FindSizePutRemove) {
    Add(1, "one");
    Add(2, "");
    Add(3, "three");
    uint8_t* data = StoreFind(s, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), "three");
    // The items before it take 12 and 9 bytes, so the header is at 21, while the returned pointer
    // is at the data, 9 bytes further.
    EXPECT_EQ(BufferOffset(s), 9u + 3 + 9);            // the cursor on the item's header
    EXPECT_EQ(StoreFind(s, 4), nullptr);
    EXPECT_EQ(StoreItemSize(s, 3), 5u);
    EXPECT_EQ(StoreItemSize(s, 2), 0u);
    // An absent item and an empty one both report size 0; only StoreFind tells them apart.
    EXPECT_EQ(StoreItemSize(s, 4), 0u);
    StorePut(s, 1, "ONE and more");                    // only as many bytes as the item holds
    // Putting to an id that is not there adds nothing, as the list below shows.
    StorePut(s, 4, "nothing");
    EXPECT_EQ(Items(s), (std::vector<std::string>{"1:ONE", "2:", "3:three"}));
    StoreRemove(s, 2);
    // Removing an absent id changes neither the count nor the total.
    StoreRemove(s, 4);
    EXPECT_EQ(Items(s), (std::vector<std::string>{"1:ONE", "3:three"}));
    EXPECT_EQ(StoreCount(s), 2u);
    EXPECT_EQ(StoreTotal(s), 9u + 3 + 9 + 5);
}

// Finding an item goes through an index of the ids; a long mix of adds, replacements and
// removals (and a reset) finds exactly what a plain map holds.
TEST_F(Store, ManyItemsAreFoundAsAddedReplacedAndRemoved) {
    std::map<uint32_t, std::string> model;
    // A fixed start value makes the run the same every time, and the unsigned arithmetic wraps by
    // definition. Seven operations in ten add, with 0 to 15 bytes of data, so over 3000 ids many
    // adds are replacements and some items are empty.
    uint32_t x = 12345;
    for (int step = 0; step < 20000; ++step) {
        x = x * 1103515245u + 12345u;
        uint32_t id = (x >> 8) % 3000, op = (x >> 20) % 10;
        if (step == 12000) {
            StoreReset(s);
            model.clear();
        }
        if (op < 7) {
            std::string data(size_t(x >> 28), char('a' + id % 26));
            Add(id, data);
            model[id] = data;
        } else {
            StoreRemove(s, id);
            model.erase(id);
        }
        // The full comparison is costly, so it runs every 997th step and after the last one.
        if (step % 997 == 0 || step == 19999) {
            ASSERT_EQ(StoreCount(s), model.size());
            for (uint32_t probe = 0; probe < 3000; probe += 7) {
                uint8_t* found = StoreFind(s, probe);
                auto it = model.find(probe);
                // Compares presence before content. An item with empty data must still give a
                // pointer, as null means absent.
                ASSERT_EQ(found != nullptr, it != model.end()) << probe;
                if (found) {
                    ASSERT_EQ(std::string(reinterpret_cast<char*>(found), it->second.size()), it->second) << probe;
                }
            }
        }
    }
}

// The source pointer lies in the buffer that the call changes: adding may move the buffer, and
// replacing removes the very item being read. The data must survive both.
TEST_F(Store, DataTakenFromTheStoreItself) {
    Add(1, std::string(40, 'a'));
    StoreAdd(s, 2, StoreFind(s, 1), StoreItemSize(s, 1));      // copy under another id
    StoreAdd(s, 1, StoreFind(s, 1), 10);                       // shorten in place
    EXPECT_EQ(Items(s), (std::vector<std::string>{"2:" + std::string(40, 'a'), "1:" + std::string(10, 'a')}));
}

// Ids are taken as signed and the result does not fall below 0. 0xFFFFFFFB counts as -5 and loses
// to 2, and 0x80000000 alone gives 0, the same as an empty store.
TEST_F(Store, MaxIdComparesSigned) {
    struct Case {
        std::vector<uint32_t> ids;
        int32_t max;
    };
    const Case cases[] = {
        {{}, 0}, {{3, 200, 7}, 200}, {{0xFFFFFFFBu, 2}, 2}, {{0x80000000u}, 0}, {{0x7FFFFFFFu, 1}, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        StoreReset(s);
        for (uint32_t id : c.ids) Add(id, "v");
        EXPECT_EQ(StoreMaxId(s), c.max);
    }
}

}  // namespace
