// Password scrambling of a setup's scenario part: a 256-byte table derived from the password,
// applied by XOR with a running 8-bit index that continues across records, files and volumes.
// The installer engine derives the same table from the password the user types and undoes it.
#pragma once
#include <cstddef>
#include <cstdint>

struct ScrambleTable {
    uint8_t bytes[256];
};

// T[i] = ((P[n-1-j] - i - 1) XOR (P[j] + i)) mod 256, with j running through the password from
// its first character and back to 0 after the last (j and n-1-j taken modulo 256).
// IN assertion: the password is not empty.
ScrambleTable DeriveScrambleTable(const char* password);

// XORs every byte with T[index] and advances the index (mod 256) once per byte.
void ScrambleBytes(const ScrambleTable& table, uint8_t& index, uint8_t* bytes, size_t count);

// The setup header's check value: Crc32 over the password and its terminating zero byte.
uint32_t PasswordCheckValue(const char* password);
