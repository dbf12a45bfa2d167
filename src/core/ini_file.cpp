/*
 * Looks up sections and keys in ini text, working on the current line of the underlying TextFile.
 * Select stores a header, FindKey walks the lines below it until MatchKey stops the walk, and
 * LineValue then reads the line that was left current; GetString chains the last two and GetInt
 * converts the outcome. Lookups and section walks move the current line, which is state shared
 * with every other user of the object. A section must be selected before keys are looked up.
 */
#include "core/ini_file.h"

#include <cstring>

#include "base/text.h"
#include "kernel/root.h"

namespace {

// Points into the whole text, so the line does not end with a zero; use lineLength with it, and
// fetch it again after the text changes.
const char* LineText(IniFile* self) { return StrText(self) + self->lineStart; }

uint8_t IniInit(IniFile* self) {
    self->section = StrCreate(self);
    return kHandled;
}

uint8_t IniGetIntMsg(IniFile* self, const char* key) {
    Str* value = IniGetString(self, key);
    // Without a target the value is a new Str, which this method must destroy after converting it.
    if (!value) return Reply(self, 0);
    int32_t number = DecToInt(StrText(value));
    ObjDestroy(value);
    return Reply(self, U(number));
}

uintptr_t AddHeader(LineRecord* r) {
    // Answering 0 for lines of both kinds keeps the walk going to the end of the text.
    if (StrText(r->line)[0] != '[') return 0;
    StrTrim(r->line, '[', 55);
    AddLineStr(reinterpret_cast<TextFile*>(r->user), r->line);
    return 0;
}

uint8_t IniSectionsMsg(IniFile* self, TextFile* target) {
    // A given target is emptied first, so it holds only the headers of this call.
    if (target) SetText(target, "");
    else target = TextFileCreate(AppObject());
    WalkLineCopies(self, AddHeader, U(target));
    return Reply(self, U(target));
}

uint8_t IniSelectMsg(IniFile* self, const char* name) {
    StrAssign(self->section, name);
    // The brackets are stored too, so "Video" becomes "[Video]" and can be compared with a whole
    // header line.
    StrEnclose(self->section, '[', 1);
    return kHandledSelf;
}

uintptr_t MatchKey(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    // The user value of the section record is the wanted key. Equal text gives 1, which ends the
    // walk on that line.
    return !std::strcmp(StrText(s->key), reinterpret_cast<const char*>(s->user));
}

uint8_t IniFindKeyMsg(IniFile* self, const char* key) {
    // Only the key is asked for, so no values are built or continuation lines joined while
    // searching.
    return Reply(self, IniWalkSection(self, MatchKey, U(key), kWantKey));
}

uint8_t IniLineKeyMsg(IniFile* self, Str* target) {
    const char* line = LineText(self);
    // The search is bounded by the line length; otherwise it could find an "=" in a later line.
    const void* eq = std::memchr(line, '=', self->lineLength);
    if (!eq) {
        if (!target) target = StrCreate(self);
        StrFormat(target, "#%d", self->lineNumber);
        return Reply(self, U(target));
    }
    if (!target) target = StrCreate(AppObject());
    StrClear(target);
    StrInsertN(target, line, uint32_t(static_cast<const char*>(eq) - line));
    return Reply(self, U(target));
}

// Lines of a section: a header ends it; blank and comment lines are skipped; every other line
// goes to the caller with its key and value as asked.
uintptr_t SectionLine(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    IniFile* self = AsIniFile(r->file);
    // Tested before the trim, so a bracket after leading blanks does not end the section.
    if (StrText(r->line)[0] == '[') {
        s->ended = 1;
        return 1;
    }
    // Trims only the copy in the record; key and value are read from the file's own text and keep
    // their blanks.
    StrTrim(r->line, ' ', 1);
    if (!StrLength(r->line) || StrText(r->line)[0] == ';') return 0;
    if (s->key) IniLineKey(self, s->key);
    if (s->value) IniLineValue(self, s->value);
    return s->callback(r);
}

// 1 callback, 2 user value, 3 flags (kWantKey, kWantValue).
uint8_t IniWalkSectionMsg(IniFile* self, const Message& m) {
    LineCallback callback = Arg1<LineCallback>(m);
    uintptr_t user = Arg2(m);
    uint32_t flags = Arg3<uint32_t>(m);
    if (!FindLine(self, self->section)) return Reply(self, 0);
    // Steps past the section's own header, which SectionLine would otherwise take for the end of
    // the section.
    NextLine(self);
    if (self->pastEnd) return Reply(self, 0);
    // The record and its strings live only for this call, so a callback must copy what it wants to
    // keep.
    SectionRecord record{user, callback, nullptr, nullptr, 0};
    if (flags & kWantKey) record.key = StrCreate(self);
    if (flags & kWantValue) record.value = StrCreate(self);
    uintptr_t answer = WalkLineCopies(self, SectionLine, U(&record), true);
    if (record.key) ObjDestroy(record.key);
    if (record.value) ObjDestroy(record.value);
    // The next header stops the walk with 1, just as a callback can; ended tells them apart, so
    // running out of section answers 0.
    return Reply(self, record.ended ? 0 : answer);
}

bool EndsWith(Str* s, char c) { return StrLength(s) && StrText(s)[StrLength(s) - 1] == c; }

// A value ending with a backslash goes on with the following lines: each loses its leading
// blanks and its own final backslash, each part one pair of double quotes, and they are joined
// without a separator until a line that does not end with a backslash.
void JoinContinuation(IniFile* self, Str* value) {
    // Reading on moves the current line, so its position is saved for the end of the method.
    uint32_t start = self->lineStart, number = self->lineNumber, length = self->lineLength;
    Str* part = StrCreate(self);
    for (NextLine(self); !self->pastEnd; NextLine(self)) {
        GetLine(self, part);
        StrTrim(part, ' ', 1);
        StrTrim(value, '\\', 6);
        // Must be decided before the next trim removes the backslash it looks for.
        bool last = !EndsWith(part, '\\');
        StrTrim(part, '\\', 6);
        StrUnquote(value, '"');
        StrUnquote(part, '"');
        StrAppendStr(value, part);
        if (last) break;
    }
    ObjDestroy(part);
    // The key's line is current again.
    self->lineStart = start;
    self->lineNumber = number;
    self->lineLength = length;
    // The loop may have run off the end of the text, but the key's line exists, so the flag is
    // cleared.
    self->pastEnd = 0;
    StrCursorTo(self, start);
}

uint8_t IniLineValueMsg(IniFile* self, Str* target) {
    if (!target) target = StrCreate(AppObject());
    const char* line = LineText(self);
    const char* eq = static_cast<const char*>(std::memchr(line, '=', self->lineLength));
    // Without "=" the whole line is the value. For "width=80" the value starts at 6 of 8
    // characters, so two are copied.
    const char* from = eq ? eq + 1 : line;
    StrClear(target);
    StrInsertN(target, from, uint32_t(line + self->lineLength - from));
    if (EndsWith(target, '\\')) JoinContinuation(self, target);
    StrUnquote(target, '"');
    return Reply(self, U(target));
}

uint8_t IniGetStringMsg(IniFile* self, const char* key, Str* target) {
    // Must come first, because it makes the key's line current for IniLineValue.
    if (!IniFindKey(self, key)) return Reply(self, 0);
    return Reply(self, U(IniLineValue(self, target)));
}

uint8_t IniFileHandler(Object* o) {
    IniFile* self = AsIniFile(o);
    Message& m = Msg(o);
    switch (m.number) {
    case msg::Init:              return IniInit(self);
    case inifile::GetInt:        return IniGetIntMsg(self, Arg1<const char*>(o));
    case inifile::Sections:      return IniSectionsMsg(self, Arg1<TextFile*>(o));
    case inifile::Select:        return IniSelectMsg(self, Arg1<const char*>(o));
    case inifile::FindKey:       return IniFindKeyMsg(self, Arg1<const char*>(o));
    case inifile::LineKey:       return IniLineKeyMsg(self, Arg1<Str*>(o));
    case inifile::WalkSection:   return IniWalkSectionMsg(self, m);
    case inifile::LineValue:     return IniLineValueMsg(self, Arg1<Str*>(o));
    case inifile::GetString:     return IniGetStringMsg(self, Arg1<const char*>(o), Arg2<Str*>(o));
    default:                     return kNotHandled;
    }
}

}  // namespace

const ClassDesc kIniFileClass{sizeof(IniFile), 512, &kTextFileClass, IniFileHandler,
                              kInitBaseParam};
