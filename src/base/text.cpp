/*
 * Copies, compares, case-maps and converts single-byte text without consulting the locale. Case
 * mapping goes through two 256-entry tables filled at compile time, and the comparisons share
 * Diff, so they rank bytes by one rule with and without letter case. Destination sizes are not
 * checked: the caller provides the room, terminator included.
 */
#include "base/text.h"

#include <cstring>

namespace {

using Byte = unsigned char;

// Windows-1252 letters beyond ASCII: 0xC0-0xDE pair with 0xE0-0xFE (not the multiplication and
// division signs 0xD7/0xF7); Š, Œ, Ž pair with š, œ, ž and Ÿ with ÿ. ß, ƒ and µ have no partner.
constexpr Byte LowerOf(Byte c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return Byte(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return Byte(c + 0x10);
    if (c == 0x9F) return 0xFF;
    return c;
}

constexpr Byte UpperOf(Byte c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return Byte(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return Byte(c - 0x10);
    if (c == 0xFF) return 0x9F;
    return c;
}

struct CaseTables {
    Byte lower[256];
    Byte upper[256];
    constexpr CaseTables() : lower(), upper() {
        for (unsigned i = 0; i < 256; ++i) {
            lower[i] = LowerOf(Byte(i));
            upper[i] = UpperOf(Byte(i));
        }
    }
};
constexpr CaseTables kCase;

// Bytes from 0x80 up count as negative: 0xE9 is -23 and sorts before "a" (97) with a difference of
// -120.
inline int Diff(char a, char b) { return int(static_cast<signed char>(a)) - int(static_cast<signed char>(b)); }
// The Byte cast keeps bytes from 0x80 up from indexing below the table where char is signed.
inline char Lower(char c) { return char(kCase.lower[Byte(c)]); }

}  // namespace

void MemCopy(void* dest, const void* src, size_t n) {
    auto* d = static_cast<Byte*>(dest);
    auto* s = static_cast<const Byte*>(src);
    // A forward copy into an overlapping range repeats the source pattern; callers may rely on it.
    if (d > s && d < s + n) {
        // Must go byte by byte: "abcd" copied one place on with n = 3 becomes "aaaa", where
        // memmove would give "aabc".
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    if (n) std::memmove(d, s, n);
}

void MemMove(void* dest, const void* src, size_t n) {
    if (n) std::memmove(dest, src, n);
}

void MemSwap(void* a, void* b, size_t n) {
    if (a == b) return;
    auto* x = static_cast<Byte*>(a);
    auto* y = static_cast<Byte*>(b);
    for (size_t i = 0; i < n; ++i) {
        Byte t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

void MemZero(void* dest, size_t n) {
    if (n) std::memset(dest, 0, n);
}

char* TextCopyN(char* dest, const char* src, size_t n) {
    MemCopy(dest, src, n);
    dest[n] = 0;
    return dest;
}

// Testing only a for its end is enough: when b ends first, its zero byte differs from *a and stops
// the loop.
int TextCompare(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return Diff(*a, *b);
}

int TextCompareNoCase(const char* a, const char* b) {
    while (*a && Lower(*a) == Lower(*b)) ++a, ++b;
    return Diff(Lower(*a), Lower(*b));
}

// A text shorter than the prefix stops at its own terminator, which differs from the prefix byte
// there.
int TextPrefix(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix) return Diff(*text, *prefix);
    return 0;
}

int TextPrefixNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (Lower(*text) != Lower(*prefix)) return Diff(Lower(*text), Lower(*prefix));
    return 0;
}

char* TextCopy(char* dest, const char* src) {
    // MemMove lets a text be shifted within its own buffer.
    MemMove(dest, src, TextLength(src) + 1);
    return dest;
}

size_t TextLength(const char* text) { return std::strlen(text); }

const char* TextSkip(const char* multi, size_t n) {
    // The end of the list is not looked for, so n must not exceed the number of texts in it.
    for (; n; --n) multi += TextLength(multi) + 1;
    return multi;
}

char* IntToText(char* dest, uint32_t value, unsigned base, bool negative, size_t* length) {
    if (base < 2 || base > 36) base = 10;
    char* p = dest;
    if (negative) {
        *p++ = '-';
        // Expects the bit pattern of a negative number: 0xFFFFFFFB becomes 5 and prints as "-5".
        value = 0u - value;
    }
    char* digits = p;
    do {
        unsigned d = value % base;
        *p++ = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value);
    *p = 0;
    // The lowest digit was stored first: 26 in base 16 stands as "a1" and is turned to "1a"; the
    // sign stays outside the reversed range.
    TextReverse(digits, size_t(p - digits));
    if (length) *length = size_t(p - dest);
    return dest;
}

uint32_t HexToInt(const char* text) {
    uint32_t value = 0;
    // Eight digits fill the 32 bits; a ninth would push the first one out.
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            break;
        value = value << 4 | d;
    }
    return value;
}

int32_t DecToInt(const char* text) {
    bool negative = *text == '-';
    if (negative) ++text;
    uint32_t value = 0;   // unsigned: overflow wraps as the number's users expect, never traps
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + uint32_t(*text - '0');
    // Negating the unsigned value takes "-2147483648" without signed overflow; "4294967295" comes
    // out as -1.
    return int32_t(negative ? 0u - value : value);
}

char ClosingBracket(char c) {
    switch (c) {
    case '[': return ']';
    case '(': return ')';
    case '{': return '}';
    case '<': return '>';
    default:  return c;
    }
}

void TextReverse(char* text, size_t n) {
    // With n 0, b would start before the text.
    if (n < 2) return;
    for (char *a = text, *b = text + n - 1; a < b; ++a, --b) {
        char t = *a;
        *a = *b;
        *b = t;
    }
}

char CharLower(char c) { return Lower(c); }
char CharUpper(char c) { return char(kCase.upper[Byte(c)]); }
