// Scramble table derivation and scrambling.
#include "format/password.h"

#include <cstring>

#include "format/crc32.h"

// Turns a password into a 256-byte XOR table, runs bytes through it with an index the caller keeps
// between calls, and computes the password's check value.
ScrambleTable DeriveScrambleTable(const char* password) {
    ScrambleTable t{};
    const auto* p = reinterpret_cast<const uint8_t*>(password);
    const size_t n = std::strlen(password);
    uint8_t j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        uint8_t back = uint8_t(n - 1 - j);
        t.bytes[i] = uint8_t(uint8_t(p[back] - i - 1) ^ uint8_t(p[j] + i));
        // With three characters j runs 0, 1, 2, 0 while back runs 2, 1, 0, 2.
        j = (size_t(j) + 1 == n) ? 0 : uint8_t(j + 1);
    }
    return t;
}

void ScrambleBytes(const ScrambleTable& table, uint8_t& index, uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] ^= table.bytes[index++];
}

uint32_t PasswordCheckValue(const char* password) {
    return Crc32(reinterpret_cast<const uint8_t*>(password), std::strlen(password) + 1);
}
