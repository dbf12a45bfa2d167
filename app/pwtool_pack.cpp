// pwtool pack / unpack. Each input is read through a 100000-byte input Buffer whose source is the
// file, exactly as the builder packs a file, so a stream written here equals the one the builder
// writes for that file at that level (the chunks the file delivers are part of the parse).
#include "pwtool_pack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compress/compressor.h"
#include "compress/stream_reader.h"
#include "core/buffer.h"
#include "core/file.h"
#include "core/fs.h"
#include "platform/files.h"
#include "pwtool_args.h"

namespace {

constexpr uint32_t kInputBuffer = 100000;   // the builder's input Buffer
constexpr uint32_t kOutputBuffer = 65536;
constexpr uint64_t kLargestStream = 0xFFFFFFFFull;   // the length field is 32 bits

const char kPackHelp[] =
    "usage: pwtool pack [-l LEVEL] OUT IN...\n"
    "Packs each IN as one packed stream, in order, all from one compressor, into OUT.\n"
    "  -l LEVEL   search effort 1 (fastest) to 20 (smallest); default 10; others are clamped\n";
const char kUnpackHelp[] =
    "usage: pwtool unpack IN OUT\n"
    "Reads the packed streams of IN one after another with one decoder state and writes\n"
    "their bytes to OUT, concatenated.\n";

bool WantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

int Fail(const char* command, const std::string& text) {
    std::fprintf(stderr, "pwtool %s: %s\n", command, text.c_str());
    return 1;
}

// "cannot open 'x': No such file or directory": the file and the system's reason, taken right
// after the refusal.
std::string Refused(const char* what, const char* name) {
    return std::string("cannot ") + what + " '" + name + "': " + PlatformErrorText();
}

bool WindowsPath(const char* command, const char* host, std::string& path) {
    return ArgWindowsPath((std::string("pwtool ") + command).c_str(), host, path);
}

bool SameFile(const std::string& a, const std::string& b) {
    FileId x, y;
    return PlatformFileId(a.c_str(), x) && PlatformFileId(b.c_str(), y) && x == y;
}

// OUT is written under a temporary name beside it and renamed over it only when complete, so
// a refused or failed run leaves what was there.
struct Output {
    std::string path, part;
    File* file = nullptr;
};

bool OpenOutput(Output& o, const std::string& path) {
    o.path = path;
    o.part = PlatformPartName(path.c_str());
    PlatformDeleteFile(o.part.c_str());
    o.file = NewFile(o.part.c_str());
    FileOpen(o.file, fs::New | fs::CreateNew | fs::Soft);
    if (FileIsOpen(o.file)) return true;
    ObjDestroy(o.file);
    o.file = nullptr;
    return false;
}

// Closes OUT; kept: renamed over the final name, else removed. False when the rename failed.
bool CloseOutput(Output& o, bool keep) {
    if (o.file) ObjDestroy(o.file);
    o.file = nullptr;
    if (keep && PlatformMoveFile(o.part.c_str(), o.path.c_str(), true)) return true;
    PlatformDeleteFile(o.part.c_str());
    return !keep;
}

// Opens a file softly: nullptr (and the file object gone) when refused.
File* OpenFile(const std::string& path, uint32_t mode) {
    File* f = NewFile(path.c_str());
    FileOpen(f, mode | fs::Soft);
    if (FileIsOpen(f)) return f;
    ObjDestroy(f);
    return nullptr;
}

Buffer* FileBuffer(File* f, uint32_t size, bool source) {
    Buffer* b = BufferCreate(f, size);
    if (source)
        BufferSetSource(b, f);
    else
        BufferSetSink(b, f);
    return b;
}

}  // namespace

