// Decoding of the records of a setup's data stream into named fields, by the layouts of the
// command table: the reader's own walk of each layout, independent of the encoder that wrote it.
//
// Field names: "aN" is argument N of the script line the record came from; the commands with
// their own shapes name their parts ("count", "entry1.e2", "c0.left", "root", "data", ...). The
// builder's own records have fixed names (the file record's "size", "destination", ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/setup_format.h"

struct RecordField {
    enum class Kind : uint8_t { Number, Text, Bytes };
    std::string name;
    Kind kind = Kind::Number;
    int64_t number = 0;
    std::string text;             // a text, or the raw bytes of a Bytes field
};

struct DecodedRecord {
    uint16_t opcode = 0;
    uint8_t disabled = 0;
    const char* keyword = "";
    uint64_t position = 0;        // stream position of the record's packed stream
    uint32_t length = 0;          // bytes of the record
    int file = -1;                // index of its file entry, for file records
    std::vector<RecordField> fields;
};

// Keyword of an opcode as the data stream uses it ("File" for file records, "End" for the end
// record); nullptr for an opcode that no record has.
const char* RecordKeyword(uint16_t opcode);

// Decodes one record of the scenario part. False with a one-line reason when the opcode is
// unknown or the bytes do not fill the layout exactly.
bool DecodeRecord(const uint8_t* bytes, uint32_t count, DecodedRecord& out, std::string& error);

// The file record's fields (out.fields gets them too).
bool DecodeFileRecord(const uint8_t* bytes, uint32_t count, FileEntry& file, DecodedRecord& out,
                      std::string& error);
