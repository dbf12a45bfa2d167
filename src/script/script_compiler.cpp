/*
 * Turns the text of an installer script into numbered items and saves them as one file.
 * CompileInto stores the settings first, which also starts the LastRecord item at 2000. Each
 * CompileSection call then reads that item, numbers its records from the next value on and stores
 * the new last number, so the settings must come before the sections. The order of the three
 * section calls decides which numbers each section gets. The commands of a section are encoded one
 * at a time into a single record buffer and added to the store as they are read.
 */
#include "script/script_compiler.h"

#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "core/file_path.h"
#include "core/ini_file.h"
#include "core/item_store.h"
#include "script/command_encoder.h"
#include "script/options_block.h"

namespace {

struct TextSetting {
    uint32_t item;
    const char* key;
};

// In the order the compiler stores them.
const TextSetting kTextSettings[] = {
    {crp::Languages, "Languages"},     {crp::NameDisk, "NameDisk"},
    {crp::NameExe, "NameExe"},         {crp::ExeUnpacker, "ExeUnpacker"},
    {crp::DllUnpacker, "DllUnpacker"}, {crp::DateFormat, "DateFormat"},
    {crp::NotCompress, "NotCompress"}, {crp::IconExe, "IconExe"},
    {crp::PrjName, "PrjName"},         {crp::Password, "Password"},
    {crp::PassCaption, "PassCaption"}, {crp::PassText, "PassText"},
};

// The bytes are written low byte first whatever the machine's own order: 2000 (0x07D0) becomes D0
// 07 00 00. U32Item reads the same order back.
void AddU32(ItemStore* store, uint32_t item, uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                    uint8_t(value >> 24)};
    StoreAdd(store, item, b, sizeof b);
}

// A text item holds the text and its zero byte; a missing setting is the zero byte alone.
void AddText(ItemStore* store, uint32_t item, const char* text) {
    StoreAdd(store, item, text, TextLength(text) + 1);
}

// The string from IniGetString is ours to destroy, but only after AddText has read it. A missing
// setting still gets its item.
void AddTextSetting(IniFile* script, ItemStore* store, uint32_t item, const char* key) {
    Str* value = IniGetString(script, key);
    AddText(store, item, value ? StrText(value) : "");
    if (value) ObjDestroy(value);
}

uint32_t U32Item(ItemStore* store, uint32_t item) {
    const uint8_t* b = static_cast<const uint8_t*>(StoreFind(store, item));
    // A missing item reads as 0. The top byte is widened before its shift because a byte of 128 or
    // more shifted by 24 does not fit a signed int.
    return b ? b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24 : 0;
}

// The getters read from the selected section, so Options is selected before the first of them.
// Casts to uint8_t keep the low 8 bits only: a value of 256 is stored as 0.
void CompileOptions(IniFile* script, ItemStore* store) {
    IniSelect(script, "Options");
    AddTextSetting(script, store, crp::DirOutput, "DirOutput");

    OptionsBlock options{};
    options.clearFloppy = uint8_t(IniGetInt(script, "ClearFloppy"));
    options.diskSize = uint32_t(IniGetInt(script, "DiskSize"));
    options.typeDisks = uint8_t(IniGetInt(script, "TypeDisks"));
    options.firstDiskReserv = uint32_t(IniGetInt(script, "FirstDiskReserv"));
    options.includeExeSize = uint8_t(IniGetInt(script, "IncludeExeSize"));
    options.sfxSetup = uint8_t(IniGetInt(script, "SfxSetup"));
    options.waitOk = uint8_t(IniGetInt(script, "WaitOK"));
    options.compressLevel = ClampCompressLevel(IniGetInt(script, "CompressLevel"));

    uint8_t solid[2] = {uint8_t(IniGetInt(script, "Solid")), 0};
    StoreAdd(store, crp::Solid, solid, sizeof solid);
    // CompileSection adds 1 before it uses a number, so the first record becomes 2001, which is
    // crp::FirstRecord.
    AddU32(store, crp::LastRecord, 2000);
    AddU32(store, crp::One, 1);
    for (const TextSetting& s : kTextSettings) AddTextSetting(script, store, s.item, s.key);
    AddU32(store, crp::TwoBytes, uint32_t(IniGetInt(script, "TwoBytes")));
    AddU32(store, crp::PackOutput, uint32_t(IniGetInt(script, "PackOutput")));
    AddTextSetting(script, store, crp::UninstallLogFile, "UninstallLogFile");
    uint8_t block[kOptionsBlockSize];
    PackOptionsBlock(options, block);
    StoreAdd(store, crp::Options, block, sizeof block);
}

// --- entry sections of the dialog commands, read through a reader of their own so that the
// walk of the command section keeps its place ---

struct EntryWalk {
    EntryVisit visit;
    void* context;
};

uintptr_t VisitEntryLine(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    EntryWalk* walk = reinterpret_cast<EntryWalk*>(s->user);
    walk->visit(walk->context, StrText(s->key), StrText(s->value));
    return 0;
}

