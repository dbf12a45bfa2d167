// Any bytes as the macros of a build and the texts they expand in (settings, paths and
// arguments of a script are outside input): lines "name=value" define macros, every other line
// is expanded in place in an area whose room the first byte chooses, and the date format
// "DateFormat" lines give is formatted. Nothing may pass the table's areas or the text's room.
#include <cstring>
#include <string>
#include <vector>

#include "builder/macros.h"
#include "base/memory.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 1) return 0;
    const size_t room = 1 + data[0] % 128 + (data[0] & 0x80 ? kMacroTextSize - 129 : 0);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* table = MemNew<MacroTable>();
    MacroClear(table);
    MacroPlaces places{"C:\\prog", "C:\\temp", "C:\\work", "C:\\Windows", "C:\\Windows\\System32"};
    DefineBuiltins(table, "dd.mm.yy", places);
    std::vector<char> area(room);
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at).c_str();   // a C text ends at a zero byte
        at = end + 1;
        size_t eq = line.find('=');
        if (line.compare(0, 11, "DateFormat=") == 0) {
            FormatDate(area.data(), room, line.c_str() + 11, 31, 12, 2026);
            FUZZ_CHECK(std::strlen(area.data()) < room);
        } else if (eq != std::string::npos) {
            DefineMacro(table, line.substr(0, eq).c_str(), line.c_str() + eq + 1);
            FUZZ_CHECK(table->nameBytes <= kMacroNameArea && table->valueBytes <= kMacroValueArea);
        } else {
            ExpandInto(table, area.data(), room, line.c_str());
            FUZZ_CHECK(std::strlen(area.data()) < room);
            FindMacro(table, line.c_str());
        }
        if (end == text.size()) break;
    }
    for (int i = 0; i < int(table->count); ++i) {
        FUZZ_CHECK(MacroName(table, i) >= table->names && MacroName(table, i) < table->names + kMacroNameArea);
        FUZZ_CHECK(MacroValue(table, i) >= table->values && MacroValue(table, i) < table->values + kMacroValueArea);
    }
    MemFree(table);
    return 0;
}
