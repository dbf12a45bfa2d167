#include "builder/prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "builder/build.h"
#include "compress/compressor.h"
#include "core/buffer.h"
#include "kernel/root.h"

namespace {

unsigned gThreads = 0;

struct Job {
    std::string path;
    uint32_t size;
    FileHandle file = kNoFile;
    uint32_t left = 0;
    bool failed = false;
    PrefetchStream stream;
    bool finished = false;          // set under the Prefetch's lock
    uint64_t held = 0;              // what it counts against the budget (under the lock)
};

// The job's file as the source of its input Buffer, chunk by chunk like the build's reader.
uint8_t JobReaderHandler(Object* self) {
    if (Msg(self).number != msg::StreamFill) return kNotHandled;
    auto* job = reinterpret_cast<Job*>(self->tag);
    if (!FillFromFile(Arg1<Buffer*>(self), job->file, &job->left, false)) job->failed = true;
    return kHandled;
}

// The job's output Buffer hands its bytes on into the job's stream: the stream is all the job
// keeps, with no growing Buffer beside it and no copy at the end. The stream's room is taken
// for the worst case at once; pages never written never count.
uint8_t JobSinkHandler(Object* self) {
    if (Msg(self).number != msg::StreamFlush) return kNotHandled;
    auto* job = reinterpret_cast<Job*>(self->tag);
    auto* out = Arg1<Buffer*>(self);
    job->stream.insert(job->stream.end(), out->data, out->cursor);
    return kHandled;
}

Object* JobPartner(Handler h) {
    Object* o = ObjCreate(nullptr, &kRootClass, 0);
    AddHandler(o, h, 0);
    return o;
}

// A worker's partners and Buffers serve all its jobs: a Buffer's block is a page allocation, and
// giving pages back to the system flushes the address translations of every core.
// Its compressor too, reset for every job: a fresh one's tables cost more than a small file.
struct WorkerKit {
    Object* reader;
    Object* sink;
    Buffer* in;
    Buffer* out;
    Compressor* packer;
};

WorkerKit KitCreate(uint32_t level) {
    WorkerKit k{JobPartner(JobReaderHandler), JobPartner(JobSinkHandler),
                BufferCreate(nullptr, kBufferSize), BufferCreate(nullptr, kBufferSize),
                FileCompressorCreate(nullptr, level)};
    return k;
}

void KitDestroy(WorkerKit& k) {
    ObjDestroy(k.packer);
    ObjDestroy(k.out);
    ObjDestroy(k.in);
    ObjDestroy(k.sink);
    ObjDestroy(k.reader);
}

void RunJob(Job* job, WorkerKit& k) {
    job->file = PlatformOpen(job->path.c_str(), open_mode::ReadOnly);
    if (job->file == kNoFile) {
        job->failed = true;
        return;
    }
    job->left = job->size;
    k.reader->tag = reinterpret_cast<uintptr_t>(job);
    k.sink->tag = reinterpret_cast<uintptr_t>(job);
    Compressor* packer = k.packer;
    CompressorReset(packer);
    // Coupling starts each Buffer afresh, so every job reads in the build's chunks.
    BufferSetSource(k.in, k.reader);
    BufferSetSink(k.out, k.sink);
    job->stream.reserve(size_t(job->size) + job->size / 8 + kBufferSize);
    CompressorCompress(packer, k.in, k.out, job->size);
    // A file that grew since it was listed is not what the list says either.
    if (job->failed || job->left != 0 || PlatformFileSize(job->file) != int64_t(job->size)) {
        job->failed = true;
        PrefetchStream().swap(job->stream);
    }
    // What a finished job holds until the build thread takes it is its stream alone, not the
    // room taken for the worst case (a small file's room is a zeroed heap block). A stream on
    // pages of its own stays: the room never written holds no memory, and a copy would hold the
    // stream twice for a moment.
    if (job->stream.capacity() < PrefetchStream::allocator_type::kPagesFrom) job->stream.shrink_to_fit();
    BufferClearPartner(k.out);
    BufferClearPartner(k.in);
    PlatformClose(job->file);
}

}  // namespace

// A fixed set of workers takes the jobs in the order they were started; finished jobs wait for
// the build thread. Workers live as long as the Prefetch: a thread per file costs more than a
// small file's packing (its start, and its stack given back with a TLB flush on every core).
// Finished jobs may run ahead of a large file the build thread waits for, up to kJobsPerWorker
// jobs a worker and the byte budget. A job counts its file's size while it runs (its stream may
// grow that large) and the size of its stream once finished, which is what it then holds: a
// corpus that packs well keeps every worker busy, an incompressible one stays in the budget.
// The count only bounds the bookkeeping: small files are jobs too, and with fewer per worker the
// workers ran out of jobs while a large file held up the order.
constexpr size_t kJobsPerWorker = 64;

