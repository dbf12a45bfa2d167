/*
 * Checks an array of fixed-size records kept in one growing block: inserting, moving, deleting,
 * growing and sorting. Records are copied in from a pointer, and their size is fixed when the
 * array is created. Small arrays of 32-bit numbers make the order easy to compare, while a
 * 100-byte record covers sorting. Arrays are created without a parent, and each test destroys its
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/record_array.h"

namespace {

std::vector<uint32_t> Values(RecordArray* a) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < CollectionCount(a); ++i) v.push_back(*RecordAt<uint32_t>(a, i));
    return v;
}

// The caller owns the array and destroys it. Passing the address of the loop variable works
// because the record is copied.
RecordArray* Filled(std::initializer_list<uint32_t> values) {
    RecordArray* a = RecordArrayCreate(nullptr, 4);
    for (uint32_t v : values) RecordAdd(a, &v);
    return a;
}

TEST(RecordArray, InsertMoveDelete) {
    RecordArray* a = Filled({1, 2, 3});
    uint32_t nine = 9;
    RecordInsertAt(a, &nine, 0);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{9, 1, 2, 3}));
    RecordMove(a, 0, 99);                        // the target is limited to the last index
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 2, 3, 9}));
    // The target is the index the record has afterwards: 9 goes from 3 to 1, and 2 and 3 each
    // shift up by one.
    RecordMove(a, 3, 1);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 9, 2, 3}));
    RecordMove(a, 2, 2);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 9, 2, 3}));
    // One past the last of four records, a position that deleting a record would leave out of
    // range.
    a->current = 4;
    RecordDeleteAt(a, 1);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(a->current, 3u);                   // kept within the new count
    RecordDeleteAt(a, 2);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 2}));
    ObjSend0(a, collection::Ignored);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 2}));
    ObjDestroy(a);
}

// Capacity grows in steps of 32: the needed count rounded down to a multiple of 32, plus 32. So 3
// gives 32, 73 gives 64 + 32 = 96, 200 gives 192 + 32 = 224, and 300 gives 288 + 32 = 320.
TEST(RecordArray, GrowthKeepsTheRecords) {
    RecordArray* a = RecordArrayCreate(nullptr, 4, 3);    // three records of zeros
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(a->capacity, 32u);
    std::vector<uint32_t> expected{0, 0, 0};
    for (uint32_t i = 0; i < 30; ++i) {
        RecordAdd(a, &i);
        expected.push_back(i);
    }
    EXPECT_EQ(a->capacity, 64u);                 // 33 records: 32 rounded down, plus 32
    EXPECT_EQ(Values(a), expected);
    uint32_t more[40];
    for (uint32_t i = 0; i < 40; ++i) more[i] = 100 + i;
    RecordAddN(a, 40, more);
    expected.insert(expected.end(), more, more + 40);
    EXPECT_EQ(a->capacity, 96u);
    EXPECT_EQ(Values(a), expected);
    RecordReserve(a, 200);
    EXPECT_EQ(a->capacity, 224u);
    EXPECT_EQ(Values(a), expected);
    RecordSetCount(a, 2);
    // Shrinking keeps the first records, here two of the zeros the array began with.
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{0, 0}));
    RecordSetCount(a, 300);
    EXPECT_EQ(a->capacity, 320u);
    // A record copied from the array itself while the block grows.
    RecordArray* b = Filled({7});
    // Inserting at 0 shifts the very record being copied, and passing 32 records also moves the
    // block. The source has to be read correctly in both cases, which gives 41 sevens.
    for (uint32_t i = 0; i < 40; ++i) RecordInsertAt(b, RecordAt(b, 0), 0);
    EXPECT_EQ(Values(b), std::vector<uint32_t>(41, 7));
    ObjDestroy(a);
    ObjDestroy(b);
}

// Records wider than the block a new buffer starts with: Move and Sort use the spare record.
struct Wide {
    int32_t key;
    uint32_t tag;
    uint8_t filler[92];
};
int CompareWide(const void* a, const void* b) {
    // The subtraction cannot overflow with the keys used here, which lie between -500 and 499.
    return static_cast<const Wide*>(a)->key - static_cast<const Wide*>(b)->key;
}

TEST(RecordArray, SortOrdersEveryRecord) {
    // The fixed seed gives the same keys in every run.
    std::mt19937 random(7);
    std::vector<int32_t> shuffled(500);
    for (auto& k : shuffled) k = int32_t(random() % 1000) - 500;
    std::vector<int32_t> fewKeys(300);
    for (auto& k : fewKeys) k = int32_t(random() % 3);
    std::vector<int32_t> descending(64);
    for (size_t i = 0; i < descending.size(); ++i) descending[i] = int32_t(64 - i);
    // Covers no record, one, two in the wrong order, sorted, reversed, all equal, many duplicates
    // and a broad mix.
    const std::vector<std::vector<int32_t>> cases = {
        {}, {5}, {2, 1}, {1, 2, 3, 4}, descending, std::vector<int32_t>(50, 4), fewKeys, shuffled,
    };
    for (const auto& keys : cases) {
        SCOPED_TRACE(keys.size());
        RecordArray* a = RecordArrayCreate(nullptr, sizeof(Wide));
        // The tag is the insertion number and tells records with equal keys apart, so a lost or
        // doubled record shows up.
        std::vector<std::pair<int32_t, uint32_t>> expected;
        for (uint32_t i = 0; i < keys.size(); ++i) {
            Wide w{keys[i], i, {}};
            // With i / 2 the tags 0 to 3 end up as 1, 3, 2, 0, so the array starts in a different
            // order from the key list.
            RecordInsertAt(a, &w, i / 2);        // inserting in the middle moves the others
            expected.push_back({keys[i], i});
        }
        RecordSort(a, CompareWide);
        std::vector<std::pair<int32_t, uint32_t>> got;
        for (uint32_t i = 0; i < RecordCount(a); ++i) {
            Wide* w = RecordAt<Wide>(a, i);
            // The index is unsigned, so i - 1 would wrap around at the first record.
            if (i) {
                EXPECT_LE(RecordAt<Wide>(a, i - 1)->key, w->key);
            }
            got.push_back({w->key, w->tag});
        }
        // The same records, only in another order.
        std::sort(expected.begin(), expected.end());
        // Records with equal keys may come out in any order, so both lists are sorted by key and
        // tag before they are compared.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        ObjDestroy(a);
    }
}

}  // namespace