// The state of one section's walk, which CompileLine reaches through the record's user pointer.
// CompileSection does not set count, so it relies on MemNew handing out zeroed memory.
struct SectionCompile {
    ItemStore* store;
    EntrySource entries;
    const char* section;
    uint32_t base;
    uint32_t count;
    std::vector<uint32_t>* lines;
    RecordBuffer record;
};

// Both errors end the program after the box, before anything is written.
uintptr_t RefuseRecord(const SectionCompile& c, Str* key) {
    MsgBox(mb::Exit,
           "The command %s in section [%s] needs more than %u bytes, which no record can hold."
           "\nPress any key...",
           StrText(key), c.section, kRecordBufferSize);
    return 1;
}

uintptr_t CompileLine(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    SectionCompile& c = *reinterpret_cast<SectionCompile*>(s->user);
    switch (EncodeCommand(StrText(s->key), StrText(s->value), c.entries, c.record)) {
    case EncodeResult::Stored:
        // Only stored commands are counted. A line that is not a command uses up no number, so the
        // records of a section stay consecutive, and CompileSection can rebuild its list from base
        // and count alone.
        ++c.count;
        StoreAdd(c.store, c.base + c.count, c.record.bytes, c.record.size);
        if (c.lines) {
            // The index runs on across the sections: with base 2003, the second record is 2005 and
            // its line goes into element 4.
            uint32_t index = c.base + c.count - crp::FirstRecord;
            if (c.lines->size() <= index) c.lines->resize(index + 1);
            (*c.lines)[index] = r->number;
        }
        break;
    case EncodeResult::NotACommand: break;
    case EncodeResult::TooLong: return RefuseRecord(c, s->key);
    case EncodeResult::RegistryDataTooLong:
        MsgBox(mb::Exit, "Too much size registry key. \nPress any key...");
        return 1;
    }
    return 0;
}

void CompileSection(IniFile* script, IniFile* entries, ItemStore* store, const char* section,
                    uint32_t listItem, std::vector<uint32_t>* lines) {
    SectionCompile* c = MemNew<SectionCompile>();
    c->lines = lines;
    c->store = store;
    c->entries = {WalkEntrySection, entries};
    c->section = section;
    c->base = U32Item(store, crp::LastRecord) & 0xFFFF;
    // The script still has Options or the previous section selected here, so this must come before
    // the walk.
    IniSelect(script, section);
    IniWalkSection(script, CompileLine, U(c), kWantKey | kWantValue);

    // The extra byte keeps the request above zero for a section without commands, whose list is
    // then stored with length 0.
    uint8_t* numbers = MemNew<uint8_t>(4 * c->count + 1);
    for (uint32_t i = 0; i < c->count; ++i) {
        uint32_t n = c->base + 1 + i;
        for (int b = 0; b < 4; ++b) numbers[4 * i + b] = uint8_t(n >> (8 * b));
    }
    StoreAdd(store, listItem, numbers, 4 * c->count);
    MemFree(numbers);
    // Hands the numbering on: three records after base 2000 store 2003, and the next section
    // starts at 2004.
    AddU32(store, crp::LastRecord, c->base + c->count);
    MemFree(c);
}

}  // namespace

void WalkEntrySection(void* source, const char* section, EntryVisit visit, void* context) {
    IniFile* entries = static_cast<IniFile*>(source);
    IniSelect(entries, section);
    // The walk may live on the stack because IniWalkSection has finished with it when this
    // function returns.
    EntryWalk walk{visit, context};
    IniWalkSection(entries, VisitEntryLine, U(&walk), kWantKey | kWantValue);
}

// The script must already hold its text, since the second reader is made from it. With 2, 3 and 1
// commands in the three sections, the records are 2001 to 2002, 2003 to 2005 and 2006.
void CompileInto(IniFile* script, ItemStore* store, const char* compiledPath, std::vector<uint32_t>* recordLines) {
    CompileOptions(script, store);
    IniFile* entries = IniFileCreate(script, StrText(script));
    CompileSection(script, entries, store, "PreSetup", crp::PreSetupList, recordLines);
    CompileSection(script, entries, store, "Scenario", crp::ScenarioList, recordLines);
    CompileSection(script, entries, store, "PostSetup", crp::PostSetupList, recordLines);
    ObjDestroy(entries);
    AddText(store, crp::OwnPath, compiledPath);
}

bool CompileScript(const char* scriptPath, const char* compiledPath, std::vector<uint32_t>* recordLines) {
    FilePath* out = NewFilePath(compiledPath ? compiledPath : scriptPath);
    if (!compiledPath) PathSetExt(out, ".crp");
    IniFile* script = IniFileCreate(AppObject());
    TextFileLoad(script, scriptPath);
    ItemStore* store = StoreCreate(AppObject());
    CompileInto(script, store, StrText(out), recordLines);
    // Saving comes after the whole script has compiled, so a refused record leaves an existing
    // compiled file as it was. The result is kept in a variable because the objects still have to
    // be destroyed.
    bool written = StoreSave(store, StrText(out));
    ObjDestroy(store);
    ObjDestroy(script);
    ObjDestroy(out);
    return written;
}
