// Any bytes as packed streams (the data of a setup, a pwtool pack file): one StreamReader reads
// stream after stream until the input ends or a stream is cut short, in chunks of a size the
// first byte chooses; a fresh Compressor reads the first stream alone, and both must produce
// the same bytes.
#include <vector>

#include "../compress/buffer_fixtures.h"
#include "compress/compressor.h"
#include "compress/stream_reader.h"
#include "fuzz_support.h"

namespace {

constexpr int kMostStreams = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 1) return 0;
    const size_t chunk = 1 + size_t(data[0]) * 17;
    const std::vector<uint8_t> packed(data + 1, data + size);

    SourceBuffer in(packed, 4096, chunk);
    StreamReader* reader = StreamReaderCreate(nullptr);
    std::vector<uint8_t> first;
    uint32_t firstLength = 0;
    for (int i = 0; i < kMostStreams && !StreamReaderAtEnd(reader, in.buffer); ++i) {
        SinkBuffer out(777);
        uint32_t produced = StreamReaderRead(reader, in.buffer, out.buffer);
        FUZZ_CHECK(produced == out.bytes.size());
        FUZZ_CHECK(reader->truncated || produced >= reader->lengthField);
        // A match may run past the stated count, by less than the longest match.
        FUZZ_CHECK(produced < uint64_t(reader->lengthField) + kMaxMatch);
        if (i == 0) {
            first = out.bytes;
            firstLength = reader->lengthField;
        }
        if (reader->truncated) break;
    }
    ObjDestroy(reader);

    SourceBuffer again(packed, 333, chunk);
    Compressor* z = CompressorCreate(nullptr);
    SinkBuffer out(4096);
    CompressorDecompress(z, again.buffer, out.buffer);
    if (packed.size() >= kStreamHeaderSize) {
        FUZZ_CHECK(ReadLe32(packed.data()) == firstLength);
        FUZZ_CHECK(out.bytes == first);
    }
    ObjDestroy(z);
    return 0;
}
