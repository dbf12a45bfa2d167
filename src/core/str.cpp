#include "core/str.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "kernel/root.h"

namespace {

char* Text(Str* s) { return StrText(s); }
uint32_t Pos(Str* s) { return uint32_t(s->cursor - s->data); }
void SetPos(Str* s, uint32_t offset) { s->cursor = s->data + (offset < s->length ? offset : s->length); }

// Sets the length, keeping the bytes up to the old one; new bytes are zero. The cursor keeps its
// offset inside the text.
// The length as far as the block holds it: Buffer messages sent directly may have moved either.
uint32_t HeldLength(Str* s) {
    return s->length < s->capacity ? s->length : (s->capacity ? s->capacity - 1 : 0);
}

void SetLen(Str* s, uint32_t n) {
    uint32_t old = HeldLength(s);
    uint32_t offset = s->cursor ? Pos(s) : 0;
    BufferResize(s, n + 1);
    if (n > old) MemZero(Text(s) + old, n - old);
    Text(s)[n] = 0;
    s->length = n;
    SetPos(s, offset);
}

void InsertAt(Str* s, uint32_t pos, const char* src, uint32_t n) {
    if (!n) return;
    // The source may lie in this very text, which the resize can move.
    std::string copy;
    if (src >= Text(s) && src < Text(s) + s->capacity) {
        copy.assign(src, n);
        src = copy.data();
    }
    uint32_t old = s->length;
    SetLen(s, old + n);
    MemMove(Text(s) + pos + n, Text(s) + pos, old - pos);
    MemCopy(Text(s) + pos, src, n);
}

void EraseAt(Str* s, uint32_t pos, uint32_t n) {
    if (!n) return;
    MemMove(Text(s) + pos, Text(s) + pos + n, s->length - pos - n);
    SetLen(s, s->length - n);
}

void AssignBytes(Str* s, const char* src, uint32_t n) {
    if (n > s->length) {
        std::string copy(src, n);   // src may be part of the text the resize moves
        SetLen(s, n);
        MemCopy(Text(s), copy.data(), n);
    } else {
        MemMove(Text(s), src, n);
        SetLen(s, n);
    }
    s->cursor = s->data;
}

// Inserts at the cursor and moves the cursor behind the new bytes.
uint8_t InsertHere(Str* s, const char* src, uint32_t n) {
    uint32_t pos = Pos(s);
    InsertAt(s, pos, src, n);
    SetPos(s, pos + n);
    return kHandledSelf;
}

uint8_t Insert(Str* s, const char* text) { return InsertHere(s, text ? text : "", text ? uint32_t(TextLength(text)) : 0); }

uint8_t InsertN(Str* s, const char* text, intptr_t n) {
    // A negative count inserts nothing; the text ends at n bytes or its zero byte, whichever
    // comes first, so a line taken from a whole file is not measured to the file's end.
    uint32_t len = 0;
    if (text && n > 0) {
        const void* zero = std::memchr(text, 0, size_t(n));
        len = zero ? uint32_t(static_cast<const char*>(zero) - text) : uint32_t(n);
    }
    return InsertHere(s, text ? text : "", len);
}

uint8_t InsertChar(Str* s, char c) { return InsertHere(s, &c, 1); }

uint8_t Append(Str* s, const char* text) {
    if (text) InsertAt(s, s->length, text, uint32_t(TextLength(text)));
    return kHandledSelf;
}

uint8_t AppendStr(Str* s, Str* other) {
    if (other) InsertAt(s, s->length, Text(other), other->length);
    return kHandledSelf;
}

uint8_t Assign(Str* s, const char* text) {
    AssignBytes(s, text ? text : "", text ? uint32_t(TextLength(text)) : 0);
    return kHandledSelf;
}

uint8_t AssignStr(Str* s, Str* other) {
    AssignBytes(s, other ? Text(other) : "", other ? other->length : 0);
    return kHandledSelf;
}

uint8_t Enclose(Str* s, char c, bool skip) {
    char close = ClosingBracket(c);
    // A single byte is not a pair, even when the opening and closing characters are the same.
    if (skip && s->length >= 2 && Text(s)[0] == c && Text(s)[s->length - 1] == close) return kHandledSelf;
    InsertAt(s, 0, &c, 1);
    InsertAt(s, s->length, &close, 1);
    return kHandledSelf;
}

uint8_t MapCase(Str* s, char (*map)(char)) {
    for (uint32_t i = 0; i < s->length; ++i) Text(s)[i] = map(Text(s)[i]);
    return kHandled;
}

uint8_t CursorTo(Str* s, intptr_t offset) {
    SetPos(s, offset > 0 ? uint32_t(offset) : 0);
    return kHandled;
}

uint8_t Erase(Str* s, uint32_t n) {
    uint32_t pos = Pos(s), rest = s->length - pos;
    EraseAt(s, pos, n < rest ? n : rest);
    return kHandledSelf;
}

uint8_t Pad(Str* s, char c, uint32_t flags, uint32_t count) {
    uint32_t len = s->length;
    uint32_t target = (flags & pad::Total) ? (len > count ? len : count) : len + count;
    if ((flags & pad::Once) && len && Text(s)[(flags & pad::Front) ? 0 : len - 1] == c) return kHandledSelf;
    if (target == len) return kHandledSelf;
    uint32_t add = target - len;
    SetLen(s, target);
    char* t = Text(s);
    if (flags & pad::Front) {
        MemMove(t + add, t, len);
        for (uint32_t i = 0; i < add; ++i) t[i] = c;
    } else {
        for (uint32_t i = len; i < target; ++i) t[i] = c;
    }
    return kHandledSelf;
}

// Offset of the first occurrence of text at or after `from`, or the length when there is none.
uint32_t Search(Str* s, uint32_t from, const char* text, bool noCase) {
    size_t n = TextLength(text);
    for (uint32_t i = from; i + n <= s->length; ++i) {
        const char* at = Text(s) + i;
        bool hit = true;
        for (size_t k = 0; k < n && hit; ++k)
            hit = noCase ? CharLower(at[k]) == CharLower(text[k]) : at[k] == text[k];
        if (hit) return i;
    }
    return s->length;
}

uint8_t Find(Str* s, const char* text, bool noCase) {
    SetPos(s, Search(s, Pos(s), text ? text : "", noCase));
    return Reply(s, U(s->cursor));
}

uint32_t FindCharAt(Str* s, char c, bool backwards) {
    uint32_t pos = Pos(s);
    if (backwards) {
        for (uint32_t i = pos; i > 0; --i)
            if (Text(s)[i - 1] == c) return i - 1;
    } else {
        for (uint32_t i = pos; i < s->length; ++i)
            if (Text(s)[i] == c) return i;
    }
    return s->length;
}

uint8_t FindAnyOf(Str* s, const char* set) {
    if (!set) set = "";
    for (uint32_t i = Pos(s); i < s->length; ++i)
        for (const char* p = set; *p; ++p)
            if (Text(s)[i] == *p) return Reply(s, i);
    return Reply(s, s->length);
}

uint8_t Format(Str* s, const Message& m) {
    std::string format(Text(s), s->length), out;
    uint32_t next = 0, count = m.list ? Arg1<uint32_t>(m) : 0;
    // A format asking for more values than were given gets nothing for the missing ones.
    auto value = [&](uintptr_t& v) {
        if (next >= count) return false;
        v = m.list[next++];
        return true;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i == format.size()) break;   // a "%" at the very end is dropped
        uintptr_t v;
        char c = format[i];
        if (c == 'd' || c == 'i') {
            char digits[16];
            if (value(v)) out += IntToText(digits, uint32_t(v), 10);
        } else if (c == 's') {
            if (value(v) && v) out += reinterpret_cast<const char*>(v);
        } else {
            out += c;
        }
    }
    AssignBytes(s, out.data(), uint32_t(out.size()));
    return kHandledSelf;
}

