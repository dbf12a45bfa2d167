/*
 * Converts text between Windows-1252 and UTF-8, reads UTF-16 into Windows-1252, and compares
 * Windows-1252 text without regard to case. Conversions go through code points, with CodePoint and
 * ByteOf reading the same table in opposite directions, so a change to the table affects both.
 * Characters that have no Windows-1252 byte become '?', and Utf8FitsCp1252 detects such loss by
 * converting there and back.
 */
#include "platform/codepage.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the undefined ones keep their own number.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t CodePoint(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c; }

// Code points 0x80 to 0x9F go through the table as well: 0x81 maps to itself, while 0x80 is not
// listed and gives '?'.
int ByteOf(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return '?';
}

// Three bytes are enough because every value from CodePoint fits in 16 bits. 0x20AC becomes E2 82
// AC.
void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) PutUtf8(out, CodePoint(c));
    return out;
}

// Bytes that do not form a sequence are copied unchanged, so stray Windows-1252 bytes in the input
// survive.
std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        // Number of continuation bytes the lead byte calls for. ASCII, stray continuation bytes
        // and the leads C0, C1 and F8 upwards get 0 and take the copy path below.
        int extra = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 0;
        bool valid = extra > 0 && i + extra < n;
        // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
        // E2 82 AC starts with 2 and ends as 0x20AC, byte 0x80.
        uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; valid && k <= extra; ++k) {
            auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Only one byte is consumed, so a valid sequence starting right after a bad lead is still
        // decoded.
        if (!valid) {
            out += char(c);
            ++i;
            continue;
        }
        out += char(ByteOf(cp));
        i += extra + 1;
    }
    return out;
}

// Pure ASCII passes without converting. Malformed input fails too: a lone E9 comes back as C3 A9.
bool Utf8FitsCp1252(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return Cp1252ToUtf8(Utf8ToCp1252(text)) == text;
    return true;
}

// Upper and lower case lie 32 apart from 0xC0 to 0xDE, except 0xD7, the multiplication sign, whose
// counterpart 0xF7 is the division sign. The four letters below 0xA0 need their own cases.
unsigned char Cp1252Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default:   return c;
    }
}

std::string Cp1252LowerText(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(Cp1252Lower(static_cast<unsigned char>(c)));
    return out;
}

// Takes the low byte of each unit first and drops an odd last byte. Each half of a surrogate pair
// yields its own '?'.
std::string Utf16ToCp1252(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8;
        // Surrogate pairs stand for characters beyond Windows-1252 anyway.
        out += char(unit >= 0xD800 && unit < 0xE000 ? '?' : ByteOf(unit));
    }
    return out;
}

// Lowercasing maps one byte to one byte, so texts of different length can never match.
bool Cp1252SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1252Lower((unsigned char)a[i]) != Cp1252Lower((unsigned char)b[i])) return false;
    return true;
}
