// Any bytes packed and read back: the first byte chooses the level and where the rest is split
// into two streams of one solid sequence, the second the chunk size of the input; a StreamReader
// must give back both parts exactly, and a fresh Compressor the first.
#include <vector>

#include "../compress/buffer_fixtures.h"
#include "compress/compressor.h"
#include "compress/stream_reader.h"
#include "fuzz_support.h"

namespace {

void Pack(Compressor* z, const std::vector<uint8_t>& part, size_t chunk, Buffer* packed) {
    SourceBuffer in(part, 100000, chunk);
    CompressorCompress(z, in.buffer, packed, uint32_t(part.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 2) return 0;
    const uint32_t level = 1 + data[0] % kMaxLevel;
    const size_t chunk = 1 + size_t(data[1]) * 64;
    data += 2;
    size -= 2;
    const size_t split = size ? (size_t(level) * 7919) % (size + 1) : 0;
    const std::vector<std::vector<uint8_t>> parts = {{data, data + split}, {data + split, data + size}};

    Compressor* z = CompressorCreate(nullptr);
    CompressorSetLevel(z, level);
    SinkBuffer packed(1000);
    for (const auto& part : parts) Pack(z, part, chunk, packed.buffer);
    ObjDestroy(z);

    SourceBuffer in(packed.bytes, 4096, 1 + chunk / 3);
    StreamReader* reader = StreamReaderCreate(nullptr);
    for (const auto& part : parts) {
        FUZZ_CHECK(!StreamReaderAtEnd(reader, in.buffer));
        SinkBuffer out(777);
        FUZZ_CHECK(StreamReaderRead(reader, in.buffer, out.buffer) == part.size());
        FUZZ_CHECK(!reader->truncated && out.bytes == part);
    }
    FUZZ_CHECK(StreamReaderAtEnd(reader, in.buffer));
    ObjDestroy(reader);

    SourceBuffer again(packed.bytes, 4096, 4096);
    Compressor* fresh = CompressorCreate(nullptr);
    SinkBuffer out(4096);
    CompressorDecompress(fresh, again.buffer, out.buffer);
    FUZZ_CHECK(out.bytes == parts[0]);
    ObjDestroy(fresh);
    return 0;
}
