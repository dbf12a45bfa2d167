// Test fixture: a small PE file with one resource section holding a version resource, for the
// version reader's tests and the fuzz seeds.
#pragma once
#include <cstdint>
#include <vector>

// Without a version the resource tree stays complete and only the type number changes from 16 to
// 3, so a reader has to check the type.
inline std::vector<uint8_t> PeWithVersion(uint32_t ms, uint32_t ls, bool withVersion) {
    std::vector<uint8_t> f(0x400, 0);
    auto put16 = [&](size_t at, uint16_t v) { f[at] = uint8_t(v); f[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> 8 * i); };
    put16(0, 0x5A4D);
    put32(0x3C, 0x40);
    put32(0x40, 0x4550);
    put16(0x46, 1);        // sections
    put16(0x54, 224);      // optional header size
    size_t opt = 0x58;
    put16(opt, 0x10B);
    put32(opt + 92, 16);
    // The resource directory is the third data directory, each 8 bytes long, hence 96 + 2 * 8.
    put32(opt + 96 + 16, 0x1000);
    size_t sec = opt + 224;
    // Maps address 0x1000 to file offset 0x200, so the data address 0x1058 is found at 0x258.
    put32(sec + 8, 0x200);
    put32(sec + 12, 0x1000);
    put32(sec + 16, 0x200);
    put32(sec + 20, 0x200);
    size_t res = 0x200;
    put16(res + 14, 1);
    put32(res + 16, withVersion ? 16 : 3);
    // The high bit marks a subdirectory; the rest is its offset from the section start.
    put32(res + 20, 0x80000018);
    put16(res + 0x18 + 14, 1);
    put32(res + 0x18 + 16, 1);
    put32(res + 0x18 + 20, 0x80000030);
    put16(res + 0x30 + 14, 1);
    put32(res + 0x30 + 16, 1033);
    put32(res + 0x30 + 20, 0x48);
    put32(res + 0x48, 0x1058);
    put32(res + 0x48 + 4, 92);
    size_t vi = res + 0x58;
    // 92 is 40 bytes of header and padded key plus 52 of fixed info.
    put16(vi, 92);
    put16(vi + 2, 52);
    const char* key = "VS_VERSION_INFO";
    for (int i = 0; key[i]; ++i) put16(vi + 6 + 2 * i, uint16_t(key[i]));
    put32(vi + 40, 0xFEEF04BD);
    put32(vi + 48, ms);
    put32(vi + 52, ls);
    return f;
}
