// The token decoder: reads one stream's tokens through a BitReader and produces its bytes into a
// 32767-byte window and an output byte window.
//
// Trees, recent distances, window and write position live in the caller's DecodeState, so the
// caller chooses what carries over between streams: a Compressor's own decompress request starts
// each stream with an empty window, the installer engine's reader keeps everything.
#pragma once
#include <cstdint>

#include "compress/bit_io.h"
#include "compress/stream_format.h"

struct Object;

struct DecodeState {
    AdaptiveTree* literalLength;
    AdaptiveTree* longLength;
    AdaptiveTree* distance;
    uint32_t* recent;            // kRecentDistances entries, most recent first
    const uint32_t* slotBase;    // kDistanceSlots entries
    uint8_t* window;             // kWindowSize bytes
    uint32_t writePos;
    Object* progressTarget;      // gets StreamProgress when a token ends on a multiple of mask+1
    uint32_t progressMask;
};

// Decodes one symbol from the root down and adapts the tree to it.
unsigned DecodeSymbol(AdaptiveTree* t, BitReader& r);

// Produces `count` bytes (the stream's length field); returns the bytes produced, which exceeds
// `count` only when the last match runs past it, as it does in the engine (the count is compared
// only between tokens), and falls short only when the input ran out (the reader's exhausted
// flag).
uint32_t DecodeTokens(DecodeState& s, BitReader& in, ByteSink& out, uint32_t count);

// One whole stream: the length field, then its tokens. The reader ends on the byte after the
// stream's last, so the next stream can follow. Returns the bytes produced; `length` receives
// the length field.
uint32_t DecodeStream(DecodeState& s, BitReader& in, ByteSink& out, uint32_t* length = nullptr);
