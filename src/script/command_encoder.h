// The command encoder: one script command line (keyword and argument text) into one command
// record: opcode (u16), disabled flag (u8), then the arguments as the command table lays them
// out. Records are assembled in a fixed work buffer; nothing is ever written past it.
#pragma once
#include <cstdint>

constexpr uint32_t kRecordBufferSize = 10000;
constexpr uint32_t kMaxRegistryData = 9500;   // bytes of data one RegValSet record may carry
constexpr uint32_t kTextEntryChars = 63;      // a Text entry's text is cut to this many bytes

struct RecordBuffer {
    uint8_t bytes[kRecordBufferSize];
    uint32_t size;
};

enum class EncodeResult : uint8_t {
    Stored,               // the record is in the buffer
    NotACommand,          // unknown keyword: the line stores nothing
    TooLong,              // the record would not fit the work buffer
    RegistryDataTooLong,  // RegValSet data over kMaxRegistryData bytes
};

// The dialog commands pull entry lines from another section of the same script. The source
// calls `visit` for each kept line of the named section, in order, with its key and value.
using EntryVisit = void (*)(void* context, const char* key, const char* value);
struct EntrySource {
    void (*walk)(void* source, const char* section, EntryVisit visit, void* context);
    void* source;
};

// `key` is the text before the line's first "=" (leading blanks allowed, "!" marks a disabled
// command); `value` the text after it as the reader gives it (continuations joined, one
// enclosing pair of double quotes removed).
EncodeResult EncodeCommand(const char* key, const char* value, const EntrySource& entries,
                           RecordBuffer& out);
