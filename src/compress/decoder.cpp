// Token decoder of the packed stream format (see stream_format.h).
#include "compress/decoder.h"

#include <cstddef>
#include <cstring>

#include "core/stream.h"
#include "kernel/object.h"

namespace {

// Hands bytes on exactly as a byte-at-a-time writer would: a full window is passed on the
// moment it fills.
void EmitBytes(ByteSink& out, const uint8_t* p, size_t n) {
    while (n) {
        size_t room = size_t(out.end - out.cursor);
        size_t k = room < n ? room : n;
        std::memcpy(out.cursor, p, k);
        out.cursor += k;
        p += k;
        n -= k;
        if (out.cursor == out.end) out.full(&out);
    }
}

// Copies n bytes (size to 2 * size) as a head and a tail of `size` bytes that may overlap each
// other; the blocks themselves do not overlap.
template <size_t size> inline void CopyEnds(uint8_t* to, const uint8_t* from, uint32_t n) {
    uint8_t head[size], tail[size];
    std::memcpy(head, from, size);
    std::memcpy(tail, from + n - size, size);
    std::memcpy(to, head, size);
    std::memcpy(to + n - size, tail, size);
}

// Copies n bytes (1 to 32) between blocks that do not overlap in moves of a fixed size, instead
// of a call and its branches for the short matches that are most of them.
inline void CopyShort(uint8_t* to, const uint8_t* from, uint32_t n) {
    if (n >= 16)
        CopyEnds<16>(to, from, n);
    else if (n >= 8)
        CopyEnds<8>(to, from, n);
    else if (n >= 4)
        CopyEnds<4>(to, from, n);
    else
        for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
}

constexpr uint32_t kShortCopy = 32;

// Copies a match through the window. The source always ends before the write position in a
// well-formed stream; the byte loop keeps a damaged one inside the window all the same.
void CopyMatch(DecodeState& s, ByteSink& out, uint32_t length, uint32_t distance) {
    uint8_t* window = s.window;
    uint32_t w = s.writePos;
    int64_t from = (int64_t(w) - length - distance) % int64_t(kWindowSize);
    uint32_t src = uint32_t(from < 0 ? from + kWindowSize : from);
    if (src + length <= kWindowSize && w + length <= kWindowSize) {
        const bool apart = src + length <= w || w + length <= src;
        if (apart && length <= kShortCopy && size_t(out.end - out.cursor) > kShortCopy) {
            CopyShort(window + w, window + src, length);
            CopyShort(out.cursor, window + src, length);
            out.cursor += length;
        } else {
            if (apart)
                std::memcpy(window + w, window + src, length);
            else
                for (uint32_t j = 0; j < length; ++j) window[w + j] = window[src + j];
            EmitBytes(out, window + w, length);
        }
        w += length;
        if (w == kWindowSize) w = 0;
    } else {
        for (uint32_t j = 0; j < length; ++j) {
            uint8_t byte = window[src];
            if (++src == kWindowSize) src = 0;
            window[w] = byte;
            if (++w == kWindowSize) w = 0;
            SinkByte(out, byte);
        }
    }
    s.writePos = w;
}

}  // namespace

void ComputeSlots(uint32_t base[kDistanceSlots], uint32_t bound[kDistanceSlots]) {
    uint32_t next = 0;
    for (unsigned s = 0; s < kDistanceSlots; ++s) {
        base[s] = next;
        next += 1u << kSlotExtraBits[s];
        bound[s] = next - 1;
    }
}

void FillBits(BitReader& r) {
    if (r.end - r.cursor > 8) {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word = (word << 8) | r.cursor[i];
        r.bits = word & ~uint64_t(0xFF);
        r.count = 56;
        r.cursor += 7;
        return;
    }
    if (r.end - r.cursor > 1) {
        r.bits = 0;
        r.count = 0;
        while (r.count <= 56 && r.end - r.cursor > 1) {
            r.bits |= uint64_t(*r.cursor++) << (56 - r.count);
            r.count += 8;
        }
        return;
    }
    if (r.cursor >= r.end) {
        // Nothing left in the window (a reader resumed at a chunk's end): ask for more first.
        r.empty(&r);
        if (r.cursor >= r.end) {
            // An exhausted source: 0 bits, never a read beyond the window.
            r.exhausted = true;
            r.bits = 0;
            r.count = 8;
            return;
        }
        if (r.end - r.cursor > 1) return FillBits(r);
    }
    // The last byte of the window: taking it asks for the next chunk.
    r.bits = uint64_t(*r.cursor++) << 56;
    r.count = 8;
    r.empty(&r);
}

