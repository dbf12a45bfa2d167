// StreamReader: reads the packed streams of one Compressor in the order they were written, with
// one decoder state (trees, recent distances, window and write position) carried from each to
// the next. That is how the installer engine reads a solid sequence; pwtool unpack and the setup
// reader use it too. It links without the match finder and the token writer.
#pragma once
#include <cstdint>

#include "compress/adaptive_tree.h"
#include "compress/stream_format.h"
#include "core/buffer.h"

struct StreamReader : Object {
    AdaptiveTree* literalLength;
    AdaptiveTree* longLength;
    AdaptiveTree* distance;
    uint32_t recent[kRecentDistances];
    uint32_t slotBase[kDistanceSlots];
    uint32_t slotBound[kDistanceSlots];
    uint8_t* window;
    uint32_t writePos;
    Buffer* input;             // the Buffer being read; another one starts with a Refill
    Object* progressTarget;
    uint32_t progressMask;
    uint32_t byteCount;        // bytes produced by the last stream
    uint32_t lengthField;      // the last stream's stated length
    uint32_t truncated;        // the last stream ran out of input before its end
};

extern const ClassDesc kStreamReaderClass;

namespace streamreader {
constexpr uint16_t ReadStream = 1920;
constexpr uint16_t SetProgress = 1921;
constexpr uint16_t AtEnd = 1922;
constexpr uint16_t Continue = 1923;
}  // namespace streamreader

inline StreamReader* AsStreamReader(Object* o) { return static_cast<StreamReader*>(o); }
inline StreamReader* StreamReaderCreate(Object* parent) {
    return AsStreamReader(ObjCreate(parent, &kStreamReaderClass, 0));
}
// Reads the next stream from input (continuing behind the previous one) into output, which is
// flushed at the end; returns the bytes produced.
inline uint32_t StreamReaderRead(StreamReader* r, Buffer* input, Buffer* output) {
    return uint32_t(ObjSend2(r, streamreader::ReadStream, U(input), U(output)));
}
// StreamProgress with the count of the stream's bytes whenever a token ends on a multiple of
// mask + 1.
inline void StreamReaderSetProgress(StreamReader* r, Object* target, uint32_t mask) {
    ObjSend2(r, streamreader::SetProgress, U(target), mask);
}
// The next read of input continues at its cursor instead of starting it with a Refill: for a
// second reader of a Buffer whose cursor already stands behind another reader's streams (the
// file streams of a setup lie between its record streams).
inline void StreamReaderContinue(StreamReader* r, Buffer* input) {
    ObjSend1(r, streamreader::Continue, U(input));
}
// Whether input holds no further stream (its source is exhausted).
inline bool StreamReaderAtEnd(StreamReader* r, Buffer* input) {
    return ObjSend1(r, streamreader::AtEnd, U(input)) != 0;
}
