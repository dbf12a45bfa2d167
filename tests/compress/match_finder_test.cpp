#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compress/match_finder.h"

namespace {

constexpr uint32_t kParam = 0x7FFF0003;

// Enters bytes as the parsing loop does: the last two of the chunk enter no chain.
void Enter(MatchFinder* f, const uint8_t* p, size_t n) {
    MatchFinderSetEnd(f, p + n);
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 < n) {
            MatchFinderInsertByte(f, p + i);
        } else {
            InsertTailByte(f, p[i]);
        }
    }
}

TEST(MatchFinder, CreationAndLimits) {
    MatchFinder* f = MatchFinderCreate(nullptr, kParam);
    EXPECT_EQ(f->windowSize, 32767);
    EXPECT_EQ(f->chainLimit, 1000u);
    EXPECT_EQ(f->probeLimit, 200u);
    MatchFinderSetLimits(f, 5000, 5000);
    EXPECT_EQ(f->chainLimit, 2000u);
    EXPECT_EQ(f->probeLimit, 1000u);
    ObjDestroy(f);
}

// History and input in one block, as the parsing loop sees them: every history byte enters a
// chain, then the search runs at the input's first byte with the block's end as end of input.
int32_t SearchAfter(MatchFinder* f, const char* history, const char* input, std::vector<uint8_t>& block) {
    block.assign(history, history + std::strlen(history));
    size_t at = block.size();
    block.insert(block.end(), input, input + std::strlen(input));
    MatchFinderSetEnd(f, block.data() + block.size());
    for (size_t i = 0; i < at; ++i) MatchFinderInsertByte(f, block.data() + i);
    return FindMatch(f, block.data() + at);
}

TEST(MatchFinder, CandidateRules) {
    struct Case {
        const char* history;
        const char* input;
        int32_t length;
        uint32_t distance;
    } cases[] = {
        {"abcdef", "abcdefgh", 5, 1},       // six agree up to the write position: one short
        {"abcdefgh", "abcdeXYZ", 5, 3},     // ends on a difference: the full agreeing run
        {"abcdefgh", "abcd", 3, 5},         // four agree up to the end of input: one short
        {"abcXabcY", "abcY", 3, 1},         // equal lengths: the nearer candidate stays
        {"abcQQabcRR", "abcZZZ", 3, 2},
        {"abcabc", "abcabc", 5, 1},         // the nearest copy is cut to 2, the older one wins
        {"xyz", "abc", 0, 0},               // no chain for this hash
    };
    for (const Case& c : cases) {
        MatchFinder* f = MatchFinderCreate(nullptr, kParam);
        std::vector<uint8_t> block;
        EXPECT_EQ(SearchAfter(f, c.history, c.input, block), c.length) << c.history << " / " << c.input;
        if (c.length) {
            EXPECT_EQ(f->bestDistance, c.distance) << c.history << " / " << c.input;
        }
        ObjDestroy(f);
    }
}

TEST(MatchFinder, LongMatchesAreClampedTo256) {
    MatchFinder* f = MatchFinderCreate(nullptr, kParam);
    std::string history(600, 'q');
    std::vector<uint8_t> block;
    EXPECT_EQ(SearchAfter(f, history.c_str(), history.c_str(), block), 256);
    EXPECT_EQ(f->bestDistance, 1u);   // the nearest source that allows 256: raw distance 257
    ObjDestroy(f);
}

TEST(MatchFinder, ProbeAsksForAStrictlyLongerMatch) {
    MatchFinder* f = MatchFinderCreate(nullptr, kParam);
    std::vector<uint8_t> block;
    ASSERT_EQ(SearchAfter(f, "bcdefgh_abcx", "abcdefgh", block), 3);
    const uint8_t* x = block.data() + 12;
    EXPECT_EQ(ProbeNext(f, x + 1), 0);            // "bcdefg" gives 6 at the next position
    MatchFinderSetLimits(f, 100, 0);
    EXPECT_EQ(ProbeNext(f, x + 1), 3);            // lazy evaluation off
    ObjDestroy(f);

    // An equal length at the next position keeps the match.
    f = MatchFinderCreate(nullptr, kParam);
    ASSERT_EQ(SearchAfter(f, "bcdX_abcY", "abcdX", block), 3);
    EXPECT_EQ(ProbeNext(f, block.data() + 10), 3);
    ObjDestroy(f);
}

TEST(MatchFinder, RetiringANodeThatNeverEnteredAChainEmptiesHeadZero) {
    // A window of 8 slots and chunks of 4 bytes: slots 2, 3, 6 and 7 only ever take tail bytes.
    MatchFinder* f = MatchFinderCreate(nullptr, (8u << 16) | 3);
    const uint8_t chunks[4][4] = {{'a', 'b', 'c', 'd'}, {'e', 'f', 'g', 'h'},
                                  {'i', 'j', 'k', 'l'}, {0, 0, 0, 0}};
    for (const auto& chunk : chunks) Enter(f, chunk, 4);
    ASSERT_EQ(f->fillCount, 8);
    ASSERT_EQ(f->head[0], 5);                     // the zeros at slots 4 and 5
    // The next chunk reaches slot 2 with the window full: its node holds hash 0 and no links.
    const uint8_t next[5] = {'v', 'w', 'x', 'y', 'z'};
    Enter(f, next, 5);
    EXPECT_EQ(f->head[0], kNoLink);
    const uint8_t zeros[4] = {0, 0, 0, 0};
    MatchFinderSetEnd(f, zeros + 4);
    EXPECT_EQ(FindMatch(f, zeros), 0);
    ObjDestroy(f);
}

TEST(MatchFinder, ReusedSlotsNeverGiveStaleMatches) {
    // Fill the window more than once with distinct data, then search for the oldest content.
    MatchFinder* f = MatchFinderCreate(nullptr, kParam);
    std::vector<uint8_t> data(100000);
    uint32_t seed = 12345;
    for (auto& b : data) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    Enter(f, data.data(), data.size());
    std::vector<uint8_t> probe(data.begin(), data.begin() + 64);   // long gone from the window
    MatchFinderSetEnd(f, probe.data() + probe.size());
    int32_t length = FindMatch(f, probe.data());
    EXPECT_LT(length, 8);
    if (length) {
        // Whatever it found really is in the window at the reported distance.
        uint32_t raw = f->bestDistance + uint32_t(length);
        uint32_t c = (f->writePos + 32767 - raw) % 32767;
        for (int32_t i = 0; i < length; ++i) EXPECT_EQ(f->window[(c + i) % 32767], probe[i]);
    }
    // Recent content is found at its true distance.
    std::vector<uint8_t> recent(data.end() - 1000, data.end() - 900);
    MatchFinderSetEnd(f, recent.data() + recent.size());
    EXPECT_EQ(FindMatch(f, recent.data()), 99);
    EXPECT_EQ(f->bestDistance, 1000u - 99u);
    ObjDestroy(f);
}

TEST(MatchFinder, HashFFFFIsAValidHead) {
    MatchFinder* f = MatchFinderCreate(nullptr, kParam);
    const uint8_t bytes[] = {255, 0, 255, 7, 7};
    Enter(f, bytes, sizeof bytes);
    EXPECT_EQ(f->head[0xFFFF], 0);
    ObjDestroy(f);
}

}  // namespace
