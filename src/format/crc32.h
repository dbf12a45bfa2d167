// CRC-32 of IEEE 802.3 (reflected polynomial EDB88320, start FFFFFFFF, final value inverted),
// the check value by which the installer engine recognises a setup's password.
#pragma once
#include <cstddef>
#include <cstdint>

// Fills the table once at program start; Crc32 builds it itself when it was not built yet.
void BuildCrcTable();
// A count of 0 gives 0.
uint32_t Crc32(const uint8_t* bytes, size_t count);
