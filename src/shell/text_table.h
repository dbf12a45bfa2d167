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
constexpr uint16_t Load = 1824;               // 1: program folder, 2: language (setting 1001)
constexpr uint16_t Get = 1825;                // 1: number; value: the text or 0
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
constexpr uint16_t Ok = 13;                   // "OK"
constexpr uint16_t ExitQuestion = 500;        // "Do you want to quit Parcelwright?"
constexpr uint16_t ProjectMenu = 501;         // the menu bar's entries
constexpr uint16_t OptionsMenu = 502;
constexpr uint16_t LanguageHint = 505;        // every entry of the language submenu
constexpr uint16_t BuildTitle = 507;          // the build dialog
constexpr uint16_t BuildCancel = 508;
constexpr uint16_t BuildUnpacked = 509;
constexpr uint16_t BuildPacked = 510;
constexpr uint16_t BuildFiles = 511;
constexpr uint16_t BuildStopQuestion = 512;
constexpr uint16_t BuildDone = 513;
constexpr uint16_t BuildStarting = 516;
constexpr uint16_t DeleteQuestion = 535;      // "... delete the project %s?"
constexpr uint16_t BannerHint = 545;
constexpr uint16_t AboutTitle = 548;
constexpr uint16_t Help = 550;                // also the Help menu and the Help buttons
constexpr uint16_t Cancel = 621;
constexpr uint16_t EditMenuFirst = 793;       // 793-798: the edit menu's six entries
constexpr uint16_t HelpContentsFile = 812;    // the help's contents page
constexpr uint16_t SelectorLabel = 1204;
constexpr uint16_t NewProjectName = 1208;     // also the New dialog's title
constexpr uint16_t ProjectMissing = 1209;     // "The project %s does not exist."
constexpr uint16_t ProjectNamePrompt = 1210;
constexpr uint16_t RenameTitle = 1212;
constexpr uint16_t SaveAsTitle = 1213;
constexpr uint16_t HeaderText = 1214;         // the page header strip
constexpr uint16_t FileMissing = 1234;        // "The file %s is missing. The setup was not built."
}  // namespace ui_text
