/*
 * Describes the row lists and translates stored cells into what the author reads. FindListSpec
 * leads from a list number to its record. CellDisplay looks for a record of the list and column in
 * kCellShows, turns the stored number into a name or a UI text, and passes cells without a record
 * through unchanged.
 */
#include "shell/list_table.h"

#include "base/text.h"
#include "project/project_items.h"
#include "project/project_schema.h"
#include "shell/shell.h"

// Page and tab repeat where kPageFields places the list, for example Registry on page 5, tab 1, so
// a list that moves has to be changed in both tables.
const ListSpec kListSpecs[] = {
    {lists::Files, 3, 0, item::Files, cells::Files, 1278, 3001, 4},
    {lists::Pictures, 4, 0, item::ProgressPictures, cells::Pictures, 1260, 3002, 5},
    {lists::IniEntries, 5, 0, item::IniEntries, cells::IniEntries, 1261, 3003, 6},
    {lists::Registry, 5, 1, item::Registry, cells::Registry, 1262, 3004, 6},
    {lists::Shortcuts, 6, 0, item::Shortcuts, cells::Shortcuts, 1264, 3005, 7},
    {lists::Programs, 7, 1, item::Programs, cells::Programs, 1279, 3006, 8},
    {lists::Fonts, 8, 0, item::Fonts, cells::Fonts, 1287, 3007, 16},
};
const unsigned kListSpecCount = sizeof(kListSpecs) / sizeof(kListSpecs[0]);

const ListSpec* FindListSpec(uint16_t list) {
    for (const ListSpec& s : kListSpecs)
        if (s.list == list) return &s;
    return nullptr;
}

namespace {

// A value-to-name mapping: names of values 1, 2, ... and the name of every other value.
struct Names {
    // Entry 0 is the name of value 1, since value 0 falls to `other`.
    const char* const* named;
    unsigned count;
    const char* other;
};

// These names follow the order of the form's choices without their first entry: 4 is CUSTOM here,
// but in kRootsB, where INSTALL is a value of its own, CUSTOM is 5.
const char* const kRootsA[] = {"CDROM", "WINDOWS", "WINSYS", "CUSTOM"};
const char* const kRootsB[] = {"INSTALL", "CDROM", "WINDOWS", "WINSYS", "CUSTOM"};
const char* const kFontPlaces[] = {"INSTALL", "CUSTOM"};
const char* const kShortcutPlaces[] = {"DESKTOP", "STARTUP", "DESKTOP & STARTUP"};
const char* const kPlatforms[] = {"95/98", "NT/2000"};
const char* const kRegistryRoots[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// The counts are written by hand and must match the arrays, because CellDisplay relies on them to
// stay inside.
constexpr Names kRootA{kRootsA, 4, "INSTALL"};
constexpr Names kRootB{kRootsB, 5, "DEFAULT"};
constexpr Names kFontPlace{kFontPlaces, 2, "WINDOWS FONTS"};
constexpr Names kShortcutPlace{kShortcutPlaces, 3, "NONE"};
constexpr Names kPlatform{kPlatforms, 2, nullptr};     // other: UI text 1257
constexpr Names kRegistryRoot{kRegistryRoots, 3, "HKEY_CLASSES_ROOT"};
// Used for any mapping whose `other` is null, so a second such mapping would show this text too.
constexpr uint16_t kAnyPlatformText = 1257;

// How one column shows: by a mapping, or as UI text `textBase` + value.
struct CellShow {
    uint16_t list;
    unsigned column;
    const Names* names;
    uint16_t textBase;
};

// `textBase` is read only when `names` is null. Each base equals the first text of the matching
// choice in kItemForm.
const CellShow kCellShows[] = {
    {lists::Files, CellColumn(files_cell::Root), &kRootA, 0},
    {lists::Files, CellColumn(files_cell::CopyMode), nullptr, 683},
    {lists::Files, CellColumn(files_cell::Platform), &kPlatform, 0},
    {lists::IniEntries, CellColumn(ini_cell::Root), &kRootA, 0},
    {lists::Registry, CellColumn(registry_cell::RootKey), &kRegistryRoot, 0},
    {lists::Registry, CellColumn(registry_cell::Type), nullptr, 756},
    {lists::Shortcuts, CellColumn(shortcut_cell::Root), &kRootA, 0},
    {lists::Shortcuts, CellColumn(shortcut_cell::WorkRoot), &kRootB, 0},
    {lists::Shortcuts, CellColumn(shortcut_cell::Places), &kShortcutPlace, 0},
    {lists::Programs, CellColumn(program_cell::Kind), nullptr, 1269},
    {lists::Programs, CellColumn(program_cell::Root), &kRootA, 0},
    {lists::Programs, CellColumn(program_cell::WorkRoot), &kRootB, 0},
    {lists::Programs, CellColumn(program_cell::Early), nullptr, 1276},
    {lists::Fonts, CellColumn(font_cell::Place), &kFontPlace, 0},
};

}  // namespace

std::string CellDisplay(uint16_t list, unsigned column, const std::string& stored, TextLookup text) {
    for (const CellShow& show : kCellShows) {
        if (show.list != list || show.column != column) continue;
        // The value is read as a decimal number; its 32 bits keep a negative one out of range.
        uint32_t value = uint32_t(DecToInt(stored.c_str()));
        const char* shown = nullptr;
        if (show.names) {
            // For the root of a file, "2" gives WINDOWS, while "0" and "7" both give INSTALL.
            shown = value >= 1 && value <= show.names->count ? show.names->named[value - 1] : show.names->other;
            if (!shown) shown = text ? text(kAnyPlatformText) : UiText(kAnyPlatformText);
        } else {
            // A registry type of "1" gives text 757, the second of the form's 756 to 758.
            uint32_t n = show.textBase + value;
            shown = text ? text(n) : UiText(n);
        }
        // A text the lookup does not find shows as empty, since a std::string must not be built
        // from null.
        return shown ? shown : "";
    }
    return stored;
}
