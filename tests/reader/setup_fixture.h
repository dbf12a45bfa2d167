// Test fixture: small setups assembled here from the documented layout with the compressor's
// writing half (record streams from one Compressor, file streams from one or from a fresh one
// each, stored contents raw, the scenario part scrambled, the data split into volumes the way
// the volume writer splits it), so the reader is checked against the format and not against
// the builder.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../compress/compress_fixtures.h"
#include "format/crc32.h"
#include "format/password.h"
#include "compress/compressor.h"
#include "core/buffer.h"
#include "kernel/object.h"
#include "script/command_table.h"

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline void PutLe(Bytes& b, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Frame(uint16_t op) { return {uint8_t(op), uint8_t(op >> 8), 0}; }

inline Bytes NoiseBytes(size_t n, uint32_t seed) { return RandomBytes(n, seed); }
inline Bytes TextLike(size_t n, uint32_t seed) {
    static const char* words[] = {"setup ", "volume ", "record ", "file ", "stream ", "the ",
                                  "of ", "packed ", "a ", "\n"};
    Bytes b;
    uint32_t x = seed + 17;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        for (const char* w = words[(x >> 16) % 10]; *w && b.size() < n; ++w) b.push_back(uint8_t(*w));
    }
    return b;
}

struct FixtureFile {
    std::string destination;
    Bytes contents;
    bool packed = true;
    uint32_t attributes = 0x20;
    uint64_t time = 133500000000000000ull;   // 2024
    uint32_t versionHigh = 0, versionLow = 0;
    int64_t statedSize = -1;                 // a size other than the contents' for damage tests
};

// One item of the scenario part: a record as it stands, or a file (record and contents).
struct FixtureItem {
    Bytes record;
    int file = -1;
};

struct FixtureSetup {
    std::string pattern = "disk%i.pak";
    Bytes module = TextLike(3000, 5);
    bool sfx = true;
    uint32_t volumeLimit = 0x7FFFFFFF;
    uint32_t firstReserve = 0;
    bool solid = false;
    std::string password;
    uint8_t twoBytes = 0;
    std::vector<std::string> languages = {"English"};
    std::vector<uint16_t> uninstallNumbers = {3, 1001};
    std::vector<FixtureFile> files;
    std::vector<FixtureItem> items;
    uint32_t stubSize = 2048;

    void AddRecord(const Bytes& r) { items.push_back({r, -1}); }
    void AddFile(const FixtureFile& f) {
        files.push_back(f);
        items.push_back({{}, int(files.size() - 1)});
    }
};

// What was written, for the checks and for damaging copies.
struct FixtureOutput {
    std::vector<std::string> paths;   // host paths: the setup, then the volume files
    Bytes data;                       // the data stream before scrambling
    uint64_t scenarioStart = 0;
};

// One packed stream of the Compressor, read in 100000-byte chunks as the builder reads a file.
inline Bytes Pack(Compressor* z, const Bytes& input) { return PackBytes(z, input); }

inline Bytes FileRecordOf(const FixtureFile& f) {
    Bytes r = Frame(opcode::Files);
    PutLe(r, f.attributes, 4);
    PutLe(r, f.statedSize >= 0 ? uint64_t(f.statedSize) : f.contents.size(), 4);
    PutLe(r, f.time, 8);
    PutLe(r, f.versionHigh, 4);
    PutLe(r, f.versionLow, 4);
    r.push_back(0);
    r.push_back(f.packed ? 1 : 0);
    for (uint8_t b : {1, 0, 0, 0}) r.push_back(b);
    r.push_back(0);
    PutText(r, f.destination);
    return r;
}

inline void WriteHostFile(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               std::streamsize(b.size()));
}

