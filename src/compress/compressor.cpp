// Compressor class: creation, levels, progress and the compress/decompress requests.
#include "compress/compressor.h"

#include "compress/buffer_io.h"
#include "compress/decoder.h"
#include "compress/parse_ahead.h"
#include "kernel/root.h"

namespace {

constexpr uint32_t kFinderParam = 0x7FFF0003;   // window 32767, hash width 3
constexpr uint32_t kChainPerLevel = 100;
constexpr uint32_t kProbePerLevel = 50;
// Makes the probe limit begin small just past the greedy levels: level 7 gives 7*50 - 300 = 50,
// level 20 gives 700.
constexpr uint32_t kProbeOffset = 300;
constexpr uint32_t kLastGreedyLevel = 6;

// The finder has to exist before the level is set, since CompressorLevel passes the limits
// straight to it and so replaces the defaults FinderInit chose.
uint8_t CompressorInit(Compressor* z) {
    z->literalLength = TreeCreate(z, kLiteralLengthSymbols);
    z->longLength = TreeCreate(z, kLongLengthSymbols);
    z->distance = TreeCreate(z, kDistanceSymbols);
    z->finder = MatchFinderCreate(z, kFinderParam);
    ComputeSlots(z->slotBase, z->slotBound);
    SetInitialRecent(z->recent);
    CompressorSetLevel(z, kDefaultLevel);
    return kHandled;
}

uint8_t CompressorLevel(Compressor* z, uint32_t level) {
    level = ClampLevel(level);
    z->level = level;
    // The arithmetic is unsigned, so the level test must come first: level 5 would give 250 - 300
    // and wrap to a huge limit. A limit of 0 makes ProbeNext return at once.
    uint32_t probe = level > kLastGreedyLevel ? level * kProbePerLevel - kProbeOffset : 0;
    MatchFinderSetLimits(z->finder, level * kChainPerLevel, probe);
    return kHandled;
}

// The finder's limits survive MatchFinderReset, so the level need not be sent again. Parse-ahead
// threads and the feed are left as they are.
uint8_t CompressorResetState(Compressor* z) {
    TreeReset(z->literalLength);
    TreeReset(z->longLength);
    TreeReset(z->distance);
    MatchFinderReset(z->finder);
    SetInitialRecent(z->recent);
    z->bitBuffer = 0;
    z->bitCount = 0;
    z->byteCount = 0;
    z->skip = 0;
    return kHandled;
}

uint8_t CompressorRelease(Compressor* z) {
    if (z->ahead) ParseAheadDestroy(z->ahead);
    z->ahead = nullptr;
    return kNotHandled;
}

// Writes one stream into the output Buffer through `write(BitWriter&)`, keeping the last bits.
template <class Write> void WriteToOutput(Compressor* z, Object* output, Write write) {
    z->output = output;
    OutputPort port;
    OpenOutput(port, AsBuffer(output));
    // The writer works on a copy of the sink whose context is still the port, so the port must
    // outlive every write.
    BitWriter w{0, 0, port.sink};
    write(w);
    z->bitBuffer = uint8_t(w.bits);
    z->bitCount = uint8_t(w.count);
    // The cursor moved in the writer's copy, so w.out is closed here; port.sink still has the
    // starting position.
    CloseOutput(port, w.out);
}

uint8_t CompressFedRequest(Compressor* z, Object* output) {
    uint32_t size = 0;
    bool fed = false;
    WriteToOutput(z, output, [&](BitWriter& w) { fed = CompressFedStream(z, w, size); });
    return Reply(z, fed ? size : 0);
}

uint8_t CompressorAhead(Compressor* z, uint32_t from, uint32_t workers) {
    // Threads started for another count stop; the next request starts the right ones.
    if (z->ahead && workers != z->aheadWorkers) ParseAheadDestroy(z->ahead), z->ahead = nullptr;
    // CompressStream compares this with each request's size. Setting 0 with an unchanged worker
    // count stops their use but keeps threads already started.
    z->aheadFrom = from;
    z->aheadWorkers = workers;
    return kHandled;
}

// The decoder reports when (produced & mask) is 0 after a token. With mask 0xFFFF, a match of 10
// from 65530 ends on 65540 and passes the multiple 65536 without a message.
uint8_t CompressorProgress(Compressor* z, Object* target, uint32_t mask) {
    z->progressTarget = target;
    z->progressMask = mask;
    return kHandled;
}

uint8_t CompressRequest(Compressor* z, Object* input, Object* output, uint32_t size) {
    Buffer* in = AsBuffer(input);
    z->input = input;
    ChunkInput source{in->cursor, in->end, in->endOfInput != 0, RefillFromBuffer, in};
    WriteToOutput(z, output, [&](BitWriter& w) { CompressStream(z, source, w, size); });
    // Coding moves only the ChunkInput's cursor; without this the Buffer would offer the consumed
    // bytes again.
    in->cursor = const_cast<uint8_t*>(source.cursor);
    // So that the same input Buffer can serve the next request.
    in->endOfInput = 0;
    return kHandled;
}

// The window of a decompress request is new every time: this reads a Compressor's first stream,
// or any stream whose matches stay inside it. Solid sequences need a StreamReader.
uint8_t DecompressRequest(Compressor* z, Object* input, Object* output) {
    Buffer* window = BufferCreate(z, kWindowSize);
    z->input = input;
    z->output = output;
    // The trees and recent distances are the object's own and adapt while decoding. After
    // compressing on this object, its first stream can be read back only once Reset has restored
    // the starting state.
    DecodeState s{z->literalLength, z->longLength, z->distance, z->recent, z->slotBase,
                  BufferData(window), 0, z->progressTarget, z->progressMask};
    BitReader bits;
    OpenInput(bits, AsBuffer(input));
    // Can exceed the length field: with a field of 10, eight literals and a match of 5 produce 13.
    z->byteCount = DecodeIntoBuffer(s, bits, AsBuffer(input), AsBuffer(output));
    ObjDestroy(window);
    return kHandled;
}

uint8_t CompressorHandler(Object* self) {
    Compressor* z = AsCompressor(self);
    switch (Msg(self).number) {
    case msg::Init:                 return CompressorInit(z);
    case msg::Release:              return CompressorRelease(z);
    case compressor::SetLevel:      return CompressorLevel(z, Arg1<uint32_t>(self));
    case compressor::Compress:      return CompressRequest(z, Arg1<Object*>(self), Arg2<Object*>(self), Arg3<uint32_t>(self));
    case compressor::SetProgress:   return CompressorProgress(z, Arg1<Object*>(self), Arg2<uint32_t>(self));
    case compressor::Decompress:    return DecompressRequest(z, Arg1<Object*>(self), Arg2<Object*>(self));
    case compressor::Reset:         return CompressorResetState(z);
    case compressor::SetParseAhead: return CompressorAhead(z, Arg1<uint32_t>(self), Arg2<uint32_t>(self));
    // Only the pointer is stored, so the RequestFeed must stay alive until it is replaced or
    // cleared.
    case compressor::SetFeed:       return z->feed = Arg1<const RequestFeed*>(self), kHandled;
    case compressor::CompressFed:   return CompressFedRequest(z, Arg1<Object*>(self));
    default:                        return kNotHandled;
    }
}

}  // namespace

// The ChunkInput's position is overwritten, not written back to the Buffer first, so the caller
// must have used up the window before asking for more.
void RefillFromBuffer(ChunkInput* in) {
    Buffer* b = static_cast<Buffer*>(in->context);
    BufferRefill(b, 0);
    in->cursor = b->cursor;
    in->end = b->end;
    in->endOfInput = b->endOfInput != 0;
}

// The worker count is read only on creation, which is why CompressorAhead drops threads started
// for another count.
ParseAhead* AheadThreads(Compressor* z) {
    if (!z->ahead) z->ahead = ParseAheadCreate(z, z->aheadWorkers);
    return z->ahead;
}

const ClassDesc kCompressorClass{sizeof(Compressor), 928, &kRootClass, CompressorHandler,
                                 kInitBaseZero};
