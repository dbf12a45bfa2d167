// The packed stream end to end: fixed outputs, the parse, the token coding, solid sequences and
// round trips, on plain byte vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compress/compressor.h"
#include "compress/decoder.h"
#include "compress_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PackedStream, FixedOutputsOfAFreshCompressor) {
    struct Case {
        const char* input;
        Bytes stream;
    } cases[] = {
        {"abc", {0x03, 0x00, 0x00, 0x00, 0xDF, 0xF1, 0xB9, 0xC0}},
        {"", {0x00, 0x00, 0x00, 0x00}},
    };
    for (uint32_t level : {1u, 10u, 20u}) {
        for (const Case& c : cases) {
            Compressor* z = CompressorCreate(nullptr);
            CompressorSetLevel(z, level);
            EXPECT_EQ(PackBytes(z, ToBytes(c.input)), c.stream) << c.input << " level " << level;
            ObjDestroy(z);
        }
    }
}

TEST(PackedStream, ParseOfRepeatedText) {
    // The copy at distance 3 is cut one byte short by the write position; the last two bytes
    // are never searched.
    for (uint32_t level : {1u, 7u, 10u, 20u}) {
        Compressor* z = CompressorCreate(nullptr);
        CompressorSetLevel(z, level);
        std::vector<Token> tokens = ListTokens(PackBytes(z, ToBytes("abcabcabcabc")));
        EXPECT_EQ(Describe(tokens), "a b c a b c 5@1 c") << level;
        ASSERT_EQ(tokens.size(), 8u);
        EXPECT_EQ(tokens[6].distanceSymbol, 31u);   // distance 1 is recent entry 1 at first
        ObjDestroy(z);
    }
}

TEST(PackedStream, ParseOfAThousandEqualBytes) {
    Compressor* z = CompressorCreate(nullptr);
    std::vector<Token> tokens = ListTokens(PackBytes(z, Bytes(1000, 'x')));
    EXPECT_EQ(Describe(tokens),
              "x x x x 3@1 6@1 12@1 24@1 48@1 96@1 192@1 256@1 256@1 102@1 x");
    ObjDestroy(z);
}

TEST(PackedStream, LengthSymbols) {
    struct Case {
        size_t length;
        unsigned literalLengthSymbol;
        int longLengthSymbol;
    } cases[] = {{3, 256, -1}, {19, 272, -1}, {20, 273, 0}, {21, 273, 1}, {256, 273, 236}};
    for (const Case& c : cases) {
        // A random block, then its first `length` bytes again and a byte that differs.
        Bytes block = RandomBytes(300, 7);
        Bytes data = block;
        data.insert(data.end(), block.begin(), block.begin() + c.length);
        data.push_back(uint8_t(block[c.length] ^ 0x55));
        data.push_back(1);
        data.push_back(2);
        Compressor* z = CompressorCreate(nullptr);
        std::vector<Token> tokens = ListTokens(PackBytes(z, data));
        auto match = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.length; });
        ASSERT_NE(match, tokens.end()) << c.length;
        EXPECT_EQ(match->length, c.length);
        EXPECT_EQ(match->distance, 300 - c.length);
        EXPECT_EQ(match->literalLengthSymbol, c.literalLengthSymbol) << c.length;
        EXPECT_EQ(match->longLengthSymbol, c.longLengthSymbol) << c.length;
        ObjDestroy(z);
    }
}

TEST(PackedStream, RecentDistancesCostNoExtraBits) {
    // S Z1 S Z2 S: both copies of S are found at distance 10, the second as recent entry 0.
    Bytes s = RandomBytes(30, 1), z1 = RandomBytes(10, 2), z2 = RandomBytes(10, 3);
    Bytes data;
    for (const Bytes* part : {&s, &z1, &s, &z2, &s}) data.insert(data.end(), part->begin(), part->end());
    data.push_back(0);
    data.push_back(0);
    Compressor* z = CompressorCreate(nullptr);
    std::vector<Token> tokens = ListTokens(PackBytes(z, data));
    std::vector<Token> matches;
    for (const Token& t : tokens)
        if (t.length) matches.push_back(t);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].distance, 10u);
    EXPECT_EQ(matches[0].distanceSymbol, 4u);    // slot 4: 9..12, two extra bits
    EXPECT_EQ(matches[0].extraBits, 2u);
    EXPECT_EQ(matches[1].distance, 10u);
    EXPECT_EQ(matches[1].distanceSymbol, 30u);
    EXPECT_EQ(matches[1].extraBits, 0u);
    ObjDestroy(z);
}

TEST(PackedStream, LazyEvaluationFromLevelSeven) {
    // At "abcd": "abc" matches at once, "bcdefg.." one byte later. Level 6 takes the short match,
    // level 7 gives it up for a literal.
    Bytes data = ToBytes("abcX.bcdefg..abcdefg..");
    struct Case {
        uint32_t level;
        const char* parse;
    } cases[] = {
        {6, "a b c X . b c d e f g . . 3@10 5@4 ."},
        {7, "a b c X . b c d e f g . . a 7@2 ."},
    };
    for (const Case& c : cases) {
        Compressor* z = CompressorCreate(nullptr);
        CompressorSetLevel(z, c.level);
        EXPECT_EQ(Describe(ListTokens(PackBytes(z, data))), c.parse) << c.level;
        ObjDestroy(z);
    }
}

