// The file picker's model of a folder: its entries through the drive mapping (folders first,
// by name without case, or by size or date), the filters by number with their default
// extensions, the texts of sizes and dates, and the places (the home folder and the drives).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FileFilter {
    const char* description;
    const char* pattern;    // one or more patterns, separated by ";"
};

struct FilterSet {
    FileFilter entries[2];
    uint32_t count;
    const char* extension;  // default extension without its dot; "" none
};

constexpr uint32_t kFilterCount = 7;
// Filters 0 to 6; any other number is filter 3, all files.
const FilterSet& FiltersFor(uint32_t number);

struct FileEntry {
    std::string name;       // Windows-1252
    bool folder = false;
    uint64_t size = 0;
    uint64_t time = 0;      // last write, 100-ns units since 1601-01-01 UTC
};

// The entries of a folder (a Windows path): every folder, and the files one of the patterns
// takes ("" takes none: folder mode); names starting with "." only when `hidden`. Sorted by name.
std::vector<FileEntry> ListFolder(const std::string& folder, const std::string& patterns, bool hidden = false);

enum class SortBy : uint8_t { Name, Size, Date };
// Folders stay before files whichever way; names break ties, so the order is always the same.
void SortEntries(std::vector<FileEntry>& entries, SortBy by, bool descending);

// "0 bytes", "812 bytes", "4.0 KB", "1.5 MB", "2.1 GB".
std::string FileSizeText(uint64_t size);
// The local date and time of a file time: "2026-12-18 14:05".
std::string DateText(uint64_t fileTime);

struct Place {
    std::string label;
    std::string path;       // Windows form, ending with "\" for a drive root
    bool home;              // the home folder (its label is the program's text)
};
// The home folder, then each mapped drive in letter order.
std::vector<Place> Places();
