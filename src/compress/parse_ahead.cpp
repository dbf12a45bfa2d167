// The parse on a helper thread, the coding on the caller's (see parse_ahead.h).
#include "compress/parse_ahead.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compress/parse_loop.h"
#include "core/stream.h"

namespace {

// A token is one word: a literal byte (below 256), a match (tag, length, distance), or a
// progress report (tag, then the byte count in the next word).
constexpr uint32_t kMatchTag = 1u << 31;
constexpr uint32_t kProgressTag = 1u << 30;
constexpr unsigned kLengthShift = 16;
constexpr uint32_t kDistanceMask = 0xFFFF;

// Input copied ahead, and tokens parsed ahead: enough to keep both threads busy through the
// uneven pace of a parse, little enough to stay out of the memory budget's way.
constexpr size_t kChunks = 3;
constexpr size_t kBlocks = 4;
constexpr size_t kBlockWords = 1u << 15;
constexpr size_t kReadSlack = 16;   // the match finder peeks a word at most this far past a byte

struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    bool last = false;   // the request's input ends with this chunk
};

struct Block {
    std::vector<uint32_t> words;
    bool last = false;   // the request's last tokens
};

}  // namespace

struct ParseAhead {
    Compressor* z;
    std::mutex lock;
    std::condition_variable helperWaits;   // a chunk came, a block was freed, or stop
    std::condition_variable coderWaits;    // a block came, or a chunk slot was freed
    Chunk chunks[kChunks];
    Block blocks[kBlocks];
    std::deque<Chunk*> fullChunks;
    std::vector<Chunk*> freeChunks;
    std::deque<Block*> fullBlocks;
    std::vector<Block*> freeBlocks;
    bool stopping = false;
    std::thread helper;
};

namespace {

// Collects the helper's tokens and hands each full block to the coder.
struct BlockTokens {
    ParseAhead* a;
    Block* block;
    void Word(uint32_t w) { block->words.push_back(w); }
    void Room() {
        if (block->words.size() + 2 <= kBlockWords) return;
        std::unique_lock<std::mutex> hold(a->lock);
        a->fullBlocks.push_back(block);
        a->coderWaits.notify_one();
        a->helperWaits.wait(hold, [this] { return !a->freeBlocks.empty(); });
        block = a->freeBlocks.back();
        a->freeBlocks.pop_back();
    }
    void Literal(uint8_t byte) {
        Room();
        Word(byte);
    }
    void Match(uint32_t length, uint32_t distance) {
        Room();
        Word(kMatchTag | length << kLengthShift | distance);
    }
    void Progress(uint32_t count) {
        Room();
        Word(kProgressTag);
        Word(count);
    }
};

void Help(ParseAhead* a) {
    Compressor* z = a->z;
    BlockTokens tokens{a, nullptr};
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        a->helperWaits.wait(hold, [a] { return a->stopping || !a->fullChunks.empty(); });
        if (a->stopping) return;
        Chunk* c = a->fullChunks.front();
        a->fullChunks.pop_front();
        if (!tokens.block) {
            a->helperWaits.wait(hold, [a] { return !a->freeBlocks.empty(); });
            tokens.block = a->freeBlocks.back();
            a->freeBlocks.pop_back();
        }
        hold.unlock();
        const uint8_t* begin = c->bytes.get();
        z->finder->inputEnd = begin + c->size;
        ParseLoop(z, begin, begin + c->size, tokens);
        hold.lock();
        a->freeChunks.push_back(c);
        if (c->last) {
            tokens.block->last = true;
            a->fullBlocks.push_back(tokens.block);
            tokens.block = nullptr;
        }
        a->coderWaits.notify_one();
    }
}

void CodeBlock(Compressor* z, const Block& b, BitWriter& w) {
    const uint32_t* t = b.words.data();
    const uint32_t* end = t + b.words.size();
    while (t < end) {
        const uint32_t word = *t++;
        if (word < 256)
            EncodeSymbol(z->literalLength, word, w);
        else if (word & kMatchTag)
            EncodeMatch(z, w, (word & ~kMatchTag) >> kLengthShift, word & kDistanceMask);
        else
            ObjSend1(z->progressTarget, msg::StreamProgress, *t++);
    }
}

// Copies n bytes of input into a slot of the helper.
void CopyChunk(Chunk* c, const uint8_t* from, size_t n) {
    if (c->capacity < n + kReadSlack) {
        c->capacity = n + kReadSlack;
        c->bytes.reset(new uint8_t[c->capacity]);
    }
    if (n) std::memcpy(c->bytes.get(), from, n);
    std::memset(c->bytes.get() + n, 0, kReadSlack);
    c->size = n;
}

}  // namespace

ParseAhead* ParseAheadCreate(Compressor* z) {
    auto* a = new ParseAhead;
    a->z = z;
    for (Chunk& c : a->chunks) a->freeChunks.push_back(&c);
    for (Block& b : a->blocks) {
        b.words.reserve(kBlockWords);
        a->freeBlocks.push_back(&b);
    }
    a->helper = std::thread(Help, a);
    return a;
}

void ParseAheadDestroy(ParseAhead* a) {
    {
        std::lock_guard<std::mutex> hold(a->lock);
        a->stopping = true;
    }
    a->helperWaits.notify_all();
    a->helper.join();
    delete a;
}

// Input is read ahead while a slot is free, so the helper never waits on a read; the tokens are
// coded as they come. The chunks are cut as the one-thread loop cuts them, so the parse sees the
// same chunk ends (where matches stop and tail bytes enter no chain).
void CompressChunksAhead(ParseAhead* a, ChunkInput& in, BitWriter& out) {
    Compressor* z = a->z;
    bool inputDone = false;
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        a->coderWaits.wait(hold, [&] {
            return !a->fullBlocks.empty() || (!inputDone && !a->freeChunks.empty());
        });
        if (!inputDone && !a->freeChunks.empty()) {
            Chunk* c = a->freeChunks.back();
            a->freeChunks.pop_back();
            hold.unlock();
            // As on one thread: input already at its end gives no chunk at all, and a source
            // that gives nothing without ending ends the request (the stream then holds the
            // caller's size and what was consumed).
            const uint8_t* from = nullptr;
            size_t n = 0;
            bool last = true;
            if (!in.endOfInput) {
                in.refill(&in);
                from = in.cursor;
                n = size_t(in.end - in.cursor);
                last = in.endOfInput || n == 0;
                in.cursor = in.end;
            }
            CopyChunk(c, from, n);
            c->last = last;
            inputDone = last;
            hold.lock();
            a->fullChunks.push_back(c);
            a->helperWaits.notify_one();
            continue;
        }
        Block* b = a->fullBlocks.front();
        a->fullBlocks.pop_front();
        hold.unlock();
        CodeBlock(z, *b, out);
        const bool last = b->last;
        b->words.clear();
        b->last = false;
        hold.lock();
        a->freeBlocks.push_back(b);
        a->helperWaits.notify_one();
        if (last) break;
    }
}
