/*
 * Builds binary records in a fixed area and reads fields back out of existing ones. A record
 * begins with RecordStart, then fields are appended through RecordBytes, which keeps the length
 * and a sticky ok flag, so callers can append freely and test ok once at the end. The rewriting
 * functions read texts from one record by offset and write a new one. The rest tracks nested If
 * names and decides whether a file is compressed.
 */
#include "builder/records.h"

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "builder/paths.h"
#include "base/text.h"

void RecordBytes(RecordWriter* w, const void* data, size_t n) {
    // Length never exceeds kRecordArea, so this subtraction cannot wrap, whereas length + n could.
    // After one failure later appends are dropped too, so a record with a gap never looks good.
    if (!w->ok || n > kRecordArea - w->length) {
        w->ok = false;
        return;
    }
    if (n) std::memcpy(w->bytes + w->length, data, n);
    w->length += n;
}

void RecordStart(RecordWriter* w, uint16_t opcode) {
    w->length = 0;
    w->ok = true;
    // The opcode goes low byte first, then a zero byte: the first field therefore starts at offset
    // 3.
    uint8_t frame[3] = {uint8_t(opcode), uint8_t(opcode >> 8), 0};
    RecordBytes(w, frame, 3);
}

void RecordU8(RecordWriter* w, uint8_t v) { RecordBytes(w, &v, 1); }

void RecordU32(RecordWriter* w, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    RecordBytes(w, b, 4);
}

void RecordText(RecordWriter* w, const char* text) { RecordBytes(w, text, std::strlen(text) + 1); }

uint16_t RecordOpcode(RecordView r) { return r.length >= 2 ? uint16_t(r.bytes[0] | r.bytes[1] << 8) : 0; }

const char* RecordTextAt(RecordView r, size_t offset, size_t* next) {
    if (offset >= r.length) {
        if (next) *next = r.length;
        return "";
    }
    const void* zero = std::memchr(r.bytes + offset, 0, r.length - offset);
    // A text that runs to the record's end without its zero byte is not a text.
    if (!zero) {
        // Moving next to the record's end makes a following read return an empty text as well, so
        // chained reads need no checks between them.
        if (next) *next = r.length;
        return "";
    }
    if (next) *next = size_t(static_cast<const uint8_t*>(zero) - r.bytes) + 1;
    return reinterpret_cast<const char*>(r.bytes + offset);
}

uint32_t RecordU32At(RecordView r, size_t offset) {
    if (offset + 4 > r.length) return 0;
    return LoadLe32(r.bytes + offset);
}

namespace {

// Both rewrites: frame, eight zero bytes, the source, then first + "\" + second.
void MoveLike(RecordWriter* w, RecordView r, const char* source, const char* first, size_t firstLength,
              const char* second) {
    RecordStart(w, RecordOpcode(r));
    static const uint8_t kZero[8] = {};
    RecordBytes(w, kZero, 8);
    RecordText(w, source);
    RecordBytes(w, first, firstLength);
    RecordBytes(w, "\\", 1);
    RecordText(w, second);
}

}  // namespace

void RewriteFileMove(RecordWriter* w, RecordView r) {
    size_t next;
    // The source starts at 11: three frame bytes and the eight bytes that MoveLike writes as
    // zeros.
    const char* source = RecordTextAt(r, 11, &next);
    const char* target = RecordTextAt(r, next);
    MoveLike(w, r, source, target, std::strlen(target), NamePart(source));
}

void RewriteFileRename(RecordWriter* w, RecordView r) {
    size_t next;
    const char* source = RecordTextAt(r, 11, &next);
    const char* name = RecordTextAt(r, next);
    // The new name stays in the source's folder: "C:\a\x.txt" renamed to "y.txt" gives the target
    // "C:\a\y.txt".
    const char* slash = std::strrchr(source, '\\');
    MoveLike(w, r, source, source, slash ? size_t(slash - source) : 0, name);
}

void RewriteDllRegister(RecordWriter* w, RecordView r) {
    RecordStart(w, opcode::DllRegisterServer);
    RecordText(w, RecordTextAt(r, 5));
}

void DllUnregisterLog(RecordWriter* w, RecordView r) {
    char text[kRecordArea];
    int n = std::snprintf(text, sizeof text, "%s,%s,0", RecordTextAt(r, 5), "DllUnregisterServer");
    RecordStart(w, opcode::UninstallLogAdd);
    RecordU8(w, 'D');
    RecordU32(w, 0);
    // A cut text must not pass as a whole one; with ok cleared, the RecordText below adds nothing.
    if (n < 0 || size_t(n) >= sizeof text) w->ok = false;
    RecordText(w, text);
}

