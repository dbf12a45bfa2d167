/*
 * Keeps an ordered array of pointers to Str objects that belong to the list. Added texts are
 * copied into a new Str, also when the caller passes a Str, so the caller keeps its own. Reading
 * and removing go through At, which answers null for an index past the end.
 */
#include "shell/string_list.h"

#include "base/text.h"
#include "kernel/root.h"

namespace {

Str* At(StringList* self, uint32_t index) {
    return index < RecordCount(self) ? *static_cast<Str**>(RecordAt(self, index)) : nullptr;
}

const char* TextAt(StringList* self, uint32_t index) {
    Str* s = At(self, index);
    return s ? StrText(s) : nullptr;
}

// An index at or past the end appends, and a null text becomes an empty item.
uint8_t Insert(StringList* self, const char* text, uint32_t index) {
    Str* s = StrCreate(self, text ? text : "");
    if (index >= RecordCount(self))
        RecordAdd(self, &s);
    else
        RecordInsertAt(self, &s, index);
    return kHandled;
}

// A comma-separated text becomes one item per comma-separated piece, quotes removed.
uint8_t Init(StringList* self, const char* commaText) {
    // Set before the first Insert, since the record array copies records of this size.
    self->recordSize = sizeof(Str*);
    if (!commaText) return kHandled;
    Str* piece = StrCreate(self);
    for (const char* p = commaText;; ++p) {
        // Quotes are dropped but do not protect commas: "a,b",,c in the text gives a, b, an empty
        // item and c. The closing zero ends a piece too, so the last one is stored, and an empty
        // text gives one empty item.
        if (*p && *p != ',') {
            if (*p != '"') StrAppendChar(piece, *p);
            continue;
        }
        Insert(self, StrText(piece), RecordCount(self));
        StrClear(piece);
        if (!*p) break;
    }
    ObjDestroy(piece);
    return kHandled;
}

uint8_t Remove(StringList* self, uint32_t index) {
    // The pointer is fetched before its record goes, as the Str must still be destroyed
    // afterwards.
    Str* s = At(self, index);
    if (!s) return kHandled;
    RecordDeleteAt(self, index);
    ObjDestroy(s);
    return kHandled;
}

// The records are themselves pointers, so the sort passes pointers to Str pointers.
int CompareNoCase(const void* a, const void* b) {
    return TextCompareNoCase(StrText(*static_cast<Str* const*>(a)), StrText(*static_cast<Str* const*>(b)));
}

uint8_t StringListHandler(Object* o) {
    auto* self = static_cast<StringList*>(o);
    Message& m = Msg(o);
    switch (m.number) {
    case msg::Init:                 return Init(self, Arg1<const char*>(o));
    case string_list::AddText:      return Insert(self, Arg1<const char*>(o), RecordCount(self));
    case string_list::AddStr:       return Insert(self, StrText(Arg1<Str*>(o)), RecordCount(self));
    case string_list::Remove:       return Remove(self, Arg1<uint32_t>(m));
    case string_list::GetText:      return Reply(o, U(TextAt(self, Arg1<uint32_t>(m))));
    case string_list::GetItem:      return Reply(o, U(At(self, Arg1<uint32_t>(m))));
    case string_list::Insert:       return Insert(self, Arg1<const char*>(o), Arg2<uint32_t>(m));
    case string_list::Sort:         return RecordSort(self, CompareNoCase), kHandled;
    default:                        return kNotHandled;
    }
}

}  // namespace

const ClassDesc kStringListClass{sizeof(StringList), 1856, &kRecordArrayClass, StringListHandler,
                                 kInitBaseZero};
