/*
 * Turns a folder into the rows a picker shows and the texts beside them. ListFolder reads the
 * entries, drops hidden names unless asked for them and files the patterns don't take, and hands
 * the rest to SortEntries, which can be called again on the same vector when the order changes.
 * Filters are looked up by number in a fixed table, and their patterns go into ListFolder as text.
 * Sizes, dates and places are worked out afresh on each call.
 */
#include "shell/ui/file_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/ui/dialog_base.h"

namespace {

constexpr const char* kAllFiles = "        All Files (*.*)";

const FilterSet kFilters[kFilterCount] = {
    {{{"Ini Files (*.ini)", "*.ini"}, {kAllFiles, "*.*"}}, 2, "ini"},
    {{{"Bitmap Files (*.bmp)", "*.bmp"}, {}}, 1, "bmp"},
    {{{"Icon Files (*.ico)", "*.ico"}, {kAllFiles, "*.*"}}, 2, "ico"},
    {{{kAllFiles, "*.*"}, {}}, 1, ""},
    {{{"Registry Files (*.reg)", "*.reg"}, {}}, 1, "reg"},
    {{{"Text Files (*.txt)", "*.txt"}, {}}, 1, "txt"},
    {{{"Font Files (*.ttf)", "*.ttf"}, {kAllFiles, "*.*"}}, 2, "ttf"},
};

// Empty patterns never enter the loop, so nothing is taken. "*.bmp; *.ico" is cut at the ";", and
// the second part loses its leading space before it is matched.
bool Takes(const std::string& patterns, const char* name) {
    size_t start = 0;
    while (start < patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        if (!one.empty() && PlatformWildcardMatch(one.c_str(), name)) return true;
        start = end + 1;
    }
    return false;
}

// The folder walk's order: lower-cased names, then the exact name.
bool NameBefore(const FileEntry& a, const FileEntry& b) {
    std::string la = Cp1252LowerText(a.name), lb = Cp1252LowerText(b.name);
    return la != lb ? la < lb : a.name < b.name;
}

constexpr uint64_t kUnixEpoch = 116444736000000000ull;   // 1970-01-01 in file-time units

}  // namespace

// The fallback is a position in the table: moving row 3 would change what unknown numbers get.
const FilterSet& FiltersFor(uint32_t number) { return kFilters[number < kFilterCount ? number : 3]; }

std::vector<FileEntry> ListFolder(const std::string& folder, const std::string& patterns, bool hidden) {
    std::string search = folder;
    if (search.empty() || (search.back() != '\\' && search.back() != '/')) search += '\\';
    search += '*';
    std::vector<FileEntry> out;
    for (const FileInfo& info : PlatformList(search.c_str())) {
        if ((info.attributes & kInfoHidden) && !hidden) continue;
        FileEntry e;
        e.name = info.name;
        e.folder = info.attributes & kInfoDirectory;
        if (!e.folder && !Takes(patterns, info.name)) continue;
        e.size = info.fullSize;
        e.time = info.fileTime;
        out.push_back(std::move(e));
    }
    SortEntries(out, SortBy::Name, false);
    return out;
}

void SortEntries(std::vector<FileEntry>& entries, SortBy by, bool descending) {
    std::stable_sort(entries.begin(), entries.end(), [&](const FileEntry& a, const FileEntry& b) {
        if (a.folder != b.folder) return a.folder;
        // Folders have no size: sorted by size they keep the order of their names.
        bool namesOnly = by == SortBy::Name || (by == SortBy::Size && a.folder);
        if (!namesOnly) {
            uint64_t ka = by == SortBy::Size ? a.size : a.time, kb = by == SortBy::Size ? b.size : b.time;
            if (ka != kb) return descending ? ka > kb : ka < kb;
        }
        // Folders sorted by size run from A to Z in both directions.
        bool down = descending && !(by == SortBy::Size && a.folder);
        // Descending swaps the arguments instead of negating the result: equal names must still
        // give false both ways, or std::stable_sort has no valid order to work with.
        return down ? NameBefore(b, a) : NameBefore(a, b);
    });
}

std::string FileSizeText(uint64_t size) {
    char text[32];
    if (size < 1024)
        return std::to_string(size) + " " + (size == 1 ? DialogText(dlgtext::Byte, "byte") : DialogText(dlgtext::Bytes, "bytes"));
    static const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double v = double(size) / 1024;
    int unit = 0;
    while (v >= 1024 && unit < 3) v /= 1024, ++unit;
    // 1536 bytes give "1.5 KB"; 153600 give "150 KB", without the decimal. Past TB the unit stays
    // and the number grows.
    std::snprintf(text, sizeof text, v < 100 ? "%.1f %s" : "%.0f %s", v, kUnits[unit]);
    return text;
}

std::string DateText(uint64_t fileTime) {
    // An earlier time would wrap round in the unsigned subtraction below.
    if (fileTime < kUnixEpoch) return "";
    std::time_t t = std::time_t((fileTime - kUnixEpoch) / 10000000ull);
    const std::tm* local = std::localtime(&t);   // the GUI thread's alone
    if (!local) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
    return text;
}

std::vector<Place> Places() {
    std::vector<Place> out;
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string path;
        // A home folder without a Windows path is left out, so the first place may be a drive.
        if (PlatformWindowsPath(home, path)) out.push_back({"Home", path, true});
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string host = PlatformDriveFolder(letter);
        if (host.empty()) continue;
        std::string root = std::string(1, letter) + ":\\";
        out.push_back({root + "  " + Utf8ToCp1252(host), root, false});
    }
    return out;
}
