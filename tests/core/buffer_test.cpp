/*
 * Checks the capacity rule of Buffer, editing at its cursor, and the pump that moves bytes from
 * one buffer to another. Partner objects stand at the far ends: a source fills the input buffer
 * with a known pattern, and a sink records what each flush hands over. The records are globals
 * that the fixture clears before a test, and the objects hang below one root that is destroyed
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/buffer.h"
#include "kernel/root.h"

namespace {

// A stream partner for the tests: as a source it hands out `chunk` bytes of a pattern per fill
// until `left` is used up; as a sink it records every flush. Progress reports are recorded too.
struct Partner : Object {
    // `next` runs on across fills, so a lost or repeated chunk breaks the pattern. MakeSource does
    // not set it; the content checks rely on it starting at 0.
    uint32_t left, chunk, next;
};
std::vector<uint32_t> gFlushes, gProgress;
std::string gSunk;

// Writes at the cursor and counts room from there, so bytes kept in front of it survive. The
// cursor itself stays put; `available` tells how many bytes follow it. The end is announced
// together with the last bytes, not by an extra empty fill.
uint8_t PartnerFill(Partner* p, Buffer* b) {
    uint32_t room = b->capacity - uint32_t(b->cursor - b->data);
    uint32_t n = p->left < p->chunk ? p->left : p->chunk;
    if (n > room) n = room;
    for (uint32_t i = 0; i < n; ++i) b->cursor[i] = uint8_t(p->next++ % 251);
    p->left -= n;
    b->available = n;
    if (p->left == 0) b->endOfInput = 1;
    return kHandledSelf;
}

// What a flush hands over is the stretch from the start of the block to the cursor, whatever
// `used` says.
uint8_t PartnerFlush(Buffer* b) {
    gFlushes.push_back(uint32_t(b->cursor - b->data));
    gSunk.append(reinterpret_cast<char*>(b->data), b->cursor - b->data);
    return kHandledSelf;
}

uint8_t PartnerHandler(Object* self) {
    Message& m = Msg(self);
    switch (m.number) {
    case msg::StreamFill:     return PartnerFill(static_cast<Partner*>(self), AsBuffer(Arg1<Object*>(m)));
    case msg::StreamFlush:    return PartnerFlush(AsBuffer(Arg1<Object*>(m)));
    case msg::StreamProgress: return gProgress.push_back(Arg1<uint32_t>(m)), kHandled;
    default:                  return kNotHandled;
    }
}
const ClassDesc kPartnerClass{sizeof(Partner), 2000, &kRootClass, PartnerHandler, kInitBaseZero};

Partner* MakeSource(Object* parent, uint32_t total, uint32_t chunk) {
    auto* p = static_cast<Partner*>(ObjCreate(parent, &kPartnerClass, 0));
    p->left = total;
    p->chunk = chunk;
    return p;
}

// Gives the same bytes as PartnerFill does from next = 0. The period of 251 is no divisor of the
// block sizes, so a block in the wrong place shows.
std::string Pattern(uint32_t n) {
    std::string s;
    for (uint32_t i = 0; i < n; ++i) s += char(i % 251);
    return s;
}

std::string Content(const Buffer* b) { return std::string(reinterpret_cast<char*>(b->data), b->used); }

class BufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = ObjCreate0(nullptr, &kRootClass);
        gFlushes.clear();
        gProgress.clear();
        gSunk.clear();
    }
    void TearDown() override { ObjDestroy(root); }
    Object* root;
};

TEST(BufferCapacity, StepsOf32BelowAPageAndOf4096From) {
    struct Case { uint32_t n, capacity; };
    // The capacity is the next step strictly above n: 33 gives 64, but 64 gives 96 and 8192 gives
    // 12288. The first step of each range is the exception: 32 stays 32 and 4096 stays 4096.
    const Case cases[] = {{0, 32},      {1, 32},      {31, 32},     {32, 32},     {33, 64},
                          {64, 96},     {4064, 4096}, {4095, 4096}, {4096, 4096}, {4097, 8192},
                          {5000, 8192}, {8192, 12288}};
    for (const Case& c : cases) EXPECT_EQ(BufferCapacityFor(c.n), c.capacity) << c.n;
}

TEST_F(BufferTest, InitAndResizeFollowTheCapacityRule) {
    struct Case { uint32_t size, capacity, heap; };
    const Case cases[] = {{0, 32, 1}, {4095, 4096, 1}, {4096, 4096, 0}, {5000, 8192, 0}};
    for (const Case& c : cases) {
        Buffer* b = BufferCreate(root, c.size);
        EXPECT_EQ(BufferCapacity(b), c.capacity) << c.size;
        EXPECT_EQ(BufferUsed(b), c.size);
        EXPECT_EQ(b->heap, c.heap) << c.size;
        ObjDestroy(b);
    }

    Buffer* b = BufferCreate(root);
    uint8_t* block = BufferData(b);
    // 32 bytes just fit the first block, so it must not move; one byte more forces a larger one.
    BufferResize(b, 32);
    EXPECT_EQ(BufferData(b), block);
    EXPECT_EQ(BufferUsed(b), 32u);
    BufferResize(b, 33);
    EXPECT_EQ(BufferCapacity(b), 64u);
    EXPECT_EQ(BufferUsed(b), 33u);
    BufferResize(b, 5000);   // from the heap to pages, the bytes come along
    EXPECT_EQ(b->heap, 0u);
    // Shrinking changes the used size but keeps the block and its capacity.
    BufferResize(b, 10);
    EXPECT_EQ(BufferCapacity(b), 8192u);
}

TEST_F(BufferTest, AppendGapCutAndPutEditAtTheCursor) {
    Buffer* b = BufferCreate(root);
    BufferAppend(b, "0123456789", 10);
    EXPECT_EQ(BufferUsed(b), 10u);
    EXPECT_EQ(BufferCursor(b), BufferData(b));
    BufferAppend(b, std::string(40, 'x').data(), 40);   // grows past the first block
    // Append leaves the cursor at the start of the added bytes, not behind them: 0 after the first
    // call, 10 after the second.
    EXPECT_EQ(BufferOffset(b), 10u);
    EXPECT_EQ(BufferCapacity(b), 64u);
    EXPECT_EQ(Content(b), "0123456789" + std::string(40, 'x'));

    BufferResize(b, 10);
    BufferSeek(b, 4);
    // The gap moves "456789" up by 3 and makes room at offset 4; Put then fills the gap without
    // lengthening the content further.
    BufferOpenGap(b, 3);
    BufferPut(b, "abc", 3);
    EXPECT_EQ(Content(b), "0123abc456789");
    BufferSeek(b, 1);
    // Removes the five bytes "123ab" from offset 1 on, which leaves 8.
    BufferCut(b, 5);
    EXPECT_EQ(Content(b), "0c456789");
    BufferSeekEnd(b);
    EXPECT_EQ(BufferOffset(b), 8u);
    BufferRewind(b);
    EXPECT_EQ(BufferOffset(b), 0u);
}

TEST_F(BufferTest, PumpFlushesWholeSinkBlocksAndReportsProgress) {
    Buffer* source = BufferCreate(root);
    std::string bytes = Pattern(40000);
    BufferAppend(source, bytes.data(), 40000);

    Object* sink = ObjCreate0(root, &kPartnerClass);
    Buffer* out = BufferCreate(root, 16000);   // the capacity rule gives 16384
    ASSERT_EQ(BufferCapacity(out), 16384u);
    BufferSetSink(out, sink);
    BufferSetProgress(out, sink, 16383);
    EXPECT_EQ(BufferPump(out, source), 40000u);

    // 40000 is two full blocks of 16384 and a rest of 7232, which is flushed at the end. Progress
    // comes at multiples of 16384, so the final total is not reported.
    EXPECT_EQ(gFlushes, (std::vector<uint32_t>{16384, 16384, 7232}));
    EXPECT_EQ(gProgress, (std::vector<uint32_t>{16384, 32768}));
    EXPECT_TRUE(gSunk == bytes);
    EXPECT_EQ(source->endOfInput, 0u);   // ready to deliver again
}

TEST_F(BufferTest, PumpReadsASourcePartnerChunkByChunk) {
    Buffer* in = BufferCreate(root, 300);
    BufferSetSource(in, MakeSource(root, 1000, 128));
    Object* sink = ObjCreate0(root, &kPartnerClass);
    Buffer* out = BufferCreate(root, 96);
    BufferSetSink(out, sink);
    EXPECT_EQ(BufferPump(out, in), 1000u);
    EXPECT_TRUE(gSunk == Pattern(1000));
    // A request for 96 gives a capacity of 128, so there are seven full flushes and one of 104
    // bytes.
    EXPECT_EQ(gFlushes.size(), 1000 / BufferCapacity(out) + 1);
}

TEST_F(BufferTest, PumpIntoABufferWithoutSinkKeepsEverything) {
    Buffer* in = BufferCreate(root, 64);
    Partner* src = MakeSource(root, 5000, 64);
    BufferSetSource(in, src);
    Buffer* out = BufferCreate(root);
    BufferSetProgress(out, src, 1023);
    EXPECT_EQ(BufferPump(out, in), 5000u);
    EXPECT_TRUE(Content(out) == Pattern(5000));
    // The argument 1023 gives a report at each multiple of 1024; the next one, 5120, lies beyond
    // the 5000 bytes.
    EXPECT_EQ(gProgress, (std::vector<uint32_t>{1024, 2048, 3072, 4096}));
}

TEST_F(BufferTest, PumpStopsWhenTheSourceGivesNothing) {
    Buffer* in = BufferCreate(root);
    // The fill leaves `available` at 0 and does not set endOfInput. The pump must take that as a
    // reason to stop, or it would loop forever.
    Partner* src = MakeSource(root, 10, 0);   // never places a byte, never ends
    BufferSetSource(in, src);
    Buffer* out = BufferCreate(root);
    EXPECT_EQ(BufferPump(out, in), 0u);
    EXPECT_EQ(BufferUsed(out), 0u);
}

TEST_F(BufferTest, RefillPlacesBytesBehindTheKeptOnes) {
    Buffer* in = BufferCreate(root, 64);
    BufferSetSource(in, MakeSource(root, 100, 40));
    BufferRefill(in, 10);
    EXPECT_EQ(BufferOffset(in), 10u);
    EXPECT_EQ(in->available, 40u);
    EXPECT_EQ(in->end, in->cursor + 40);
    EXPECT_EQ(in->endOfInput, 0u);
    // A negative count of bytes to keep ends up at offset 0, like keeping none.
    BufferRefill(in, -5);
    EXPECT_EQ(BufferOffset(in), 0u);

    Buffer* plain = BufferCreate(root);
    BufferAppend(plain, "abc", 3);
    BufferSeekEnd(plain);
    // Without a source, a refill offers the buffer's own content: cursor at the start, `available`
    // equal to `used`, and the end of input at once. This is how a plain buffer can feed the pump.
    BufferRefill(plain);
    EXPECT_EQ(BufferOffset(plain), 0u);
    EXPECT_EQ(plain->available, 3u);
    EXPECT_EQ(plain->endOfInput, 1u);
    EXPECT_EQ(plain->end, plain->data + 3);

    BufferFlush(plain);   // no sink: nothing to hand over, nothing lost
    EXPECT_EQ(Content(plain), "abc");
}

TEST_F(BufferTest, ReallocateDropsThePartnerAndKeepsTheBytes) {
    Object* sink = ObjCreate0(root, &kPartnerClass);
    Buffer* b = BufferCreate(root);
    BufferAppend(b, "abcdef", 6);
    BufferSetSink(b, sink);
    BufferSetProgress(b, sink, 15);
    BufferSeek(b, 5);
    BufferReallocate(b, 3);
    EXPECT_EQ(b->partner, nullptr);
    EXPECT_EQ(b->progressTarget, nullptr);
    EXPECT_EQ(b->end, nullptr);
    EXPECT_EQ(Content(b), "abc");
    EXPECT_EQ(BufferOffset(b), 3u);   // the cursor is pulled inside

    BufferSetSource(b, sink);
    BufferClearPartner(b);
    EXPECT_EQ(b->partner, nullptr);
    // Clearing the partner sets `end` to the end of the block, whereas Reallocate above leaves it
    // null.
    EXPECT_EQ(b->end, b->data + b->capacity);
}

}  // namespace
