// TextFile (class 544): a Str seen as numbered lines, with a current line, line walks with
// callbacks, loading and saving. A line ends at a carriage return, a line feed, or the pair of
// them, or at the end of the text; so an empty text is one empty line, and a text ending with a
// line break has an empty last line.
#pragma once
#include <cstdint>

#include "core/str.h"

struct TextFile : Str {
    uint32_t lineStart;    // offset of the current line in the text
    uint32_t lineNumber;   // from 1
    uint32_t lineLength;   // without the line break
    uint32_t lineCount;
    uint32_t pastEnd;      // the last GoLine or NextLine asked for a line beyond the last
};

struct LineRecord;
// Answers 0 to go on with the next line, nonzero to stop the walk.
using LineCallback = uintptr_t (*)(LineRecord* line);

// What a walk hands its callback for each line.
struct LineRecord {
    TextFile* file;
    uint32_t number;
    const char* start;     // into the text; not zero-terminated at the line's end
    uint32_t length;
    uint32_t flags;        // kFirstLine for the first line of this walk
    uintptr_t user;
    Str* line;             // WalkStr only: a copy of the line
    LineCallback callback; // WalkStr only: the caller's callback
};
constexpr uint32_t kFirstLine = 1;

namespace textfile {
constexpr uint16_t AddLine = 544;
constexpr uint16_t AddLineStr = 545;
constexpr uint16_t CountLines = 546;
constexpr uint16_t GoLine = 547;
constexpr uint16_t GetLine = 548;
constexpr uint16_t NextLine = 549;
constexpr uint16_t FindLine = 550;
constexpr uint16_t Load = 551;
constexpr uint16_t Walk = 552;
constexpr uint16_t WalkStr = 553;
constexpr uint16_t SetText = 554;
constexpr uint16_t Save = 555;
}  // namespace textfile

extern const ClassDesc kTextFileClass;

inline TextFile* AsTextFile(Object* o) { return static_cast<TextFile*>(o); }

// A text file object under `parent` holding `text` (none: empty).
inline TextFile* TextFileCreate(Object* parent, const char* text = nullptr) {
    return AsTextFile(ObjCreate(parent, &kTextFileClass, U(text)));
}
inline TextFile* AddLine(TextFile* t, const char* text) {
    ObjSend1(t, textfile::AddLine, U(text));
    return t;
}
inline TextFile* AddLineStr(TextFile* t, const Str* line) {
    ObjSend1(t, textfile::AddLineStr, U(line));
    return t;
}
inline uint32_t CountLines(TextFile* t) { return uint32_t(ObjSend0(t, textfile::CountLines)); }
inline void GoLine(TextFile* t, uint32_t number) { ObjSend1(t, textfile::GoLine, number); }
// The current line into `target` (none: a new Str under this object).
inline Str* GetLine(TextFile* t, Str* target = nullptr) {
    return AsStr(ObjSend1(t, textfile::GetLine, U(target)));
}
inline void NextLine(TextFile* t) { ObjSend0(t, textfile::NextLine); }
// Makes the first line that begins with `prefix` (case-sensitive) current; false when none.
inline bool FindLine(TextFile* t, Str* prefix) {
    return ObjSend1(t, textfile::FindLine, U(prefix)) != 0;
}
inline void TextFileLoad(TextFile* t, const char* name) { ObjSend1(t, textfile::Load, U(name)); }
inline uintptr_t WalkLines(TextFile* t, LineCallback cb, uintptr_t user, bool fromCurrent = false) {
    return ObjSend3(t, textfile::Walk, U(cb), user, fromCurrent);
}
inline uintptr_t WalkLineCopies(TextFile* t, LineCallback cb, uintptr_t user,
                                bool fromCurrent = false) {
    return ObjSend3(t, textfile::WalkStr, U(cb), user, fromCurrent);
}
inline void SetText(TextFile* t, const char* text) { ObjSend1(t, textfile::SetText, U(text)); }
inline void TextFileSave(TextFile* t, const char* name) { ObjSend1(t, textfile::Save, U(name)); }