// The walk down adds one to every node it passes and makes the swap test of the update rule on
// the way (the sibling of the parent against the node), so the walk back up only has to carry
// out the swaps, which are few. Leaves are the first nodes of the table, so a node is tested
// for being a leaf by its position alone.
unsigned DecodeSymbol(AdaptiveTree* t, BitReader& r) {
    TreeNode* n = t->nodes;
    const unsigned leaves = t->symbolCount;
    uint16_t path[kMaxTreeDepth + 1];
    unsigned depth = 0;
    unsigned x = t->root;
    unsigned parentSibling = x;   // none above the root; the test at depth 1 is dropped
    uint64_t swaps = 0;
    const uint8_t* children = reinterpret_cast<const uint8_t*>(n) + offsetof(TreeNode, child);
    path[0] = uint16_t(x);
    ++n[x].weight;
    // The bits in locals: between refills the walk is loads and shifts only.
    uint64_t bits = r.bits;
    unsigned count = r.count;
    while (x >= leaves) {
        if (!count) {
            FillBits(r);
            bits = r.bits;
            count = r.count;
        }
        // The child is read at the node's offset from a base that already holds the bit, so the
        // load that the next level waits for needs no address arithmetic after it.
        const size_t bit = size_t(bits >> 63);
        const size_t at = size_t(x) * sizeof(TreeNode);
        const unsigned next = *reinterpret_cast<const uint16_t*>(children + 2 * bit + at);
        const unsigned sibling = *reinterpret_cast<const uint16_t*>(children + 2 * (bit ^ 1) + at);
        bits <<= 1;
        --count;
        ++depth;
        swaps = swaps << 1 | uint64_t(n[parentSibling].weight <= n[next].weight);
        ++n[next].weight;
        path[depth] = uint16_t(next);
        parentSibling = sibling;
        x = next;
    }
    r.bits = bits;
    r.count = count;
    if (depth < 64) {
        if (swaps) FinishTreeUpdate(t, path, depth, swaps);
        else RescaleTree(t);
    } else {
        // Deeper than the test mask holds: give the ones back and follow the rule step by step.
        for (unsigned i = 0; i <= depth; ++i) --n[path[i]].weight;
        UpdateTreeAlong(t, path, depth);
    }
    return n[x].index;
}

uint32_t DecodeTokens(DecodeState& s, BitReader& in, ByteSink& out, uint32_t count) {
    uint32_t produced = 0;
    // A stream cut short would otherwise be "decoded" from 0 bits up to its stated length.
    while (produced < count && !in.exhausted) {
        unsigned t = DecodeSymbol(s.literalLength, in);
        if (t < 256) {
            s.window[s.writePos] = uint8_t(t);
            if (++s.writePos == kWindowSize) s.writePos = 0;
            SinkByte(out, uint8_t(t));
            ++produced;
        } else {
            unsigned k = t - 256;
            if (k == kShortLengthCodes) k += DecodeSymbol(s.longLength, in);
            uint32_t length = k + kMinMatch;
            unsigned d = DecodeSymbol(s.distance, in);
            uint32_t distance;
            unsigned position = kRecentDistances;
            if (d < kDistanceSlots) {
                distance = s.slotBase[d] + GetBitsLowFirst(in, kSlotExtraBits[d]);
            } else {
                position = d - kDistanceSlots;
                distance = s.recent[position];
            }
            MoveToFront(s.recent, position, distance);
            CopyMatch(s, out, length, distance);
            produced += length;
        }
        if (s.progressTarget && (produced & s.progressMask) == 0)
            ObjSend1(s.progressTarget, msg::StreamProgress, produced);
    }
    return produced;
}

uint32_t DecodeStream(DecodeState& s, BitReader& in, ByteSink& out, uint32_t* length) {
    in.bits = 0;
    in.count = 0;
    uint32_t count = 0;
    for (unsigned i = 0; i < kStreamHeaderSize; ++i) {
        uint32_t byte = 0;
        for (int k = 0; k < 8; ++k) byte = byte << 1 | GetBit(in);
        count |= byte << (8 * i);
    }
    if (length) *length = count;
    uint32_t produced = DecodeTokens(s, in, out, count);
    EndBits(in);
    return produced;
}
