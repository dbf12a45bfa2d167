// The project pages' field table: the 108 fields of the nine pages, each bound to the project
// item it edits (or, for a list editor, to its list), in the order a page lays them out; the
// tabs of the tabbed pages with the settings that remember them; the picker behind each button;
// the rules that enable fields by others; the bounds of the number fields.
#pragma once
#include <cstdint>

#include "shell/form_field.h"
#include "shell/item_form.h"

struct Object;

constexpr unsigned kPageFieldCount = 108;
// Fields 0 to 107, in layout order page by page (within a page, tab by tab).
extern const FieldSpec kPageFields[kPageFieldCount];
// The record of field n; none when no field has that number.
const FieldSpec* FindPageField(uint8_t number);
// The first and one past the last record of a page (of one tab of it when `tab` >= 0).
const FieldSpec* PageBegin(uint8_t page, int tab = -1);
const FieldSpec* PageEnd(uint8_t page, int tab = -1);

// The languages chooser stands in this group box of page 1.
constexpr uint8_t kLanguagesGroup = 16;

struct PageTab {
    uint16_t caption, hint, command;
};
struct PageTabs {
    uint8_t page;
    uint16_t setting;       // remembers the tab shown
    uint8_t count;
    PageTab tabs[3];
};
extern const PageTabs kPageTabs[];
extern const unsigned kPageTabsCount;
// The tabs of a page; none for a page without tabs.
const PageTabs* FindPageTabs(uint8_t page);
// The page and tab whose tab command this is; false for any other command.
bool FindTabCommand(uint16_t command, uint8_t& page, uint8_t& tab);

extern const FormPick kPagePicks[];
extern const unsigned kPagePickCount;
const FormPick* FindPagePick(uint16_t command);

// A field enabled by a command: it is enabled while every rule of the command naming it holds.
// A check box's value is 1 when ticked, 0 when not.
extern const FormRule kPageRules[];
extern const unsigned kPageRuleCount;
bool IsPageRuleCommand(uint16_t command);

// The number fields: on focus loss their text becomes a number between the bounds.
struct NumberRule {
    uint8_t first, last;    // fields
    uint32_t low, high;     // none: 0 and 0xffffffff
};
extern const NumberRule kNumberRules[];
extern const unsigned kNumberRuleCount;
const NumberRule* FindNumberRule(uint8_t field);
// The number text of `text` under `rule` (not a number reads as 0).
uint32_t ApplyNumberRule(const NumberRule& rule, const char* text);

// The first required field that the project leaves empty, in field order: required texts
// (those governed by a check box only while it asks for them) and the source folder while the
// files list is empty. None when the project has them all.
const FieldSpec* FirstMissingField(Object* project);
