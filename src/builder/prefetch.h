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

constexpr uint32_t kPrefetchLimit = 16u << 20;
constexpr uint32_t kPrefetchBudget = 40u << 20;

// Threads a build packs with: 1 packs everything on the build thread. The default is
// PARCELWRIGHT_BUILD_THREADS when set, else the machine's cores, at most 8.
void SetBuildThreads(unsigned threads);
unsigned BuildThreads();

struct Prefetch;
Prefetch* PrefetchCreate(uint32_t level);
// Waits for the jobs still running and frees everything.
void PrefetchDestroy(Prefetch* p);
// Starts packing the file under the key; false when the limits say not now.
bool PrefetchStart(Prefetch* p, size_t key, const char* path, uint32_t size);
// Whether a job was started for the key.
bool PrefetchHas(Prefetch* p, size_t key);
// Waits for the key's job and hands over its stream; false when the job could not read the
// file as it was listed (the caller then packs it the usual way).
bool PrefetchTake(Prefetch* p, size_t key, std::vector<uint8_t>& stream);
