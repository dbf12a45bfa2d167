// Test helpers: inputs, a vector-backed packer and reader, and a token lister that reads a
// stream symbol by symbol with fresh trees (an independent view of what the writer chose).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compress/compressor.h"
#include "compress/decoder.h"
#include "kernel/object.h"
#include "kernel/root.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Xorshift output, with bits 11 to 18 of each state as the byte. The same seed gives the same
// bytes, so a failing case can be repeated.
inline Bytes RandomBytes(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = uint8_t(x >> 11);
    }
    return b;
}

// Words of a small vocabulary in a seeded order: text-like, with repeats near and far.
inline Bytes TextBytes(size_t n, uint32_t seed) {
    static const char* words[] = {"the ", "packed ", "stream ", "of ", "a ", "setup ", "is ",
                                  "read ", "by ", "engine ", "window ", "match ", "tree, ",
                                  "and ", "bytes.\n", "Installer ", "files ", "volume "};
    Bytes b;
    uint32_t x = seed * 2654435761u + 7;
    while (b.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The last word is cut off where n is reached, so the result has exactly n bytes.
        const char* w = words[(x >> 8) % (sizeof words / sizeof *words)];
        while (*w && b.size() < n) b.push_back(uint8_t(*w++));
    }
    return b;
}

// Each 1000 bytes open with a run of 600 z's, followed by 400 bytes of values 0 to 4 that change
// at multiples of 7: long matches at distance 1 and short-period repeats.
inline Bytes RepetitiveBytes(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i % 1000 < 600 ? 'z' : (i / 7) % 5);
    return b;
}

struct VectorInput {
    const Bytes* data;
    size_t chunk;
    size_t offset;
};
// Points the input straight into the vector without copying, so the data must stay unchanged while
// packing. The end is flagged along with the last chunk.
inline void VectorRefill(ChunkInput* in) {
    auto* v = static_cast<VectorInput*>(in->context);
    size_t n = std::min(v->chunk, v->data->size() - v->offset);
    in->cursor = v->data->data() + v->offset;
    in->end = in->cursor + n;
    v->offset += n;
    in->endOfInput = v->offset == v->data->size();
}

// A small block, so streams are handed on in many pieces.
template <size_t N> struct VectorOutput {
    Bytes bytes;
    uint8_t block[N];
    // Takes over what the block holds and makes it empty again. The sink calls it on a full block;
    // users also call it once at the end, or the last partial block would be lost.
    static void Full(ByteSink* s) {
        auto* o = static_cast<VectorOutput*>(s->context);
        o->bytes.insert(o->bytes.end(), o->block, s->cursor);
        s->cursor = o->block;
    }
    // The sink points into this object, which must stay in place while the sink is used.
    ByteSink Sink() { return ByteSink{block, block + N, Full, this}; }
};

// The compressor belongs to the caller and keeps its state, so several calls with one z give
// streams that build on each other. The input starts with null pointers, which makes the first
// read ask for a chunk.
inline Bytes PackBytes(Compressor* z, const Bytes& data, size_t chunk = 100000) {
    VectorInput source{&data, chunk, 0};
    ChunkInput in{nullptr, nullptr, false, VectorRefill, &source};
    VectorOutput<37> out;
    BitWriter w{0, 0, out.Sink()};
    CompressStream(z, in, w, uint32_t(data.size()));
    // Flushes through the writer's own sink, because that copy holds the cursor that moved.
    out.Full(&w.out);
    return out.bytes;
}

struct Token {
    uint32_t length;          // 0 for a literal
    uint32_t distance;
    uint8_t literal;
    unsigned literalLengthSymbol;
    int longLengthSymbol;     // -1 when none
    unsigned distanceSymbol;
    unsigned extraBits;
};

// The whole stream is in memory from the start, so a refill has nothing to add.
inline void NoMoreInput(BitReader*) {}

