#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compress/adaptive_tree.h"
#include "compress/bit_io.h"
#include "compress/decoder.h"
#include "compress/stream_format.h"

namespace {

TEST(AdaptiveTree, FreshCodeLengthsAndRootWeights) {
    struct Case {
        uint16_t symbols;
        int32_t rootWeight;
        std::vector<std::pair<unsigned, unsigned>> lengths;   // {symbol, bits}
    } cases[] = {
        {34, 595, {{0, 9}, {1, 9}, {2, 8}, {3, 7}, {4, 7}, {5, 7}}},
        {237, 28203, {{0, 14}, {1, 14}, {164, 7}, {236, 7}}},
        {274, 37675, {{0, 15}, {1, 15}, {219, 7}, {273, 7}}},
    };
    for (const Case& c : cases) {
        AdaptiveTree* t = TreeCreate(nullptr, c.symbols);
        EXPECT_EQ(TreeRootWeight(t), c.rootWeight);
        EXPECT_EQ(t->nodeCount, 2 * c.symbols - 1);
        for (auto [symbol, bits] : c.lengths) EXPECT_EQ(TreeCodeLength(t, symbol), bits) << symbol;
        for (unsigned s = 1; s < c.symbols; ++s)
            ASSERT_LE(TreeCodeLength(t, s), TreeCodeLength(t, s - 1)) << c.symbols << ": " << s;
        ObjDestroy(t);
    }
    // The distance tree's bands: 6 bits for 6..13, 5 for 14..26, 4 for 27..33.
    AdaptiveTree* d = TreeCreate(nullptr, kDistanceSymbols);
    for (unsigned s = 6; s < kDistanceSymbols; ++s)
        EXPECT_EQ(TreeCodeLength(d, s), s <= 13 ? 6u : s <= 26 ? 5u : 4u) << s;
    ObjDestroy(d);
}

TEST(AdaptiveTree, UpdateSwapsWithTheParentsSiblingAndCorrectsOneLevelDown) {
    // Built from weights 1..4: 6 -> [3, 5], 5 -> [2, 4], 4 -> [0, 1].
    AdaptiveTree* t = TreeCreate(nullptr, 4);
    const TreeNode* n = t->nodes;
    ASSERT_EQ(t->root, 6);
    EXPECT_EQ(n[6].child[0], 3);
    EXPECT_EQ(n[5].child[1], 4);
    // The second update of 0 lifts node 4 (weight 4) over leaf 3 (weight 4: a tie swaps); the
    // old parent 5 is skipped and keeps its weight.
    for (unsigned s : {0u, 0u, 0u, 3u}) TreeUpdate(t, s);
    EXPECT_EQ(n[6].child[0], 4);
    EXPECT_EQ(n[5].child[1], 3);
    EXPECT_EQ(n[5].weight, 8);
    // Seven updates of 1: the last lifts 1 over node 5, whose heavier child 3 then trades places
    // with 1's old sibling 0, and node 5 takes the weight difference.
    for (int i = 0; i < 7; ++i) TreeUpdate(t, 1);
    const uint16_t children[3][2] = {{3, 5}, {2, 0}, {4, 1}};   // nodes 4, 5, 6
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(n[4 + i].child[0], children[i][0]) << 4 + i;
        EXPECT_EQ(n[4 + i].child[1], children[i][1]) << 4 + i;
        EXPECT_EQ(n[children[i][0]].parent, 4 + i);
        EXPECT_EQ(n[children[i][1]].parent, 4 + i);
    }
    const int32_t weights[7] = {4, 9, 3, 5, 12, 7, 21};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(n[i].weight, weights[i]) << i;
    ObjDestroy(t);
}

TEST(AdaptiveTree, HalvesEveryWeightWhenTheRootReachesTheLimit) {
    AdaptiveTree* t = TreeCreate(nullptr, kDistanceSymbols);
    const int used = 2 * kDistanceSymbols - 1;
    std::vector<int32_t> weights;
    std::vector<uint16_t> parents;
    for (int i = 0; i < used; ++i) {
        weights.push_back(t->nodes[i].weight);
        parents.push_back(t->nodes[i].parent);
    }
    // 33 is a grandchild of the root whose uncle outweighs it: no swap on its path.
    TreeUpdate(t, 33);
    EXPECT_EQ(TreeRootWeight(t), (595 + 1) >> 1);
    EXPECT_EQ(t->nodes[0].weight, weights[0] >> 1);
    EXPECT_EQ(t->nodes[33].weight, (weights[33] + 1) >> 1);
    for (int i = 0; i < used; ++i) EXPECT_EQ(t->nodes[i].parent, parents[i]) << i;
    ObjDestroy(t);
}

