// The items of a project (format version 5): their types and the values of a new project, and
// the upgrade of project stores written by older versions.
//
// Items 0 to 102 are the project's fields (101 is never written); lists are list texts
// (list_text.h). Items 17 to 20 and 24 to 26 exist only in unversioned projects and are read
// only by their upgrade.
#pragma once
#include <cstdint>

#include "kernel/object.h"

constexpr uint32_t kProjectVersion = 5;
constexpr uint16_t kVersionItem = 27;

enum class ItemType : uint8_t { Text, Number, List };

struct ProjectItem {
    uint16_t item;
    ItemType type;
    const char* text;       // Text and List items
    uint32_t number;        // Number items
};

// Every item of a current project with its new-project value, in item order.
extern const ProjectItem kProjectItems[];
extern const unsigned kProjectItemCount;
// The entry of an item; none for a number that is not a project item.
const ProjectItem* FindProjectItem(uint16_t item);

// Cells per row of the list items.
namespace cells {
constexpr unsigned Files = 7;        // item 57
constexpr unsigned Pictures = 2;     // item 67
constexpr unsigned IniEntries = 7;   // item 68
constexpr unsigned Registry = 6;     // item 69
constexpr unsigned Shortcuts = 9;    // item 75
constexpr unsigned Programs = 10;    // item 77
constexpr unsigned Fonts = 4;        // item 93
}  // namespace cells

// Fills an empty store with the values of a new project (version 5).
void FillNewProject(Object* store);
// Brings a loaded project store to version 5, step by step from the version in item 27
// (absent: an unversioned project).
void UpgradeProject(Object* store);
