#include "project/project_items.h"

#include <string>

#include "project/items.h"
#include "project/list_text.h"

namespace {

constexpr ProjectItem T(uint16_t n, const char* text) { return {n, ItemType::Text, text, 0}; }
constexpr ProjectItem N(uint16_t n, uint32_t value) { return {n, ItemType::Number, nullptr, value}; }
constexpr ProjectItem L(uint16_t n, const char* text = "") { return {n, ItemType::List, text, 0}; }

}  // namespace

const ProjectItem kProjectItems[] = {
    T(0, ""), T(1, "C:\\setups\\New Project"), T(2, "setup.exe"), T(3, "My application"),
    T(4, "Installing My Application"), T(5, "English"), N(6, 1), T(7, ""), N(8, 0),
    T(9, "My Application"), T(10, ""), T(11, "Times"), N(12, 0), N(13, 0), T(14, ""), T(15, ""),
    T(16, ""), T(21, ""), T(22, ""), N(23, 0), N(27, kProjectVersion), T(28, ""), N(29, 1),
    N(30, 0), T(31, "1000"), T(32, ""), N(33, 0), N(34, 1), T(35, "zip,arj,rar,jpg"), T(36, ""),
    T(37, ""), T(38, ""), T(39, ""), N(40, 0), N(41, 1), T(42, ""), N(43, 0), N(44, 0), N(45, 0),
    T(46, "10"), T(47, "0"), T(48, "0"), T(49, "255"), T(50, "255"), T(51, "255"), T(52, "255"),
    T(53, "136"), T(54, "136"), T(55, "136"), N(56, 0), L(57), N(58, 1), N(59, 0), T(60, "238"),
    T(61, "238"), T(62, "238"), T(63, "0"), T(64, "0"), T(65, "153"), T(66, "2000"), L(67), L(68),
    L(69), N(70, 1), T(71, ""), N(72, 1), N(73, 0), N(74, 0), L(75), N(76, 0), L(77), N(78, 1),
    T(79, ""), T(80, "uninstall.ini"), T(81, ""), N(82, 1), N(83, 0), T(84, ""), T(85, ""),
    N(86, 0), T(87, ""), N(88, 0), T(89, ""), T(90, ""), N(91, 0), N(92, 0), L(93, "0"), N(94, 0),
    N(95, 0), N(96, 0), N(97, 0), N(98, 0), T(99, ""), N(100, 0), T(102, ""),
};
const unsigned kProjectItemCount = sizeof(kProjectItems) / sizeof(kProjectItems[0]);

const ProjectItem* FindProjectItem(uint16_t item) {
    for (const ProjectItem& p : kProjectItems)
        if (p.item == item) return &p;
    return nullptr;
}

namespace {

void SetValue(Object* store, const ProjectItem& p, const char* listValue = nullptr) {
    if (p.type == ItemType::Number)
        SetItemNumber(store, p.item, p.number);
    else
        SetItemText(store, p.item, listValue ? listValue : p.text);
}

// Items first..last that the store lacks get their new-project values. Lists get the empty
// text here: the step to version 5 rewrites the font list into its stored form.
void AddDefaults(Object* store, uint16_t first, uint16_t last) {
    for (const ProjectItem& p : kProjectItems)
        if (p.item >= first && p.item <= last && !HasItem(store, p.item))
            SetValue(store, p, p.type == ItemType::List ? "" : nullptr);
}

// Rewrites list `from` into `to`, each row read with `cellCount` cells and given `suffix`.
// Into another item it does nothing when that item exists; a missing source gives "".
void ConvertList(Object* store, uint16_t from, uint16_t to, unsigned cellCount,
                 const char* suffix) {
    if (from != to && HasItem(store, to)) return;
    const char* source = ItemText(store, from);
    if (!source) {
        SetItemText(store, to, "");
        return;
    }
    std::vector<ListRow> rows = ReadList(source, cellCount);
    for (ListRow& row : rows) row.cells += suffix;
    SetItemText(store, to, WriteList(rows).c_str());
}

// Item 77 of an unversioned project: its one program to start, asked for or not.
void ProgramFromOldItems(Object* store) {
    if (HasItem(store, 77)) return;
    const char* file = ItemText(store, 25);
    if (!file || !*file) {
        SetItemText(store, 77, "");
        return;
    }
    // The file name goes in quotes like every text cell, so a name with a comma stays whole.
    std::string cellsText = "0," + std::to_string(ItemNumber(store, 24)) + ",\"" + file +
                            "\",,0,0," + std::to_string(ItemNumber(store, 26)) + ",0,0";
    SetItemText(store, 77, WriteList({ListRow{0, cellsText}}).c_str());
}

void UpgradeUnversioned(Object* store) {
    SetItemNumber(store, kVersionItem, 2);
    AddDefaults(store, 28, 56);
    ConvertList(store, 17, 57, 3, ",,0,0,0");
    AddDefaults(store, 58, 67);
    ConvertList(store, 18, 68, 5, ",,0");
    ConvertList(store, 19, 69, 5, ",0");
    AddDefaults(store, 70, 74);
    ConvertList(store, 20, 75, 4, ",,0,0,,0");
    SetItemNumber(store, 76, 0);
    ProgramFromOldItems(store);
    AddDefaults(store, 78, 85);
    AddDefaults(store, 93, 93);
}

void Upgrade1To2(Object* store) {
    ConvertList(store, 57, 57, 6, ",0");
    ConvertList(store, 77, 77, 9, ",0");
    SetItemNumber(store, kVersionItem, 2);
}

void Upgrade2To3(Object* store) {
    AddDefaults(store, 86, 91);
    SetItemNumber(store, kVersionItem, 3);
}

void Upgrade3To4(Object* store) {
    AddDefaults(store, 92, 92);
    SetItemNumber(store, kVersionItem, 4);
}

// Font rows have 4 cells before and after this step: they are read with 4 cells and stored
// again with 4, so every reader of the current format sees the same rows.
void Upgrade4To5(Object* store) {
    ConvertList(store, 93, 93, cells::Fonts, "");
    AddDefaults(store, 94, 102);
    SetItemNumber(store, kVersionItem, 5);
}

}  // namespace

void UpgradeProject(Object* store) {
    if (!HasItem(store, kVersionItem)) UpgradeUnversioned(store);
    if (ItemNumber(store, kVersionItem) == 1) Upgrade1To2(store);
    if (ItemNumber(store, kVersionItem) == 2) Upgrade2To3(store);
    if (ItemNumber(store, kVersionItem) == 3) Upgrade3To4(store);
    if (ItemNumber(store, kVersionItem) == 4) Upgrade4To5(store);
}

void FillNewProject(Object* store) {
    // The base values of a new project; the upgrade from an unversioned project adds the rest.
    static const uint16_t kBase[] = {1, 2, 3, 4, 5, 7, 14, 15, 8, 9, 10, 11, 12, 13,
                                     16, 57, 68, 69, 75, 21, 22, 23, 6};
    for (uint16_t n : kBase) SetValue(store, *FindProjectItem(n));
    UpgradeProject(store);
}
