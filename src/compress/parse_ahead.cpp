// The parse on other threads, the coding on the caller's (see parse_ahead.h).
#include "compress/parse_ahead.h"

#include <condition_variable>
#include <cstring>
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

constexpr size_t kReadSlack = 16;   // the match finder peeks a word at most this far past a byte

// One chunk on its way: read by the caller, entered, parsed, coded. A slot is taken by the
// chunks in turn, so the chunks in flight (and the memory) stay bounded.
struct Slot {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    bool last = false;       // the request's input ends with this chunk
    uint32_t before = 0;     // bytes of the request in the chunks before this one
    MatchFinder* finder = nullptr;   // the state the chunk's parse starts from
    std::vector<uint32_t> words;     // its tokens
    bool parsed = false;
};

}  // namespace

struct ParseAhead {
    Compressor* z;
    std::mutex lock;
    std::condition_variable enterWaits;    // a chunk came, or stop
    std::condition_variable workersWait;   // a chunk was entered, or stop
    std::condition_variable coderWaits;    // a chunk was parsed
    std::vector<Slot> slots;
    // Chunks are numbered in input order; chunk n lies in slots[n % slots.size()].
    uint64_t read = 0;      // chunks below this were read
    uint64_t entered = 0;   // ... entered into the finder
    uint64_t taken = 0;     // ... taken by a worker
    uint64_t coded = 0;     // ... coded, their slots free again
    bool stopping = false;
    std::thread enterer;
    std::vector<std::thread> workers;
    Slot& SlotOf(uint64_t n) { return slots[n % slots.size()]; }
};

namespace {

// Collects a worker's tokens for one chunk.
struct WordTokens {
    std::vector<uint32_t>& words;
    void Literal(uint8_t byte) { words.push_back(byte); }
    void Match(uint32_t length, uint32_t distance) {
        words.push_back(kMatchTag | length << kLengthShift | distance);
    }
    void Progress(uint32_t count) {
        words.push_back(kProgressTag);
        words.push_back(count);
    }
};

// Enters the chunks into the Compressor's finder in order, keeping the state before each.
void Enter(ParseAhead* a) {
    MatchFinder* f = a->z->finder;
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        a->enterWaits.wait(hold, [a] { return a->stopping || a->entered < a->read; });
        if (a->stopping) return;
        Slot& s = a->SlotOf(a->entered);
        hold.unlock();
        const uint8_t* begin = s.bytes.get();
        MatchFinderCopy(s.finder, f);
        s.finder->inputEnd = begin + s.size;
        InsertChunk(f, begin, begin + s.size);
        hold.lock();
        ++a->entered;
        a->workersWait.notify_one();
    }
}

void Parse(ParseAhead* a) {
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        a->workersWait.wait(hold, [a] { return a->stopping || a->taken < a->entered; });
        if (a->stopping) return;
        Slot& s = a->SlotOf(a->taken++);
        hold.unlock();
        const uint8_t* begin = s.bytes.get();
        WordTokens tokens{s.words};
        ParseCount count{0, s.before};
        ParseLoop(s.finder, a->z, begin, begin + s.size, count, tokens);
        hold.lock();
        s.parsed = true;
        a->coderWaits.notify_one();
    }
}

void CodeWords(Compressor* z, const std::vector<uint32_t>& words, BitWriter& w) {
    const uint32_t* t = words.data();
    const uint32_t* end = t + words.size();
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

// Copies n bytes of input into a slot.
void CopyChunk(Slot& s, const uint8_t* from, size_t n) {
    if (s.capacity < n + kReadSlack) {
        s.capacity = n + kReadSlack;
        s.bytes.reset(new uint8_t[s.capacity]);
    }
    if (n) std::memcpy(s.bytes.get(), from, n);
    std::memset(s.bytes.get() + n, 0, kReadSlack);
    s.size = n;
}

}  // namespace

ParseAhead* ParseAheadCreate(Compressor* z, unsigned workers) {
    if (workers < 1) workers = 1;
    auto* a = new ParseAhead;
    a->z = z;
    // Enough chunks in flight to keep every worker busy while one is read and one is coded.
    a->slots.resize(workers + 3);
    for (Slot& s : a->slots) s.finder = MatchFinderCreateLike(nullptr, z->finder);
    a->enterer = std::thread(Enter, a);
    for (unsigned i = 0; i < workers; ++i) a->workers.emplace_back(Parse, a);
    return a;
}

void ParseAheadDestroy(ParseAhead* a) {
    {
        std::lock_guard<std::mutex> hold(a->lock);
        a->stopping = true;
    }
    a->enterWaits.notify_all();
    a->workersWait.notify_all();
    a->enterer.join();
    for (std::thread& t : a->workers) t.join();
    for (Slot& s : a->slots) ObjDestroy(s.finder);
    delete a;
}

// Input is read ahead while a slot is free, so no worker waits on a read; the tokens are coded
// as they come, in chunk order. The chunks are cut as the one-thread loop cuts them, so the
// parse sees the same chunk ends (where matches stop and tail bytes enter no chain).
void CompressChunksAhead(ParseAhead* a, ChunkInput& in, BitWriter& out) {
    Compressor* z = a->z;
    bool inputDone = false;
    uint32_t consumed = 0;
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        a->coderWaits.wait(hold, [&] {
            return (a->coded < a->read && a->SlotOf(a->coded).parsed) ||
                   (!inputDone && a->read - a->coded < a->slots.size());
        });
        if (!inputDone && a->read - a->coded < a->slots.size()) {
            Slot& s = a->SlotOf(a->read);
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
            CopyChunk(s, from, n);
            s.last = last;
            s.before = consumed;
            s.parsed = false;
            s.words.clear();
            consumed += uint32_t(n);
            inputDone = last;
            hold.lock();
            ++a->read;
            a->enterWaits.notify_one();
            continue;
        }
        Slot& s = a->SlotOf(a->coded);
        hold.unlock();
        CodeWords(z, s.words, out);
        const bool last = s.last;
        hold.lock();
        ++a->coded;
        if (last) break;
    }
    z->skip = 0;
    z->byteCount = consumed;
}
