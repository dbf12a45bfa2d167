// Any bytes as the data stream of a setup (the setup target takes whole setup files; this one
// gets past the stub and the header to the records and contents). The first byte chooses the frame: bit 0 a password
// (the target scrambles the scenario part, found behind the first two streams, as the builder
// would), bit 1 extraction as well as reading, bits 2 to 7 a volume size (0: the data follows the
// engine module in the setup itself; n: volume files of 256 * n bytes of data each). The target
// wraps the rest in a stub, a packed engine module, the size fields and the header, and reads
// it back; a setup that is refused only for its header's totals is read again with the totals
// the reader found. A setup that reads ends with the end record and lists one file per file
// record; extraction never writes outside its folder.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "format/crc32.h"
#include "format/password.h"
#include "compress/stream_reader.h"
#include "core/buffer.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "reader/data_source.h"
#include "reader/extract.h"
#include "reader/setup_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kLargestInput = 1 << 16;
constexpr uint32_t kStub = 1100;
const char kPassword[] = "fuzz";

void PutLe(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where the scenario part starts: behind the first two streams, read as the reader reads them.
size_t ScenarioStart(const Bytes& stream) {
    Buffer* in = BufferCreate(nullptr, 0);
    if (!stream.empty()) BufferAppend(in, stream.data(), uint32_t(stream.size()));
    BufferRewind(in);
    Buffer* out = BufferCreate(nullptr, 64);
    ContentSink* drop = ContentSinkCreate(nullptr);
    BufferSetSink(out, drop);
    StreamReader* r = StreamReaderCreate(nullptr);
    size_t at = stream.size();
    StreamReaderRead(r, in, out);
    if (!r->truncated) {
        StreamReaderRead(r, in, out);
        if (!r->truncated) at = size_t(BufferCursor(in) - BufferData(in));
    }
    for (Object* o : {static_cast<Object*>(r), static_cast<Object*>(in), static_cast<Object*>(out),
                      static_cast<Object*>(drop)})
        ObjDestroy(o);
    return at;
}

void WriteSetup(uint8_t mode, Bytes stream, uint32_t processTotal, uint32_t unpackedTotal) {
    const bool password = mode & 1;
    const uint32_t volumeData = uint32_t(mode >> 2) * 256;
    if (password) {
        ScrambleTable t = DeriveScrambleTable(kPassword);
        uint8_t index = 0;
        size_t from = ScenarioStart(stream);
        ScrambleBytes(t, index, stream.data() + from, stream.size() - from);
    }
    // Stub, then the engine module as an empty packed stream.
    Bytes exe(kStub, 0);
    std::memcpy(exe.data() + 928, "disk%i.pak", 10);
    PutLe(exe, 1008, kStub);
    PutLe(exe, 1012, 4);
    PutLe(exe, 1016, 0);
    exe.insert(exe.end(), 4, 0);

    std::vector<Bytes> volumes;
    size_t at = 0;
    do {
        size_t n = volumeData ? std::min<size_t>(volumeData, stream.size() - at) : stream.size() - at;
        volumes.emplace_back(stream.begin() + long(at), stream.begin() + long(at + n));
        at += n;
    } while (at < stream.size());

    Bytes header(16, 0);
    PutLe(header, 0, processTotal);
    PutLe(header, 4, unpackedTotal);
    header[8] = uint8_t(volumes.size());
    header[9] = uint8_t(volumes.size() >> 8);
    header[10] = password;
    if (password) PutLe(header, 12, PasswordCheckValue(kPassword));

    for (size_t v = 0; v < volumes.size(); ++v) {
        Bytes file = v == 0 && !volumeData ? exe : Bytes();
        size_t fieldAt = file.size();
        file.insert(file.end(), 4, 0);
        if (v == 0) file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), volumes[v].begin(), volumes[v].end());
        PutLe(file, fieldAt, uint32_t(file.size()));
        std::string name = v == 0 && !volumeData ? "setup.exe" : "disk" + std::to_string(v + 1) + ".pak";
        FuzzWrite(name.c_str(), file.data(), file.size());
    }
    if (volumeData) FuzzWrite("setup.exe", exe.data(), exe.size());
}

void RemoveTree(const std::string& folder) {
    for (const FileInfo& e : PlatformList((folder + "\\*.*").c_str())) {
        std::string path = folder + "\\" + e.name;
        if (e.attributes & kInfoDirectory) RemoveTree(path);
        else PlatformDeleteFile(path.c_str());
    }
    PlatformRemoveDir(folder.c_str());
}

void CheckListing(const SetupListing& l) {
    FUZZ_CHECK(!l.records.empty() && !std::strcmp(l.records.back().keyword, "End"));
    size_t files = 0;
    for (const DecodedRecord& r : l.records) files += r.file >= 0;
    FUZZ_CHECK(files == l.files.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 1 || size > kLargestInput) return -1;
    const uint8_t mode = data[0];
    const Bytes stream(data + 1, data + size);
    for (const FileInfo& e : PlatformList("C:\\*.*")) {
        std::string path = std::string("C:\\") + e.name;
        if (e.attributes & kInfoDirectory) RemoveTree(path);
        else PlatformDeleteFile(path.c_str());
    }
    WriteSetup(mode, stream, 0, 0);
    const char* password = (mode & 1) ? kPassword : nullptr;
    SetupListing l;
    std::string error;
    bool ok = ReadSetup("C:\\setup.exe", password, ReadActions{}, l, error);
    if (!ok && error.find("the header counts") == 0) {
        WriteSetup(mode, stream, uint32_t(l.processTotal), uint32_t(l.unpackedTotal));
        l = SetupListing();
        ok = ReadSetup("C:\\setup.exe", password, ReadActions{}, l, error);
    }
    FUZZ_CHECK(ok || (!error.empty() && error.find('\n') == std::string::npos));
    if (ok) CheckListing(l);
    if (ok && (mode & 2)) {
        std::set<std::string> before;
        for (const FileInfo& e : PlatformList("C:\\*.*")) before.insert(e.name);
        SetupListing x;
        ExtractSetup("C:\\setup.exe", password, "C:\\x", x, error);
        for (const FileInfo& e : PlatformList("C:\\*.*"))
            FUZZ_CHECK(before.count(e.name) || !std::strcmp(e.name, "x"));
    }
    return 0;
}
