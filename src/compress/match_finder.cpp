// LZ match finder (see match_finder.h for the rules it keeps).
#include "compress/match_finder.h"

#include <cstring>

#include "core/base/memory.h"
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
    if (++f->writePos == f->windowSize) f->writePos = 0;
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

// Length of the candidate at slot c for input x with `avail` bytes up to the end of input, when
// it can beat `floor`; otherwise some value not above floor. The walk of the rules stops at the
// end of input and at the write position one byte short, so the reachable length is
// min(agreeing run, avail - 1, r - 1, 256) with r the raw distance.
inline int32_t CandidateLength(const MatchFinder* f, uint32_t c, uint32_t r, const uint8_t* x,
                               int32_t avail, int32_t floor) {
    int32_t cap = avail - 1;
    if (int32_t(r) - 1 < cap) cap = int32_t(r) - 1;
    if (cap > kMaxLength) cap = kMaxLength;
    if (cap <= floor) return 0;
    const uint8_t* s = f->window + c;
    if (s[floor] != x[floor] || s[0] != x[0]) return 0;
    return AgreeingRun(s, x, cap);
}

inline uint32_t RawDistance(const MatchFinder* f, uint32_t c) {
    int32_t r = int32_t(f->writePos) - int32_t(c);
    return uint32_t(r < 0 ? r + f->windowSize : r);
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
    std::memset(f->newer, 0xFF, w * sizeof(uint16_t));
    std::memset(f->older, 0xFF, w * sizeof(uint16_t));
    f->chainLimit = 1000;
    f->probeLimit = 200;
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

void InsertByte(MatchFinder* f, const uint8_t* p) {
    const uint32_t w = f->writePos;
    if (f->fillCount == f->windowSize) {
        // The slot is reused: its node leaves its chain (a node that never entered one has hash
        // 0 and no newer link, so it empties the head of hash 0, as the engine's writer did).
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

int32_t FindMatch(MatchFinder* f, const uint8_t* p) {
    f->bestLength = 0;
    uint32_t c = f->head[Hash3(p)];
    if (c == kNoLink) return 0;
    const int32_t avail = int32_t(f->inputEnd - p);
    // No candidate can be longer than this, so reaching it ends the walk.
    const int32_t ceiling = avail - 1 < kMaxLength ? avail - 1 : kMaxLength;
    const uint32_t w = f->writePos;
    int32_t best = 0;
    uint32_t bestDistance = 0;
    for (uint32_t n = f->chainLimit; n && c != kNoLink; --n, c = f->older[c]) {
        if (c == w) continue;
        uint32_t r = RawDistance(f, c);
        int32_t length = CandidateLength(f, c, r, p, avail, best);
        if (length > best) {
            best = length;
            bestDistance = r - uint32_t(length);
            if (best >= ceiling) break;
        }
    }
    f->bestLength = best;
    f->bestDistance = bestDistance;
    return best;
}

int32_t ProbeNext(MatchFinder* f, const uint8_t* q) {
    const int32_t best = f->bestLength;
    if (!f->probeLimit) return best;
    if (q + 2 >= f->inputEnd) return best;
    f->probeLength = best;
    uint32_t c = f->head[Hash3(q)];
    const int32_t avail = int32_t(f->inputEnd - q);
    const uint32_t w = f->writePos;
    for (uint32_t n = f->probeLimit; n && c != kNoLink; --n, c = f->older[c]) {
        if (c == w) continue;
        uint32_t r = RawDistance(f, c);
        int32_t length = CandidateLength(f, c, r, q, avail, best);
        if (length > best) {
            // One strictly longer candidate decides the probe; the rest cannot change it.
            f->probeLength = length;
            f->probeDistance = r - uint32_t(length);
            return 0;
        }
    }
    return best;
}