struct Prefetch {
    uint32_t level;
    unsigned threads;
    uint64_t inFlight = 0;
    std::map<size_t, std::unique_ptr<Job>> jobs;
    std::deque<Job*> queue;         // started, no worker has it yet
    std::mutex lock;
    std::condition_variable work;   // a job was queued, or the workers are to stop
    std::condition_variable done;   // a job finished
    std::vector<std::thread> workers;
    bool stopping = false;
    // The stream handed over last: the build thread writes it while the workers go on, so it
    // counts until the next take frees it (an incompressible file's stream is as large as it).
    PrefetchStream handed;
    uint64_t handedHeld = 0;
};

namespace {

void Work(Prefetch* p) {
    WorkerKit kit = KitCreate(p->level);
    std::unique_lock<std::mutex> hold(p->lock);
    while (true) {
        p->work.wait(hold, [p] { return p->stopping || !p->queue.empty(); });
        if (p->stopping) break;
        Job* job = p->queue.front();
        p->queue.pop_front();
        hold.unlock();
        RunJob(job, kit);
        hold.lock();
        p->inFlight -= job->held;
        job->held = job->stream.size();
        p->inFlight += job->held;
        job->finished = true;
        p->done.notify_all();
    }
    hold.unlock();
    KitDestroy(kit);
}

}  // namespace

void SetBuildThreads(unsigned threads) { gThreads = threads; }

unsigned BuildThreads() {
    if (gThreads) return gThreads;
    // More workers than this only add memory: each holds its own compressor and buffers.
    constexpr int kMostThreads = 64;
    if (const char* env = std::getenv("PARCELWRIGHT_BUILD_THREADS"); env && std::atoi(env) > 0)
        return unsigned(std::min(std::atoi(env), kMostThreads));
    // A worker holds about a megabyte besides the budget, so every core of a usual machine
    // stays well inside the memory goal.
    constexpr unsigned kMostByDefault = 16;
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, kMostByDefault);
}

Prefetch* PrefetchCreate(uint32_t level) {
    auto* p = new Prefetch;
    p->level = level;
    p->threads = BuildThreads();
    return p;
}

// Jobs no worker took are dropped; those under way are waited for.
void PrefetchDestroy(Prefetch* p) {
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->stopping = true;
    }
    p->work.notify_all();
    for (std::thread& t : p->workers) t.join();
    delete p;
}

bool PrefetchStart(Prefetch* p, size_t key, const char* path, uint32_t size) {
    if (p->jobs.size() >= p->threads * kJobsPerWorker) return false;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        if (p->inFlight + size > kPrefetchBudget) return false;
        p->inFlight += size;
    }
    // Started at the first job, so a command without files to pack ahead starts none.
    if (p->workers.empty())
        for (unsigned i = 0; i < p->threads; ++i) p->workers.emplace_back(Work, p);
    auto job = std::make_unique<Job>();
    job->path = path;
    job->size = size;
    job->held = size;
    Job* raw = job.get();
    p->jobs[key] = std::move(job);
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->queue.push_back(raw);
    }
    p->work.notify_one();
    return true;
}

bool PrefetchHas(Prefetch* p, size_t key) { return p->jobs.count(key) != 0; }

bool PrefetchTake(Prefetch* p, size_t key, const PrefetchStream*& stream, void (*more)(void*), void* context) {
    PrefetchStream().swap(p->handed);
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->inFlight -= p->handedHeld;
        p->handedHeld = 0;
    }
    auto it = p->jobs.find(key);
    if (it == p->jobs.end()) return false;
    Job* job = it->second.get();
    bool ok;
    {
        std::unique_lock<std::mutex> hold(p->lock);
        // Every job that finishes meanwhile frees budget: more jobs start at once, so the
        // workers stay busy while the build thread waits for a large one.
        while (!job->finished) {
            p->done.wait(hold);
            if (job->finished || !more) continue;
            hold.unlock();
            more(context);
            hold.lock();
        }
        ok = !job->failed;
        if (ok)
            p->handedHeld = job->held;
        else
            p->inFlight -= job->held;
    }
    if (ok) {
        p->handed.swap(job->stream);
        stream = &p->handed;
    }
    p->jobs.erase(it);
    return ok;
}
