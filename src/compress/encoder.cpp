// The token writer and the parsing loop: which byte becomes a literal and which a match, and
// how each token is coded (see stream_format.h and match_finder.h).
#include "compress/compressor.h"
#include "compress/parse_ahead.h"
#include "compress/parse_loop.h"
#include "core/stream.h"

namespace {

constexpr unsigned kSpillBits = 48;

// First slot whose upper bound is at least d.
inline unsigned SlotOf(const uint32_t bound[kDistanceSlots], uint32_t d) {
    unsigned lo = 0, hi = kDistanceSlots - 1;
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (bound[mid] >= d)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace

// One walk from the leaf up both collects the code and applies the update rule. The code must be
// the one before the update; a swap of x with its parent's sibling leaves the parent's place
// under the grandparent (and everything above) untouched, so the parent's bit is taken right
// there before the walk skips it. The code is collected leaf first, so the root end sits in the
// high bits and goes out first; deeper leaves (up to 273) spill in pieces.
void EncodeSymbol(AdaptiveTree* t, unsigned symbol, BitWriter& w) {
    TreeNode* n = t->nodes;
    uint64_t code = 0;
    unsigned length = 0;
    uint64_t spill[6];
    unsigned spills = 0;
    auto push = [&](unsigned bit) {
        code |= uint64_t(bit) << length;
        if (++length == kSpillBits) {
            spill[spills++] = code;
            code = 0;
            length = 0;
        }
    };
    // x, its parent p and grandparent g ride along, so a step without a swap costs one new
    // parent link.
    uint16_t x = uint16_t(symbol);
    uint16_t p = n[x].parent;
    uint16_t g = p != kNoNode ? n[p].parent : kNoNode;
    while (g != kNoNode) {
        push(n[p].child[1] == x);
        const uint16_t u = uint16_t(n[g].child[0] ^ n[g].child[1] ^ p);
        if (n[u].weight <= n[x].weight) {
            push(n[g].child[1] == p);
            SwapTreeNodes(n, x, u, true);
            ++n[x].weight;
            x = g;   // x now hangs under g: the old parent is skipped
            p = n[x].parent;
        } else {
            ++n[x].weight;
            x = p;
            p = g;
        }
        g = p != kNoNode ? n[p].parent : kNoNode;
    }
    // x is the root or a child of it.
    if (p != kNoNode) {
        push(n[p].child[1] == x);
        ++n[p].weight;
    }
    ++n[x].weight;
    RescaleTree(t);
    PutBitsFast(w, code, length);
    while (spills) PutBitsFast(w, spill[--spills], kSpillBits);
}

void EncodeMatch(Compressor* z, BitWriter& w, uint32_t length, uint32_t distance) {
    unsigned k = length - kMinMatch;
    unsigned position = 0;
    while (position < kRecentDistances && z->recent[position] != distance) ++position;
    MoveToFront(z->recent, position, distance);
    EncodeSymbol(z->literalLength, 256 + (k < kShortLengthCodes ? k : kShortLengthCodes), w);
    if (k >= kShortLengthCodes) EncodeSymbol(z->longLength, k - kShortLengthCodes, w);
    if (position < kRecentDistances) {
        EncodeSymbol(z->distance, kDistanceSlots + position, w);
    } else {
        unsigned slot = SlotOf(z->slotBound, distance);
        EncodeSymbol(z->distance, slot, w);
        PutBitsLowFirst(w, distance - z->slotBase[slot], kSlotExtraBits[slot]);
    }
}

namespace {

// The tokens of the one-thread parse, coded as they come.
struct CodeNow {
    Compressor* z;
    BitWriter& w;
    void Literal(uint8_t byte) { EncodeSymbol(z->literalLength, byte, w); }
    void Match(uint32_t length, uint32_t distance) { EncodeMatch(z, w, length, distance); }
    void Progress(uint32_t count) { ObjSend1(z->progressTarget, msg::StreamProgress, count); }
};

}  // namespace

void ParseChunk(Compressor* z, const uint8_t* p, const uint8_t* end, BitWriter& w) {
    CodeNow now{z, w};
    ParseCount count{z->skip, z->byteCount};
    ParseLoop(z->finder, z, p, end, count, now);
    z->skip = count.skip;
    z->byteCount = count.byteCount;
}

namespace {

void StartStream(Compressor* z, BitWriter& out, uint32_t size) {
    z->byteCount = 0;
    z->skip = 0;
    out.bits = 0;
    out.count = 0;
    // Through the byte writer, so a length field that meets the output's end is handed on too.
    for (unsigned i = 0; i < kStreamHeaderSize; ++i) PutByte(out, uint8_t(size >> (8 * i)));
}

}  // namespace

bool CompressFedStream(Compressor* z, BitWriter& out, uint32_t& size) {
    if (!z->ahead || !ParseAheadTakeFed(z->ahead, size)) return false;
    StartStream(z, out, size);
    CompressFedAhead(z->ahead, out);
    FinishBits(out);
    return true;
}

void CompressStream(Compressor* z, ChunkInput& in, BitWriter& out, uint32_t size) {
    StartStream(z, out, size);
    if (z->aheadFrom && size >= z->aheadFrom) {
        CompressChunksAhead(AheadThreads(z), in, out);
    } else {
        while (!in.endOfInput) {
            in.refill(&in);
            // A source that gives nothing and does not end would keep the request turning
            // forever; the stream then holds the caller's size and what was consumed.
            if (in.cursor == in.end && !in.endOfInput) break;
            MatchFinderSetEnd(z->finder, in.end);
            ParseChunk(z, in.cursor, in.end, out);
            in.cursor = in.end;
        }
    }
    FinishBits(out);
}
