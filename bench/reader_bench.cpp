// Reads a large setup back: assembles one (generated text-like and binary-like files, packed at
// level 1 so assembling stays quick; the decoder's work does not depend on the level) in a
// temporary folder, then times, per run, the bare decoder on the same packed streams held in
// memory (the yardstick: what unpacking costs without any file work), the setup reader as
// pwtool inspect runs it (contents decoded and dropped), and extraction (contents written).
// Prints MB/s of unpacked bytes (min/median/max over the runs) and each rate's ratio to the
// yardstick's. Times are wall time.
//
//   reader_bench [--mb N] [--runs R] [--solid]   defaults: 150 MB, 3 runs, not solid
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "../tests/reader/setup_fixture.h"
#include "compress/stream_reader.h"
#include "platform/files.h"
#include "reader/data_source.h"
#include "reader/extract.h"
#include "reader/setup_reader.h"

namespace {

namespace fs = std::filesystem;

struct Stats {
    std::vector<double> rates;
    double Median() const {
        std::vector<double> r = rates;
        std::sort(r.begin(), r.end());
        return r[r.size() / 2];
    }
    void Print(const char* name, double yardstick) const {
        std::printf("%-10s MB/s min %7.1f  median %7.1f  max %7.1f   x%.2f of the decoder\n", name,
                    *std::min_element(rates.begin(), rates.end()), Median(),
                    *std::max_element(rates.begin(), rates.end()), yardstick ? Median() / yardstick : 0);
    }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The decoder alone: every packed file stream read from memory into a dropping Buffer.
double DecodeStreams(const std::vector<Bytes>& streams, bool solid) {
    Buffer* out = BufferCreate(nullptr, 65536);
    ContentSink* drop = ContentSinkCreate(nullptr);
    BufferSetSink(out, drop);
    StreamReader* shared = solid ? StreamReaderCreate(nullptr) : nullptr;
    auto start = std::chrono::steady_clock::now();
    for (const Bytes& s : streams) {
        Buffer* in = BufferCreate(nullptr, 0);
        BufferAppend(in, s.data(), uint32_t(s.size()));
        BufferRewind(in);
        StreamReader* r = shared ? shared : StreamReaderCreate(nullptr);
        StreamReaderRead(r, in, out);
        if (!shared) ObjDestroy(r);
        ObjDestroy(in);
    }
    double t = Seconds(start);
    if (shared) ObjDestroy(shared);
    ObjDestroy(out);
    ObjDestroy(drop);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t mb = 150, runs = 3;
    bool solid = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mb") && i + 1 < argc) mb = uint32_t(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = uint32_t(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--solid")) solid = true;
        else {
            std::fputs("usage: reader_bench [--mb N] [--runs R] [--solid]\n", stderr);
            return 2;
        }
    }
    if (!runs) runs = 1;
    std::random_device rd;
    fs::path root = fs::temp_directory_path() / ("pw-reader-bench-" + std::to_string(rd()));
    fs::create_directories(root / "out");
    PlatformMapDrives(("C=" + root.string()).c_str());

    constexpr size_t kFileSize = 1 << 20;
    FixtureSetup s;
    s.solid = solid;
    std::vector<Bytes> streams;
    Compressor* files = CompressorCreate(nullptr);
    CompressorSetLevel(files, 1);
    for (uint32_t i = 0; i < mb; ++i) {
        FixtureFile f{"#setuppath#\\f" + std::to_string(i) + ".dat",
                      i % 4 == 3 ? NoiseBytes(kFileSize, i) : TextLike(kFileSize, i)};
        s.AddFile(f);
        Compressor* z = solid ? files : CompressorCreate(nullptr);
        if (!solid) CompressorSetLevel(z, 1);
        streams.push_back(Pack(z, f.contents));
        if (!solid) ObjDestroy(z);
    }
    ObjDestroy(files);
    std::printf("assembling a setup of %u MB ...\n", mb);
    WriteFixture(s, (root / "out").string(), 1);
    s.files.clear();
    const double megabytes = double(mb) * kFileSize / 1e6;

    Stats decoder, inspect, extract;
    for (uint32_t run = 0; run < runs; ++run) {
        decoder.rates.push_back(megabytes / DecodeStreams(streams, solid));
        SetupListing l;
        std::string error;
        auto start = std::chrono::steady_clock::now();
        if (!ReadSetup("C:\\out\\setup.exe", nullptr, ReadActions{}, l, error)) {
            std::fprintf(stderr, "reader_bench: %s\n", error.c_str());
            return 1;
        }
        inspect.rates.push_back(megabytes / Seconds(start));
        fs::remove_all(root / "x");
        SetupListing e;
        start = std::chrono::steady_clock::now();
        if (!ExtractSetup("C:\\out\\setup.exe", nullptr, "C:\\x", e, error)) {
            std::fprintf(stderr, "reader_bench: %s\n", error.c_str());
            return 1;
        }
        extract.rates.push_back(megabytes / Seconds(start));
    }
    decoder.Print("decoder", 0);
    inspect.Print("inspect", decoder.Median());
    extract.Print("extract", decoder.Median());
    PlatformMapDrives("");
    fs::remove_all(root);
    return 0;
}
