// Any bytes as the files a build imports: a registry export file (RegImportFromFile), an INI
// file (IniImportFromFile) and the build machine's registry (RegImportFromReg of every root).
// Every record handed to the data stream must be whole, fit the record area and have the
// import's opcode.
#include <cstring>
#include <string>

#include "builder/build_host.h"
#include "builder/imports.h"
#include "builder/macros.h"
#include "core/app.h"
#include "base/memory.h"
#include "fuzz_support.h"
#include "platform/registry.h"
#include "script/command_table.h"

namespace {

// A value over 9500 bytes ends the program by design ("Too much size registry key"); its hex
// digits need 28500 bytes, so every input below this size must import without ending it.
constexpr size_t kLargestInput = 28000;

struct Recorder {
    uint16_t expected;
    uint32_t records;
};

const uint8_t* NoItem(void*, uint32_t, uint32_t*) { return nullptr; }
void Record(void* build, const RecordWriter* w) {
    auto* r = static_cast<Recorder*>(build);
    FUZZ_CHECK(w->ok && w->length >= 3 && w->length <= kRecordArea);
    FUZZ_CHECK(uint16_t(w->bytes[0] | w->bytes[1] << 8) == r->expected);
    ++r->records;
}
void NoPack(void*, RecordView) { FUZZ_CHECK(false); }
void NoStatus(void*, const char*) {}
void NoMessage(void*, uint8_t, const char*, const char*) {}

// The compiled record: opcode, disabled flag, then the arguments.
struct Command {
    RecordWriter w;
    void Start(uint16_t op) { RecordStart(&w, op); }
    RecordView View() const { return RecordView{w.bytes, w.length}; }
};

// Every import writes records of one kind.
void Run(void (*import)(const BuildHost&, RecordView), uint16_t writes, BuildHost& host, Recorder& rec,
         Command& c) {
    rec.expected = writes;
    import(host, c.View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size > kLargestInput) return -1;
    FuzzWrite("in.reg", data, size);
    auto* macros = MemNew<MacroTable>();
    MacroClear(macros);
    DefineMacro(macros, "#in#", "C:\\in.reg");
    Recorder rec{0, 0};
    BuildHost host{};
    host.build = &rec;
    host.owner = AppObject();
    host.macros = macros;
    host.item = NoItem;
    host.writeRecord = Record;
    host.packFiles = NoPack;
    host.status = NoStatus;
    host.message = NoMessage;
    auto* c = MemNew<Command>();

    c->Start(opcode::RegImportFromFile);
    RecordU8(&c->w, 4);
    RecordText(&c->w, "#in#");
    Run(ImportRegFile, opcode::RegValSet, host, rec, *c);

    c->Start(opcode::IniImportFromFile);
    RecordU8(&c->w, 1);
    RecordText(&c->w, "#in#");
    RecordText(&c->w, "#windir#\\app.ini");
    Run(ImportIniFile, opcode::IniValSet, host, rec, *c);

    // The same bytes as the registry, each root copied whole to another key.
    PlatformRegistryUseFile(FuzzHost("in.reg"));
    for (uint8_t root = 0; root < 5; ++root) {
        c->Start(opcode::RegImportFromReg);
        RecordU8(&c->w, root);
        RecordU8(&c->w, 2);
        RecordText(&c->w, "");
        RecordText(&c->w, "Software\\Copy");
        Run(ImportRegistryKey, opcode::RegValSet, host, rec, *c);
    }
    MemFree(c);
    MemFree(macros);
    return 0;
}
