// Compression ahead on other threads. Without Solid every compressed file is a stream of its own
// from a fresh Compressor, so the next files can be packed at once on all cores into memory and
// written in order; the streams are the ones a single thread writes, byte for byte (each job
// reads its file in the same chunks as the build's input Buffer).
//
// Only files up to kPrefetchLimit take part, and the bytes in flight stay under
// kPrefetchBudget, so memory stays bounded whatever the corpus; larger files are packed the
// usual way, streamed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/memory.h"

constexpr uint32_t kPrefetchLimit = 16u << 20;
constexpr uint32_t kPrefetchBudget = 40u << 20;
// Streams packed on the build thread from this size on parse on the other threads; below it the
// hand-over costs more than it saves.
constexpr uint32_t kParseAheadFrom = 64u << 10;
// At most this many parse on other threads (the build's default of 16 threads less the build
// thread): each holds a copy of the match finder (about 350 KB) and a chunk's tokens, so more
// threads asked for would hold memory without coding any faster.
constexpr uint32_t kMaxParseWorkers = 15;

// Threads a build packs with: 1 packs everything on the build thread. The default is
// PARCELWRIGHT_BUILD_THREADS when set, else the machine's cores, at most 16.
void SetBuildThreads(unsigned threads);
unsigned BuildThreads();

// The stream of a job: a large one lies on pages of its own that go back to the system when it
// is freed, so the streams that workers packed never stay behind in their threads' heaps.
template <class T> struct StreamAllocator {
    using value_type = T;
    static constexpr size_t kPagesFrom = 1u << 20;
    StreamAllocator() = default;
    template <class U> StreamAllocator(const StreamAllocator<U>&) {}
    T* allocate(size_t n) {
        return static_cast<T*>(n * sizeof(T) >= kPagesFrom ? BigAlloc(n * sizeof(T)) : MemAlloc(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) >= kPagesFrom)
            BigFree(p);
        else
            MemFree(p);
    }
    bool operator==(const StreamAllocator&) const { return true; }
};
using PrefetchStream = std::vector<uint8_t, StreamAllocator<uint8_t>>;

struct Prefetch;
Prefetch* PrefetchCreate(uint32_t level);
// Waits for the jobs still running and frees everything.
void PrefetchDestroy(Prefetch* p);
// Starts packing the file under the key; false when the limits say not now.
bool PrefetchStart(Prefetch* p, size_t key, const char* path, uint32_t size);
// Whether a job was started for the key.
bool PrefetchHas(Prefetch* p, size_t key);
// Waits for the key's job and hands over its stream, which stays valid (and counted in the
// budget) until the next take; false when there is no job for the key or it could not read the
// file as it was listed (the caller then packs it the usual way). While it waits, `more` is
// called whenever another job finishes, to start the jobs its freed budget allows.
bool PrefetchTake(Prefetch* p, size_t key, const PrefetchStream*& stream, void (*more)(void*) = nullptr,
                  void* context = nullptr);
