#include "builder/language.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builder/paths.h"
#include "builder/texts.h"
#include "core/base/memory.h"
#include "core/base/text.h"
#include "platform/files.h"

namespace {

std::string gProgramFolder;

// The key lines of one section of an INI-like file: key before the first "=", the value after
// it with one enclosing pair of double quotes removed. The first line of a key counts.
struct Section {
    std::vector<std::pair<std::string, std::string>> lines;
    const char* Find(const char* key) const {
        for (auto& l : lines)
            if (l.first == key) return l.second.c_str();
        return nullptr;
    }
};

std::string ReadWhole(const char* path) {
    std::string text;
    FileHandle h = PlatformOpen(path, open_mode::ReadOnly);
    if (h == kNoFile) return text;
    char chunk[16384];
    int64_t n;
    while ((n = PlatformRead(h, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
    PlatformClose(h);
    return text;
}

Section ReadSection(const char* path, const char* name) {
    Section s;
    std::string text = ReadWhole(path);
    std::string header = std::string("[") + name + "]";
    bool inside = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
        if (!line.empty() && line[0] == '[') {
            inside = line.compare(0, header.size(), header) == 0;
            continue;
        }
        size_t first = line.find_first_not_of(' ');
        if (!inside || first == std::string::npos || line[first] == ';') continue;
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        s.lines.emplace_back(key, value);
    }
    return s;
}

std::string InFolder(const char* part) {
    std::string folder = BuildProgramFolder();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + part;
}

}  // namespace

struct LanguageFiles {
    Section base;
    Section chosen;
    uint32_t count;
    char key[16];
};

void SetBuildProgramFolder(const char* folder) { gProgramFolder = folder ? folder : ""; }

const char* BuildProgramFolder() {
    if (gProgramFolder.empty()) {
        std::string module = PlatformModulePath();
        char folder[1024];
        FolderPart(module.c_str(), folder, sizeof folder);
        gProgramFolder = folder;
    }
    return gProgramFolder.c_str();
}

LanguageFiles* LanguageFilesOpen() {
    auto* f = new LanguageFiles;
    f->base = ReadSection(InFolder("Language\\english.ln").c_str(), "Language");
    const char* count = f->base.Find("Count");
    f->count = count ? uint32_t(DecToInt(count)) & 0xFF : 0;
    return f;
}

void LanguageFilesClose(LanguageFiles* f) { delete f; }

uint32_t LanguageTextCount(LanguageFiles* f) { return f->count; }

void LanguageSelect(LanguageFiles* f, const char* entry) {
    f->chosen = ReadSection(InFolder((std::string("Language\\") + entry).c_str()).c_str(), "Language");
}

const char* LanguageText(LanguageFiles* f, uint32_t k) {
    std::snprintf(f->key, sizeof f->key, "%u", k);
    if (const char* t = f->chosen.Find(f->key)) return t;
    if (const char* t = f->base.Find(f->key)) return t;
    return "";
}

const int32_t* UninstallNumbers(uint32_t* count) {
    static std::vector<int32_t> numbers;
    numbers.clear();
    Section s = ReadSection(InFolder("Resource\\uninstal.num").c_str(), "Numbers");
    for (auto& l : s.lines) numbers.push_back(DecToInt(l.first.c_str()));
    *count = uint32_t(numbers.size());
    return numbers.data();
}