// Writes the setup "setup.exe" and its volumes into the host folder `folder`; the file
// Compressors work at `level`.
inline FixtureOutput WriteFixture(const FixtureSetup& s, const std::string& folder,
                                  uint32_t level = kDefaultLevel) {
    FixtureOutput o;
    auto append = [&](const Bytes& b) { o.data.insert(o.data.end(), b.begin(), b.end()); };
    Compressor* records = CompressorCreate(nullptr);
    Compressor* files = CompressorCreate(nullptr);
    CompressorSetLevel(files, level);

    Bytes languages{uint8_t(s.solid), uint8_t(s.languages.size())};
    for (size_t l = 0; l < s.languages.size(); ++l) {
        languages.push_back(2);
        PutText(languages, s.languages[l]);
        PutText(languages, "Text zero of " + s.languages[l]);
        PutText(languages, "");
    }
    append(Pack(records, languages));
    Bytes numbers;
    for (uint16_t n : s.uninstallNumbers) PutLe(numbers, n, 2);
    append(Pack(records, numbers));
    o.scenarioStart = o.data.size();

    uint32_t unpacked = 0, process = 0;
    bool inProcess = false;
    for (const FixtureItem& item : s.items) {
        if (item.file < 0) {
            append(Pack(records, item.record));
            uint16_t op = uint16_t(item.record[0] | item.record[1] << 8);
            if (op == opcode::DlgProcess) inProcess = true;
            if (op == opcode::EndProcess) inProcess = false;
            continue;
        }
        const FixtureFile& f = s.files[size_t(item.file)];
        append(Pack(records, FileRecordOf(f)));
        unpacked += uint32_t(f.contents.size());
        if (inProcess) process += uint32_t(f.contents.size());
        if (!f.packed) {
            append(f.contents);
        } else if (s.solid) {
            append(Pack(files, f.contents));
        } else {
            Compressor* fresh = CompressorCreate(nullptr);
            CompressorSetLevel(fresh, level);
            append(Pack(fresh, f.contents));
            ObjDestroy(fresh);
        }
    }
    append(Pack(records, Frame(opcode::EndOfList)));
    ObjDestroy(records);
    ObjDestroy(files);

    Bytes stream = o.data;
    if (!s.password.empty()) {
        ScrambleTable t = DeriveScrambleTable(s.password.c_str());
        uint8_t index = 0;
        ScrambleBytes(t, index, stream.data() + o.scenarioStart, stream.size() - o.scenarioStart);
    }

    Bytes exe(s.stubSize, 'M');
    for (size_t i = 0; i < 80; ++i) exe[928 + i] = 0;
    for (size_t i = 0; i < s.pattern.size(); ++i) exe[928 + i] = uint8_t(s.pattern[i]);
    Compressor* mz = CompressorCreate(nullptr);
    Bytes packedModule = Pack(mz, s.module);
    ObjDestroy(mz);
    Bytes fields;
    PutLe(fields, s.stubSize, 4);
    PutLe(fields, packedModule.size(), 4);
    PutLe(fields, s.module.size(), 4);
    std::copy(fields.begin(), fields.end(), exe.begin() + 1008);
    exe.insert(exe.end(), packedModule.begin(), packedModule.end());

    // The volume writer's split: a volume closes when its count reaches the limit exactly.
    std::vector<Bytes> volumes(1);
    uint64_t count = 4 + 16 + exe.size() + s.firstReserve;
    size_t at = 0, n = stream.size();
    while (count + n >= s.volumeLimit) {
        uint64_t k = s.volumeLimit > count ? s.volumeLimit - count : 0;
        volumes.back().insert(volumes.back().end(), stream.begin() + long(at), stream.begin() + long(at + k));
        at += k;
        n -= k;
        volumes.emplace_back();
        count = 4;
    }
    volumes.back().insert(volumes.back().end(), stream.begin() + long(at), stream.end());

    Bytes header;
    PutLe(header, process, 4);
    PutLe(header, unpacked, 4);
    PutLe(header, volumes.size(), 2);
    header.push_back(s.password.empty() ? 0 : 1);
    header.push_back(s.twoBytes);
    PutLe(header, s.password.empty() ? 0 : PasswordCheckValue(s.password.c_str()), 4);

    std::string exePath = folder + "/setup.exe";
    o.paths.push_back(exePath);
    for (size_t v = 0; v < volumes.size(); ++v) {
        Bytes file;
        bool inExe = v == 0 && s.sfx;
        if (inExe) file = exe;
        size_t fieldAt = file.size();
        PutLe(file, 0, 4);
        if (v == 0) file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), volumes[v].begin(), volumes[v].end());
        uint32_t size = uint32_t(file.size());
        for (int i = 0; i < 4; ++i) file[fieldAt + size_t(i)] = uint8_t(size >> (8 * i));
        if (inExe) {
            WriteHostFile(exePath, file);
            continue;
        }
        std::string name = s.pattern;
        name.replace(name.find("%i"), 2, std::to_string(v + 1));
        WriteHostFile(folder + "/" + name, file);
        o.paths.push_back(folder + "/" + name);
    }
    if (!s.sfx) WriteHostFile(exePath, exe);
    return o;
}
