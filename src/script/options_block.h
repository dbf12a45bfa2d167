// The 14-byte options block of a compiled script (item 4): the volume and setup switches of
// the [Options] section, little-endian.
#pragma once
#include <cstdint>

constexpr uint32_t kOptionsBlockSize = 14;

struct OptionsBlock {
    uint32_t diskSize;          // volume size, units of 1000 bytes
    uint8_t typeDisks;
    uint8_t includeExeSize;
    uint8_t sfxSetup;
    uint8_t waitOk;
    uint32_t firstDiskReserv;   // kept free on the first volume, units of 1000 bytes
    uint8_t clearFloppy;
    uint8_t compressLevel;      // 1 to 20
};

// The level kept from a CompressLevel value: its low 8 bits, clamped to the compressor's levels
// (0 raised to 1, above 20 cut to 20).
uint8_t ClampCompressLevel(int32_t value);

void PackOptionsBlock(const OptionsBlock& options, uint8_t out[kOptionsBlockSize]);
OptionsBlock UnpackOptionsBlock(const uint8_t in[kOptionsBlockSize]);
