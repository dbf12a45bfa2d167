// The setup reader: opens a built setup executable and its volumes and walks everything the
// installer engine would read, checking it on the way. It is an independent reading of the
// formats (it shares no writing code with the builder), so the builder's tests use it as their
// oracle and authors use it through pwtool inspect and pwtool extract.
//
// Reading order: the stub's fields, the packed engine module (a fresh decoder state, its size
// checked), the first volume's size field and the setup header, then the data stream across the
// volumes: the language record and the uninstall numbers, and after them the scenario part
// (descrambled with the password's table when the header says so) up to the end record. Record
// streams share one decoder state; file contents share one when the setup is solid and start a
// fresh one per packed file otherwise; stored contents are raw bytes.
//
// Every check fails with a one-line reason; nothing reads outside the files or allocates by a
// length the setup states before that length has been bounded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "reader/record_fields.h"
#include "reader/setup_format.h"

struct SetupListing {
    std::string setupPath;                // Windows path
    StubInfo stub;
    SetupHeaderInfo header;
    std::vector<VolumeInfo> volumes;
    uint8_t solid = 0;
    std::vector<LanguageInfo> languages;
    std::vector<uint16_t> uninstallNumbers;
    std::vector<DecodedRecord> records;   // the scenario part in stream order, end record last
    std::vector<FileEntry> files;         // (both only with ReadActions::keep)
    uint64_t fileCount = 0;               // files read so far
    uint64_t unpackedTotal = 0;           // sizes of all files
    uint64_t processTotal = 0;            // sizes of the files inside DlgProcess .. EndProcess
    uint64_t dataSize = 0;                // bytes of the data stream
};

// What to do with what is read. Every callback may be left out; one that returns false stops
// the reading with its error text.
struct ReadActions {
    void* context = nullptr;
    // Every record of the scenario part, file records included, as it is decoded.
    bool (*record)(void* context, const DecodedRecord& record, std::string& error) = nullptr;
    // Before a file's contents: the open file to write them to, or kNoFile to drop them.
    bool (*openFile)(void* context, const FileEntry& file, FileHandle& out, std::string& error) = nullptr;
    // When set, the contents of a file that openFile gave a handle for go here instead of being
    // written to the handle (the handle is then only the caller's token).
    bool (*write)(void* context, const uint8_t* bytes, size_t n) = nullptr;
    // After the contents (also dropped ones); complete is false when they failed their checks.
    bool (*closeFile)(void* context, const FileEntry& file, FileHandle h, bool complete,
                      std::string& error) = nullptr;
    // After each file, with what has been read so far (the header's totals tell how far).
    void (*progress)(void* context, const SetupListing& sofar) = nullptr;
    void* progressContext = nullptr;
    // Each file entry once its contents are read (before the record callback of its record).
    void (*fileRead)(void* context, const FileEntry& file) = nullptr;
    // The listing keeps every record and file entry; without, they are only handed to the
    // callbacks, so a setup of any number of files is read in constant memory.
    bool keep = true;
};

// password: Windows-1252 text, or nullptr. path: Windows path of the setup executable.
bool ReadSetup(const std::string& path, const char* password, const ReadActions& actions,
               SetupListing& out, std::string& error);