void RegistryValueRecord(RecordWriter* w, uint8_t root, uint32_t type, uint8_t option, const void* data,
                         uint32_t length, const char* key, const char* name) {
    RecordStart(w, opcode::RegValSet);
    RecordU8(w, root);
    RecordU32(w, type);
    RecordU8(w, option);
    RecordU32(w, length);
    RecordBytes(w, data, length);
    RecordText(w, key);
    RecordText(w, name);
}

void FontRegistryValue(RecordWriter* w, RecordView r) {
    size_t next;
    const char* file = RecordTextAt(r, 4, &next);
    const char* name = RecordTextAt(r, next);
    // The value's data is the file text with its ending zero byte, hence the + 1.
    RegistryValueRecord(w, 2, 1, 1, file, uint32_t(std::strlen(file) + 1),
                        "Software\\Microsoft\\#ciaddfont#\\CurrentVersion\\Fonts", name);
}

void RewriteDlgProcess(RecordWriter* w, RecordView r, uint32_t dpi) {
    RecordStart(w, opcode::DlgProcess);
    // RecordStart has already written the three frame bytes, so the copy resumes at 3 and offsets
    // in r and w stay equal. The loop relies on this: it reads from r and patches w at the same
    // place.
    RecordBytes(w, r.bytes + 3, r.length - 3);
    if (!w->ok) return;
    size_t at;
    RecordTextAt(r, 13, &at);   // after the colours, the entry count and the caption
    // An entry is 84 fixed bytes followed by a text. An unterminated text sets at to r.length,
    // which ends the loop.
    while (at + 84 <= r.length) {
        if (r.bytes[at + 3] == 0) {   // a Text entry
            uint32_t size = RecordU32At(r, at + 72);
            if (size < 8) size = 8;
            // Adding 36, half of 72, rounds to the nearest pixel: size 11 at 96 dpi gives (1056 +
            // 36) / 72 = 15. It is stored negated, as -15 in two's complement.
            uint32_t height = uint32_t((uint64_t(size) * dpi + 36) / 72);
            uint32_t written = uint32_t(0) - height;
            StoreLe32(w->bytes + at + 72, written);
        }
        RecordTextAt(r, at + 84, &at);
    }
}

void IfPush(IfStack* s, const char* name) {
    if (s->depth < kIfDepth) {
        std::snprintf(s->names[s->depth], kIfName, "%s", name);
    }
    // Depth grows even when the name isn't kept, so pops still pair with their pushes and the
    // outer names come back into use.
    ++s->depth;
}

bool IfCheck(const IfStack* s, const char* name, const char** top) {
    if (s->depth == 0) {
        *top = "";
        return false;
    }
    if (s->depth > kIfDepth) {   // deeper than the names kept: nothing to check against
        *top = name;
        return true;
    }
    *top = s->names[s->depth - 1];
    // IfPush cut the stored name to kIfName, so this one is cut alike; otherwise a long name would
    // not match itself.
    char cut[kIfName];
    std::snprintf(cut, sizeof cut, "%s", name);
    return TextCompareNoCase(cut, *top) == 0;
}

void IfPop(IfStack* s) {
    if (s->depth > 0) --s->depth;
}

uint8_t CompressByte(const char* notCompress, const char* path, uint8_t compressByte) {
    const char* name = NamePart(path);
    const char* dot = std::strrchr(name, '.');
    const char* ext = dot ? dot + 1 : "";
    size_t extLength = std::strlen(ext);
    // Fields split at commas; a quote opens a stretch at a field's start and closes it before
    // a comma or the end, and one enclosing pair is removed.
    const char* p = notCompress;
    while (true) {
        const char* start = p;
        const char* end;
        if (*p == '"') {
            // A comma inside quotes doesn't split: "a,b" in quotes is one field. Without a closing
            // quote the field runs to the list's end and keeps its opening quote.
            const char* q = p + 1;
            while (*q && !(q[0] == '"' && (q[1] == ',' || q[1] == 0))) ++q;
            end = *q ? q + 1 : q;
        } else {
            end = std::strchr(p, ',');
            if (!end) end = p + std::strlen(p);
        }
        const char* a = start;
        const char* b = end;
        if (b - a >= 2 && *a == '"' && b[-1] == '"') ++a, --b;
        // An empty field (an empty list is one) names the empty extension: files without one.
        if ((b > a && *a == '*') || (size_t(b - a) == extLength && std::strncmp(a, ext, extLength) == 0))
            return 0;
        if (*end != ',') break;
        p = end + 1;
    }
    return compressByte;
}
