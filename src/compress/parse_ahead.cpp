// The parse on other threads, the coding on the caller's (see parse_ahead.h).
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
    // Read on the caller's thread only.
    ChunkInput* reading = nullptr;   // the input whose chunks are read next
    uint32_t readSoFar = 0;          // its bytes read so far
    ChunkInput fed{};                // the input of a request read ahead
    std::deque<uint32_t> fedSizes;   // requests read ahead whose streams are still to be written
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

namespace {

// Reads the next chunk of the input being read into a free slot; the caller holds no lock.
// As on one thread: input already at its end gives no chunk at all, and a source that gives
// nothing without ending ends the request (the stream then holds the caller's size and what
// was consumed).
void ReadChunk(ParseAhead* a, Slot& s) {
    ChunkInput& in = *a->reading;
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
    s.before = a->readSoFar;
    s.parsed = false;
    s.words.clear();
    a->readSoFar += uint32_t(n);
    if (last) a->reading = nullptr;
}

// Codes the request at the front until its last chunk. Input is read ahead while a slot is free,
// so no worker waits on a read: the rest of the caller's input, then the requests the feed
// gives. The chunks are cut as the one-thread loop cuts them, so the parse sees the same chunk
// ends (where matches stop and tail bytes enter no chain).
void CodeRequest(ParseAhead* a, BitWriter& out) {
    Compressor* z = a->z;
    const RequestFeed* feed = z->feed;
    bool feedDry = !feed;
    std::unique_lock<std::mutex> hold(a->lock);
    while (true) {
        auto canRead = [&] { return (a->reading || !feedDry) && a->read - a->coded < a->slots.size(); };
        a->coderWaits.wait(hold, [&] {
            return (a->coded < a->read && a->SlotOf(a->coded).parsed) || canRead();
        });
        if (canRead()) {
            Slot& s = a->SlotOf(a->read);
            hold.unlock();
            if (!a->reading) {
                uint32_t size = 0;
                a->fed = ChunkInput{};
                if (feed->next(feed->context, a->fed, size)) {
                    a->reading = &a->fed;
                    a->readSoFar = 0;
                    a->fedSizes.push_back(size);
                } else {
                    feedDry = true;
                }
                hold.lock();
                continue;
            }
            ReadChunk(a, s);
            hold.lock();
            ++a->read;
            a->enterWaits.notify_one();
            continue;
        }
        Slot& s = a->SlotOf(a->coded);
        hold.unlock();
        CodeWords(z, s.words, out);
        const bool last = s.last;
        const uint32_t through = s.before + uint32_t(s.size);
        hold.lock();
        ++a->coded;
        if (last) {
            z->skip = 0;
            z->byteCount = through;
            return;
        }
    }
}

}  // namespace

void CompressChunksAhead(ParseAhead* a, ChunkInput& in, BitWriter& out) {
    a->reading = &in;
    a->readSoFar = 0;
    CodeRequest(a, out);
}

bool ParseAheadTakeFed(ParseAhead* a, uint32_t& size) {
    if (a->fedSizes.empty()) return false;
    size = a->fedSizes.front();
    a->fedSizes.pop_front();
    return true;
}

void CompressFedAhead(ParseAhead* a, BitWriter& out) { CodeRequest(a, out); }
