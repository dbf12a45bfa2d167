// Bit writer and reader of the packed stream: bits are packed most significant first, the last
// byte of a stream is completed with 0 bits, and every stream starts on a fresh byte.
//
// Both sides work on a byte window (cursor..end) that a callback renews: the writer's `full`
// hands the bytes on when the cursor reaches the end, the reader's `empty` brings the next chunk
// when the last byte of the current one has been taken. Bits are kept in a 64-bit accumulator so
// a code costs a few shifts instead of a loop per bit.
#pragma once
#include <cstdint>

struct ByteSink {
    uint8_t* cursor;
    uint8_t* end;
    void (*full)(ByteSink* s);   // called when cursor reaches end; must renew cursor and end
    void* context;
};

inline void SinkByte(ByteSink& s, uint8_t byte) {
    *s.cursor++ = byte;
    if (s.cursor == s.end) s.full(&s);
}

struct BitWriter {
    uint64_t bits;        // pending bits in the low `count` positions
    unsigned count;       // 0 to 7 between calls
    ByteSink out;
};

inline void PutByte(BitWriter& w, uint8_t byte) { SinkByte(w.out, byte); }

// Unchecked fast path: n is at most 56 and value holds no bits above n.
inline void PutBitsFast(BitWriter& w, uint64_t value, unsigned n) {
    w.bits = (w.bits << n) | value;
    w.count += n;
    while (w.count >= 8) {
        w.count -= 8;
        PutByte(w, uint8_t(w.bits >> w.count));
    }
}

// Extra bits go least significant first.
inline void PutBitsLowFirst(BitWriter& w, uint32_t value, unsigned n) {
    uint32_t reversed = 0;
    for (unsigned i = 0; i < n; ++i) reversed |= ((value >> i) & 1u) << (n - 1 - i);
    PutBitsFast(w, reversed, n);
}

// Completes the last byte with 0 bits.
inline void FinishBits(BitWriter& w) {
    if (w.count) PutByte(w, uint8_t(w.bits << (8 - w.count)));
    w.count = 0;
    w.bits = 0;
}

struct BitReader {
    uint64_t bits;        // unread bits at the top, `count` of them
    unsigned count;
    const uint8_t* cursor;
    const uint8_t* end;
    void (*empty)(BitReader* r);  // called when the last byte before end was taken
    void* context;
    bool exhausted;       // bits were asked for with nothing left: they read as 0
};

// Takes whole bytes, but never the last byte of the window in bulk: taking that one asks for the
// next chunk, which only happens when its first bit is actually needed.
void FillBits(BitReader& r);

inline unsigned GetBit(BitReader& r) {
    if (!r.count) FillBits(r);
    unsigned bit = unsigned(r.bits >> 63);
    r.bits <<= 1;
    --r.count;
    return bit;
}

// The order of the low 16 bits turned around.
constexpr uint32_t Reverse16(uint32_t v) {
    v = ((v >> 1) & 0x5555u) | ((v & 0x5555u) << 1);
    v = ((v >> 2) & 0x3333u) | ((v & 0x3333u) << 2);
    v = ((v >> 4) & 0x0F0Fu) | ((v & 0x0F0Fu) << 4);
    return ((v >> 8) & 0x00FFu) | ((v & 0x00FFu) << 8);
}

// n (at most 16) bits the accumulator holds, least significant first.
inline uint32_t TakeLowFirst(BitReader& r, unsigned n) {
    const uint32_t value = Reverse16(uint32_t(r.bits >> 48)) & ((1u << n) - 1);
    r.bits <<= n;
    r.count -= n;
    return value;
}

// n is at most 16. The count changes with every distance slot, so a loop of single bits missed
// its end on most matches: the bits are taken at once, those left in the accumulator, then the
// rest after the refill that GetBit would make at that point.
inline uint32_t GetBitsLowFirst(BitReader& r, unsigned n) {
    if (n <= r.count) return TakeLowFirst(r, n);
    const unsigned have = r.count;
    uint32_t value = TakeLowFirst(r, have);
    FillBits(r);
    if (n - have <= r.count) return value | TakeLowFirst(r, n - have) << have;
    for (unsigned i = have; i < n; ++i) value |= uint32_t(GetBit(r)) << i;
    return value;
}

// Ends a stream: whole bytes that were fetched ahead go back to the window, so the next stream
// starts at the byte after this one's last.
inline void EndBits(BitReader& r) {
    r.cursor -= r.count / 8;
    r.count = 0;
    r.bits = 0;
}
