/*
 * Compiles script text in memory and checks the numbering of the resulting records. A dry run
 * first passes the lines of the three command sections through the encoder, and a script it marks
 * as refused never reaches the real compiler. What does compile is read back from the item store,
 * list by list.
 */
#include "compile_check.h"

#include "core/app.h"
#include "core/ini_file.h"
#include "core/item_store.h"
#include "fuzz_support.h"
#include "kernel/root.h"
#include "script/command_encoder.h"
#include "script/command_table.h"
#include "script/script_compiler.h"

namespace {

struct DryRun {
    EntrySource entries;
    RecordBuffer* record;
    bool refused;
};

// Walk callback: the section's user value carries the address of the DryRun. Only the two "too
// long" results count as a refusal; any other result leaves the flag alone.
uintptr_t EncodeLine(LineRecord* line) {
    SectionRecord* s = AsSectionRecord(line);
    auto* run = reinterpret_cast<DryRun*>(s->user);
    EncodeResult r = EncodeCommand(StrText(s->key), StrText(s->value), run->entries, *run->record);
    if (r == EncodeResult::TooLong || r == EncodeResult::RegistryDataTooLong) run->refused = true;
    if (r == EncodeResult::Stored) FUZZ_CHECK(run->record->size >= 3 && run->record->size <= kRecordBufferSize);
    return run->refused;
}

// Little-endian, so 01 02 00 00 gives 513. The top byte is widened to unsigned before its shift,
// which keeps it out of an int's sign bit.
uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

bool CompileWouldRefuse(IniFile* script) {
    // Entry sections are looked up through a second IniFile over the same text, apart from the one
    // being walked.
    IniFile* entries = IniFileCreate(script, StrText(script));
    auto* record = new RecordBuffer;
    DryRun run{{WalkEntrySection, entries}, record, false};
    for (const char* section : {"PreSetup", "Scenario", "PostSetup"}) {
        IniSelect(script, section);
        IniWalkSection(script, EncodeLine, U(&run), kWantKey | kWantValue);
        if (run.refused) break;
    }
    delete record;
    ObjDestroy(entries);
    return run.refused;
}

void CheckCompiled(ItemStore* compiled) {
    // Runs on across all three lists: if the first holds two numbers, the second must begin at
    // FirstRecord + 2. Empty lists pass, and with no records at all the stored last number must be
    // FirstRecord - 1.
    uint32_t next = crp::FirstRecord;
    for (uint32_t list : {crp::PreSetupList, crp::ScenarioList, crp::PostSetupList}) {
        uint32_t size = StoreItemSize(compiled, list);
        const uint8_t* numbers = StoreFind(compiled, list);
        FUZZ_CHECK(numbers != nullptr && size % 4 == 0);
        for (uint32_t i = 0; i < size / 4; ++i, ++next) {
            FUZZ_CHECK(U32At(numbers + 4 * i) == next);
            const uint8_t* record = StoreFind(compiled, next);
            FUZZ_CHECK(record != nullptr && StoreItemSize(compiled, next) >= 3);
            uint16_t op = uint16_t(record[0] | record[1] << 8);
            FUZZ_CHECK(op >= opcode::First && op <= opcode::Last);
        }
    }
    const uint8_t* last = StoreFind(compiled, crp::LastRecord);
    FUZZ_CHECK(last != nullptr && U32At(last) == next - 1);
    FUZZ_CHECK(StoreItemSize(compiled, crp::Options) == 14);
}

bool CompileAndCheck(const char* text) {
    IniFile* script = IniFileCreate(AppObject(), text);
    bool refused = CompileWouldRefuse(script);
    if (!refused) {
        ItemStore* compiled = StoreCreate(AppObject());
        CompileInto(script, compiled, "C:\\in.crp");
        CheckCompiled(compiled);
        ObjDestroy(compiled);
    }
    ObjDestroy(script);
    return !refused;
}
