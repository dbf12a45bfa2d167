// The seven lists of a project that list editors edit row by row: which project item each
// keeps its rows in, its column captions, the setting that remembers its column widths, the
// help topic of its item editor; and how a stored cell is shown to the author.
#pragma once
#include <cstdint>
#include <string>

// A list is known by its number, the index of its record in the page field table.
namespace lists {
constexpr uint16_t Files = 59, Pictures = 72, IniEntries = 73, Registry = 74, Shortcuts = 83,
                   Programs = 88, Fonts = 100;
}  // namespace lists

struct ListSpec {
    uint16_t list;
    uint8_t page;           // the project page that shows it
    uint8_t tab;            // its tab on that page (0 on pages without tabs)
    uint16_t item;          // the project item holding its list text
    uint8_t cells;          // cells per row = columns
    uint16_t captions;      // UI text: the column captions separated by commas
    uint16_t widthSetting;  // array setting: one width per column
    uint16_t helpTopic;     // of its item editor
};

extern const ListSpec kListSpecs[];
extern const unsigned kListSpecCount;
// The record of a list number; none for a number that is no list.
const ListSpec* FindListSpec(uint16_t list);

// The setting that also remembers page 5's tab whenever a width of its lists is stored.
constexpr uint16_t kSettingPage5Tab = 2018;

// Column widths are kept between these, whatever the settings hold.
constexpr int32_t kListMinWidth = 10, kListMaxWidth = 600;
inline int32_t ClampColumnWidth(uint32_t stored) {
    return stored < uint32_t(kListMinWidth) ? kListMinWidth : stored > uint32_t(kListMaxWidth) ? kListMaxWidth : int32_t(stored);
}

// What the author reads for a stored cell (column from 0): choice indexes become their names,
// the other cells show as stored. `text` looks up UI texts (none: the program's text table).
using TextLookup = const char* (*)(uint32_t number);
std::string CellDisplay(uint16_t list, unsigned column, const std::string& stored, TextLookup text = nullptr);
