#include "builder/macros.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Start of the index-th zero-terminated text of an area.
const char* NthText(const char* area, int index) {
    const char* p = area;
    for (int i = 0; i < index; ++i) p += std::strlen(p) + 1;
    return p;
}

// Copies at most room - 1 bytes and always terminates.
void CopyCut(char* target, size_t room, const char* source) {
    if (room == 0) return;
    size_t n = std::strlen(source);
    if (n >= room) n = room - 1;
    std::memmove(target, source, n);
    target[n] = 0;
}

}  // namespace

void MacroClear(MacroTable* t) { std::memset(t, 0, sizeof(MacroTable)); }

const char* MacroName(const MacroTable* t, int index) { return NthText(t->names, index); }
const char* MacroValue(const MacroTable* t, int index) { return NthText(t->values, index); }

int FindMacro(const MacroTable* t, const char* text) {
    const char* name = t->names;
    for (uint32_t i = 0; i < t->count; ++i) {
        size_t n = std::strlen(name);
        if (std::strncmp(text, name, n) == 0) return int(i);
        name += n + 1;
    }
    return kNoMacro;
}

void ExpandMacros(const MacroTable* t, char* text, size_t room) {
    if (room == 0) return;
    text[room - 1] = 0;
    size_t length = std::strlen(text);
    size_t at = 0;
    while (at < length) {
        int index = text[at] == '#' ? FindMacro(t, text + at) : kNoMacro;
        if (index == kNoMacro) {
            ++at;
            continue;
        }
        size_t nameLength = std::strlen(MacroName(t, index));
        const char* value = MacroValue(t, index);
        size_t valueLength = std::strlen(value);
        // What does not fit the area is cut: first the tail behind the value, then the value.
        if (at + valueLength > room - 1) valueLength = room - 1 - at;
        size_t tail = length - at - nameLength;
        if (at + valueLength + tail > room - 1) tail = room - 1 - at - valueLength;
        std::memmove(text + at + valueLength, text + at + nameLength, tail);
        std::memcpy(text + at, value, valueLength);
        length = at + valueLength + tail;
        text[length] = 0;
        at += valueLength;
    }
}

void ExpandInto(const MacroTable* t, char* target, size_t room, const char* source) {
    CopyCut(target, room, source);
    ExpandMacros(t, target, room);
}

bool DefineMacro(MacroTable* t, const char* name, const char* value) {
    // An empty name would begin every text: each "#" would expand to the value, and an empty
    // value would never move the expansion on ("MacroSet=," in a script hung the build).
    if (!*name) return false;
    // One byte more than the area: a value cut by the expansion can never fit, so it is refused.
    char expanded[kMacroValueArea + 1];
    ExpandInto(t, expanded, sizeof expanded, value);
    size_t newLength = std::strlen(expanded);
    if (newLength >= kMacroValueArea) return false;
    int index = FindMacro(t, name);
    if (index == kNoMacro) {
        size_t nameLength = std::strlen(name);
        if (t->nameBytes + nameLength + 1 > kMacroNameArea) return false;
        if (t->valueBytes + newLength + 1 > kMacroValueArea) return false;
        std::memcpy(t->names + t->nameBytes, name, nameLength + 1);
        std::memcpy(t->values + t->valueBytes, expanded, newLength + 1);
        t->nameBytes += uint32_t(nameLength + 1);
        t->valueBytes += uint32_t(newLength + 1);
        ++t->count;
        return true;
    }
    char* old = const_cast<char*>(MacroValue(t, index));
    size_t oldLength = std::strlen(old);
    if (t->valueBytes - oldLength + newLength > kMacroValueArea) return false;
    // The later values move to follow the new one directly.
    char* rest = old + oldLength;
    size_t restBytes = t->values + t->valueBytes - rest;
    std::memmove(old + newLength, rest, restBytes);
    std::memcpy(old, expanded, newLength);
    t->valueBytes = uint32_t(t->valueBytes - oldLength + newLength);
    return true;
}

void FormatDate(char* out, size_t room, const char* format, unsigned day, unsigned month, unsigned year) {
    if (room == 0) return;
    char digits[9];
    digits[0] = char('0' + day / 10 % 10);
    digits[1] = char('0' + day % 10);
    digits[2] = char('0' + month / 10 % 10);
    digits[3] = char('0' + month % 10);
    digits[4] = char('0' + year / 1000 % 10);
    digits[5] = char('0' + year / 100 % 10);
    digits[6] = char('0' + year / 10 % 10);
    digits[7] = char('0' + year % 10);
    digits[8] = 0;
    size_t n = 0;
    auto put = [&](const char* s, size_t count) {
        for (size_t i = 0; i < count && n + 1 < room; ++i) out[n++] = s[i];
    };
    for (const char* f = format; *f; ++f) {
        if (*f == 'd') put(digits, 2);
        else if (*f == 'm') put(digits + 2, 2);
        else if (*f == 'y' && f[1] == 'y') put(digits + 4, 4), ++f;
        else if (*f == 'y') put(digits + 6, 2);
        else put(f, 1);
    }
    out[n] = 0;
}

// Civil date of a count of days since 1970-01-01 (proleptic Gregorian calendar).
static void CivilFromDays(long long z, unsigned& day, unsigned& month, unsigned& year) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = (long long)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = unsigned(y + (month <= 2));
}

bool SourceDateEpoch(long long* seconds) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch || !*epoch) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(epoch, &end, 10);
    // Seconds before 1601 have no file time; such a value is as wrong as text.
    if (end && *end == 0 && errno == 0 && v >= -11644473600LL && v <= 900000000000LL) {
        *seconds = v;
        return true;
    }
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "warning: SOURCE_DATE_EPOCH '%s' is not a number of seconds since 1970; the clock is used\n",
                     epoch);
    return false;
}

bool SourceDateFileTime(uint64_t* fileTime) {
    long long seconds;
    if (!SourceDateEpoch(&seconds)) return false;
    *fileTime = uint64_t(seconds + 11644473600LL) * 10000000u;
    return true;
}

void BuildDate(unsigned& day, unsigned& month, unsigned& year) {
    long long seconds = (long long)std::time(nullptr);
    // Reproducible builds fix the date from outside.
    SourceDateEpoch(&seconds);
    long long days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    CivilFromDays(days, day, month, year);
}

// A folder text without its trailing backslash, cut to the area.
static void FolderText(char* out, size_t room, const char* folder) {
    CopyCut(out, room, folder ? folder : "");
    size_t n = std::strlen(out);
    if (n > 0 && out[n - 1] == '\\') out[n - 1] = 0;
}

void DefineBuiltins(MacroTable* t, const char* dateFormat, const MacroPlaces& places) {
    char text[kMacroTextSize];
    unsigned day, month, year;
    BuildDate(day, month, year);
    FormatDate(text, sizeof text, dateFormat ? dateFormat : "", day, month, year);
    DefineMacro(t, "#date#", text);

    FolderText(text, sizeof text, places.exeFolder);
    DefineMacro(t, "#exepath#", text);

    char current[kMacroTextSize];
    FolderText(text, sizeof text, places.tempFolder);
    FolderText(current, sizeof current, places.currentFolder);
    // The system answers the current folder when no temporary folder is set.
    DefineMacro(t, "#temppath#", std::strcmp(text, current) == 0 ? "c:\\temp" : text);

    DefineMacro(t, "#winpath#", places.winFolder ? places.winFolder : "");
    DefineMacro(t, "#syspath#", places.sysFolder ? places.sysFolder : "");
}