TEST(Compressor, LevelsAreClamped) {
    struct Case {
        uint32_t level;
        uint32_t chain;
        uint32_t probe;
    } cases[] = {{0, 100, 0}, {1, 100, 0}, {6, 600, 0}, {7, 700, 50}, {10, 1000, 200},
                 {20, 2000, 700}, {25, 2000, 700}};
    Compressor* z = CompressorCreate(nullptr);
    EXPECT_EQ(z->finder->chainLimit, 1000u);
    EXPECT_EQ(z->finder->probeLimit, 200u);
    for (const Case& c : cases) {
        CompressorSetLevel(z, c.level);
        EXPECT_EQ(z->finder->chainLimit, c.chain) << c.level;
        EXPECT_EQ(z->finder->probeLimit, c.probe) << c.level;
    }
    ObjDestroy(z);
}

TEST(Compressor, SolidRequestsCarryTheirContext) {
    Bytes data = TextBytes(100, 5);
    Compressor* one = CompressorCreate(nullptr);
    Bytes first = PackBytes(one, data);
    Bytes second = PackBytes(one, data);
    EXPECT_LT(second.size() * 3, first.size());
    Compressor* other = CompressorCreate(nullptr);
    EXPECT_EQ(PackBytes(other, data), first);
    // The second stream reads back only with the state the first left behind.
    SolidReader reader;
    EXPECT_EQ(reader.Read(first), data);
    EXPECT_EQ(reader.Read(second), data);
    ObjDestroy(one);
    ObjDestroy(other);
}

// A reset compressor writes what a new one at its level writes, whatever it saw before: a window
// used in part, one that came round (slots reused), chunks whose tail bytes entered no chain.
TEST(Compressor, ResetWritesTheStreamsOfANewCompressor) {
    struct History {
        const char* name;
        Bytes data;
        size_t chunk;
    } histories[] = {
        {"nothing", {}, 100000},
        {"a little text", TextBytes(700, 4), 100000},
        {"small chunks", TextBytes(9000, 4), 333},
        {"window came round", TextBytes(33000, 4), 100000},
        {"noise past the window", RandomBytes(40000, 2), 4096},
    };
    // The same words as the histories, so any state left behind would find matches in it.
    // Past the window in small chunks, the slots of its tail bytes are reused with what the
    // reset left in their nodes.
    const struct Probe {
        Bytes data;
        size_t chunk;
    } probes[] = {{TextBytes(5000, 4), 100000}, {TextBytes(40000, 5), 1000},
                  {RepetitiveBytes(3000), 100000}, {ToBytes("ab"), 100000}};
    for (const History& h : histories) {
        Compressor* z = CompressorCreate(nullptr);
        CompressorSetLevel(z, 7);
        PackBytes(z, h.data, h.chunk);
        for (const Probe& probe : probes) {
            CompressorReset(z);
            Compressor* fresh = CompressorCreate(nullptr);
            CompressorSetLevel(fresh, 7);
            EXPECT_EQ(PackBytes(z, probe.data, probe.chunk), PackBytes(fresh, probe.data, probe.chunk))
                << h.name;
            ObjDestroy(fresh);
        }
        ObjDestroy(z);
    }
}

TEST(Compressor, ProgressEvery16384Bytes) {
    Compressor* z = CompressorCreate(nullptr);
    ProgressLog log;
    CompressorSetProgress(z, log.target, 16383);
    Bytes data = TextBytes(40000, 9);
    Bytes packed = PackBytes(z, data);
    EXPECT_EQ(log.counts, (std::vector<uint32_t>{16384, 32768}));
    // Turned off with a target of 0.
    CompressorSetProgress(z, nullptr, 16383);
    PackBytes(z, data);
    EXPECT_EQ(log.counts.size(), 2u);
    ObjDestroy(z);
}

TEST(Compressor, RoundTrips) {
    struct Input {
        const char* name;
        Bytes data;
        size_t chunk;   // size of each chunk the input delivers
    } inputs[] = {
        {"random", RandomBytes(50000, 11), 100000},
        {"text", TextBytes(120000, 12), 100000},
        {"repetitive", RepetitiveBytes(90000), 100000},
        {"longer than the window", TextBytes(250000, 13), 1 << 20},
        {"chunked by 1", TextBytes(3000, 14), 1},
        {"chunked by 3", TextBytes(20000, 15), 3},
        {"chunked by 4096", TextBytes(70000, 16), 4096},
        {"one byte", Bytes{42}, 100000},
        {"two bytes", Bytes{42, 42}, 100000},
    };
    for (uint32_t level : {1u, 6u, 7u, 10u, 20u}) {
        for (const Input& in : inputs) {
            Compressor* z = CompressorCreate(nullptr);
            CompressorSetLevel(z, level);
            Bytes packed = PackBytes(z, in.data, in.chunk);
            SolidReader reader;
            EXPECT_EQ(reader.Read(packed), in.data) << in.name << " at level " << level;
            ObjDestroy(z);
        }
    }
}

TEST(Compressor, SolidSequenceReadsBackWithOneDecoderState) {
    // Later streams refer back into earlier ones (text repeats across them), across chunk
    // boundaries and past the window's wrap.
    std::vector<Bytes> parts = {TextBytes(30000, 21), TextBytes(5, 21), Bytes{},
                                RepetitiveBytes(40000), TextBytes(60000, 21), RandomBytes(3000, 4)};
    for (uint32_t level : {1u, 10u, 20u}) {
        Compressor* z = CompressorCreate(nullptr);
        CompressorSetLevel(z, level);
        Bytes all;
        for (size_t i = 0; i < parts.size(); ++i) {
            Bytes packed = PackBytes(z, parts[i], i % 2 ? 777 : 100000);
            all.insert(all.end(), packed.begin(), packed.end());
        }
        // One reader over the concatenated streams, in the order they were written.
        SolidReader reader;
        std::vector<Bytes> back = reader.ReadAll(all);
        ASSERT_EQ(back.size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(back[i], parts[i]) << i << " at " << level;
        ObjDestroy(z);
    }
}

}  // namespace
