// Compressor and StreamReader requests on Buffers: the stream protocol, flushing, progress, the
// end-of-input flag and solid sequences read through one reader.
#include <gtest/gtest.h>

#include "buffer_fixtures.h"
#include "compress/compressor.h"
#include "compress/stream_reader.h"
#include "compress_fixtures.h"

namespace {

// A partner-less input Buffer holding the bytes.
Buffer* MemoryInput(const Bytes& data) {
    Buffer* b = BufferCreate(nullptr, 0);
    // An empty vector may have a null data(), so nothing is appended for it and the Buffer stays
    // at zero bytes used.
    if (!data.empty()) BufferAppend(b, data.data(), uint32_t(data.size()));
    return b;
}

TEST(CompressorRequest, WritesThroughTheOutputsSinkAndClearsEndOfInput) {
    Bytes data = TextBytes(5000, 3);
    Compressor* z = CompressorCreate(nullptr);
    Buffer* in = MemoryInput(data);
    // A capacity of 64 is far below the packed size of 5000 text bytes, so the output fills and
    // flushes many times during one request.
    SinkBuffer out(64);
    CompressorCompress(z, in, out.buffer, uint32_t(data.size()));
    EXPECT_EQ(in->endOfInput, 0u);
    // The reference needs its own Compressor: z now has the text in its window and would write a
    // much shorter stream for the same bytes.
    Compressor* fresh = CompressorCreate(nullptr);
    EXPECT_EQ(out.bytes, PackBytes(fresh, data));
    // Every flush but the last came from a full output.
    ASSERT_GT(out.flushes.size(), 2u);
    // The size check above guarantees that this loop compares at least two flushes. The last one
    // is left out because it carries whatever remained, which may be less than a full output.
    for (size_t i = 0; i + 1 < out.flushes.size(); ++i) ASSERT_EQ(out.flushes[i], out.buffer->capacity);
    EXPECT_EQ(out.buffer->cursor, out.buffer->data);
    ObjDestroy(in);
    ObjDestroy(z);
    ObjDestroy(fresh);
}

TEST(CompressorRequest, InputAlreadyAtEndGivesTheLengthAlone) {
    Compressor* z = CompressorCreate(nullptr);
    Buffer* in = MemoryInput(ToBytes("xyz"));
    // With the flag set beforehand the three bytes held by the Buffer are not read at all, and the
    // stated size goes out unchecked against them.
    in->endOfInput = 1;
    SinkBuffer out(64);
    CompressorCompress(z, in, out.buffer, 0x01020304);
    // The length field is four bytes, lowest first: 0x01020304 becomes 04 03 02 01. No token bits
    // follow it.
    EXPECT_EQ(out.bytes, (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(out.flushes.size(), 1u);
    EXPECT_EQ(in->endOfInput, 0u);
    ObjDestroy(in);
    ObjDestroy(z);
}

TEST(CompressorRequest, TwoRequestsOfTheSameBytes) {
    Bytes data = TextBytes(100, 8);
    Buffer* in = MemoryInput(data);
    Compressor* one = CompressorCreate(nullptr);
    SinkBuffer first(4096), second(4096);
    CompressorCompress(one, in, first.buffer, 100);
    CompressorCompress(one, in, second.buffer, 100);   // the same input Buffer serves again
    // The window still holds the first request's text, so the second is coded as references to it.
    // Multiplying by 3 avoids the rounding that a division would bring.
    EXPECT_LT(second.bytes.size() * 3, first.bytes.size());
    Compressor* a = CompressorCreate(nullptr);
    Compressor* b = CompressorCreate(nullptr);
    SinkBuffer fromA(4096), fromB(4096);
    // The input has already served two requests here. Equal results from two new Compressors, and
    // equality with the first stream, show that a request leaves the input's bytes and starting
    // point as they were.
    CompressorCompress(a, in, fromA.buffer, 100);
    CompressorCompress(b, in, fromB.buffer, 100);
    EXPECT_EQ(fromA.bytes, fromB.bytes);
    EXPECT_EQ(fromA.bytes, first.bytes);
    for (Object* o : {(Object*)in, (Object*)one, (Object*)a, (Object*)b}) ObjDestroy(o);
}

TEST(CompressorRequest, ProgressAt16384And32768For40000Bytes) {
    Bytes data = RandomBytes(40000, 5);
    Compressor* z = CompressorCreate(nullptr);
    ProgressLog log;
    // The interval is passed as one less than its length: 16383 reports at 16384 and 32768. The
    // next report would be due at 49152, past the 40000 bytes, and the end of a request gives none
    // of its own.
    CompressorSetProgress(z, log.target, 16383);
    Buffer* in = MemoryInput(data);
    SinkBuffer out(16384);
    CompressorCompress(z, in, out.buffer, 40000);
    EXPECT_EQ(log.counts, (std::vector<uint32_t>{16384, 32768}));
    EXPECT_EQ(z->byteCount, 40000u);
    ObjDestroy(in);
    ObjDestroy(z);
}

TEST(CompressorRequest, ChunkedSourceAndDecompressBack) {
    Bytes data = TextBytes(150000, 6);
    for (size_t chunk : {size_t(1000), size_t(100000)}) {
        SourceBuffer in(data, 100000, chunk);
        Compressor* z = CompressorCreate(nullptr);
        SinkBuffer packed(4096);
        CompressorCompress(z, in.buffer, packed.buffer, uint32_t(data.size()));
        // The request must have drawn the source down to its last byte, not just the part that
        // fitted the Buffer at first.
        EXPECT_EQ(in.source->offset, data.size());
        // The chunks are the parse's units: another chunking gives another (valid) stream.
        SourceBuffer back(packed.bytes, 333, 333);
        // Unpacking starts from a new state because the stream was written from one. z itself has
        // moved on, and its window would no longer match what the stream refers to.
        Compressor* reader = CompressorCreate(nullptr);
        SinkBuffer unpacked(5000);
        CompressorDecompress(reader, back.buffer, unpacked.buffer);
        EXPECT_EQ(unpacked.bytes, data) << chunk;
        // Decompressing counts the bytes it produces in the same field in which compressing counts
        // the bytes it consumes.
        EXPECT_EQ(reader->byteCount, data.size());
        ObjDestroy(z);
        ObjDestroy(reader);
    }
}

// A solid sequence parsed on other threads is the one-thread sequence byte for byte, with the
// same progress reports: small chunks put many tail bytes into the window, the sequence wraps the
// window many times, and the level changes between requests.
TEST(CompressorRequest, ParseOnOtherThreadsWritesTheOneThreadStreams) {
    const Bytes requests[] = {TextBytes(150000, 8), RandomBytes(40000, 3), RepetitiveBytes(200000),
                              ToBytes("tiny!"), Bytes{}, TextBytes(90000, 9)};
    // Each level belongs to the request at the same index, and it is set just before that request
    // while the window carries over from the ones before.
    const uint32_t levels[] = {10, 10, 3, 20, 7, 10};
    for (size_t chunk : {size_t(1000), size_t(7777), size_t(100000)}) {
        std::vector<Bytes> expected;
        std::vector<uint32_t> expectedProgress;
        // Zero workers must stay first in the list: that pass fills expected and expectedProgress,
        // and the later passes are compared with them.
        for (uint32_t workers : {0u, 1u, 2u, 7u}) {
            Compressor* z = CompressorCreate(nullptr);
            ProgressLog log;
            // This reports every 4096 bytes, counted anew for each request, so the 150000-byte
            // request alone gives 36 reports, the last at 147456.
            CompressorSetProgress(z, log.target, 4095);
            if (workers) CompressorSetParseAhead(z, 1, workers);
            std::vector<Bytes> streams;
            for (size_t i = 0; i < std::size(requests); ++i) {
                CompressorSetLevel(z, levels[i]);
                streams.push_back(PackBytes(z, requests[i], chunk));
                EXPECT_EQ(z->byteCount, requests[i].size());
            }
            ObjDestroy(z);
            if (!workers) {
                expected = streams;
                expectedProgress = log.counts;
                continue;
            }
            EXPECT_EQ(streams, expected) << "chunk " << chunk << ", workers " << workers;
            EXPECT_EQ(log.counts, expectedProgress) << "chunk " << chunk << ", workers " << workers;
        }
    }
}

// Requests read ahead through a feed, written one by one, with a request of the caller's own
// between them where the feed had nothing to give: the one-thread sequence byte for byte.
struct ListFeed {
    // Not owned: the vector must outlive the feed, and its elements must not move while a request
    // is being read.
    const std::vector<Bytes>* inputs;
    size_t chunk;
    size_t next = 1;      // the first request is the caller's
    size_t heldAt = 3;    // the feed gives nothing from here until released
    VectorInput source{};
    // Gives out the next request by filling in and size, or returns false when there is none at
    // the moment. False is not final: once heldAt is moved, later calls give requests again.
    static bool Next(void* context, ChunkInput& in, uint32_t& size) {
        auto* f = static_cast<ListFeed*>(context);
        if (f->next >= f->inputs->size() || f->next == f->heldAt) return false;
        const Bytes& data = (*f->inputs)[f->next++];
        // The ChunkInput handed out points at this one member, so the ListFeed must stay where it
        // is, and a request must be read completely before Next is called again and overwrites its
        // source.
        f->source = VectorInput{&data, f->chunk, 0};
        in = ChunkInput{nullptr, nullptr, false, VectorRefill, &f->source};
        size = uint32_t(data.size());
        return true;
    }
};

// Writes the next request of the feed and returns its stream. The size comes back from the call,
// since the caller passes no input, and is compared with the one the caller expects at this place
// in the order.
Bytes PackFed(Compressor* z, uint32_t expectedSize) {
    VectorOutput<37> out;
    BitWriter w{0, 0, out.Sink()};
    uint32_t size = 0;
    EXPECT_TRUE(CompressFedStream(z, w, size));
    EXPECT_EQ(size, expectedSize);
    // Bytes left in the output since it was last full are handed over here. Without this call the
    // end of the stream would be missing from out.bytes.
    out.Full(&w.out);
    return out.bytes;
}

TEST(CompressorRequest, RequestsReadAheadWriteTheOneThreadStreams) {
    std::vector<Bytes> inputs;
    for (uint32_t i = 0; i < 12; ++i)
        inputs.push_back(i % 3 == 1 ? RandomBytes(3000 + 500 * i, i) : TextBytes(20000 + 9000 * i, i));
    // An empty request in the middle of the feed must still give a stream of its own, so it has to
    // be told apart from a feed that has nothing to give.
    inputs[5] = Bytes{};
    for (size_t chunk : {size_t(4000), size_t(100000)}) {
        Compressor* one = CompressorCreate(nullptr);
        std::vector<Bytes> expected;
        for (const Bytes& data : inputs) expected.push_back(PackBytes(one, data, chunk));
        ObjDestroy(one);
        for (uint32_t workers : {1u, 5u}) {
            Compressor* z = CompressorCreate(nullptr);
            CompressorSetParseAhead(z, 1, workers);
            ListFeed feed{&inputs, chunk};
            RequestFeed requests{ListFeed::Next, &feed};
            // The feed is attached before request 0 is coded, so that requests 1 and 2 can already
            // be read ahead during it. That is why feed.next starts at 1.
            CompressorSetFeed(z, &requests);
            std::vector<Bytes> streams;
            streams.push_back(PackBytes(z, inputs[0], chunk));
            while (streams.size() < feed.heldAt) streams.push_back(PackFed(z, uint32_t(inputs[streams.size()].size())));
            // Request 3 is the caller's own; the feed goes on with the next while it is coded.
            feed.next = 4;
            // The feed stopped with next equal to 3. Going on from 4 keeps request 3 from being
            // coded twice, and a hold at 12, the number of inputs, never comes before the end of
            // the list. Both must be set before the call below, which may already read ahead.
            feed.heldAt = inputs.size();
            streams.push_back(PackBytes(z, inputs[3], chunk));
            while (streams.size() < inputs.size()) streams.push_back(PackFed(z, uint32_t(inputs[streams.size()].size())));
            uint32_t none = 7;
            VectorOutput<8> nothing;
            BitWriter idle{0, 0, nothing.Sink()};
            // All twelve requests are written and feed.next has reached 12, so the result is
            // false, unlike the empty request 5, which returned true with size 0.
            EXPECT_FALSE(CompressFedStream(z, idle, none));
            CompressorSetFeed(z, nullptr);
            ObjDestroy(z);
            EXPECT_EQ(streams, expected) << "chunk " << chunk << ", workers " << workers;
        }
    }
}

TEST(CompressorRequest, OutputWithoutASinkGrowsAndKeepsEverything) {
    Bytes data = RandomBytes(20000, 2);
    Buffer* in = MemoryInput(data);
    // With no sink to empty it, the output has to grow from capacity 0 and still hold the whole
    // stream at the end.
    Buffer* out = BufferCreate(nullptr, 0);
    Compressor* z = CompressorCreate(nullptr);
    CompressorCompress(z, in, out, uint32_t(data.size()));
    Compressor* fresh = CompressorCreate(nullptr);
    Bytes expected = PackBytes(fresh, data);
    ASSERT_EQ(BufferUsed(out), expected.size());
    EXPECT_EQ(Bytes(out->data, out->data + out->used), expected);
    for (Object* o : {(Object*)in, (Object*)out, (Object*)z, (Object*)fresh}) ObjDestroy(o);
}

TEST(StreamReader, ReadsASolidSequenceWithOneState) {
    std::vector<Bytes> parts = {TextBytes(40000, 1), TextBytes(300, 1), Bytes{}, TextBytes(70000, 2),
                                RandomBytes(10, 3)};
    Compressor* z = CompressorCreate(nullptr);
    // All five streams go into one sink back to back, with nothing between them but their own
    // length fields. The empty part contributes only its four length bytes.
    SinkBuffer packed(1000);
    for (const Bytes& p : parts) {
        Buffer* in = MemoryInput(p);
        CompressorCompress(z, in, packed.buffer, uint32_t(p.size()));
        ObjDestroy(in);
    }
    // Chunks of one byte split even the length field. Large chunks can hold several streams, so
    // bytes beyond the end of one stream must be kept for the next read.
    for (size_t chunk : {size_t(1), size_t(4096), size_t(1) << 20}) {
        SourceBuffer in(packed.bytes, 100000, chunk);
        // One reader serves the whole sequence, because later streams refer back to text that
        // earlier ones left in the window.
        StreamReader* reader = StreamReaderCreate(nullptr);
        for (const Bytes& p : parts) {
            // This also has to be false before the empty part, whose length field is still unread.
            // Asking must not consume any of the next stream.
            ASSERT_FALSE(StreamReaderAtEnd(reader, in.buffer));
            SinkBuffer out(777);
            EXPECT_EQ(StreamReaderRead(reader, in.buffer, out.buffer), p.size());
            EXPECT_EQ(out.bytes, p) << chunk;
            EXPECT_EQ(reader->truncated, 0u);
        }
        EXPECT_TRUE(StreamReaderAtEnd(reader, in.buffer));
        ObjDestroy(reader);
    }
    ObjDestroy(z);
}

TEST(StreamReader, ReadsStreamsHeldInAMemoryBuffer) {
    // Without a source the Buffer holds everything from the start: the reader must not rewind
    // it when it takes the last byte.
    Compressor* z = CompressorCreate(nullptr);
    Bytes all;
    std::vector<Bytes> parts = {TextBytes(3000, 1), TextBytes(10, 2), RandomBytes(500, 3)};
    for (const Bytes& p : parts) {
        Bytes packed = PackBytes(z, p);
        all.insert(all.end(), packed.begin(), packed.end());
    }
    Buffer* in = MemoryInput(all);
    StreamReader* reader = StreamReaderCreate(nullptr);
    for (const Bytes& p : parts) {
        ASSERT_FALSE(StreamReaderAtEnd(reader, in));
        // A new output for each part shows where one stream ends and the next begins, as nothing
        // flushes or resets it during the read.
        Buffer* out = BufferCreate(nullptr, 0);
        StreamReaderRead(reader, in, out);
        EXPECT_EQ(Bytes(out->data, out->data + out->used), p);
        ObjDestroy(out);
    }
    EXPECT_TRUE(StreamReaderAtEnd(reader, in));
    ObjDestroy(reader);
    ObjDestroy(in);
    ObjDestroy(z);
}

TEST(StreamReader, StopsAtTheEndOfACutStream) {
    Bytes data = TextBytes(50000, 4);
    Compressor* z = CompressorCreate(nullptr);
    Bytes packed = PackBytes(z, data);
    // The cut leaves the length field at the front intact, so the reader still learns the full
    // 50000 and can only notice the loss when the input runs out.
    packed.resize(packed.size() / 2);
    SourceBuffer in(packed, 4096, 4096);
    StreamReader* reader = StreamReaderCreate(nullptr);
    SinkBuffer out(4096);
    uint32_t produced = StreamReaderRead(reader, in.buffer, out.buffer);
    EXPECT_LT(produced, data.size());
    EXPECT_EQ(reader->truncated, 1u);
    // The stated length is kept as read, so a caller can compare it with the smaller count
    // returned.
    EXPECT_EQ(reader->lengthField, data.size());
    ObjDestroy(reader);
    ObjDestroy(z);
}

TEST(StreamReader, DamagedStreamsStayInsideTheirBuffers) {
    // Garbage after a length field: distances may point anywhere, codes run on; the reader must
    // produce at most the stated length plus one match and never touch memory it does not own.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Bytes stream = RandomBytes(2000, seed);
        stream[0] = 0x88;
        stream[1] = 0x13;   // 5000 bytes stated
        // Clearing the two high bytes keeps the stated length at 0x1388. Left random, they could
        // state a length of up to four gigabytes.
        stream[2] = stream[3] = 0;
        Buffer* in = MemoryInput(stream);
        Buffer* out = BufferCreate(nullptr, 0);
        StreamReader* reader = StreamReaderCreate(nullptr);
        uint32_t produced = StreamReaderRead(reader, in, out);
        // The worst case is a match of the longest length, 256, that starts with 4999 bytes out:
        // 4999 + 256 = 5255.
        EXPECT_LE(produced, 5000u + 255u) << seed;
        // The output has no sink, so every byte produced must still be in it.
        EXPECT_EQ(BufferUsed(out), produced);
        ObjDestroy(reader);
        ObjDestroy(out);
        ObjDestroy(in);
    }
}

}  // namespace