int PwtoolPack(int argc, char** argv) {
    if (WantsHelp(argc, argv)) {
        std::fputs(kPackHelp, stdout);
        return 0;
    }
    uint32_t level = kDefaultLevel;
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-l")) {
            char* end = nullptr;
            long long value = i + 1 < argc ? std::strtoll(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end || end == argv[i + 1])
                return Fail("pack", "-l needs a level from 1 to 20");
            // Levels are clamped, never rejected, as the compressor and the script compiler do.
            level = ClampLevel(value < 0 ? 0 : uint64_t(value));
            if (uint64_t(value) != level)
                std::fprintf(stderr, "pwtool pack: level %s is clamped to %u\n", argv[i + 1], unsigned(level));
            ++i;
        } else {
            names.push_back(argv[i]);
        }
    }
    if (names.size() < 2) {
        std::fputs(kPackHelp, stderr);
        return 2;
    }
    std::string outPath;
    if (!WindowsPath("pack", names[0], outPath)) return 1;
    std::vector<std::string> inPaths;
    for (size_t i = 1; i < names.size(); ++i) {
        inPaths.emplace_back();
        if (!WindowsPath("pack", names[i], inPaths.back())) return 1;
        // Replacing OUT would destroy an input.
        if (SameFile(inPaths.back(), outPath))
            return Fail("pack", std::string("'") + names[i] + "' is also the output");
    }
    // Every input must open and fit the 32-bit length field before OUT is touched.
    for (size_t i = 0; i < inPaths.size(); ++i) {
        File* f = OpenFile(inPaths[i], fs::Read);
        if (!f) return Fail("pack", Refused("open", names[i + 1]));
        uint64_t size = FsSize(f->handle);
        ObjDestroy(f);
        if (size > kLargestStream)
            return Fail("pack", std::string("'") + names[i + 1] + "' is 4 GiB or larger");
    }
    Output out;
    if (!OpenOutput(out, outPath)) return Fail("pack", Refused("create", names[0]));
    Buffer* packed = FileBuffer(out.file, kOutputBuffer, false);
    Compressor* z = FileCompressorCreate(nullptr, level);
    for (size_t i = 0; i < inPaths.size(); ++i) {
        File* in = OpenFile(inPaths[i], fs::Read);
        if (!in) {
            ObjDestroy(z);
            CloseOutput(out, false);
            return Fail("pack", Refused("open", names[i + 1]));
        }
        uint32_t size = uint32_t(FsSize(in->handle));
        Buffer* input = FileBuffer(in, kInputBuffer, true);
        CompressorCompress(z, input, packed, size);
        ObjDestroy(in);
    }
    ObjDestroy(z);
    if (!CloseOutput(out, true)) return Fail("pack", Refused("write", names[0]));
    return 0;
}

int PwtoolUnpack(int argc, char** argv) {
    if (WantsHelp(argc, argv)) {
        std::fputs(kUnpackHelp, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUnpackHelp, stderr);
        return 2;
    }
    std::string inPath, outPath;
    if (!WindowsPath("unpack", argv[1], inPath) || !WindowsPath("unpack", argv[2], outPath)) return 1;
    if (SameFile(inPath, outPath)) return Fail("unpack", "IN and OUT are the same file");
    File* in = OpenFile(inPath, fs::Read);
    if (!in) return Fail("unpack", Refused("open", argv[1]));
    Output out;
    if (!OpenOutput(out, outPath)) {
        ObjDestroy(in);
        return Fail("unpack", Refused("create", argv[2]));
    }
    Buffer* input = FileBuffer(in, kInputBuffer, true);
    Buffer* output = FileBuffer(out.file, kOutputBuffer, false);
    StreamReader* reader = StreamReaderCreate(nullptr);
    int streams = 0;
    bool cut = false;
    while (!StreamReaderAtEnd(reader, input)) {
        StreamReaderRead(reader, input, output);
        ++streams;
        if (reader->truncated) {
            cut = true;
            break;
        }
    }
    ObjDestroy(reader);
    ObjDestroy(in);
    // A half-written OUT would pass for the whole: it never takes the final name.
    if (!CloseOutput(out, !cut)) return Fail("unpack", Refused("write", argv[2]));
    if (cut) return Fail("unpack", std::string("'") + argv[1] + "' ends inside stream " + std::to_string(streams));
    return 0;
}
