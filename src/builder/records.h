// Command records as the builder writes them into the data stream: the writer over the
// 10000-byte record area, the rewritten forms of the scenario pass, the IF-name stack and the
// NotCompress test.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/command_table.h"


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

// The NotCompress test: 0 when the path's extension is listed (exactly, case included) or a
// field begins with "*", else the command's compress byte.
uint8_t CompressByte(const char* notCompress, const char* path, uint8_t compressByte);