uint8_t SetLength(Str* s, uint32_t n) {
    SetLen(s, n);
    return kHandledSelf;
}

uint8_t Truncate(Str* s, uint32_t n) {
    uint32_t len = HeldLength(s);
    SetLen(s, n < len ? n : len);
    return kHandledSelf;
}

// --- fields ---

// Walks the text with the quote state: a double quote opens a run only as the first byte or
// behind a separator, and closes it only as the last byte or before a separator. Calls
// `onSeparator` with the offset of each separator outside a run.
template <class F> void WalkFields(Str* s, char sep, F onSeparator) {
    const char* t = Text(s);
    uint32_t len = s->length;
    bool quoted = false;
    for (uint32_t i = 0; i < len; ++i) {
        char c = t[i];
        if (c == '"' && !quoted && (i == 0 || t[i - 1] == sep))
            quoted = true;
        else if (c == '"' && quoted && (i + 1 == len || t[i + 1] == sep))
            quoted = false;
        else if (c == sep && !quoted && !onSeparator(i))
            return;
    }
}

// The field's bytes, empty when the text has fewer fields.
std::string FieldText(Str* s, uint32_t index, char sep) {
    uint32_t k = 0, start = 0, end = s->length;
    bool found = index == 0;
    WalkFields(s, sep, [&](uint32_t at) {
        if (k == index) {
            end = at;
            return false;
        }
        if (++k == index) {
            start = at + 1;
            found = true;
        }
        return true;
    });
    return found ? std::string(Text(s) + start, end - start) : std::string();
}

