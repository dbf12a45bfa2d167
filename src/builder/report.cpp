#include "builder/report.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"

namespace {

// Grows the block so that n more bytes fit.
void Room(char*& data, uint32_t used, uint32_t& capacity, size_t n) {
    if (used + n <= capacity) return;
    uint32_t grown = capacity ? capacity : 1024;
    while (grown < used + n) grown *= 2;
    char* block = static_cast<char*>(MemAlloc(grown));
    if (data) std::memcpy(block, data, used);
    MemFree(data);
    data = block;
    capacity = grown;
}

// Numbers counted in tenths get a "." before their last digit: 453 is 45.3, 05 is 0.5.
void InsertPoint(char* text) {
    size_t n = std::strlen(text);
    if (n == 0) return;
    text[n + 1] = 0;
    text[n] = text[n - 1];
    text[n - 1] = '.';
}

// The report's lines with "\r\n" between them, as a TextFile joins its lines: the total line
// ends the file without a line break.
struct Text {
    char* data = nullptr;
    uint32_t used = 0;
    uint32_t capacity = 0;
    void Line(const char* s) {
        size_t n = std::strlen(s);
        size_t gap = data ? 2 : 0;
        Room(data, used, capacity, gap + n + 1);
        std::memcpy(data + used, "\r\n", gap);
        std::memcpy(data + used + gap, s, n + 1);
        used += uint32_t(gap + n);
    }
};

// Products of sizes and 1000 pass 32 bits for files above 4 MB: count them in 64 bits.
uint32_t Tenths(uint32_t part, uint32_t whole) {
    return whole ? uint32_t(uint64_t(part) * 1000 / whole) : 0;
}

}  // namespace

void PackingLogInit(PackingLog* log) { *log = PackingLog{}; }

void PackingLogFree(PackingLog* log) {
    MemFree(log->data);
    *log = PackingLog{};
}

uint32_t PackRatio(uint32_t packed, uint32_t size) { return Tenths(packed, size); }

void PackingLogAdd(PackingLog* log, const char* path, uint32_t size, uint32_t packed) {
    char line[1100];
    std::snprintf(line, sizeof line, "%-50s %-10u%-10u%02u", path, size, packed, PackRatio(packed, size));
    size_t n = std::strlen(line);
    Room(log->data, log->used, log->capacity, 4 + n + 1);
    std::memcpy(log->data + log->used, &packed, 4);
    std::memcpy(log->data + log->used + 4, line, n + 1);
    log->used += uint32_t(4 + n + 1);
    ++log->lines;
}

const char* PackingLogLine(const PackingLog* log, uint32_t index, uint32_t* packed) {
    const char* p = log->data;
    for (uint32_t i = 0; i < index; ++i) p += 4 + std::strlen(p + 4) + 1;
    if (packed) std::memcpy(packed, p, 4);
    return p + 4;
}

char* BuildReportText(const PackingLog* log, uint32_t unpackedTotal, uint32_t packedTotal, size_t* length) {
    Text out;
    char line[1200];
    char dashes[86];
    std::memset(dashes, '-', 85);
    dashes[85] = 0;
    std::snprintf(line, sizeof line, "%-50s%-10s%-10s%-8s %-8s", "Filename", "Size", "Packed", "% Ratio", "% Setup");
    out.Line(line);
    out.Line(dashes);
    const char* p = log->data;
    for (uint32_t i = 0; i < log->lines; ++i) {
        uint32_t packed;
        std::memcpy(&packed, p, 4);
        char entry[1104];
        std::snprintf(entry, sizeof entry - 1, "%s", p + 4);
        InsertPoint(entry);   // the ratio ends the line
        std::snprintf(line, sizeof line - 1, "%-78s %02u", entry, Tenths(packed, packedTotal));
        InsertPoint(line);
        out.Line(line);
        p += 4 + std::strlen(p + 4) + 1;
    }
    out.Line(dashes);
    std::snprintf(line, sizeof line - 1, "%-50s%-10u %-10u%u", "All files:", unpackedTotal, packedTotal,
                  Tenths(packedTotal, unpackedTotal));
    InsertPoint(line);
    out.Line(line);
    if (!out.data) out.Line("");
    *length = out.used;
    return out.data;
}
