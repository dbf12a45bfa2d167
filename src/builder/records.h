// Command records as the builder writes them into the data stream: the writer over the
// 10000-byte record area, the rewritten forms of the scenario pass, the IF-name stack and the
// NotCompress test.
#pragma once
#include <cstddef>
#include <cstdint>

namespace op {
constexpr uint16_t First = 34767;
constexpr uint16_t BackgroundClose = 34767;
constexpr uint16_t DirCreate = 34769;
constexpr uint16_t MacroFromRegistry = 34770;
constexpr uint16_t MacroSet = 34771;
constexpr uint16_t Message = 34772;
constexpr uint16_t FontSet = 34776;
constexpr uint16_t DlgProcess = 34777;
constexpr uint16_t EndProcess = 34786;
constexpr uint16_t If = 34788;
constexpr uint16_t Elseif = 34789;
constexpr uint16_t Endif = 34790;
constexpr uint16_t RegValSet = 34794;
constexpr uint16_t ShellExecute = 34798;
constexpr uint16_t End = 34800;
constexpr uint16_t UninstallLogAdd = 34801;
constexpr uint16_t Files = 34804;
constexpr uint16_t DllRegisterServer = 34806;
constexpr uint16_t IniImportFromFile = 34807;
constexpr uint16_t RegImportFromFile = 34808;
constexpr uint16_t RegImportFromReg = 34809;
constexpr uint16_t UninstallSet = 34810;
constexpr uint16_t FileMove = 34813;
constexpr uint16_t FileRename = 34814;
constexpr uint16_t ControlFile = 34831;
constexpr uint16_t Last = 34831;
}  // namespace op

constexpr size_t kRecordArea = 10000;

// Assembles one record; what would pass the area is refused (ok becomes false, nothing is
// written past it).
struct RecordWriter {
    uint8_t bytes[kRecordArea];
    size_t length;
    bool ok;
};

void RecordStart(RecordWriter* w, uint16_t opcode);   // the frame: opcode and flag byte 0
void RecordBytes(RecordWriter* w, const void* data, size_t n);
void RecordU8(RecordWriter* w, uint8_t v);
void RecordU32(RecordWriter* w, uint32_t v);
void RecordText(RecordWriter* w, const char* text);   // with its zero byte

// A compiled record and its length, as the scenario pass reads it.
struct RecordView {
    const uint8_t* bytes;
    size_t length;
};
uint16_t RecordOpcode(RecordView r);
// The zero-terminated text at an offset, "" when the record ends before it; *next receives
// the offset after its zero byte.
const char* RecordTextAt(RecordView r, size_t offset, size_t* next = nullptr);
uint32_t RecordU32At(RecordView r, size_t offset);

// The rewritten forms. Each fills the writer from the compiled record.
// FileMove: source, and as second text the target folder + "\" + the source's file name.
void RewriteFileMove(RecordWriter* w, RecordView r);
// FileRename: source, and as second text the source's folder + "\" + the new name.
void RewriteFileRename(RecordWriter* w, RecordView r);
// DllRegisterServer without its two zero bytes.
void RewriteDllRegister(RecordWriter* w, RecordView r);
// The uninstall-log record that unregisters the library again.
void DllUnregisterLog(RecordWriter* w, RecordView r);
// The registry value that registers the font of a FontSet record.
void FontRegistryValue(RecordWriter* w, RecordView r);
// DlgProcess with each Text entry's size s written as -round(max(s, 8) * dpi / 72).
void RewriteDlgProcess(RecordWriter* w, RecordView r, uint32_t dpi);
// A registry-value record: root code, type, option byte, data length, data, key, value name.
void RegistryValueRecord(RecordWriter* w, uint8_t root, uint32_t type, uint8_t option,
                         const void* data, uint32_t length, const char* key, const char* name);

// The names of the open IF blocks. Names are kept to 31 characters; blocks nested deeper than
// 31 are counted but not checked.
constexpr unsigned kIfDepth = 31;
constexpr unsigned kIfName = 32;
struct IfStack {
    char names[kIfDepth][kIfName];
    uint32_t depth;
};
void IfPush(IfStack* s, const char* name);
// Whether the name matches the innermost open block (case ignored); an empty stack matches
// nothing. *top receives the name compared against.
bool IfCheck(const IfStack* s, const char* name, const char** top);
void IfPop(IfStack* s);

// Text comparison without letter case (Windows-1252 letters).
char LowerChar(char c);
bool TextEqualNoCase(const char* a, const char* b);

// The NotCompress test: 0 when the path's extension is listed (exactly, case included) or a
// field begins with "*", else the command's compress byte.
uint8_t CompressByte(const char* notCompress, const char* path, uint8_t compressByte);
