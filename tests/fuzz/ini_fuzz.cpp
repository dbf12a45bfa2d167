// Any bytes as an INI file (installer scripts, language files, the files an import reads):
// loaded as a TextFile, every section listed, walked key by key, and each key looked up again
// by its name, which must find a line of the section.
#include <string>
#include <vector>

#include "core/app.h"
#include "core/ini_file.h"
#include "fuzz_support.h"
#include "kernel/root.h"

namespace {

constexpr uint32_t kMostSections = 24;
constexpr uint32_t kMostKeys = 24;

struct Walk {
    std::vector<std::string> keys;
};

uintptr_t CollectKey(LineRecord* line) {
    SectionRecord* section = AsSectionRecord(line);
    Walk* w = reinterpret_cast<Walk*>(section->user);
    if (w->keys.size() >= kMostKeys) return 1;
    w->keys.emplace_back(StrText(section->key), StrLength(section->key));
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string name = FuzzWrite("in.ini", data, size);
    IniFile* ini = IniFileCreate(AppObject());
    TextFileLoad(ini, name.c_str());
    uint32_t lines = CountLines(ini);
    FUZZ_CHECK(lines >= 1);
    GoLine(ini, lines);
    Str* last = GetLine(ini);
    ObjDestroy(last);
    GoLine(ini, lines + 1);

    TextFile* sections = IniSections(ini);
    uint32_t count = CountLines(sections);
    Str* section = StrCreate(sections);
    for (uint32_t i = 1; i <= count && i <= kMostSections; ++i) {
        GoLine(sections, i);
        GetLine(sections, section);
        IniSelect(ini, StrText(section));
        Walk w;
        IniWalkSection(ini, CollectKey, reinterpret_cast<uintptr_t>(&w), kWantKey | kWantValue);
        // Every key the walk saw is found again by its name (the first of equal keys).
        for (const std::string& key : w.keys) {
            if (key.find('\0') != std::string::npos) continue;
            Str* value = IniGetString(ini, key.c_str());
            FUZZ_CHECK(value != nullptr);
            ObjDestroy(value);
            IniGetInt(ini, key.c_str());
        }
        if (IniFindKey(ini, "Count")) {
            Str* value = IniLineValue(ini);
            ObjDestroy(value);
        }
    }
    ObjDestroy(sections);
    ObjDestroy(ini);
    return 0;
}
