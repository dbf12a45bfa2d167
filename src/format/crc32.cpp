// Table-driven CRC-32, one byte at a time, low byte first.
#include "format/crc32.h"

namespace {

// The polynomial's exponents; reflected they give EDB88320.
constexpr int kExponents[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26};

uint32_t gTable[256];
bool gBuilt = false;

uint32_t ReflectedPolynomial() {
    uint32_t poly = 0;
    for (int e : kExponents) poly |= 1u << (31 - e);
    return poly;
}

}  // namespace

void BuildCrcTable() {
    const uint32_t poly = ReflectedPolynomial();
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? poly ^ (c >> 1) : c >> 1;
        gTable[n] = c;
    }
    gBuilt = true;
}

uint32_t Crc32(const uint8_t* bytes, size_t count) {
    if (!count) return 0;
    if (!gBuilt) BuildCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) c = gTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
