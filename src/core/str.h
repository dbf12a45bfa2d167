// Str (class 96): zero-terminated single-byte text in a Buffer, with a cursor for searching,
// inserting and erasing, quote-aware fields, trimming, replacing and a small formatter.
//
// Invariants kept by every Str message: the text is the Buffer's data, the byte at text + length
// is 0, the Buffer's used size is length + 1 and the cursor lies within the text. Buffer messages
// sent to a Str directly do not keep them; SetLength and Truncate restore them.
#pragma once
#include <cstdint>

#include "core/buffer.h"

struct Str : Buffer {
    uint32_t length;            // bytes of text without the terminator
};

extern const ClassDesc kStrClass;

// Answers ReadTextFile and WriteTextFile (buffer_file.cpp).
uint8_t StrFileMessage(Str* s);

namespace str {
constexpr uint16_t Append = 96;
constexpr uint16_t AppendStr = 97;
constexpr uint16_t Enclose = 98;
constexpr uint16_t Lower = 99;
constexpr uint16_t Upper = 100;
constexpr uint16_t CursorHome = 101;
constexpr uint16_t CursorEnd = 102;
constexpr uint16_t CursorTo = 103;
constexpr uint16_t Erase = 104;
constexpr uint16_t Pad = 105;
constexpr uint16_t AppendChar = 106;
constexpr uint16_t Find = 107;
constexpr uint16_t FindNoCase = 108;
constexpr uint16_t FindChar = 109;
constexpr uint16_t FindAnyOf = 110;
constexpr uint16_t Format = 111;
constexpr uint16_t ReadTextFile = 112;
constexpr uint16_t Insert = 113;
constexpr uint16_t InsertStr = 114;
constexpr uint16_t InsertN = 115;
constexpr uint16_t InsertChar = 116;
constexpr uint16_t SetLength = 117;
constexpr uint16_t Truncate = 118;
constexpr uint16_t GetField = 119;
constexpr uint16_t GetCsvField = 120;
constexpr uint16_t CsvHex = 121;
constexpr uint16_t CsvInt = 122;
constexpr uint16_t CountFields = 123;
constexpr uint16_t Replace = 124;
constexpr uint16_t ReplaceNoCase = 125;
constexpr uint16_t Assign = 126;
constexpr uint16_t AssignStr = 127;
constexpr uint16_t Unescape = 128;
constexpr uint16_t ReplaceChar = 129;
constexpr uint16_t WriteTextFile = 130;
constexpr uint16_t Trim = 131;
constexpr uint16_t Unquote = 132;
constexpr uint16_t CutAt = 133;
constexpr uint16_t Clear = 134;
}  // namespace str

// Pad and AppendChar flags.
namespace pad {
constexpr uint32_t Front = 1;     // new bytes go in front
constexpr uint32_t Total = 2;     // the count is the wanted total length
constexpr uint32_t Once = 4;      // nothing when the padded end already has the character
}  // namespace pad

// Trim flags (the closing character is the character itself unless Bracket is set).
namespace trim {
constexpr uint32_t Leading = 1;
constexpr uint32_t Trailing = 2;
constexpr uint32_t One = 4;       // at most one byte at each end
constexpr uint32_t Pairs = 16;    // only as many as stand in matching pairs at both ends
constexpr uint32_t Bracket = 32;  // the closing character is ClosingBracket(c)
}  // namespace trim

// CutAt flags.
namespace cut {
constexpr uint32_t Front = 1;     // search from the start and cut what is before the character
constexpr uint32_t Backwards = 2; // search backwards from the end
constexpr uint32_t WithChar = 8;  // the character goes too
}  // namespace cut

// --- typed front ---
inline Str* AsStr(Object* o) { return static_cast<Str*>(o); }
inline Str* AsStr(uintptr_t v) { return reinterpret_cast<Str*>(v); }
inline uintptr_t Ch(char c) { return uintptr_t(static_cast<unsigned char>(c)); }

inline Str* StrCreate(Object* parent, const char* text = nullptr) {
    return AsStr(ObjCreate(parent, &kStrClass, U(text)));
}
inline char* StrText(const Str* s) { return reinterpret_cast<char*>(s->data); }
inline uint32_t StrLength(const Str* s) { return s->length; }