uint8_t GetField(Str* s, uint32_t index, char sep, Str* target) {
    std::string field = FieldText(s, index, sep);
    if (!target) target = StrCreate(AppObject());
    AssignBytes(target, field.data(), uint32_t(field.size()));
    return Reply(s, U(target));
}

uint8_t CountFields(Str* s, char sep) {
    uint32_t count = 1;
    WalkFields(s, sep, [&](uint32_t) { return ++count, true; });
    return Reply(s, count);
}

// --- replacing and trimming ---

uint8_t Replace(Str* s, const char* text, const char* by, bool noCase) {
    // Both texts may point into this one, which the replacing changes.
    std::string what(text ? text : ""), with(by ? by : "");
    // An empty text would be found at every place forever.
    if (what.empty()) return kHandled;
    s->cursor = s->data;
    for (;;) {
        uint32_t at = Search(s, Pos(s), what.c_str(), noCase);
        if (at >= s->length) break;
        EraseAt(s, at, uint32_t(what.size()));
        InsertAt(s, at, with.data(), uint32_t(with.size()));
        SetPos(s, at + uint32_t(with.size()));
    }
    return kHandled;
}

uint8_t Unescape(Str* s) {
    char* t = Text(s);
    uint32_t out = 0;
    for (uint32_t i = 0; i < s->length; ++i) {
        if (t[i] == '\\' && i + 1 < s->length) ++i;
        t[out++] = t[i];
    }
    SetLen(s, out);
    return kHandled;
}

uint8_t ReplaceChar(Str* s, char from, char to) {
    for (uint32_t i = Pos(s); i < s->length; ++i)
        if (Text(s)[i] == from) Text(s)[i] = to;
    return kHandledSelf;
}

uint8_t Trim(Str* s, char c, uint32_t flags) {
    char e = (flags & trim::Bracket) ? ClosingBracket(c) : c;
    const char* t = Text(s);
    uint32_t len = s->length;
    uint32_t limit = (flags & trim::One) ? 1 : len;
    if (flags & trim::Pairs) {
        // A byte can be its own mirror: a lone quote is a pair and unquotes to nothing, as the
        // argument reader of scripts reads it.
        uint32_t k = 0;
        while (k < limit && t[k] == c && t[len - 1 - k] == e) ++k;
        if (k == 0) {
            s->cursor = s->data;
            return kHandledSelf;
        }
        limit = k;
    }
    if (flags & trim::Trailing) {
        uint32_t n = 0;
        while (n < limit && n < len && t[len - 1 - n] == e) ++n;
        SetLen(s, len - n);
    }
    if (flags & trim::Leading) {
        uint32_t n = 0;
        while (n < limit && n < s->length && Text(s)[n] == c) ++n;
        EraseAt(s, 0, n);
    }
    s->cursor = s->data;
    return kHandledSelf;
}

uint8_t CutAt(Str* s, char c, uint32_t flags) {
    bool front = flags & cut::Front;
    s->cursor = s->data + (front ? 0 : s->length);
    uint32_t at = FindCharAt(s, c, flags & cut::Backwards);
    if (at >= s->length) return kHandledSelf;
    bool with = flags & cut::WithChar;
    if (front)
        EraseAt(s, 0, with ? at + 1 : at);
    else
        SetLen(s, with ? at : at + 1);
    return kHandledSelf;
}

