/*
 * Pairs each script keyword with an opcode and the steps that lay its arguments out in a command
 * record. The short constexpr helpers build those steps, so a row reads in the byte order of the
 * record, which need not be the order of the arguments. FindCommand picks the row of a keyword and
 * CommandTable hands out the whole list for walking; both rely on the closing row without a
 * keyword. RegistryRootCode turns root key names into small numeric codes. All the data is
 * constant, so no call has to come before another.
 */
#include "script/command_table.h"

#include <cstring>

namespace {

// The number is the argument's position in the script line, not its place in the record. In the
// Message row U8(3) comes first, so the low byte of the fourth argument is written ahead of the
// three texts.
constexpr LayoutStep U8(uint8_t a) { return {Step::U8, a}; }
constexpr LayoutStep U16(uint8_t a) { return {Step::U16, a}; }
// Fills two bytes but keeps only the low 8 bits, so an argument of 300 is stored as 44. Using U16
// instead would keep the record's size and change its contents.
constexpr LayoutStep U16Low8(uint8_t a) { return {Step::U16Low8, a}; }
constexpr LayoutStep T(uint8_t a) { return {Step::Text, a}; }
constexpr LayoutStep Rgb(uint8_t a) { return {Step::Rgb, a}; }
constexpr LayoutStep Root(uint8_t a) { return {Step::Root, a}; }
constexpr LayoutStep Flags4(uint8_t a) { return {Step::Flags4, a}; }
// Here the number is a count of zero bytes: Z(8) in the FileMove row puts eight of them before the
// first text.
constexpr LayoutStep Z(uint8_t n) { return {Step::Zero, n}; }
// Writes its own value and reads no argument. FilesTemp uses seven of these where Files has two U8
// steps, four flag bytes and Byte(0), which is how both fit one opcode.
constexpr LayoutStep Byte(uint8_t v) { return {Step::Byte, v}; }
constexpr LayoutStep Of(Step s, uint8_t a = 0) { return {s, a}; }

// In opcode order; argument numbers count from 0 as in the script line.
const CommandInfo kCommands[] = {
    {"BackgroundClose", opcode::BackgroundClose, {}},
    {"BackgroundShow", opcode::BackgroundShow,
     {Rgb(3), Rgb(4), Rgb(5), U8(6), U8(8), U8(9), U16(10), U16(13), U16(14), T(0), T(1), T(2),
      T(7), T(11), T(12)}},
    {"DirCreate", opcode::DirCreate, {T(0)}},
    {"MacroFromRegistry", opcode::MacroFromRegistry, {Root(1), T(0), T(2), T(3), T(4)}},
    {"MacroSet", opcode::MacroSet, {T(0), T(1)}},
    {"Message", opcode::Message, {U8(3), T(0), T(1), T(2)}},
    {"OneFileCopy", opcode::OneFileCopy, {Flags4(2), T(0), T(1)}},
    {"FilesCopy", opcode::FilesCopy, {Flags4(2), T(0), T(1)}},
    {"FilesDelete", opcode::FilesDelete, {U8(0), Of(Step::DeleteDepth), T(1)}},
    {"FontSet", opcode::FontSet, {U8(2), T(0), T(1)}},
    {"DlgProcess", opcode::DlgProcess,
     {Rgb(0), Rgb(1), Of(Step::Count32), T(2), Of(Step::ProcessEntries, 3)}},
    {"DlgLanguage", opcode::DlgLanguage, {U8(4), U8(3), T(0), T(1), T(2), Z(1)}},
    {"DlgLicense", opcode::DlgLicense, {U8(4), U8(3), Byte(0), T(0), T(1), T(2), Z(1), T(5)}},
    {"DlgOptions", opcode::DlgOptions,
     {U8(5), U8(4), Of(Step::Count16), T(0), T(1), T(2), T(3), Of(Step::CheckEntries, 6)}},
    {"DlgPath", opcode::DlgPath, {U8(4), U8(3), U8(5), T(0), T(1), T(2), Of(Step::PathPair, 6)}},
    {"DlgReadme", opcode::DlgReadme, {U8(4), U8(3), Byte(0), T(0), T(1), T(2), Z(1), T(5)}},
    {"DlgText", opcode::DlgText, {U8(4), U8(3), Byte(1), T(0), T(1), T(2), Z(1)}},
    {"DlgTypes", opcode::DlgTypes,
     {U8(4), U8(3), U8(6), Of(Step::Count16), T(0), T(1), T(2), T(7),
      Of(Step::TypesEntries, 5)}},
    {"DllRun", opcode::DllRun, {U8(2), U8(3), T(0), T(1), Of(Step::DllArguments, 3)}},
    {"EndProcess", opcode::EndProcess, {U8(0)}},
    {"FileInfo", opcode::FileInfo, {T(0), T(1)}},
    {"If", opcode::If, {Of(Step::Conditions)}},
    {"Elseif", opcode::Elseif, {T(0)}},
    {"Endif", opcode::Endif, {T(0)}},
    {"IniValSet", opcode::IniValSet, {U8(4), T(0), T(1), T(2), T(3)}},
    {"Reboot", opcode::Reboot, {U8(0)}},
    {"RegDelete", opcode::RegDelete, {Root(0), T(1), T(2)}},
    {"RegValSet", opcode::RegValSet, {Of(Step::RegistryValue)}},
    {"RunProcess", opcode::RunProcess, {U8(0), U8(1), T(2), T(3)}},
    {"SetupBreak", opcode::SetupBreak, {}},
    {"SharedFile", opcode::SharedFile, {T(0)}},
    {"ShellExecute", opcode::ShellExecute, {T(0)}},
    {"Shortcut", opcode::Shortcut, {U16(4), T(0), T(1), T(2), T(3), T(5)}},
    {"UninstallLogAdd", opcode::UninstallLogAdd, {Of(Step::LogKind), Of(Step::LogTail)}},
    {"UninstallLogOff", opcode::UninstallLogOff, {}},
    {"UninstallLogOn", opcode::UninstallLogOn, {U8(0), U8(1)}},
    {"Files", opcode::Files, {U8(2), U8(3), Flags4(4), Byte(0), T(0), T(1)}},
    {"FilesTemp", opcode::Files,
     {Byte(0), Byte(1), Byte(1), Byte(0), Byte(0), Byte(0), Byte(1), T(0), Of(Step::TempFolder)}},
    {"VersionOS", opcode::VersionOS, {}},
    {"DllRegisterServer", opcode::DllRegisterServer, {Z(2), T(0)}},
    {"IniImportFromFile", opcode::IniImportFromFile, {U8(2), T(0), T(1)}},
    {"RegImportFromFile", opcode::RegImportFromFile, {U8(1), T(0)}},
    {"RegImportFromReg", opcode::RegImportFromReg, {Root(0), U8(3), T(1), T(2)}},
    {"UninstallSet", opcode::UninstallSet, {T(0), T(1), T(2)}},
    {"MacroFromIni", opcode::MacroFromIni, {T(0), T(1), T(2), T(3), T(4)}},
    {"FileMove", opcode::FileMove, {Z(8), T(0), T(1)}},
    {"FileRename", opcode::FileRename, {Z(8), T(0), T(1)}},
    {"MacroEnvironment", opcode::MacroEnvironment, {T(0), T(1), T(2)}},
    {"CustomDll", opcode::CustomDll, {U8(2), U8(3), T(0), T(1)}},
    {"PopupBitmap", opcode::PopupBitmap, {U16(0), Z(1), T(1)}},
    {"PopupBitmapClose", opcode::PopupBitmapClose, {}},
    {"PopupText", opcode::PopupText, {U16(0), Z(1), T(1)}},
    {"PopupTextClose", opcode::PopupTextClose, {}},
    {"FilesSetAttrib", opcode::FilesSetAttrib, {Of(Step::AttribNumber), T(1)}},
    {"DelSlash", opcode::DelSlash, {T(0)}},
    {"AddSlash", opcode::AddSlash, {T(0)}},
    {"LowerUpper", opcode::LowerUpper, {U8(0), T(1)}},
    {"DlgCustomBtn", opcode::DlgCustomBtn, {T(0), T(1), T(2)}},
    {"GetSubstr", opcode::GetSubstr, {U16Low8(1), U16Low8(2), T(0), T(3)}},
    {"CheckUsing", opcode::CheckUsing, {U8(0), U8(3), T(1), T(2)}},
    {"ReplaceInFile", opcode::ReplaceInFile, {T(0)}},
    {"CloseApp", opcode::CloseApp, {U8(0), T(1)}},
    {"ModifyFileName", opcode::ModifyFileName, {U8(0), T(1)}},
    {"ControlFile", opcode::ControlFile, {U8(0)}},
    {nullptr, 0, {}},
};

}  // namespace

const CommandInfo* CommandTable() { return kCommands; }

// Scans from the top and returns the first full match, so the closing row must stay last.
// `keyword` has to be a zero-terminated string and not null, because strcmp reads it directly.
const CommandInfo* FindCommand(const char* keyword) {
    for (const CommandInfo* c = kCommands; c->keyword; ++c) {
        if (!std::strcmp(c->keyword, keyword)) return c;
    }
    return nullptr;
}

// Works on a piece of a longer text: `length` bounds the read, so no zero byte is needed after it.
// Letter case counts.
uint8_t RegistryRootCode(const char* text, uint32_t length) {
    static const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                         "HKEY_LOCAL_MACHINE"};
    for (uint8_t code = 0; code < 3; ++code) {
        // Comparing lengths first keeps memcmp inside the literal. The bytes still have to be
        // compared, since the first two names are both 17 characters long.
        if (std::strlen(kRoots[code]) == length && !std::memcmp(kRoots[code], text, length)) {
            return code;
        }
    }
    // HKEY_USERS ends up here together with empty and misspelled names, so a caller cannot tell
    // them apart by the code.
    return 3;
}

uint8_t RegistryRootCode(const char* text) { return RegistryRootCode(text, std::strlen(text)); }