inline Str* StrAppend(Str* s, const char* text) { return AsStr(ObjSend1(s, str::Append, U(text))); }
inline Str* StrAppendStr(Str* s, const Str* other) { return AsStr(ObjSend1(s, str::AppendStr, U(other))); }
// c in front and ClosingBracket(c) behind; with skip, nothing when the text is enclosed already.
inline Str* StrEnclose(Str* s, char c, bool skip = false) { return AsStr(ObjSend2(s, str::Enclose, Ch(c), skip)); }
inline void StrLower(Str* s) { ObjSend0(s, str::Lower); }
inline void StrUpper(Str* s) { ObjSend0(s, str::Upper); }
inline void StrCursorHome(Str* s) { ObjSend0(s, str::CursorHome); }
inline void StrCursorEnd(Str* s) { ObjSend0(s, str::CursorEnd); }
inline void StrCursorTo(Str* s, uint32_t offset) { ObjSend1(s, str::CursorTo, offset); }
// Removes up to n bytes at the cursor.
inline Str* StrErase(Str* s, uint32_t n) { return AsStr(ObjSend1(s, str::Erase, n)); }
inline Str* StrPad(Str* s, char c, uint32_t flags, uint32_t count) {
    return AsStr(ObjSend3(s, str::Pad, Ch(c), flags, count));
}
inline Str* StrAppendChar(Str* s, char c, uint32_t flags = 0) { return AsStr(ObjSend2(s, str::AppendChar, Ch(c), flags)); }
// Moves the cursor to the next occurrence from where it is; the terminator when there is none.
inline char* StrFind(Str* s, const char* text) { return reinterpret_cast<char*>(ObjSend1(s, str::Find, U(text))); }
inline char* StrFindNoCase(Str* s, const char* text) {
    return reinterpret_cast<char*>(ObjSend1(s, str::FindNoCase, U(text)));
}
// Offset of c at or after the cursor (backwards: the last before it); the length when absent.
inline uint32_t StrFindChar(Str* s, char c, bool backwards = false) {
    return uint32_t(ObjSend2(s, str::FindChar, Ch(c), backwards));
}
inline uint32_t StrFindAnyOf(Str* s, const char* set) { return uint32_t(ObjSend1(s, str::FindAnyOf, U(set))); }

// Format: the text is the format ("%d"/"%i" unsigned decimal, "%s" text, "%" + other byte that
// byte). Argument 1 is the number of items in the argument list; none beyond it is read.
inline Str* StrFormatList(Str* s, const uintptr_t* items, uint32_t count) {
    Message m{};
    m.arg1 = count;
    m.list = const_cast<uintptr_t*>(items);
    return AsStr(ObjSend(s, &m, str::Format));
}
template <class... T> Str* StrFormat(Str* s, const char* format, T... values) {
    const uintptr_t items[sizeof...(T) + 1] = {(uintptr_t)values..., 0};
    ObjSend1(s, str::Assign, U(format));
    return StrFormatList(s, items, sizeof...(T));
}

inline Str* StrReadTextFile(Str* s, const char* name) { return AsStr(ObjSend1(s, str::ReadTextFile, U(name))); }
// Inserts at the cursor; the cursor moves behind the new bytes.
inline Str* StrInsert(Str* s, const char* text) { return AsStr(ObjSend1(s, str::Insert, U(text))); }
inline Str* StrInsertStr(Str* s, const Str* other) { return AsStr(ObjSend1(s, str::InsertStr, U(other))); }
inline Str* StrInsertN(Str* s, const char* text, uint32_t n) { return AsStr(ObjSend2(s, str::InsertN, U(text), n)); }
inline Str* StrInsertChar(Str* s, char c) { return AsStr(ObjSend1(s, str::InsertChar, Ch(c))); }
inline Str* StrSetLength(Str* s, uint32_t n) { return AsStr(ObjSend1(s, str::SetLength, n)); }
inline Str* StrTruncate(Str* s, uint32_t n) { return AsStr(ObjSend1(s, str::Truncate, n)); }

// Field `index` (from 0) by sep, quotes kept, into target; without a target a new Str under
// the application object is returned and belongs to the caller.
inline Str* StrGetField(Str* s, uint32_t index, char sep, Str* target = nullptr) {
    return AsStr(ObjSend3(s, str::GetField, index, Ch(sep), U(target)));
}
inline Str* StrGetCsvField(Str* s, uint32_t index, Str* target = nullptr) {
    return AsStr(ObjSend2(s, str::GetCsvField, index, U(target)));
}
inline uint32_t StrCsvHex(Str* s, uint32_t index) { return uint32_t(ObjSend1(s, str::CsvHex, index)); }
inline int32_t StrCsvInt(Str* s, uint32_t index) { return int32_t(ObjSend1(s, str::CsvInt, index)); }
inline uint32_t StrCountFields(Str* s, char sep) { return uint32_t(ObjSend1(s, str::CountFields, Ch(sep))); }

inline void StrReplace(Str* s, const char* text, const char* by) { ObjSend2(s, str::Replace, U(text), U(by)); }
inline void StrReplaceNoCase(Str* s, const char* text, const char* by) {
    ObjSend2(s, str::ReplaceNoCase, U(text), U(by));
}
inline Str* StrAssign(Str* s, const char* text) { return AsStr(ObjSend1(s, str::Assign, U(text))); }
inline Str* StrAssignStr(Str* s, const Str* other) { return AsStr(ObjSend1(s, str::AssignStr, U(other))); }
inline void StrUnescape(Str* s) { ObjSend0(s, str::Unescape); }
inline Str* StrReplaceChar(Str* s, char from, char to) { return AsStr(ObjSend2(s, str::ReplaceChar, Ch(from), Ch(to))); }
inline Str* StrWriteTextFile(Str* s, const char* name) { return AsStr(ObjSend1(s, str::WriteTextFile, U(name))); }
inline Str* StrTrim(Str* s, char c, uint32_t flags) { return AsStr(ObjSend2(s, str::Trim, Ch(c), flags)); }
inline Str* StrUnquote(Str* s, char c = '"') { return AsStr(ObjSend1(s, str::Unquote, Ch(c))); }
inline Str* StrCutAt(Str* s, char c, uint32_t flags) { return AsStr(ObjSend2(s, str::CutAt, Ch(c), flags)); }
inline Str* StrClear(Str* s) { return AsStr(ObjSend0(s, str::Clear)); }
