/*
 * Reads the installer's texts and the uninstall numbers from ini files below one program folder,
 * whose path is kept in a file-wide string. LanguageFilesOpen loads the English base,
 * LanguageSelect sets one chosen file beside it, and LanguageText asks the chosen file, then the
 * program's own text, then the base. Opening leaves no file chosen, so LanguageSelect comes before
 * the first LanguageText.
 */
#include "builder/language.h"

#include <cstdio>
#include <string>
#include <vector>

#include "builder/paths.h"
#include "builder/texts.h"
#include "base/text.h"
#include "core/ini_file.h"
#include "core/str.h"
#include "platform/files.h"

namespace {

std::string gProgramFolder;

// A file of the program folder with one section selected; a missing file reads as empty.
IniFile* OpenSection(const char* part, const char* section) {
    char path[1024];
    JoinText(path, sizeof path, {BuildProgramFolder(), Separator(BuildProgramFolder()), part});
    IniFile* ini = IniFileCreate(nullptr);
    if (PlatformGetAttributes(path) >= 0) TextFileLoad(ini, path);
    IniSelect(ini, section);
    return ini;
}

// Each line of the section is one decimal number.
uintptr_t CollectNumber(LineRecord* line) {
    SectionRecord* s = AsSectionRecord(line);
    // The walk's user value is the address of the vector in UninstallNumbers; the cast must match
    // its element type.
    reinterpret_cast<std::vector<int32_t>*>(s->user)->push_back(DecToInt(StrText(line->line)));
    return 0;
}

}  // namespace

struct LanguageFiles {
    IniFile* base;
    IniFile* chosen;
    // Lent to both lookups of LanguageText, so callers should not count on a returned text after
    // the next lookup or after closing.
    Str* value;
    uint32_t count;
};

void SetBuildProgramFolder(const char* folder) { gProgramFolder = folder ? folder : ""; }

const char* BuildProgramFolder() {
    // Empty means not set: passing null or "" to SetBuildProgramFolder makes the next call here
    // work the folder out again.
    if (gProgramFolder.empty()) {
        std::string module = PlatformModulePath();
        char folder[1024];
        FolderPart(module.c_str(), folder, sizeof folder);
        gProgramFolder = folder;
    }
    return gProgramFolder.c_str();
}

LanguageFiles* LanguageFilesOpen() {
    auto* f = new LanguageFiles{};
    f->base = OpenSection("Language\\english.ln", "Language");
    f->value = StrCreate(nullptr);
    // Only the low 8 bits stay: 300 becomes 44, and -1 becomes 255.
    f->count = uint32_t(IniGetInt(f->base, "Count")) & 0xFF;
    return f;
}

void LanguageFilesClose(LanguageFiles* f) {
    if (f->chosen) ObjDestroy(f->chosen);
    ObjDestroy(f->base);
    ObjDestroy(f->value);
    delete f;
}

uint32_t LanguageTextCount(LanguageFiles* f) { return f->count; }

void LanguageSelect(LanguageFiles* f, const char* entry) {
    if (f->chosen) ObjDestroy(f->chosen);
    char part[1024];
    JoinText(part, sizeof part, {"Language\\", entry});
    f->chosen = OpenSection(part, "Language");
}

std::string LanguageFilePath(const char* name) {
    char path[1024];
    JoinText(path, sizeof path, {BuildProgramFolder(), Separator(BuildProgramFolder()), "Language\\", name});
    return path;
}

bool LanguageFileExists(void*, const char* name) { return PlatformGetAttributes(LanguageFilePath(name).c_str()) >= 0; }

const char* LanguageText(LanguageFiles* f, uint32_t k) {
    char key[16];
    std::snprintf(key, sizeof key, "%u", k);
    if (Str* t = IniGetString(f->chosen, key, f->value)) return StrText(t);
    // The program's own text stands in; without its table, the English file's.
    if (const char* t = ProgramText(uint16_t(k))) return t;
    if (Str* t = IniGetString(f->base, key, f->value)) return StrText(t);
    return "";
}

const int32_t* UninstallNumbers(uint32_t* count) {
    // Static, so the returned block outlives the call; clearing it keeps a second call from
    // appending to the first one's numbers.
    static std::vector<int32_t> numbers;
    numbers.clear();
    IniFile* ini = OpenSection("Resource\\uninstal.num", "Numbers");
    IniWalkSection(ini, CollectNumber, reinterpret_cast<uintptr_t>(&numbers), 0);
    ObjDestroy(ini);
    *count = uint32_t(numbers.size());
    // With no numbers the pointer may be null, so callers go by the count.
    return numbers.data();
}
