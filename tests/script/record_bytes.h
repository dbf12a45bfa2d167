// Expected record bytes written the way the formats describe them: fixed bytes, then texts
// with their zero byte.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes B(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
inline Bytes T(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}
inline Bytes U32LE(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::string Hex(const uint8_t* data, size_t n) {
    std::string s;
    char two[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", data[i]);
        if (i) s += ' ';
        s += two;
    }
    return s;
}
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }
