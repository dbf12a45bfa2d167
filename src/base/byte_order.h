// Little-endian numbers in byte buffers: every file and record format of the system stores its
// numbers this way, whatever the order of the machine. Header-only and without dependencies, so
// any layer (and the format sources the installer engine shares) can use it.
#pragma once
#include <cstdint>

inline uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreLe16(uint8_t* p, uint32_t v) {   // the low 16 bits of v
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// Appends the four bytes to a byte container (std::string, std::vector<uint8_t>, ...).
template <class Bytes> void AppendLe32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(typename Bytes::value_type(v >> (8 * i)));
}