// Writer and reader with their byte windows on plain vectors.
struct VectorSink {
    std::vector<uint8_t> bytes;
    uint8_t block[5];
};
void SinkFull(ByteSink* out) {
    auto* s = static_cast<VectorSink*>(out->context);
    s->bytes.insert(s->bytes.end(), s->block, out->cursor);
    out->cursor = s->block;
}

struct ChunkSource {
    std::vector<uint8_t> bytes;
    size_t chunk;
    size_t offset;
};
void SourceEmpty(BitReader* r) {
    auto* s = static_cast<ChunkSource*>(r->context);
    size_t n = std::min(s->chunk, s->bytes.size() - s->offset);
    r->cursor = s->bytes.data() + s->offset;
    r->end = r->cursor + n;
    s->offset += n;
}

TEST(BitIo, MostSignificantFirstWithLowFirstExtraBitsAcrossWindows) {
    VectorSink sink;
    BitWriter w{0, 0, {sink.block, sink.block + sizeof sink.block, SinkFull, &sink}};
    PutBitsFast(w, 0b101, 3);
    PutBitsLowFirst(w, 0b0011, 4);   // goes out as 1100
    for (int i = 0; i < 60; ++i) PutBitsFast(w, 0x5A5, 12);
    PutBitsFast(w, 1, 1);
    PutBitsFast(w, 1, 1);   // alone in the last byte, completed with seven 0 bits
    FinishBits(w);
    SinkFull(&w.out);
    ASSERT_EQ(sink.bytes.size(), size_t((3 + 4 + 720 + 2 + 7) / 8));
    EXPECT_EQ(sink.bytes[0], 0b10111000);   // 101, 1100, then the first bit of 0x5A5
    EXPECT_EQ(sink.bytes.back(), 0b10000000);

    for (size_t chunk : {1, 2, 7, 9, 1000}) {
        ChunkSource src{sink.bytes, chunk, 0};
        BitReader r{0, 0, nullptr, nullptr, SourceEmpty, &src, false};
        SourceEmpty(&r);
        uint32_t head = 0;
        for (int i = 0; i < 3; ++i) head = head << 1 | GetBit(r);
        EXPECT_EQ(head, 0b101u);
        EXPECT_EQ(GetBitsLowFirst(r, 4), 0b0011u);
        for (int i = 0; i < 60; ++i) {
            uint32_t v = 0;
            for (int k = 0; k < 12; ++k) v = v << 1 | GetBit(r);
            ASSERT_EQ(v, 0x5A5u) << chunk << " " << i;
        }
        EXPECT_EQ(GetBit(r), 1u);
        EXPECT_EQ(GetBit(r), 1u);
        EndBits(r);
        EXPECT_EQ(r.cursor, r.end) << chunk;
        EXPECT_EQ(src.offset, sink.bytes.size()) << chunk;
    }
}

// The reader takes extra bits from its accumulator at once when it holds them all and one at a
// time across a window's end; both must give the writer's values and leave the same position.
TEST(BitIo, LowFirstValuesOfEveryWidthAcrossWindows) {
    VectorSink sink;
    BitWriter w{0, 0, {sink.block, sink.block + sizeof sink.block, SinkFull, &sink}};
    std::vector<std::pair<uint32_t, unsigned>> values;
    uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round)
        for (unsigned n = 0; n <= 13; ++n) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t v = (seed >> 8) & ((1u << n) - 1);
            values.push_back({v, n});
            PutBitsLowFirst(w, v, n);
            PutBitsFast(w, round & 1, 1);   // shifts the next value against the byte edges
        }
    FinishBits(w);
    SinkFull(&w.out);
    for (size_t chunk : {1, 2, 3, 7, 9, 1000}) {
        ChunkSource src{sink.bytes, chunk, 0};
        BitReader r{0, 0, nullptr, nullptr, SourceEmpty, &src, false};
        SourceEmpty(&r);
        for (size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(GetBitsLowFirst(r, values[i].second), values[i].first)
                << "window " << chunk << ", value " << i << " of " << values[i].second << " bits";
            ASSERT_EQ(GetBit(r), unsigned(i / 14) & 1u) << chunk << " " << i;
        }
        EndBits(r);
        EXPECT_EQ(src.offset, sink.bytes.size()) << chunk;
        EXPECT_FALSE(r.exhausted) << chunk;
    }
}