// Trees and recent distances start fresh, so this reads only the first stream of a Compressor; a
// later one depends on the state left by those before it. The first four bytes give the unpacked
// size, and tokens are read until they account for that many bytes.
inline std::vector<Token> ListTokens(const Bytes& stream) {
    AdaptiveTree* ll = TreeCreate(nullptr, kLiteralLengthSymbols);
    AdaptiveTree* lo = TreeCreate(nullptr, kLongLengthSymbols);
    AdaptiveTree* di = TreeCreate(nullptr, kDistanceSymbols);
    uint32_t base[kDistanceSlots], bound[kDistanceSlots], recent[kRecentDistances];
    ComputeSlots(base, bound);
    SetInitialRecent(recent);
    BitReader r{0, 0, stream.data() + 4, stream.data() + stream.size(), NoMoreInput, nullptr, false};
    uint32_t count = ReadLe32(stream.data());
    std::vector<Token> tokens;
    uint32_t produced = 0;
    while (produced < count) {
        Token t{};
        t.longLengthSymbol = -1;
        t.literalLengthSymbol = DecodeSymbol(ll, r);
        if (t.literalLengthSymbol < 256) {
            t.literal = uint8_t(t.literalLengthSymbol);
            ++produced;
        } else {
            // Symbols from 256 on are match lengths. The highest short code says that a second
            // symbol from the long tree is added; either way kMinMatch is added last.
            unsigned k = t.literalLengthSymbol - 256;
            if (k == kShortLengthCodes) {
                t.longLengthSymbol = int(DecodeSymbol(lo, r));
                k += unsigned(t.longLengthSymbol);
            }
            t.length = k + kMinMatch;
            t.distanceSymbol = DecodeSymbol(di, r);
            // One past the last entry stands for a distance that is not taken from the recent
            // list.
            unsigned position = kRecentDistances;
            if (t.distanceSymbol < kDistanceSlots) {
                t.extraBits = kSlotExtraBits[t.distanceSymbol];
                t.distance = base[t.distanceSymbol] + GetBitsLowFirst(r, t.extraBits);
            } else {
                position = t.distanceSymbol - kDistanceSlots;
                t.distance = recent[position];
            }
            // Has to happen after every match, just as in the writer; otherwise later symbols
            // would pick the wrong recent distance.
            MoveToFront(recent, position, t.distance);
            produced += t.length;
        }
        tokens.push_back(t);
    }
    ObjDestroy(ll);
    ObjDestroy(lo);
    ObjDestroy(di);
    return tokens;
}

// Literals appear as themselves and matches as length@distance, split by spaces: a, b and a match
// of 5 at distance 2 give "a b 5@2".
inline std::string Describe(const std::vector<Token>& tokens) {
    std::string s;
    for (const Token& t : tokens) {
        if (!s.empty()) s += ' ';
        if (t.length)
            s += std::to_string(t.length) + "@" + std::to_string(t.distance);
        else
            s += char(t.literal);
    }
    return s;
}

// The installer engine's way of reading: one decoder state over all streams of a Compressor.

class SolidReader {
public:
    // The state points at this object's own arrays and window, so a SolidReader must not be
    // copied. Nothing is reset later on: streams must be read in the order they were packed.
    SolidReader() {
        state_.literalLength = TreeCreate(nullptr, kLiteralLengthSymbols);
        state_.longLength = TreeCreate(nullptr, kLongLengthSymbols);
        state_.distance = TreeCreate(nullptr, kDistanceSymbols);
        ComputeSlots(base_, bound_);
        SetInitialRecent(recent_);
        state_.recent = recent_;
        state_.slotBase = base_;
        window_.assign(kWindowSize, 0);
        state_.window = window_.data();
    }
    ~SolidReader() {
        ObjDestroy(state_.literalLength);
        ObjDestroy(state_.longLength);
        ObjDestroy(state_.distance);
    }
    // Returns just the first stream, though all given bytes are decoded and advance the state;
    // empty input makes at(0) throw.
    Bytes Read(const Bytes& stream) { return ReadAll(stream).at(0); }
    std::vector<Bytes> ReadAll(const Bytes& streams) {
        BitReader r{0, 0, streams.data(), streams.data() + streams.size(), NoMoreInput, nullptr, false};
        std::vector<Bytes> out;
        // Streams lie back to back without a count, so reading goes on until the bytes are used
        // up.
        while (r.cursor < r.end) {
            VectorOutput<29> o;
            ByteSink sink = o.Sink();
            DecodeStream(state_, r, sink);
            o.Full(&sink);
            out.push_back(o.bytes);
        }
        return out;
    }

private:
    DecodeState state_{};
    uint32_t base_[kDistanceSlots], bound_[kDistanceSlots], recent_[kRecentDistances];
    Bytes window_;
};

// A progress target that records the counts it is sent.
struct ProgressLog {
    std::vector<uint32_t> counts;
    Object* target;
    // Defined further down, because it needs the target class, which in turn needs this struct.
    ProgressLog();
    ~ProgressLog() { ObjDestroy(target); }
};

struct ProgressTarget : Object {
    ProgressLog* log;
};
// Records the argument of message 898 in the order of arrival and leaves other messages unhandled.
inline uint8_t ProgressTargetHandler(Object* self) {
    if (Msg(self).number != 898) return kNotHandled;
    static_cast<ProgressTarget*>(self)->log->counts.push_back(Arg1<uint32_t>(self));
    return kHandled;
}
inline const ClassDesc kProgressTargetClass{sizeof(ProgressTarget), 4000, &kRootClass,
                                            ProgressTargetHandler, kInitBaseZero};
inline ProgressLog::ProgressLog() {
    target = ObjCreate(nullptr, &kProgressTargetClass, 0);
    // The target writes into this very log, so the log must stay where it was made.
    static_cast<ProgressTarget*>(target)->log = this;
}
