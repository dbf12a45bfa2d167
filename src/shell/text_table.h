// TextTable (class 1824): every visible string of the interface by number, 0 to 1599, built at
// start-up from two language files: the chosen language first, then English for every number
// the chosen one leaves out. The first key of a number wins; numbers from 1600 are skipped.
//
// Language files are "Language\<name>.ln" in the program's folder: section "Language", keys by
// text number, and in english.ln "Count", the number of leading texts that are the installer's
// own messages.
#pragma once
#include <cstdint>

#include "kernel/object.h"

constexpr uint32_t kTextSlots = 1600;
constexpr uint32_t kTextStorage = 20000;    // grows when the texts need more

struct TextTable : Object {
    uint32_t* slots;            // kTextSlots offsets into the storage plus 1; 0 = empty
    char* storage;
    uint32_t capacity;
    uint32_t used;              // the write position
    uint8_t count;              // "Count" of english.ln
};

extern const ClassDesc kTextTableClass;

namespace texts {
constexpr uint16_t Load = 1824;     // 1: program folder, 2: language (setting 1001)
constexpr uint16_t Get = 1825;      // 1: number; value: the text or 0
}  // namespace texts

inline TextTable* TextTableCreate(Object* parent) {
    return static_cast<TextTable*>(ObjCreate0(parent, &kTextTableClass));
}
inline void LoadTexts(TextTable* t, const char* programFolder, const char* language) {
    ObjSend2(t, texts::Load, U(programFolder), U(language));
}
inline const char* TableText(TextTable* t, uint32_t n) {
    return reinterpret_cast<const char*>(ObjSend1(t, texts::Get, n));
}
inline uint8_t InstallerTextCount(const TextTable* t) { return t->count; }

// Numbers of the texts the shell's code shows itself (tables of pages and list editors keep
// their own numbers as data); the project files name theirs in project/project_files.h.
namespace ui_text {
constexpr uint16_t FileMissing = 1234;        // "The file %s is missing. The setup was not built."
}  // namespace ui_text
