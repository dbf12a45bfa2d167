// Texts at the display's border: Windows-1252 to and from UTF-8, and the names of keys.
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/display/backend.h"

namespace {

struct KeyName {
    uint8_t code;
    const char* name;
};
// Digits, letters, function keys and the number pad's digits are missing here because
// DisplayKeyName computes their names before it searches this table.
constexpr KeyName kKeyNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},    {0x0D, "Enter"},   {0x10, "Shift"},  {0x11, "Ctrl"},
    {0x12, "Alt"},       {0x13, "Pause"},  {0x14, "Caps Lock"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "Page Up"},   {0x22, "Page Down"}, {0x23, "End"},  {0x24, "Home"},   {0x25, "Left"},
    {0x26, "Up"},        {0x27, "Right"},  {0x28, "Down"},    {0x2C, "Prnt Scrn"}, {0x2D, "Insert"},
    {0x2E, "Delete"},    {0x5D, "Application"}, {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"},
    {0x6E, "Num Del"},   {0x6F, "Num /"},  {0x90, "Num Lock"}, {0x91, "Scroll Lock"},
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"},
    {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"},
};

}  // namespace

std::string DisplayToUtf8(const char* text) { return Cp1252ToUtf8(text); }
std::string DisplayFromUtf8(const std::string& text) { return Utf8ToCp1252(text); }

// Encodes the code point as UTF-8 so that Utf8ToCp1252 does the mapping. The euro sign 0x20AC
// becomes the bytes E2 82 AC, and those become the single byte 0x80.
char DisplayFromCodePoint(uint32_t cp) {
    char utf8[4];
    size_t n;
    if (cp < 0x80) {
        utf8[0] = char(cp), n = 1;
    } else if (cp < 0x800) {
        utf8[0] = char(0xC0 | (cp >> 6)), utf8[1] = char(0x80 | (cp & 0x3F)), n = 2;
    } else if (cp < 0x10000) {
        utf8[0] = char(0xE0 | (cp >> 12)), utf8[1] = char(0x80 | ((cp >> 6) & 0x3F));
        utf8[2] = char(0x80 | (cp & 0x3F)), n = 3;
    } else {
        // Windows-1252 has no characters beyond 0xFFFF, so four-byte sequences need not be built.
        return '?';
    }
    std::string one = Utf8ToCp1252(std::string(utf8, n));
    return one.size() == 1 ? one[0] : '?';
}

// Computed names share one static buffer, so the next computed name overwrites the last; copy the
// result to keep it. An unknown code gives an empty string, not null.
const char* DisplayKeyName(uint32_t code) {
    static char buf[8];
    // Drops everything above the low 12 bits, so a code with flags in higher bits still finds its
    // name.
    code &= 0xFFF;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        buf[0] = char(code);
        buf[1] = 0;
        return buf;
    }
    // 0x87 is F24, the last function key in the Windows numbering.
    if (code >= vk::F1 && code <= 0x87) {
        std::snprintf(buf, sizeof buf, "F%u", code - vk::F1 + 1);
        return buf;
    }
    if (code >= 0x60 && code <= 0x69) {
        std::snprintf(buf, sizeof buf, "Num %u", code - 0x60);
        return buf;
    }
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return "";
}
