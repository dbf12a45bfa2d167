// A build machine in a temporary folder: drive C: mapped to it, the program folder C:\prog with
// placeholder stubs, engine modules, language files and uninstall numbers, compiled scripts
// assembled item by item, and a reader that decodes the setup the build wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "builder/build.h"
#include "core/item_store.h"

using Bytes = std::vector<uint8_t>;

// A command record of the compiled script.
struct Rec {
    Bytes b;
    explicit Rec(uint16_t opcode, uint8_t disabled = 0) : b{uint8_t(opcode), uint8_t(opcode >> 8), disabled} {}
    Rec& u8(uint8_t v) { b.push_back(v); return *this; }
    Rec& u32(uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> 8 * i)); return *this; }
    Rec& text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); b.push_back(0); return *this; }
    Rec& bytes(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
    Rec& zero(size_t n) { b.insert(b.end(), n, 0); return *this; }
    RecordView view() const { return {b.data(), b.size()}; }
};
// A Files record: source, destination, recursion and compress bytes.
Rec FilesRec(const std::string& source, const std::string& destination, uint8_t recursion = 1, uint8_t compress = 1);

struct ScriptPlan {
    std::string dirOutput = "C:\\out";
    std::string nameDisk = "disk%i.pak";
    std::string nameExe = "setup.exe";
    std::string languages = "english.ln";
    std::string exeUnpacker = "#exepath#\\resource\\install.unp";
    std::string dllUnpacker = "0";
    std::string notCompress = "zip,arj,rar,jpg";
    std::string iconExe;
    std::string password;
    std::string dateFormat = "mdy";
    uint32_t diskSize = 0, firstReserve = 0;
    uint8_t typeDisks = 0, sfx = 1, clearFloppy = 0, level = 10, solid = 0, twoBytes = 0, packOutput = 0;
    std::vector<Rec> scenario;
    std::vector<Rec> preSetup, postSetup;
};

// One record of the decoded stream; for a file record its contents.
struct Decoded {
    Bytes record;
    Bytes contents;     // file records only
    Bytes stream;       // file records only: the contents as they lie in the stream
};

struct SetupImage {
    Bytes exe;
    std::vector<Bytes> volumes;   // volume files 1, 2, ... as they lie on disk (not the executable)
    Bytes data;                   // the data stream, size fields and header taken out
    uint8_t header[16];
    Bytes module;                 // the engine module unpacked
    Bytes languageRecord, numbersRecord;
    std::vector<Decoded> records; // up to and including the end record
    bool ok = false;              // both readings agree: this one and the setup reader's
    std::string readerError;
};

class Machine {
public:
    Machine();
    ~Machine();
    std::string Host(const std::string& windowsPath) const;   // host path of a C: path
    void Write(const std::string& path, const Bytes& bytes) const;
    void Write(const std::string& path, const std::string& text) const;
    Bytes Read(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // The compiled script of a plan, as a store (the caller destroys it) or saved as a file.
    ItemStore* Script(const ScriptPlan& plan) const;
    void SaveScript(const ScriptPlan& plan, const std::string& path) const;
    BuildResult Build(const ScriptPlan& plan, PackingLog* log = nullptr) const;
    // Reads the setup the plan describes back from the output folder.
    SetupImage Decode(const ScriptPlan& plan) const;
    Bytes Stub() const;
    Bytes Module(bool second) const;
    std::string root;
};

Bytes Pattern(size_t n, uint32_t seed);   // incompressible bytes
Bytes Text(size_t n);                     // compressible text
uint32_t U32(const Bytes& b, size_t at);
