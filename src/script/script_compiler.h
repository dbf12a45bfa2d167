// The script compiler: an installer script into a compiled script, an item store whose items
// are the [Options] settings, the options block, one command record per command line of
// [PreSetup], [Scenario] and [PostSetup], and each section's list of record numbers.
#pragma once
#include <cstdint>
#include <vector>

#include "script/command_encoder.h"

// Compiled-script item numbers.
namespace crp {
constexpr uint32_t DirOutput = 0;
constexpr uint32_t Languages = 1;
constexpr uint32_t NameDisk = 2;
constexpr uint32_t NameExe = 3;
constexpr uint32_t Options = 4;            // the 14-byte options block
constexpr uint32_t Solid = 5;              // 2 bytes: the value's low 8 bits, then 0
constexpr uint32_t ScenarioList = 6;       // u32 record numbers, in line order
constexpr uint32_t PostSetupList = 7;
constexpr uint32_t PreSetupList = 8;
constexpr uint32_t ExeUnpacker = 9;
constexpr uint32_t DllUnpacker = 10;
constexpr uint32_t UninstallLogFile = 11;
constexpr uint32_t DateFormat = 12;
constexpr uint32_t NotCompress = 13;
constexpr uint32_t IconExe = 14;
constexpr uint32_t One = 15;               // u32 constant 1
constexpr uint32_t PrjName = 16;
constexpr uint32_t OwnPath = 17;           // path of the compiled file itself
constexpr uint32_t Password = 22;
constexpr uint32_t PassCaption = 23;
constexpr uint32_t PassText = 24;
constexpr uint32_t TwoBytes = 25;          // u32
constexpr uint32_t PackOutput = 26;        // u32
constexpr uint32_t LastRecord = 2000;      // u32: the last record number in use
constexpr uint32_t FirstRecord = 2001;     // records from here on
}  // namespace crp

struct ItemStore;
struct IniFile;

// The entry source the compiler hands the encoder (EntrySource's walk): the kept lines of a
// section of `source`, an IniFile of the script's text used for nothing else, with their keys
// and values.
void WalkEntrySection(void* source, const char* section, EntryVisit visit, void* context);

// Fills `store` from the script text held by `script`; the compiled file's own path goes into
// item 17. A record the formats cannot hold ends the program with an error box (exit code 1)
// before anything is written. With recordLines, element i receives the script line of record
// crp::FirstRecord + i, so the build can name the line of a command that fails.
void CompileInto(IniFile* script, ItemStore* store, const char* compiledPath,
                 std::vector<uint32_t>* recordLines = nullptr);

// Compiles the script file into `compiledPath` (none: the script path with the extension
// ".crp"), overwriting what is there; false when that file cannot be created. A missing script
// is fatal, as every read of a missing file.
bool CompileScript(const char* scriptPath, const char* compiledPath = nullptr,
                   std::vector<uint32_t>* recordLines = nullptr);