TEST(BitIo, EndBitsGivesBackWholeBytesFetchedAhead) {
    std::vector<uint8_t> bytes(20, 0xFF);
    ChunkSource src{bytes, 1000, 0};
    BitReader r{0, 0, nullptr, nullptr, SourceEmpty, &src, false};
    SourceEmpty(&r);
    const uint8_t* start = r.cursor;
    for (int i = 0; i < 9; ++i) GetBit(r);   // one whole byte and one bit of the next
    EndBits(r);
    EXPECT_EQ(r.cursor - start, 2);
}

// Bits without a pattern (a fixed xorshift sequence), as code bits for the decoder to follow.
std::vector<uint8_t> NoiseBytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    uint32_t seed = 2463534242u;
    for (uint8_t& b : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

// The decoder's walk makes the update's swap tests on its way down; the tree it leaves must be
// the one the rule gives step by step, through swaps and halvings.
TEST(AdaptiveTree, DecodingAdaptsExactlyAsTheUpdateRule) {
    const std::vector<uint8_t> bytes = NoiseBytes(12000);
    for (uint16_t symbols : {kDistanceSymbols, kLongLengthSymbols, kLiteralLengthSymbols}) {
        AdaptiveTree* decoding = TreeCreate(nullptr, symbols);
        AdaptiveTree* rule = TreeCreate(nullptr, symbols);
        ChunkSource src{bytes, 1000, 0};
        BitReader r{0, 0, nullptr, nullptr, SourceEmpty, &src, false};
        SourceEmpty(&r);
        for (int i = 0; i < 8000; ++i) {
            const unsigned symbol = DecodeSymbol(decoding, r);
            TreeUpdate(rule, symbol);
            for (unsigned k = 0; k + 1 < 2u * symbols; ++k) {
                const TreeNode &a = decoding->nodes[k], &b = rule->nodes[k];
                ASSERT_TRUE(a.weight == b.weight && a.parent == b.parent &&
                            a.child[0] == b.child[0] && a.child[1] == b.child[1])
                    << symbols << " symbols, step " << i << ", node " << k;
            }
        }
        ObjDestroy(decoding);
        ObjDestroy(rule);
    }
}

// The rule can take an internal node below zero (a second-level correction after halvings), so
// the decoder's swap tests must compare weights as signed numbers: a walk that compared them
// unsigned agrees for hundreds of thousands of symbols and then parts from the rule.
TEST(AdaptiveTree, DecodingFollowsTheRuleThroughWeightsBelowZero) {
    const std::vector<uint8_t> bytes = NoiseBytes(400000);
    const uint16_t symbols = kLongLengthSymbols;
    AdaptiveTree* decoding = TreeCreate(nullptr, symbols);
    AdaptiveTree* rule = TreeCreate(nullptr, symbols);
    ChunkSource src{bytes, 4096, 0};
    BitReader r{0, 0, nullptr, nullptr, SourceEmpty, &src, false};
    SourceEmpty(&r);
    bool belowZero = false;
    for (int i = 0; i < 240000; ++i) {
        const unsigned symbol = DecodeSymbol(decoding, r);
        TreeUpdate(rule, symbol);
        for (unsigned k = symbols; k + 1 < 2u * symbols; ++k)
            belowZero = belowZero || rule->nodes[k].weight < 0;
        if (i % 1000 != 999) continue;
        for (unsigned k = 0; k + 1 < 2u * symbols; ++k) {
            const TreeNode &a = decoding->nodes[k], &b = rule->nodes[k];
            ASSERT_TRUE(a.weight == b.weight && a.parent == b.parent &&
                        a.child[0] == b.child[0] && a.child[1] == b.child[1])
                << "step " << i << ", node " << k;
        }
    }
    // Otherwise the run no longer reaches the case it is here for.
    EXPECT_TRUE(belowZero);
    ObjDestroy(decoding);
    ObjDestroy(rule);
}

}  // namespace
