// The parsing loop of the compressor: which byte becomes a literal and which starts a match. It
// hands its tokens to `Tokens` (Literal, Match, Progress), which codes them at once on one thread
// or queues them for a coder on another: the parse never looks at the coder's state, so both
// give the same tokens in the same order.
#pragma once
#include <cstdint>

#include "compress/compressor.h"

// Where the parse of a request stands between chunks.
struct ParseCount {
    uint32_t skip;        // bytes still covered by the last match
    uint32_t byteCount;   // bytes of the request parsed so far
};

// Every byte enters the window exactly once and in order, so the reader's window stays in step;
// the last two bytes of a chunk enter no chain and no match crosses a chunk's end, so a chunk
// always ends with nothing left to skip: its parse depends on the finder as it stood before the
// chunk and on the chunk's bytes alone.
// The counts live in locals during a chunk: with the parse on another thread, a store per byte
// into the Compressor would take its cache line away from the coder, which reads the trees and
// distances beside them for every token.
template <class Tokens>
inline void ParseLoop(MatchFinder* f, const Compressor* z, const uint8_t* p, const uint8_t* end,
                      ParseCount& count, Tokens& out) {
    uint32_t skip = count.skip;
    uint32_t byteCount = count.byteCount;
    const bool progress = z->progressTarget != nullptr;
    const uint32_t progressMask = z->progressMask;
    for (; p < end; ++p) {
        const bool searchable = end - p > 2;
        if (!skip) {
            bool matched = false;
            if (searchable) {
                int32_t length = FindMatch(f, p);
                if (length >= int32_t(kMinMatch) && ProbeNext(f, p + 1) != 0) {
                    out.Match(uint32_t(length), f->bestDistance);
                    skip = uint32_t(length) - 1;
                    matched = true;
                }
            }
            if (!matched) out.Literal(*p);
        } else {
            --skip;
        }
        if (searchable)
            InsertByte(f, p);
        else
            InsertTailByte(f, *p);
        ++byteCount;
        if (progress && (byteCount & progressMask) == 0) out.Progress(byteCount);
    }
    count.skip = skip;
    count.byteCount = byteCount;
}
