// The packing log of a build and the build report made from it: one line per packed file with
// its size, packed size, ratio and share of the whole setup, and a total line.
#pragma once
#include <cstddef>
#include <cstdint>

// A run of entries in one growing block: u32 packed size, then the log line with its zero.
struct PackingLog {
    char* data;
    uint32_t used;
    uint32_t capacity;
    uint32_t lines;
};

void PackingLogInit(PackingLog* log);
void PackingLogFree(PackingLog* log);
// Ratio in tenths of a percent; 0 for an empty file.
uint32_t PackRatio(uint32_t packed, uint32_t size);
// Adds the line "%-50s %-10i%-10i%02i" of one packed file.
void PackingLogAdd(PackingLog* log, const char* path, uint32_t size, uint32_t packed);
// The i-th line and its packed size.
const char* PackingLogLine(const PackingLog* log, uint32_t index, uint32_t* packed);

// The whole report text ("\r\n" line ends) into a MemAlloc'd block the caller frees;
// *length receives its length.
char* BuildReportText(const PackingLog* log, uint32_t unpackedTotal, uint32_t packedTotal, size_t* length);
