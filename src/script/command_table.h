// The command table of installer scripts: every keyword, its 16-bit opcode and the byte layout
// of its arguments in the command record. The records are read by the installer engine on the
// end user's machine, so every width, order and constant here is a binary contract.
#pragma once
#include <cstdint>

namespace opcode {
constexpr uint16_t BackgroundClose = 34767;
constexpr uint16_t BackgroundShow = 34768;
constexpr uint16_t DirCreate = 34769;
constexpr uint16_t MacroFromRegistry = 34770;
constexpr uint16_t MacroSet = 34771;
constexpr uint16_t Message = 34772;
constexpr uint16_t OneFileCopy = 34773;
constexpr uint16_t FilesCopy = 34774;
constexpr uint16_t FilesDelete = 34775;
constexpr uint16_t FontSet = 34776;
constexpr uint16_t DlgProcess = 34777;
constexpr uint16_t DlgLanguage = 34778;
constexpr uint16_t DlgLicense = 34779;
constexpr uint16_t DlgOptions = 34780;
constexpr uint16_t DlgPath = 34781;
constexpr uint16_t DlgReadme = 34782;
constexpr uint16_t DlgText = 34783;
constexpr uint16_t DlgTypes = 34784;
constexpr uint16_t DllRun = 34785;
constexpr uint16_t EndProcess = 34786;
constexpr uint16_t FileInfo = 34787;
constexpr uint16_t If = 34788;
constexpr uint16_t Elseif = 34789;
constexpr uint16_t Endif = 34790;
constexpr uint16_t IniValSet = 34791;
constexpr uint16_t Reboot = 34792;
constexpr uint16_t RegDelete = 34793;
constexpr uint16_t RegValSet = 34794;
constexpr uint16_t RunProcess = 34795;
constexpr uint16_t SetupBreak = 34796;
constexpr uint16_t SharedFile = 34797;
constexpr uint16_t ShellExecute = 34798;
constexpr uint16_t Shortcut = 34799;
constexpr uint16_t EndOfList = 34800;   // no keyword: the builder appends it itself
constexpr uint16_t UninstallLogAdd = 34801;
constexpr uint16_t UninstallLogOff = 34802;
constexpr uint16_t UninstallLogOn = 34803;
constexpr uint16_t Files = 34804;       // also FilesTemp, told apart by its temporary-file byte
constexpr uint16_t VersionOS = 34805;
constexpr uint16_t DllRegisterServer = 34806;
constexpr uint16_t IniImportFromFile = 34807;
constexpr uint16_t RegImportFromFile = 34808;
constexpr uint16_t RegImportFromReg = 34809;
constexpr uint16_t UninstallSet = 34810;
constexpr uint16_t MacroFromIni = 34812;
constexpr uint16_t FileMove = 34813;
constexpr uint16_t FileRename = 34814;
constexpr uint16_t MacroEnvironment = 34815;
constexpr uint16_t CustomDll = 34816;
constexpr uint16_t PopupBitmap = 34817;
constexpr uint16_t PopupBitmapClose = 34818;
constexpr uint16_t PopupText = 34819;
constexpr uint16_t PopupTextClose = 34820;
constexpr uint16_t FilesSetAttrib = 34821;
constexpr uint16_t DelSlash = 34822;
constexpr uint16_t AddSlash = 34823;
constexpr uint16_t LowerUpper = 34824;
constexpr uint16_t DlgCustomBtn = 34825;
constexpr uint16_t GetSubstr = 34826;
constexpr uint16_t CheckUsing = 34827;
constexpr uint16_t ReplaceInFile = 34828;
constexpr uint16_t CloseApp = 34829;
constexpr uint16_t ModifyFileName = 34830;
constexpr uint16_t ControlFile = 34831;
constexpr uint16_t First = BackgroundClose;
constexpr uint16_t Last = ControlFile;
}  // namespace opcode

// One step of a layout. The plain steps take argument `arg` of the line; the others are the
// commands' own shapes, named after what they write.
enum class Step : uint8_t {
    End,            // end of the layout
    U8,             // decimal value, low 8 bits
    U16,            // decimal value, low 16 bits
    U32,            // decimal value
    U16Low8,        // decimal value, low 8 bits, stored in 16 bits
    Text,           // one enclosing pair of double quotes removed, then a zero byte
    Rgb,            // hexadecimal, low 24 bits, most significant byte first
    Root,           // registry root code
    Flags4,         // characters 1 to 4, each 1 for "1" and 0 otherwise
    Zero,           // `arg` zero bytes
    Byte,           // the constant byte `arg`
    Count16,        // room for the entry count, filled by the entry step
    Count32,
    TypesEntries,   // `Types` entries of the section named by argument `arg`
    CheckEntries,   // `Check` entries of the section named by argument `arg`
    ProcessEntries, // `Text` and `Image` entries of the section named by argument `arg`
    PathPair,       // the folder macro, or two macros joined by "!", of argument `arg`
    DeleteDepth,    // U8 of argument 2 when the line has exactly 3 arguments, else 1
    DllArguments,   // the n texts after argument 4, n = U8 of argument `arg`
    Conditions,     // the condition list of `If`
    RegistryValue,  // the whole `RegValSet` record
    LogKind,        // first character of argument 0, then U32 of the rest of it
    LogTail,        // the text after the first comma of the argument text
    AttribNumber,   // U32 of the start of the argument text
    TempFolder,     // the text "#temppath#" and a zero byte
};

struct LayoutStep {
    Step step;
    uint8_t arg;
};

constexpr int kMaxSteps = 16;

struct CommandInfo {
    const char* keyword;
    uint16_t opcode;
    LayoutStep layout[kMaxSteps];   // ends at the first Step::End
};

// The row of a keyword, compared exactly (letter case included); none when it is not a command.
const CommandInfo* FindCommand(const char* keyword);
// Every row, in opcode order; ends with a row whose keyword is none.
const CommandInfo* CommandTable();

// Registry root code of a root key's name: 0 classes root, 1 current user, 2 local machine,
// 3 for any other text (users). Used by the encoder and by the registry import.
uint8_t RegistryRootCode(const char* text, uint32_t length);
uint8_t RegistryRootCode(const char* text);
