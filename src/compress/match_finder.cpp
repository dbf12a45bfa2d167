// LZ match finder (see match_finder.h for the rules it keeps).
#include "compress/match_finder.h"

#include <cstring>

#include "base/memory.h"
#include "kernel/root.h"

namespace {

constexpr uint32_t kHeadEntries = 65536;
constexpr uint32_t kMirror = 256;         // longest match: a source never needs more than this
constexpr uint32_t kSlack = 8;            // room for one word read behind the mirror
constexpr uint32_t kDefaultWindow = 32767;
constexpr int32_t kMaxLength = 256;

inline uint16_t Hash3(const uint8_t* p) {
    return uint16_t((unsigned(p[0]) << 8) + (unsigned(p[1]) << 4) + p[2]);
}

inline uint32_t MirrorSize(const MatchFinder* f) {
    return f->windowSize < kMirror ? f->windowSize : kMirror;
}

inline void StoreByte(MatchFinder* f, uint32_t slot, uint8_t byte) {
    f->window[slot] = byte;
    if (slot < MirrorSize(f)) f->window[f->windowSize + slot] = byte;
}

inline void Advance(MatchFinder* f) {
    if (++f->writePos == f->windowSize) {
        f->writePos = 0;
        f->wrapped = 1;
    }
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Number of agreeing bytes of a and b, at most limit. b may end right after limit bytes.
inline int32_t AgreeingRun(const uint8_t* a, const uint8_t* b, int32_t limit) {
    int32_t i = 0;
    while (i + 8 <= limit) {
        uint64_t diff = Load64(a + i) ^ Load64(b + i);
        if (diff) return i + (__builtin_ctzll(diff) >> 3);
        i += 8;
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

inline uint32_t RawDistance(const MatchFinder* f, uint32_t c) {
    int32_t r = int32_t(f->writePos) - int32_t(c);
    return uint32_t(r < 0 ? r + f->windowSize : r);
}

inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Walks at most `limit` candidates from slot c for a length above `floor` at input x; with
// firstOnly the first such candidate ends the walk. Returns the best length (floor when none
// beats it) and leaves its distance in `distance`.
//
// A candidate's length is min(agreeing run, avail - 1, r - 1, 256), r its raw distance: the
// walk of the rules stops one byte short at the end of input and at the write position. To beat
// `best` it must agree at bytes best-1 and best, which one 16-bit compare rejects for most
// candidates before anything else is looked at; once nothing can be longer, the walk ends.
template <bool firstOnly>
inline int32_t WalkChain(const MatchFinder* f, uint32_t c, const uint8_t* x, uint32_t limit,
                         int32_t floor, uint32_t& distance) {
    const int32_t avail = int32_t(f->inputEnd - x);
    const int32_t ceiling = avail - 1 < kMaxLength ? avail - 1 : kMaxLength;
    if (ceiling <= floor) return floor;
    const uint8_t* window = f->window;
    const uint16_t* older = f->older;
    const uint32_t w = f->writePos;
    int32_t best = floor;
    uint16_t want = best ? Load16(x + best - 1) : 0;
    for (; limit && c != kNoLink; --limit, c = older[c]) {
        const uint8_t* s = window + c;
        if (best ? Load16(s + best - 1) != want : s[0] != x[0]) continue;
        if (c == w) continue;   // its byte is about to be overwritten
        const uint32_t r = RawDistance(f, c);
        const int32_t cap = int32_t(r) - 1 < ceiling ? int32_t(r) - 1 : ceiling;
        if (cap <= best) continue;
        const int32_t length = AgreeingRun(s, x, cap);
        if (length > best) {
            best = length;
            distance = r - uint32_t(length);
            if (firstOnly || best >= ceiling) break;
            want = Load16(x + best - 1);
        }
    }
    return best;
}

// Nodes of slots 0..count-1 as never entered: hash 0, no links.
void ClearNodes(MatchFinder* f, uint32_t count) {
    std::memset(f->nodeHash, 0, count * sizeof(uint16_t));
    std::memset(f->newer, 0xFF, count * sizeof(uint16_t));
    std::memset(f->older, 0xFF, count * sizeof(uint16_t));
}

uint8_t FinderInit(MatchFinder* f, uint32_t param) {
    f->windowSize = uint16_t(param >> 16);
    if (!f->windowSize) f->windowSize = kDefaultWindow;
    f->hashWidth = uint8_t(param);
    const uint32_t w = f->windowSize;
    f->window = MemNew<uint8_t>(w + kMirror + kSlack);
    f->head = MemNew<uint16_t>(kHeadEntries);
    std::memset(f->head, 0xFF, kHeadEntries * sizeof(uint16_t));
    f->nodeHash = MemNew<uint16_t>(w);
    f->newer = MemNew<uint16_t>(w);
    f->older = MemNew<uint16_t>(w);
    ClearNodes(f, w);
    f->chainLimit = kDefaultChainLimit;
    f->probeLimit = kDefaultProbeLimit;
    return kHandled;
}

uint8_t FinderRelease(MatchFinder* f) {
    MemFree(f->window);
    MemFree(f->head);
    MemFree(f->nodeHash);
    MemFree(f->newer);
    MemFree(f->older);
    return kNotHandled;
}

uint8_t FinderSetLimits(MatchFinder* f, uint32_t chain, uint32_t probe) {
    f->chainLimit = chain < kMaxChainLimit ? chain : kMaxChainLimit;
    f->probeLimit = probe < kMaxProbeLimit ? probe : kMaxProbeLimit;
    return kHandled;
}

uint8_t FinderHandler(Object* self) {
    MatchFinder* f = AsMatchFinder(self);
    switch (Msg(self).number) {
    case msg::Init:                  return FinderInit(f, Arg1<uint32_t>(self));
    case msg::Release:               return FinderRelease(f);
    case matchfinder::InsertByte:    return InsertByte(f, Arg1<const uint8_t*>(self)), kHandledSelf;
    case matchfinder::Ignored:       return kHandled;
    case matchfinder::SetEnd:        return f->inputEnd = Arg1<const uint8_t*>(self), kHandled;
    case matchfinder::SetLimits:     return FinderSetLimits(f, Arg1<uint32_t>(self), Arg2<uint32_t>(self));
    default:                         return kNotHandled;
    }
}

}  // namespace

const ClassDesc kMatchFinderClass{sizeof(MatchFinder), 960, &kRootClass, FinderHandler,
                                  kInitBaseZero};

// The window's bytes stay: a candidate's length never reaches the write position, so a byte
// not written since cannot make or break a match (a peek at one only rejects a candidate that
// its length cap rejects anyway).
void MatchFinderReset(MatchFinder* f) {
    const uint32_t used = f->wrapped ? f->windowSize : f->writePos;
    // Every head entry in use names a node of a written slot whose hash is that entry's.
    if (used < kHeadEntries / 8) {
        for (uint32_t i = 0; i < used; ++i) f->head[f->nodeHash[i]] = kNoLink;
    } else {
        std::memset(f->head, 0xFF, kHeadEntries * sizeof(uint16_t));
    }
    ClearNodes(f, used);
    f->fillCount = 0;
    f->writePos = 0;
    f->wrapped = 0;
    f->bestLength = 0;
    f->bestDistance = 0;
    f->inputEnd = nullptr;
    f->probeLength = 0;
    f->probeDistance = 0;
}

void InsertByte(MatchFinder* f, const uint8_t* p) {
    const uint32_t w = f->writePos;
    if (f->fillCount == f->windowSize) {
        // The slot is reused: its node leaves its chain. A node that never entered one (a tail
        // byte's slot) holds hash 0 and no newer link, so this empties the head of hash 0; the
        // parse of chunked and solid input depends on it, so it stays exactly so.
        uint16_t newerNode = f->newer[w];
        if (newerNode != kNoLink)
            f->older[newerNode] = kNoLink;
        else
            f->head[f->nodeHash[w]] = kNoLink;
    } else {
        ++f->fillCount;
    }
    StoreByte(f, w, *p);
    uint16_t h = Hash3(p);
    f->nodeHash[w] = h;
    f->newer[w] = kNoLink;
    uint16_t first = f->head[h];
    f->older[w] = first;
    if (first != kNoLink) f->newer[first] = uint16_t(w);
    f->head[h] = uint16_t(w);
    Advance(f);
}

void InsertTailByte(MatchFinder* f, uint8_t byte) {
    StoreByte(f, f->writePos, byte);
    Advance(f);
}

void InsertChunk(MatchFinder* f, const uint8_t* p, const uint8_t* end) {
    for (; end - p > 2; ++p) InsertByte(f, p);
    for (; p < end; ++p) InsertTailByte(f, *p);
}

void MatchFinderCopy(MatchFinder* to, const MatchFinder* from) {
    const uint32_t w = from->windowSize;
    std::memcpy(to->window, from->window, w + kMirror + kSlack);
    std::memcpy(to->head, from->head, kHeadEntries * sizeof(uint16_t));
    std::memcpy(to->nodeHash, from->nodeHash, w * sizeof(uint16_t));
    std::memcpy(to->newer, from->newer, w * sizeof(uint16_t));
    std::memcpy(to->older, from->older, w * sizeof(uint16_t));
    to->fillCount = from->fillCount;
    to->writePos = from->writePos;
    to->wrapped = from->wrapped;
    to->bestLength = from->bestLength;
    to->bestDistance = from->bestDistance;
    to->inputEnd = from->inputEnd;
    to->probeLength = from->probeLength;
    to->probeDistance = from->probeDistance;
    to->chainLimit = from->chainLimit;
    to->probeLimit = from->probeLimit;
}

int32_t FindMatch(MatchFinder* f, const uint8_t* p) {
    f->bestLength = 0;
    const uint32_t c = f->head[Hash3(p)];
    if (c == kNoLink) return 0;
    uint32_t distance = 0;
    // The parse takes only matches of three bytes or more, so the walk starts above two: the
    // 16-bit compare then rejects most candidates of other byte triples sharing the hash. The
    // longest match and its candidate are the same; shorter ones read as none.
    int32_t best = WalkChain<false>(f, c, p, f->chainLimit, 2, distance);
    f->bestLength = best > 2 ? best : 0;
    f->bestDistance = best > 2 ? distance : 0;
    return f->bestLength;
}

int32_t ProbeNext(MatchFinder* f, const uint8_t* q) {
    const int32_t best = f->bestLength;
    if (!f->probeLimit) return best;
    if (q + 2 >= f->inputEnd) return best;
    const uint32_t c = f->head[Hash3(q)];
    if (c == kNoLink) return best;
    // One strictly longer candidate decides the probe; the rest cannot change it.
    f->probeLength = WalkChain<true>(f, c, q, f->probeLimit, best, f->probeDistance);
    return f->probeLength > best ? 0 : best;
}
