// Packs and unpacks a corpus of text, program binaries and already-compressed data found on this
// machine, plus text-like data generated here, and the same bytes with zlib at level 9 as the
// yardstick. Times are processor time. Per corpus and level it
// prints MB/s of pack and unpack (min/median/max over the runs), the ratio of our MB/s to
// zlib's, and our packed size against zlib's.
//
//   compress_bench [--runs N] [--mb N] [--only CORPUS] [--level L]
//                                         corpus benchmark (N MB per corpus, default 20; one of
//                                         text, binaries, compressed, generated; only level L
//                                         instead of 1, 7, 10 and 20)
//   compress_bench --rss GIB              packs GIB GiB of generated input streamed through a
//                                         100000-byte input Buffer; prints the peak resident size
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "compress/compressor.h"
#include "compress/stream_reader.h"
#include "core/buffer.h"
#include "core/stream.h"
#include "kernel/root.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// --- corpus: files of the machine, in name order so runs are comparable ---

bool IsElf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    char magic[4] = {};
    f.read(magic, 4);
    // A file shorter than four bytes sets the stream's fail state, so it is rejected before the
    // compare. The literal is split because E is a hex digit and would otherwise be read as part
    // of the \x escape.
    return f && std::memcmp(magic, "\x7F" "ELF", 4) == 0;
}

