// The token alphabet of a packed stream and the state its reader and writer share.
//
// A packed stream is a 4-byte little-endian count of unpacked bytes followed by a bit stream of
// tokens. A literal is a LiteralLengthTree symbol below 256. A match of length L (3..256) at
// distance D (bytes between the end of the match source and the current position) is
// LiteralLengthTree symbol 256 + min(L-3, 17), then for L >= 20 LongLengthTree symbol L-20, then
// either DistanceTree symbol 30+i when D is entry i of the recent distances, or the symbol of
// D's slot followed by the slot's extra bits. The distance then moves to the front of the recent
// distances. There is no end marker: the reader stops after the stated count.
#pragma once
#include <cstdint>

#include "compress/adaptive_tree.h"

constexpr uint16_t kLiteralLengthSymbols = 274;
constexpr uint16_t kLongLengthSymbols = 237;
constexpr uint16_t kDistanceSymbols = 34;
constexpr unsigned kDistanceSlots = 30;
constexpr unsigned kRecentDistances = 4;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 256;
constexpr unsigned kShortLengthCodes = 17;   // lengths 3..19 have their own literal-tree symbol
constexpr uint32_t kWindowSize = 32767;      // 0x7FFF slots, not 32768
constexpr unsigned kStreamHeaderSize = 4;

// Extra bits per distance slot; bases and upper bounds follow from them.
inline constexpr uint16_t kSlotExtraBits[kDistanceSlots] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3,
                                                            4, 4, 5, 5, 6, 6, 7, 7, 8, 8,
                                                            9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// base(0) = 0, base(s+1) = base(s) + 2^e(s); bound(s) = base(s) + 2^e(s) - 1.
void ComputeSlots(uint32_t base[kDistanceSlots], uint32_t bound[kDistanceSlots]);

// Moves distance d, found at position i (kRecentDistances when absent), to the front.
// Selects instead of a loop: how far the entries move changes from match to match, and the
// loop's end was missed as often.
inline void MoveToFront(uint32_t recent[kRecentDistances], unsigned i, uint32_t d) {
    static_assert(kRecentDistances == 4);
    const uint32_t r0 = recent[0], r1 = recent[1], r2 = recent[2];
    recent[3] = i >= 3 ? r2 : recent[3];
    recent[2] = i >= 2 ? r1 : r2;
    recent[1] = i >= 1 ? r0 : r1;
    recent[0] = d;
}

inline void SetInitialRecent(uint32_t recent[kRecentDistances]) {
    for (unsigned i = 0; i < kRecentDistances; ++i) recent[i] = i;
}

inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
