/*
 * Finds the version resource of a PE file by reading a few fields at a time through the caller's
 * callback. The reader remembers a failed read and answers 0 from then on, so the search can test
 * for failure at a few points and not after every read. The path runs from the headers to the
 * section that holds the resource directory, down three directory levels and into the fixed file
 * info.
 */
#include "builder/file_version.h"

#include <cstring>

#include "base/byte_order.h"

namespace {

constexpr uint32_t kResourceVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kMaxSections = 96;

struct Reader {
    ReadAtFn read;
    void* context;
    bool ok = true;
    uint32_t U32(uint32_t at) {
        uint8_t b[4] = {};
        if (ok && !read(context, at, b, 4)) ok = false;
        return ok ? LoadLe32(b) : 0;
    }
    uint16_t U16(uint32_t at) {
        uint8_t b[2] = {};
        if (ok && !read(context, at, b, 2)) ok = false;
        return ok ? LoadLe16(b) : 0;
    }
};

struct Section {
    uint32_t rva, size, fileOffset;
};

// The entry of a resource directory with the given id, or the first one when id is 0;
// returns its OffsetToData field (bit 31 marks a subdirectory), 0 when there is none.
uint32_t DirectoryEntry(Reader& r, uint32_t directory, uint32_t id) {
    uint32_t named = r.U16(directory + 12);
    uint32_t ids = r.U16(directory + 14);
    for (uint32_t i = 0; i < named + ids && r.ok && i < 4096; ++i) {
        uint32_t entry = directory + 16 + 8 * i;
        uint32_t name = r.U32(entry);
        if (id == 0 || (!(name & 0x80000000u) && name == id)) return r.U32(entry + 4);
    }
    return 0;
}

}  // namespace

FileVersion ReadFileVersion(ReadAtFn read, void* context) {
    Reader r{read, context};
    if (r.U16(0) != 0x5A4D) return {};   // "MZ"
    uint32_t pe = r.U32(0x3C);
    if (!r.ok || r.U32(pe) != 0x00004550) return {};   // "PE\0\0"
    uint32_t sections = r.U16(pe + 6);
    uint32_t optionalSize = r.U16(pe + 20);
    uint32_t optional = pe + 24;
    uint16_t magic = r.U16(optional);
    // The directory table starts later in PE32+ (0x20B) than in PE32 (0x10B). With the PE header
    // at 0x80, the optional header is at 0x98 and a PE32+ table at 0x108.
    uint32_t directories = magic == 0x20B ? optional + 112 : magic == 0x10B ? optional + 96 : 0;
    if (!r.ok || directories == 0 || sections > kMaxSections) return {};
    if (r.U32(directories - 4) <= 2) return {};   // NumberOfRvaAndSizes: no resource entry
    uint32_t resourceRva = r.U32(directories + 2 * 8);
    if (!r.ok || resourceRva == 0) return {};

    Section found{};
    for (uint32_t i = 0; i < sections; ++i) {
        uint32_t s = optional + optionalSize + 40 * i;
        Section sec{r.U32(s + 12), r.U32(s + 8), r.U32(s + 20)};
        uint32_t raw = r.U32(s + 16);
        if (sec.size < raw) sec.size = raw;
        // Comparing before subtracting keeps the unsigned difference from wrapping for a section
        // that lies above the resource address.
        if (r.ok && resourceRva >= sec.rva && resourceRva - sec.rva < sec.size) found = sec;
    }
    if (!r.ok || found.size == 0) return {};
    auto fileAt = [&](uint32_t rva) { return rva - found.rva + found.fileOffset; };

    uint32_t root = fileAt(resourceRva);
    // The levels are type, name and language. Directory offsets count from the root, not from the
    // parent directory.
    uint32_t type = DirectoryEntry(r, root, kResourceVersion);
    if (!(type & 0x80000000u)) return {};
    uint32_t name = DirectoryEntry(r, root + (type & 0x7FFFFFFFu), 0);
    if (!(name & 0x80000000u)) return {};
    uint32_t language = DirectoryEntry(r, root + (name & 0x7FFFFFFFu), 0);
    if (!r.ok || language == 0 || (language & 0x80000000u)) return {};
    // The data entry holds an RVA, not an offset from the root, so it must lie in the found
    // section for fileAt to map it.
    uint32_t dataRva = r.U32(root + language);
    uint32_t dataSize = r.U32(root + language + 4);
    if (!r.ok || dataRva < found.rva || dataRva - found.rva >= found.size) return {};

    // VS_VERSIONINFO: header, the key "VS_VERSION_INFO" in UTF-16, padding to 4 bytes, then the
    // fixed file info; look for its signature on the 4-byte boundaries of the first bytes.
    uint32_t data = fileAt(dataRva);
    uint32_t limit = dataSize < 128 ? dataSize : 128;
    // The 16 bytes cover the signature and both version words. The 6-byte header and 32-byte key
    // end at 38, so the signature is normally met at 40.
    for (uint32_t at = 4; at + 16 <= limit; at += 4) {
        if (r.U32(data + at) != kFixedInfoSignature) {
            if (!r.ok) return {};
            continue;
        }
        FileVersion v{r.U32(data + at + 8), r.U32(data + at + 12)};
        return r.ok ? v : FileVersion{};
    }
    return {};
}