// Returns the joined contents of the wanted files, at most `limit` bytes. A root that does not
// exist is skipped, so the result may be shorter or even empty.
Bytes Collect(const std::vector<std::string>& roots, bool (*want)(const fs::path&), size_t limit) {
    std::vector<fs::path> files;
    for (const std::string& root : roots) {
        std::error_code ec;
        if (!fs::exists(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            // is_regular_file follows links, hence the separate symlink test: without it a library
            // reachable under several names would enter the corpus several times. `want` comes
            // last because WantBinary opens the file.
            if (it->is_regular_file(ec) && !it->is_symlink(ec) && want(it->path())) files.push_back(it->path());
        }
    }
    // Directory iteration has no defined order, and the limit cuts the list off, so without the
    // sort both the choice of files and their order could change between runs.
    std::sort(files.begin(), files.end());
    Bytes out;
    for (const fs::path& p : files) {
        if (out.size() >= limit) break;
        std::ifstream f(p, std::ios::binary);
        Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // The last file is cut to fit: with 300 bytes of room left, a file of 1000 bytes gives its
        // first 300.
        size_t n = std::min(b.size(), limit - out.size());
        out.insert(out.end(), b.begin(), b.begin() + n);
    }
    return out;
}

bool WantText(const fs::path& p) {
    std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".txt" || e == ".html";
}
// Judged by content, since programs often have no extension and a versioned library such as
// libx.so.6 has the extension .6.
bool WantBinary(const fs::path& p) { return IsElf(p); }
bool WantCompressed(const fs::path& p) {
    std::string e = p.extension().string();
    return e == ".gz" || e == ".xz" || e == ".bz2" || e == ".png" || e == ".jpg" || e == ".zip";
}

// --- stream partners: a memory source in 100000-byte chunks, a sink that keeps or counts ---

struct MemorySource : Object {
    // A null `data` selects generator mode, where `generated` counts down; otherwise `offset`
    // advances through the `size` bytes at `data`, which the source borrows and which must outlive
    // it.
    const uint8_t* data;
    size_t size;
    size_t offset;
    uint64_t generated;   // generator mode: bytes still to make (data is then 0)
    uint32_t seed;
};

// The generator state lives in s->seed, so a later call goes on from where the last one stopped. A
// word cut off by the end of the room is not resumed, so the bytes depend on the chunk sizes as
// well as on the seed. The seed must not be zero: the shifts and xors would keep it zero and give
// nothing but zero bytes.
void Generate(MemorySource* s, uint8_t* to, size_t n) {
    // Text-like with long-range repeats and some noise: the kind of mix a setup carries.
    static const char* words[] = {"setup ", "files ", "the ", "window ", "volume ", "engine ",
                                  "packed ", "stream ", "of ", "and ", "0x7F3A ", "\n"};
    size_t i = 0;
    while (i < n) {
        s->seed ^= s->seed << 13;
        s->seed ^= s->seed >> 17;
        s->seed ^= s->seed << 5;
        // Low bytes 0 to 7 out of 256 give a noise byte, about one draw in 32. The noise is taken
        // from the top bits and the word choice from bit 8 upward, so neither simply repeats the
        // bits tested here.
        if ((s->seed & 0xFF) < 8) {
            to[i++] = uint8_t(s->seed >> 24);
            continue;
        }
        const char* w = words[(s->seed >> 8) % 12];
        while (*w && i < n) to[i++] = uint8_t(*w++);
    }
}

// Answers StreamFill by writing at the Buffer's cursor, without moving it, and reporting the
// number of new bytes in `available`.
uint8_t MemorySourceHandler(Object* self) {
    if (Msg(self).number != msg::StreamFill) return kNotHandled;
    auto* s = static_cast<MemorySource*>(self);
    Buffer* b = Arg1<Buffer*>(self);
    size_t room = b->capacity - size_t(b->cursor - b->data);
    size_t left = s->data ? s->size - s->offset : size_t(s->generated);
    size_t n = std::min(room, left);
    if (s->data)
        std::memcpy(b->cursor, s->data + s->offset, n);
    else
        Generate(s, b->cursor, n);
    s->offset += n;
    if (!s->data) s->generated -= n;
    b->available = uint32_t(n);
    // The flag goes up together with the last bytes, not on an extra empty fill. With 250000 bytes
    // and 100000 of room each time, the fills give 100000, 100000 and 50000, and the third sets
    // it.
    if (n == left) b->endOfInput = 1;
    return kHandled;
}
// Fields have to start at zero: Pipe leaves `data` unset in generator mode, and the handler
// chooses its mode by that null.
const ClassDesc kMemorySourceClass{sizeof(MemorySource), 4096, &kRootClass, MemorySourceHandler,
                                   kInitBaseZero};

struct CollectSink : Object {
    Bytes* bytes;   // none: only count
    uint64_t count;
};
// The bytes to drain are those from `data` up to `cursor`. They are counted in both modes, so Rss
// can report a packed size without holding the stream in memory.
uint8_t CollectSinkHandler(Object* self) {
    if (Msg(self).number != msg::StreamFlush) return kNotHandled;
    auto* s = static_cast<CollectSink*>(self);
    Buffer* b = Arg1<Buffer*>(self);
    if (s->bytes) s->bytes->insert(s->bytes->end(), b->data, b->cursor);
    s->count += uint64_t(b->cursor - b->data);
    return kHandled;
}
const ClassDesc kCollectSinkClass{sizeof(CollectSink), 4128, &kRootClass, CollectSinkHandler,
                                  kInitBaseZero};

// The fixed seed and the single Generate call over the whole length make this corpus the same in
// every run.
Bytes GeneratedBytes(size_t n) {
    MemorySource s{};
    s.seed = 2463534242u;
    Bytes b(n);
    Generate(&s, b.data(), n);
    return b;
}

constexpr uint32_t kInputBuffer = 100000;
constexpr uint32_t kOutputBuffer = 65536;

// Processor time of this process: the machine may be busy with other work, and a single-threaded
// run is then better measured by the time it was given than by the clock on the wall.
struct Clock {
    std::clock_t start = std::clock();
};
// std::clock adds up the processor time of all threads of the process, so work moved to another
// thread does not lower this figure. That is why Pack measures wall time too.
double Seconds(const Clock& since) { return double(std::clock() - since.start) / CLOCKS_PER_SEC; }

struct Result {
    double seconds;
    Bytes bytes;
    double wall = 0;   // wall time: what a second thread saves
};

double WallSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An input Buffer fed from memory and an output Buffer whose sink keeps the bytes, as the
// builder's Buffers are fed from a file and drained into a volume.
struct Pipe {
    MemorySource* source;
    CollectSink* sink;
    Buffer* in;
    Buffer* out;
    // Null `data` leaves the source in generator mode, and the caller then sets `generated` and
    // `seed`; null `keep` makes the sink count only. Neither vector is copied, so both must
    // outlive the Pipe.
    Pipe(const Bytes* data, Bytes* keep) {
        source = static_cast<MemorySource*>(ObjCreate(nullptr, &kMemorySourceClass, 0));
        if (data) {
            source->data = data->data();
            source->size = data->size();
        }
        sink = static_cast<CollectSink*>(ObjCreate(nullptr, &kCollectSinkClass, 0));
        sink->bytes = keep;
        in = BufferCreate(nullptr, kInputBuffer);
        BufferSetSource(in, source);
        out = BufferCreate(nullptr, kOutputBuffer);
        BufferSetSink(out, sink);
    }
    ~Pipe() {
        // The Buffers go before the source and sink that were attached to them.
        for (Object* o : {(Object*)in, (Object*)out, (Object*)source, (Object*)sink}) ObjDestroy(o);
    }
};

// With `workers` the parse runs on that many other threads beside the coding, as a build on
// several threads packs a solid sequence or a large file.
Result Pack(const Bytes& data, uint32_t level, uint32_t workers = 0) {
    Result r;
    // Room is reserved and the Pipe built before the clocks start, so that growing the result
    // vector does not normally count as packing time. Creating and destroying the Compressor is
    // inside the timed part.
    r.bytes.reserve(data.size() + 1024);
    Pipe pipe(&data, &r.bytes);
    Clock start;
    auto wall = std::chrono::steady_clock::now();
    Compressor* z = CompressorCreate(nullptr);
    CompressorSetLevel(z, level);
    if (workers) CompressorSetParseAhead(z, 1, workers);
    CompressorCompress(z, pipe.in, pipe.out, uint32_t(data.size()));
    ObjDestroy(z);
    r.seconds = Seconds(start);
    r.wall = WallSince(wall);
    return r;
}

// `expected` only sizes the reservation; the stream itself decides how much is written, and Corpus
// compares the result with the original. `wall` stays 0 here.
Result Unpack(const Bytes& packed, size_t expected) {
    Result r;
    r.bytes.reserve(expected);
    Pipe pipe(&packed, &r.bytes);
    Clock start;
    StreamReader* reader = StreamReaderCreate(nullptr);
    StreamReaderRead(reader, pipe.in, pipe.out);
    ObjDestroy(reader);
    r.seconds = Seconds(start);
    return r;
}

Result ZlibPack(const Bytes& data) {
    Result r;
    // compressBound gives the worst-case size, so compress2 has enough room even for
    // incompressible data. It replaces `n` with the real size, to which the vector is cut once the
    // clock has been read.
    uLongf n = compressBound(uLong(data.size()));
    r.bytes.resize(n);
    Clock start;
    compress2(r.bytes.data(), &n, data.data(), uLong(data.size()), 9);
    r.seconds = Seconds(start);
    r.bytes.resize(n);
    return r;
}

Result ZlibUnpack(const Bytes& packed, size_t size) {
    Result r;
    // The caller must pass the exact original size, as uncompress needs the whole output room in
    // advance. Zero-filling that room happens before the clock starts.
    r.bytes.resize(size);
    uLongf n = uLongf(size);
    Clock start;
    uncompress(r.bytes.data(), &n, packed.data(), uLong(packed.size()));
    r.seconds = Seconds(start);
    return r;
}

struct Spread {
    double min, median, max;
};
// Rates are in units of 1e6 bytes: 20971520 bytes in 0.5 s give 41.9. `min` is thus the slowest
// run. `seconds` must not be empty, and for an even number of runs the median is the upper of the
// two middle rates, index 2 of 4.
Spread MbPerSecond(std::vector<double> seconds, size_t bytes) {
    std::vector<double> rates;
    for (double s : seconds) rates.push_back(double(bytes) / 1e6 / s);
    std::sort(rates.begin(), rates.end());
    return {rates.front(), rates[rates.size() / 2], rates.back()};
}

int Corpus(int runs, size_t mb, const char* only, uint32_t onlyLevel) {
    // Binary megabytes: 20 becomes 20971520 bytes. The generated corpus gets half of that. All
    // four are gathered even when `only` names one, so the total printed below covers them all.
    const size_t limit = mb << 20;
    struct Named {
        const char* name;
        Bytes data;
    } corpora[] = {
        {"text", Collect({"/usr/include", "/usr/share/doc"}, WantText, limit)},
        {"binaries", Collect({"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, WantBinary, limit)},
        {"compressed", Collect({"/usr/share"}, WantCompressed, limit)},
        {"generated", GeneratedBytes(limit / 2)},
    };
    std::vector<uint32_t> levels = {1, 7, 10, 20};
    if (onlyLevel) levels = {onlyLevel};
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 still leaves one
    // worker. On 8 cores this gives 7, the calling thread being the eighth.
    const uint32_t allWorkers = std::max(2u, std::thread::hardware_concurrency()) - 1;
    size_t total = 0;
    for (const Named& c : corpora) total += c.data.size();
    std::printf("corpus: %.1f MB in all\n", double(total) / 1e6);
    std::printf("%-11s %5s %9s | %-22s %6s %6s %6s | %-22s %6s | %11s %11s %6s  %s\n", "corpus", "level",
                "MB", "pack MB/s min/med/max", "x zlib", "2T/1T", "NT/1T", "unpack MB/s min/med/max", "x zlib",
                "size", "zlib -9", "size/z", "crc of stream");
    std::printf("(2T/1T, NT/1T: wall time of packing on one thread over that with the parse on one "
                "other thread, and on all other cores (N = %u); the streams must be the same)\n",
                allWorkers + 1);
    for (const Named& c : corpora) {
        // An empty corpus would give rates of zero and meaningless ratios, so it gets no rows.
        if (c.data.empty() || (only && std::strcmp(only, c.name))) continue;
        std::vector<double> zp, zu;
        Result zpack, zunpack;
        for (int i = 0; i < runs; ++i) {
            zpack = ZlibPack(c.data);
            zp.push_back(zpack.seconds);
            zunpack = ZlibUnpack(zpack.bytes, c.data.size());
            zu.push_back(zunpack.seconds);
        }
        if (zunpack.bytes != c.data) std::printf("zlib round trip failed\n");
        Spread zps = MbPerSecond(zp, c.data.size()), zus = MbPerSecond(zu, c.data.size());
        for (uint32_t level : levels) {
            std::vector<double> ps, us, walls, walls2, wallsN;
            Result pack, unpack;
            bool same = true;
            // The three ways of packing take turns within each run, so a change in the machine's
            // load tends to touch them all rather than one column.
            for (int i = 0; i < runs; ++i) {
                pack = Pack(c.data, level);
                ps.push_back(pack.seconds);
                walls.push_back(pack.wall);
                Result two = Pack(c.data, level, 1);
                walls2.push_back(two.wall);
                Result all = Pack(c.data, level, allWorkers);
                wallsN.push_back(all.wall);
                // Accumulates over the runs: one differing stream in any run marks the row. The
                // round trip below is checked on the last run's output.
                same = same && two.bytes == pack.bytes && all.bytes == pack.bytes;
                unpack = Unpack(pack.bytes, c.data.size());
                us.push_back(unpack.seconds);
            }
            bool ok = unpack.bytes == c.data;
            Spread p = MbPerSecond(ps, c.data.size()), u = MbPerSecond(us, c.data.size());
            // The byte count cancels out, so a ratio of rates is the inverse ratio of wall times:
            // 2.0 s on one thread against 1.25 s on two prints 1.60.
            const double oneThread = MbPerSecond(walls, c.data.size()).median;
            const double twoThreads = MbPerSecond(walls2, c.data.size()).median / oneThread;
            const double allThreads = MbPerSecond(wallsN, c.data.size()).median / oneThread;
            std::printf("%-11s %5u %9.1f | %6.1f %6.1f %6.1f   %6.2f %6.2f %6.2f | %6.1f %6.1f %6.1f   %6.2f | %11zu %11zu %6.3f  %08lx%s%s\n",
                        c.name, level, double(c.data.size()) / 1e6, p.min, p.median, p.max,
                        p.median / zps.median, twoThreads, allThreads, u.min, u.median, u.max, u.median / zus.median,
                        pack.bytes.size(), zpack.bytes.size(),
                        double(pack.bytes.size()) / double(zpack.bytes.size()),
                        crc32(0, pack.bytes.data(), uInt(pack.bytes.size())),
                        ok ? "" : "  ROUND TRIP FAILED", same ? "" : "  TWO THREADS DIFFER");
            // Shows each finished row at once, even when the output goes to a pipe or file.
            std::fflush(stdout);
        }
        std::printf("%-11s  zlib %9.1f | %6.1f %6.1f %6.1f                 | %6.1f %6.1f %6.1f\n", c.name,
                    double(c.data.size()) / 1e6, zps.min, zps.median, zps.max, zus.min,
                    zus.median, zus.max);
    }
    return 0;
}

long PeakRssKb() {
    // VmHWM is the kernel's high-water mark of resident memory in kB. It does not drop when memory
    // is freed, so a baseline has to be read before the work starts. The 6 skips the label, and
    // atol skips the blanks after it. Returns -1 if the line is not found.
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int Rss(double gib) {
    Pipe pipe(nullptr, nullptr);
    pipe.source->generated = uint64_t(gib * double(1ull << 30));
    pipe.source->seed = 2463534242u;
    // Kept apart because the source counts `generated` down to zero while packing.
    const uint64_t size = pipe.source->generated;
    // The length is passed to the Compressor as 32 bits. 3.5 GiB is 3758096384 and passes; 4 GiB
    // is 4294967296, one more than the largest allowed value.
    if (size > 0xFFFFFFFFull) {
        std::fprintf(stderr, "a packed stream holds less than 4 GiB\n");
        return 2;
    }
    long before = PeakRssKb();
    Clock start;
    // No level is set, so the Compressor's own default applies, and the level named in the printed
    // line has to agree with it.
    Compressor* z = CompressorCreate(nullptr);
    CompressorCompress(z, pipe.in, pipe.out, uint32_t(size));
    double s = Seconds(start);
    std::printf("packed %.2f GiB into %.1f MB at level 10 in %.1f s (%.1f MB/s); peak resident "
                "size %.1f MB (%.1f MB before packing)\n",
                gib, double(pipe.sink->count) / 1e6, s, double(size) / 1e6 / s,
                double(PeakRssKb()) / 1024.0, double(before) / 1024.0);
    ObjDestroy(z);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    size_t mb = 20;
    const char* only = nullptr;
    // 0 stands for the whole list of levels, which is why the option below raises smaller values
    // to 1.
    uint32_t level = 0;
    // An option that lacks its value matches no branch and ends in the usage text. --rss runs as
    // soon as it is met, so arguments after it are not looked at and the corpus options before it
    // have no effect.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--mb") && i + 1 < argc) mb = size_t(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = uint32_t(std::max(1, std::atoi(argv[++i])));
        else if (!std::strcmp(argv[i], "--rss") && i + 1 < argc) return Rss(std::atof(argv[++i]));
        else {
            std::fprintf(stderr, "usage: compress_bench [--runs N] [--mb N] [--only CORPUS] [--level L] | --rss GIB\n");
            return 2;
        }
    }
    return Corpus(runs, mb, only, level);
}