// ReadTextFile and WriteTextFile live beside the file class (buffer_file.cpp).
uint8_t FileMessage(Str* s) { return StrFileMessage(s); }

uint8_t StrHandler(Object* self) {
    Str* s = AsStr(self);
    Message& m = Msg(self);
    const char* text = Arg1<const char*>(m);
    switch (m.number) {
    case msg::Init:            return Assign(s, text);
    case str::Append:          return Append(s, text);
    case str::AppendStr:       return AppendStr(s, AsStr(Arg1(m)));
    case str::Enclose:         return Enclose(s, Arg1<char>(m), Arg2<bool>(m));
    case str::Lower:           return MapCase(s, CharLower);
    case str::Upper:           return MapCase(s, CharUpper);
    case str::CursorHome:      return CursorTo(s, 0);
    case str::CursorEnd:       return CursorTo(s, s->length);
    case str::CursorTo:        return CursorTo(s, Arg1<intptr_t>(m));
    case str::Erase:           return Erase(s, Arg1<uint32_t>(m));
    case str::Pad:             return Pad(s, Arg1<char>(m), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case str::AppendChar:      return Pad(s, Arg1<char>(m), Arg2<uint32_t>(m), 1);
    case str::Find:            return Find(s, text, false);
    case str::FindNoCase:      return Find(s, text, true);
    case str::FindChar:        return Reply(s, FindCharAt(s, Arg1<char>(m), Arg2<bool>(m)));
    case str::FindAnyOf:       return FindAnyOf(s, text);
    case str::Format:          return Format(s, m);
    case str::ReadTextFile:    return FileMessage(s);
    case str::Insert:          return Insert(s, text);
    case str::InsertStr:       return InsertHere(s, Text(AsStr(Arg1(m))), AsStr(Arg1(m))->length);
    case str::InsertN:         return InsertN(s, text, Arg2<intptr_t>(m));
    case str::InsertChar:      return InsertChar(s, Arg1<char>(m));
    case str::SetLength:       return SetLength(s, Arg1<uint32_t>(m));
    case str::Truncate:        return Truncate(s, Arg1<uint32_t>(m));
    case str::GetField:        return GetField(s, Arg1<uint32_t>(m), Arg2<char>(m), AsStr(Arg3(m)));
    case str::GetCsvField:     return GetField(s, Arg1<uint32_t>(m), ',', AsStr(Arg2(m)));
    case str::CsvHex:          return Reply(s, HexToInt(FieldText(s, Arg1<uint32_t>(m), ',').c_str()));
    case str::CsvInt:          return Reply(s, uintptr_t(intptr_t(DecToInt(FieldText(s, Arg1<uint32_t>(m), ',').c_str()))));
    case str::CountFields:     return CountFields(s, Arg1<char>(m));
    case str::Replace:         return Replace(s, text, Arg2<const char*>(m), false);
    case str::ReplaceNoCase:   return Replace(s, text, Arg2<const char*>(m), true);
    case str::Assign:          return Assign(s, text);
    case str::AssignStr:       return AssignStr(s, AsStr(Arg1(m)));
    case str::Unescape:        return Unescape(s);
    case str::ReplaceChar:     return ReplaceChar(s, Arg1<char>(m), Arg2<char>(m));
    case str::WriteTextFile:   return FileMessage(s);
    case str::Trim:            return Trim(s, Arg1<char>(m), Arg2<uint32_t>(m));
    case str::Unquote:         return Trim(s, Arg1<char>(m), trim::Pairs | trim::One | trim::Trailing | trim::Leading);
    case str::CutAt:           return CutAt(s, Arg1<char>(m), Arg2<uint32_t>(m));
    case str::Clear:           return Assign(s, nullptr);
    default:                   return kNotHandled;   // the Buffer messages
    }
}

}  // namespace

// Init mode 0: the Buffer part starts empty (capacity 32); the parameter is the text.
const ClassDesc kStrClass{sizeof(Str), 96, &kBufferClass, StrHandler, kInitBaseZero};
