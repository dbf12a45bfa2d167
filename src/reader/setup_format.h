// The layout of a built setup as the setup reader sees it: the fields the builder patches into
// the unpacker stub, the volume frame, the setup header, the two opening records and the file
// record. Every number is little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace setup {
constexpr uint32_t kNamePatternAt = 928;     // zero-terminated volume name pattern ("disk%i.pak")
constexpr uint32_t kNamePatternRoom = 80;    // up to the module fields
constexpr uint32_t kModuleFieldsAt = 1008;   // S, P, U
constexpr uint32_t kStubMinimum = kModuleFieldsAt + 12;
constexpr uint32_t kSizeField = 4;           // each volume opens with its total size
constexpr uint32_t kHeaderSize = 16;         // the setup header, first volume only
// A command record is assembled in a 10000-byte work buffer; an imported registry value carries
// up to 10000 bytes of data besides its key path and value name, so a little more is allowed.
constexpr uint32_t kMaxRecord = 65536;
// The language record holds every interface text of every setup language.
constexpr uint32_t kMaxOpeningRecord = 16u << 20;
constexpr uint32_t kFileRecordFixed = 34;    // the file record before its destination text
}  // namespace setup

// The stub's patched fields and what follows it.
struct StubInfo {
    std::string namePattern;
    uint32_t stubSize = 0;        // S: where the packed engine module starts
    uint32_t packedModule = 0;    // P
    uint32_t moduleSize = 0;      // U
    uint64_t setupSize = 0;       // size of the setup executable
    bool dataInSetup = false;     // the first volume is the setup executable itself
};

struct SetupHeaderInfo {
    uint32_t processTotal = 0;    // unpacked bytes of the files inside DlgProcess .. EndProcess
    uint32_t unpackedTotal = 0;   // unpacked bytes of all files
    uint16_t volumes = 0;
    uint8_t password = 0;
    uint8_t twoBytes = 0;
    uint32_t passwordCheck = 0;   // CRC-32 of the password and its zero byte
};

struct VolumeInfo {
    std::string path;             // Windows path
    uint64_t size = 0;
    uint64_t dataBytes = 0;       // bytes of the data stream it holds
};

struct LanguageInfo {
    std::string name;
    std::vector<std::string> texts;
};

// One file record (opcode 34804 in the data stream) and what the reader found behind it.
struct FileEntry {
    uint32_t attributes = 0;
    uint32_t size = 0;
    uint64_t time = 0;            // 100-ns units since 1601-01-01 UTC
    uint32_t versionHigh = 0;
    uint32_t versionLow = 0;
    uint8_t packed = 0;           // 1: one packed stream follows, 0: the bytes as they are
    uint8_t flags[4] = {0, 0, 0, 0};
    uint8_t temporary = 0;
    std::string destination;
    uint64_t packedSize = 0;      // stream bytes of the record and its contents
    uint64_t position = 0;        // stream position of the record
};
