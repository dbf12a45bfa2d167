// StringList (class 1856): an ordered list of Str items, owned by the list: project names,
// language names and the fixed choices of the page combo boxes.
#pragma once
#include <cstdint>

#include "core/record_array.h"
#include "core/str.h"

struct StringList : RecordArray {};   // records: Str*, each Str a child of the list

extern const ClassDesc kStringListClass;

namespace string_list {
constexpr uint16_t AddText = 1856;      // 1: text
constexpr uint16_t AddStr = 1857;       // 1: Str
constexpr uint16_t Remove = 1858;       // 1: index
constexpr uint16_t GetText = 1859;      // 1: index; value: the text
constexpr uint16_t GetItem = 1860;      // 1: index; value: the Str
constexpr uint16_t Insert = 1861;       // 1: text, 2: index
constexpr uint16_t Sort = 1862;         // by the texts, without regard to letter case
}  // namespace string_list

// A list, filled from a comma-separated text when one is given (each item without its quotes).
inline StringList* StringListCreate(Object* parent, const char* commaText = nullptr) {
    return static_cast<StringList*>(ObjCreate(parent, &kStringListClass, U(commaText)));
}
inline uint32_t ListCount(StringList* l) { return RecordCount(l); }
inline void ListAddText(StringList* l, const char* text) { ObjSend1(l, string_list::AddText, U(text)); }
inline void ListAddStr(StringList* l, Str* s) { ObjSend1(l, string_list::AddStr, U(s)); }
inline void ListRemove(StringList* l, uint32_t index) { ObjSend1(l, string_list::Remove, index); }
inline const char* ListText(StringList* l, uint32_t index) {
    return reinterpret_cast<const char*>(ObjSend1(l, string_list::GetText, index));
}
inline Str* ListItem(StringList* l, uint32_t index) { return AsStr(ObjSend1(l, string_list::GetItem, index)); }
inline void ListInsert(StringList* l, const char* text, uint32_t index) {
    ObjSend2(l, string_list::Insert, U(text), index);
}
inline void ListSort(StringList* l) { ObjSend0(l, string_list::Sort); }
