#include "core/text_file.h"

#include <cstring>

#include "core/fs.h"
#include "kernel/root.h"

namespace {

// Length of the line starting at `at`, up to its carriage return, line feed or the end.
uint32_t LineLengthAt(const char* text, uint32_t length, uint32_t at) {
    uint32_t end = at;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    return end - at;
}

// Offset of the next line behind a line ending at `end`; a carriage return and a line feed
// together count as one break.
uint32_t SkipBreak(const char* text, uint32_t length, uint32_t end) {
    if (end < length && text[end] == '\r') {
        ++end;
        if (end < length && text[end] == '\n') ++end;
    } else if (end < length && text[end] == '\n') {
        ++end;
    }
    return end;
}

// The first n bytes of text become the whole of s.
void AssignN(Str* s, const char* text, uint32_t n) {
    StrClear(s);
    StrInsertN(s, text, n);
}

void MakeCurrent(TextFile* self, uint32_t start, uint32_t number, uint32_t length) {
    self->lineStart = start;
    self->lineNumber = number;
    self->lineLength = length;
    StrCursorTo(self, start);
}

uint8_t TextFileInit(TextFile* self) {
    CountLines(self);
    GoLine(self, 1);
    return kHandled;
}

uint8_t TextFileAddLine(TextFile* self, const char* text) {
    // A line break is only needed behind existing text; only a break adds a line, so the count
    // keeps agreeing with CountLines (an empty text already is one line).
    if (StrLength(self)) {
        StrAppend(self, "\r\n");
        ++self->lineCount;
    }
    StrAppend(self, text);
    return kHandledSelf;
}

uint8_t TextFileCountLines(TextFile* self) {
    uint32_t count = 0;
    WalkLines(self, [](LineRecord* r) -> uintptr_t {
        *reinterpret_cast<uint32_t*>(r->user) = r->number;
        return 0;
    }, U(&count));
    self->lineCount = count;
    return Reply(self, count);
}

uint8_t TextFileGoLine(TextFile* self, uint32_t number) {
    if (number > self->lineCount) {
        self->pastEnd = 1;
        return kHandledSelf;
    }
    self->pastEnd = 0;
    const char* text = StrText(self);
    uint32_t length = StrLength(self), at = 0;
    for (uint32_t n = 1; n < number; ++n) {
        at = SkipBreak(text, length, at + LineLengthAt(text, length, at));
    }
    MakeCurrent(self, at, number < 1 ? 1 : number, LineLengthAt(text, length, at));
    return kHandledSelf;
}

uint8_t TextFileGetLine(TextFile* self, Str* target) {
    if (!target) target = StrCreate(self);
    AssignN(target, StrText(self) + self->lineStart, self->lineLength);
    return Reply(self, U(target));
}

uint8_t TextFileNextLine(TextFile* self) {
    if (self->lineNumber >= self->lineCount) {
        self->pastEnd = 1;
        return kHandledSelf;
    }
    self->pastEnd = 0;
    const char* text = StrText(self);
    uint32_t length = StrLength(self);
    uint32_t at = SkipBreak(text, length, self->lineStart + self->lineLength);
    MakeCurrent(self, at, self->lineNumber + 1, LineLengthAt(text, length, at));
    return kHandledSelf;
}

uint8_t TextFileFindLine(TextFile* self, Str* prefix) {
    struct Search {
        Str* prefix;
        LineRecord found;
    } search{prefix, {}};
    uintptr_t hit = WalkLines(self, [](LineRecord* r) -> uintptr_t {
        Search& s = *reinterpret_cast<Search*>(r->user);
        uint32_t n = StrLength(s.prefix);
        if (n > r->length || std::memcmp(r->start, StrText(s.prefix), n)) return 0;
        s.found = *r;
        return 1;
    }, U(&search));
    if (hit) {
        MakeCurrent(self, uint32_t(search.found.start - StrText(self)), search.found.number,
                    search.found.length);
    }
    return Reply(self, hit ? 1 : 0);
}

uint8_t TextFileLoadMsg(TextFile* self, const char* name) {
    StrReadTextFile(self, name);
    TextFileInit(self);
    return kHandledSelf;
}

// The walk: from the current line or the first, one record per line, until the callback answers
// nonzero or the line that ends the text was seen.
uint8_t TextFileWalk(TextFile* self, LineCallback callback, uintptr_t user, bool fromCurrent,
                     LineRecord& record) {
    const char* text = StrText(self);
    uint32_t length = StrLength(self);
    uint32_t at = fromCurrent ? self->lineStart : 0;
    record.file = self;
    record.number = fromCurrent ? self->lineNumber : 1;
    record.flags = kFirstLine;
    record.user = user;
    uintptr_t answer = 0;
    for (;;) {
        record.start = text + at;
        record.length = LineLengthAt(text, length, at);
        answer = callback(&record);
        uint32_t end = at + record.length;
        if (answer || end >= length) break;
        at = SkipBreak(text, length, end);
        record.flags &= ~kFirstLine;
        ++record.number;
    }
    return Reply(self, answer);
}

// Walk and WalkStr: 1 callback, 2 user value, 3 from-current flag.
uint8_t TextFileWalkMsg(TextFile* self, const Message& m) {
    LineRecord record{};
    return TextFileWalk(self, Arg1<LineCallback>(m), Arg2(m), Arg3<bool>(m), record);
}

// Each line becomes current and is copied before the caller's callback sees it.
uintptr_t CopyLine(LineRecord* r) {
    TextFile* self = r->file;
    MakeCurrent(self, uint32_t(r->start - StrText(self)), r->number, r->length);
    GetLine(self, r->line);
    return r->callback(r);
}

uint8_t TextFileWalkStr(TextFile* self, const Message& m) {
    LineRecord record{};
    record.line = StrCreate(self);
    record.callback = Arg1<LineCallback>(m);
    uint8_t code = TextFileWalk(self, CopyLine, Arg2(m), Arg3<bool>(m), record);
    ObjDestroy(record.line);
    return code;
}

uint8_t TextFileSetText(TextFile* self, const char* text) {
    StrAssign(self, text);
    TextFileInit(self);
    return kHandledSelf;
}

uint8_t TextFileSaveMsg(TextFile* self, const char* name) {
    if (FsCanOpen(name, false)) StrWriteTextFile(self, name);
    return kHandled;
}

uint8_t TextFileHandler(Object* o) {
    TextFile* self = AsTextFile(o);
    Message& m = Msg(o);
    switch (m.number) {
    case msg::Init:              return TextFileInit(self);
    case textfile::AddLine:      return TextFileAddLine(self, Arg1<const char*>(o));
    case textfile::AddLineStr:   return TextFileAddLine(self, StrText(Arg1<Str*>(o)));
    case textfile::CountLines:   return TextFileCountLines(self);
    case textfile::GoLine:       return TextFileGoLine(self, Arg1<uint32_t>(o));
    case textfile::GetLine:      return TextFileGetLine(self, Arg1<Str*>(o));
    case textfile::NextLine:     return TextFileNextLine(self);
    case textfile::FindLine:     return TextFileFindLine(self, Arg1<Str*>(o));
    case textfile::Load:         return TextFileLoadMsg(self, Arg1<const char*>(o));
    case textfile::Walk:         return TextFileWalkMsg(self, m);
    case textfile::WalkStr:      return TextFileWalkStr(self, m);
    case textfile::SetText:      return TextFileSetText(self, Arg1<const char*>(o));
    case textfile::Save:         return TextFileSaveMsg(self, Arg1<const char*>(o));
    default:                     return kNotHandled;
    }
}

}  // namespace

const ClassDesc kTextFileClass{sizeof(TextFile), 544, &kStrClass, TextFileHandler, kInitBaseParam};
