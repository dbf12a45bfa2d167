// IniFile (class 512): a TextFile that knows section headers (a name in square brackets at the
// start of a line) and key lines (key, "=", value). Headers and keys compare exactly, letter
// case and blanks included; a header must start in the first column. Keys are never rewritten
// in place: writers build a new text with AddLine.
#pragma once
#include <cstdint>

#include "core/text_file.h"

struct IniFile : TextFile {
    Str* section;   // the selected section's header, brackets included
};

// What WalkSection puts as the user value of the LineRecord its callback gets.
struct SectionRecord {
    uintptr_t user;         // the caller's user value
    LineCallback callback;  // the caller's callback
    Str* key;               // with kWantKey, else none
    Str* value;             // with kWantValue, else none
    uint32_t ended;         // the walk met the next section header
};

// WalkSection flags.
constexpr uint32_t kWantKey = 1;
constexpr uint32_t kWantValue = 2;

namespace inifile {
constexpr uint16_t GetInt = 512;
constexpr uint16_t Sections = 513;
constexpr uint16_t Select = 514;
constexpr uint16_t FindKey = 515;
constexpr uint16_t LineKey = 516;
constexpr uint16_t WalkSection = 517;
constexpr uint16_t LineValue = 518;
constexpr uint16_t GetString = 519;
}  // namespace inifile

extern const ClassDesc kIniFileClass;

inline IniFile* AsIniFile(Object* o) { return static_cast<IniFile*>(o); }
inline SectionRecord* AsSectionRecord(LineRecord* r) {
    return reinterpret_cast<SectionRecord*>(r->user);
}

inline IniFile* IniFileCreate(Object* parent, const char* text = nullptr) {
    return AsIniFile(ObjCreate(parent, &kIniFileClass, U(text)));
}
// The decimal value of the key in the selected section; 0 when the key is missing.
inline int32_t IniGetInt(IniFile* ini, const char* key) {
    return int32_t(ObjSend1(ini, inifile::GetInt, U(key)));
}
// Every header of the text without its brackets, one per line (none: a new TextFile under the
// application object, which the caller destroys).
inline TextFile* IniSections(IniFile* ini, TextFile* target = nullptr) {
    return reinterpret_cast<TextFile*>(ObjSend1(ini, inifile::Sections, U(target)));
}
inline void IniSelect(IniFile* ini, const char* name) { ObjSend1(ini, inifile::Select, U(name)); }
// Makes the first line of the selected section whose key is exactly `key` current.
inline bool IniFindKey(IniFile* ini, const char* key) {
    return ObjSend1(ini, inifile::FindKey, U(key)) != 0;
}
// Key of the current line: the text before its first "=", or "#" and the line number.
inline Str* IniLineKey(IniFile* ini, Str* target = nullptr) {
    return AsStr(ObjSend1(ini, inifile::LineKey, U(target)));
}
inline uintptr_t IniWalkSection(IniFile* ini, LineCallback cb, uintptr_t user, uint32_t flags) {
    return ObjSend3(ini, inifile::WalkSection, U(cb), user, flags);
}
// Value of the current line, continuation lines joined, one pair of double quotes removed.
inline Str* IniLineValue(IniFile* ini, Str* target = nullptr) {
    return AsStr(ObjSend1(ini, inifile::LineValue, U(target)));
}
// The key's value into `target` (none: a new Str under the application object); none when the
// key is missing.
inline Str* IniGetString(IniFile* ini, const char* key, Str* target = nullptr) {
    return AsStr(ObjSend2(ini, inifile::GetString, U(key), U(target)));
}
