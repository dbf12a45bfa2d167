// Compressor (class 928): packs the bytes of an input Buffer into one packed stream appended to
// an output Buffer, and reads such a stream back.
//
// The object owns everything the coder remembers between requests (the three trees, the recent
// distances and the match finder with its window), so the requests sent to one Compressor form
// one solid sequence: each stream is coded in the context of all earlier ones and can be read
// only by a reader that read the earlier ones in order (StreamReader). A fresh Compressor per
// stream makes every stream readable on its own.
//
// Levels only set search effort, never the format:
//   level   chain limit   probe limit (lazy evaluation)
//   1..6    level*100     0 (off)
//   7..20   level*100     level*50 - 300
// Out-of-range levels are clamped to 1..20.
#pragma once
#include <cstdint>

#include "compress/levels.h"
#include "compress/adaptive_tree.h"
#include "compress/bit_io.h"
#include "compress/match_finder.h"
#include "compress/stream_format.h"

struct Compressor : Object {
    AdaptiveTree* literalLength;
    AdaptiveTree* longLength;
    AdaptiveTree* distance;
    MatchFinder* finder;
    Object* input;                 // Buffer of the request under way
    Object* output;                // Buffer of the request under way
    uint8_t bitBuffer;
    uint8_t bitCount;
    uint32_t byteCount;            // consumed (compress) or produced (decompress) this request
    Object* progressTarget;        // gets StreamProgress (898); none when 0
    uint32_t progressMask;
    uint32_t slotBase[kDistanceSlots];
    uint32_t slotBound[kDistanceSlots];
    uint32_t recent[kRecentDistances];
    uint32_t skip;                 // bytes still covered by the last match
    uint32_t level;
    uint32_t aheadFrom;            // requests of this many bytes or more parse on other
                                   // threads; 0: never
    uint32_t aheadWorkers;         // parsing threads for them
    struct ParseAhead* ahead;      // those threads, started by the first such request
    const struct RequestFeed* feed;   // inputs of later requests, read ahead on those threads
};

extern const ClassDesc kCompressorClass;

namespace compressor {
constexpr uint16_t SetLevel = 928;
constexpr uint16_t Compress = 929;
constexpr uint16_t SetProgress = 930;
constexpr uint16_t Decompress = 931;
constexpr uint16_t Reset = 932;
constexpr uint16_t SetParseAhead = 933;
constexpr uint16_t SetFeed = 934;
constexpr uint16_t CompressFed = 935;
}  // namespace compressor

inline Compressor* AsCompressor(Object* o) { return static_cast<Compressor*>(o); }
inline Compressor* CompressorCreate(Object* parent) {
    return AsCompressor(ObjCreate(parent, &kCompressorClass, 0));
}
// Any level; the compressor clamps it to kMinLevel..kMaxLevel.
inline void CompressorSetLevel(Compressor* z, uint32_t level) {
    ObjSend1(z, compressor::SetLevel, level);
}
// The compressor files are packed with: one per build, one per packing thread, one per pwtool
// pack run, each at the build's level.
inline Compressor* FileCompressorCreate(Object* parent, uint32_t level) {
    Compressor* z = CompressorCreate(parent);
    CompressorSetLevel(z, level);
    return z;
}
// Writes one packed stream of `size` bytes (the caller's count, stored in the length field) from
// what `input` delivers; the input's end-of-input flag is clear again afterwards.
inline void CompressorCompress(Compressor* z, Object* input, Object* output, uint32_t size) {
    ObjSend3(z, compressor::Compress, U(input), U(output), size);
}
inline void CompressorSetProgress(Compressor* z, Object* target, uint32_t mask) {
    ObjSend2(z, compressor::SetProgress, U(target), mask);
}
// Reads one packed stream with this Compressor's trees and recent distances and a new window:
// right for the first stream of a Compressor; a solid sequence needs a StreamReader.
inline void CompressorDecompress(Compressor* z, Object* input, Object* output) {
    ObjSend2(z, compressor::Decompress, U(input), U(output));
}

// Back to the coder state of a new Compressor (trees, recent distances, an empty window), keeping
// the level and the progress target: the next stream is the one a new Compressor would write,
// without the price of new tables (a build without Solid starts one per file).
inline void CompressorReset(Compressor* z) { ObjSend0(z, compressor::Reset); }

// Requests of at least `from` bytes parse their chunks on `workers` other threads side by side
// while this one codes the tokens: a large stream packs on several cores, byte for byte as on
// one. `from` 0 (the default) keeps every request on one thread; small requests stay there
// anyway, as handing over would cost more than it saves. Set between requests, before the first
// that parses ahead.
inline void CompressorSetParseAhead(Compressor* z, uint32_t from, uint32_t workers) {
    ObjSend2(z, compressor::SetParseAhead, from, workers);
}

// The input side of a compress request: a window of bytes that `refill` renews, setting
// endOfInput with the last chunk.
struct ChunkInput {
    const uint8_t* cursor;
    const uint8_t* end;
    bool endOfInput;
    void (*refill)(ChunkInput* in);
    void* context;
};

// Takes the chunks of the Buffer given as the context, as a compress request does.
void RefillFromBuffer(ChunkInput* in);

// The inputs of the next requests of a solid sequence, read while the build thread still codes
// an earlier stream, so their parse starts at once instead of after that stream: `next` gives the
// next request's input and size, or false when there is none to read ahead now. An input stays
// valid until its last chunk was taken (the refill that sets endOfInput): `next` is not called
// again before.
struct RequestFeed {
    bool (*next)(void* context, ChunkInput& in, uint32_t& size);
    void* context;
};

// With parse ahead on: while requests are coded, the feed's inputs are read ahead whenever a
// chunk's room is free. Each request read ahead is then written by CompressorCompressFed, in
// order, and no other compress request may come before those are written. 0 ends the feed;
// requests already read ahead stay.
inline void CompressorSetFeed(Compressor* z, const RequestFeed* feed) {
    ObjSend1(z, compressor::SetFeed, U(feed));
}
// Writes the stream of the oldest request read ahead to `output`; returns its size (the length
// field), 0 without one waiting (nothing is written then).
inline uint32_t CompressorCompressFed(Compressor* z, Object* output) {
    return uint32_t(ObjSend1(z, compressor::CompressFed, U(output)));
}

// The body of a compress request: the length field, every chunk through the parsing loop, and
// the last byte completed. The caller hands the output on and clears the input's flag.
void CompressStream(Compressor* z, ChunkInput& in, BitWriter& out, uint32_t size);
// The parse-ahead threads, started when first needed.
struct ParseAhead* AheadThreads(Compressor* z);
// The same for the oldest request read ahead; false (nothing written) without one.
bool CompressFedStream(Compressor* z, BitWriter& out, uint32_t& size);

// The token writer and the parsing loop, called by CompressStream for each chunk.
void EncodeSymbol(AdaptiveTree* t, unsigned symbol, BitWriter& w);
void EncodeMatch(Compressor* z, BitWriter& w, uint32_t length, uint32_t distance);
void ParseChunk(Compressor* z, const uint8_t* begin, const uint8_t* end, BitWriter& w);
