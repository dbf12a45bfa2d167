// LZ match finder: the dictionary half of the compressor.
//
// The most recent W bytes live in a circular window; every position that had three bytes ahead
// of it when it was entered is indexed by a 16-bit hash of those bytes, (b0*16 + b1)*16 + b2, in
// a head table (newest node per hash) and a chain table (one node per slot, linked newest to
// oldest). FindMatch walks a chain for the longest match; ProbeNext tells whether the next
// position would give a strictly longer one (one-step lazy evaluation). Which match is found is
// part of the packed format, so the candidate rules here are followed to the letter:
// - the candidate at the write position is skipped;
// - a walk that ends at the end of input or at the write position counts one byte less than
//   the agreeing run; lengths are clamped to 256;
// - on equal lengths the earlier (nearer) candidate stays.
// The shortcuts below (stopping a walk once nothing can beat the best, rejecting a candidate by
// the byte that would have to extend the best, comparing words) never change the result.
#pragma once
#include <cstdint>

#include "kernel/object.h"

constexpr uint16_t kNoLink = 0xFFFF;   // empty head entry, and a chain link to nothing

struct MatchFinder : Object {
    uint16_t windowSize;     // W
    uint16_t fillCount;      // positions entered into the chains, up to W
    uint8_t hashWidth;
    uint16_t writePos;
    uint8_t* window;         // W bytes, then a copy of the first slots so a match source of up
                             // to 256 bytes never wraps
    uint16_t* head;          // 65536 entries
    // The chain table, one node per slot. A node's slot is its index; a node that never entered
    // a chain holds hash 0 and no links (the table starts zero-filled, links start as none).
    uint16_t* nodeHash;
    uint16_t* newer;
    uint16_t* older;
    int32_t bestLength;
    uint32_t bestDistance;
    const uint8_t* inputEnd;
    int32_t probeLength;
    uint32_t probeDistance;
    uint32_t chainLimit;
    uint32_t probeLimit;
    uint8_t wrapped;         // the write position has come round once: every slot is in use
};

extern const ClassDesc kMatchFinderClass;

namespace matchfinder {
constexpr uint16_t InsertByte = 960;
constexpr uint16_t Ignored = 961;
constexpr uint16_t SetEnd = 962;
constexpr uint16_t SetLimits = 963;
}  // namespace matchfinder

constexpr uint32_t kMaxChainLimit = 2000;
constexpr uint32_t kMaxProbeLimit = 1000;
// The limits of a new finder: those of the default level 10 (chain 10 * 100, probe 10 * 50 - 300).
constexpr uint32_t kDefaultChainLimit = 1000;
constexpr uint32_t kDefaultProbeLimit = 200;

inline MatchFinder* AsMatchFinder(Object* o) { return static_cast<MatchFinder*>(o); }
// param: window size in the high 16 bits, hash width in the low 8.
inline MatchFinder* MatchFinderCreate(Object* parent, uint32_t param) {
    return AsMatchFinder(ObjCreate(parent, &kMatchFinderClass, param));
}
inline void MatchFinderInsertByte(MatchFinder* f, const uint8_t* p) {
    ObjSend1(f, matchfinder::InsertByte, U(p));
}
inline void MatchFinderSetEnd(MatchFinder* f, const uint8_t* end) {
    ObjSend1(f, matchfinder::SetEnd, U(end));
}
inline void MatchFinderSetLimits(MatchFinder* f, uint32_t chain, uint32_t probe) {
    ObjSend2(f, matchfinder::SetLimits, chain, probe);
}

// Back to the state of a new match finder, keeping the limits. Only the slots written so far are
// cleared (and the head entries of their hashes), so a finder that saw a small file is ready
// again for the cost of that file, not of its tables.
void MatchFinderReset(MatchFinder* f);

// A finder of the same window and hash width, for copies of this one's state.
inline MatchFinder* MatchFinderCreateLike(Object* parent, const MatchFinder* f) {
    return MatchFinderCreate(parent, uint32_t(f->windowSize) << 16 | f->hashWidth);
}
// Makes `to` (created like `from`) the same finder as `from`: window, chains, limits.
void MatchFinderCopy(MatchFinder* to, const MatchFinder* from);
// Enters the bytes of a chunk as its parse would, without looking for matches: the state the
// parse of the next chunk starts from.
void InsertChunk(MatchFinder* f, const uint8_t* p, const uint8_t* end);

// The compressor's parsing loop calls these directly, once per byte.
// IN assertion for InsertByte, FindMatch: p + 2 is before the end of input.
void InsertByte(MatchFinder* f, const uint8_t* p);
// A byte of the last two of a chunk: it enters the window but no chain.
void InsertTailByte(MatchFinder* f, uint8_t byte);
// The longest match of three bytes or more (shorter ones are no use to the parse: 0).
int32_t FindMatch(MatchFinder* f, const uint8_t* p);
int32_t ProbeNext(MatchFinder* f, const uint8_t* q);
