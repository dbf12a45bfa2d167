/*
 * Holds the constant tables behind the item editor: one layout record per form field, one record
 * per picker command, and the rules by which one field governs another. The records of a list
 * stand together, so a form is the range from FormBegin to FormEnd. A button or a choice carries a
 * command number, and that number leads through kFormPicks or kFormRules to the field it concerns.
 * Nothing changes at run time; the tables are tied together only by matching field and command
 * numbers.
 */
#include "shell/item_form.h"

#include "project/project_schema.h"
#include "shell/list_table.h"

namespace {

using namespace field;

// The position of a name is the number kept in the cell: CUSTOM PATH is entry 4 counted from 0,
// and CellDisplay shows a stored 4 as CUSTOM. Reordering the names would change the meaning of
// rows already saved.
constexpr const char* kRoots = "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH";
// DEFAULT PATH comes first and moves the other roots up by one, so CUSTOM PATH is entry 5 here.
// That is why the rules on fields 32 and 42 compare with work_root::Custom and not with
// root::Custom.
constexpr const char* kWorkRoots = "DEFAULT PATH,INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH";

constexpr FieldButton kNoButton{FieldPicker::None, 0};
// The command is the key into kFormPicks, so a new button needs a record there with the same
// number and the number of its field.
constexpr FieldButton File(uint16_t command) { return {FieldPicker::File, command}; }
constexpr FieldButton Folder(uint16_t command) { return {FieldPicker::Folder, command}; }

// The list number is cut to 8 bits, which is enough while the highest list is 100. A group has no
// cell of its own, so its target is 0.
constexpr FieldSpec Group(uint8_t n, uint16_t list, uint16_t label) {
    return {n, uint8_t(list), 0, label, FieldKind::Group, 0, 0, FieldPlace::Row, 0, {}, 0, 0, {kNoButton, kNoButton}, 0, 0};
}
// Flags come before width. A field that wants only a button has to write both zeros first, as
// field 33 does with 0, 0, Folder(10558).
constexpr FieldSpec Text(uint8_t n, uint16_t list, uint16_t cell, uint16_t label, uint8_t flags = 0,
                         uint16_t width = 0, FieldButton b1 = kNoButton, FieldButton b2 = kNoButton) {
    return {n, uint8_t(list), cell, label, FieldKind::Text, flags, width, FieldPlace::Row, 0, {}, 0, 0, {b1, b2}, 0, 0};
}
// Here `sends` comes before `flags`, the reverse of the Choice builder in page_fields.cpp; both
// are integers, so swapped arguments would still compile. Field 19 passes 0, 0, 1 to reach
// `preselect` and so names entry 1, HKEY_CURRENT_USER.
constexpr FieldSpec Choice(uint8_t n, uint16_t list, uint16_t cell, uint16_t label, uint16_t width,
                           FieldChoices choices, uint16_t sends = 0, uint8_t flags = 0, uint8_t preselect = 0) {
    return {n, uint8_t(list), cell, label, FieldKind::Choice, flags, width, FieldPlace::Row, 0, choices,
            preselect, sends, {kNoButton, kNoButton}, 0, 0};
}
// A `beside` of 0 means a row of its own, so a box cannot be put beside field 0. Field 7 passes 6
// and stands beside field 6, while field 18 passes nothing and gets a row.
constexpr FieldSpec Check(uint8_t n, uint16_t list, uint16_t cell, uint16_t label, uint8_t beside = 0) {
    return {n, uint8_t(list), cell, label, FieldKind::Check, 0, 0, beside ? FieldPlace::Beside : FieldPlace::Row,
            beside, {}, 0, 0, {kNoButton, kNoButton}, 0, 0};
}
constexpr FieldChoices Fixed(const char* text) { return {text, 0, 0}; }
// The first text must be the textBase of the same column in kCellShows, or the list and the form
// would name one value differently. With Texts(683, 687) a stored 2 is text 685 in both.
constexpr FieldChoices Texts(uint16_t first, uint16_t last) { return {nullptr, first, last}; }
// First and last are the same number, so the range holds one text and the fixed names make up the
// rest. For field 6 entry 0 is text 1257, entry 1 is 95/98 and entry 2 is NT/2000, as CellDisplay
// reads the stored number.
constexpr FieldChoices TextThenFixed(uint16_t text, const char* rest) { return {rest, text, text}; }

}  // namespace

// In layout order per list; fields 9 and 10 are laid out the other way round.
const FieldSpec kItemForm[] = {
    Group(0, lists::Files, 695),
    Text(1, lists::Files, files_cell::Source, 0, Required | Clear | InGroup, 0, File(10516), Folder(10541)),
    Group(2, lists::Files, 696),
    Choice(3, lists::Files, files_cell::Root, 1045, 250, Fixed(kRoots), 10523, InGroup),
    Text(4, lists::Files, files_cell::Folder, 1046, InGroup, 0, Folder(10540)),
    Choice(5, lists::Files, files_cell::CopyMode, 682, 250, Texts(683, 687)),
    // Any platform in the interface's language, as the list shows it; the systems by their names.
    Choice(6, lists::Files, files_cell::Platform, 1256, 250, TextThenFixed(1257, "95/98,NT/2000")),
    Check(7, lists::Files, files_cell::RegisterServer, 1063, 6),
    Check(8, lists::Files, files_cell::NoUninstallLog, 1274, 6),

    Text(10, lists::Pictures, pictures_cell::File, 742, Required, 0, File(10545)),
    Text(9, lists::Pictures, pictures_cell::Percent, 747, Clear, 50),

    Group(11, lists::IniEntries, 718),
    Choice(12, lists::IniEntries, ini_cell::Root, 1045, 250, Fixed(kRoots), 10546, InGroup),
    Text(13, lists::IniEntries, ini_cell::Folder, 1046, InGroup, 0, Folder(10547)),
    Text(14, lists::IniEntries, ini_cell::FileName, 693, Required | InGroup, 250),
    Text(15, lists::IniEntries, ini_cell::Section, 720, Required, 250),
    Text(16, lists::IniEntries, ini_cell::Key, 721, Required | Clear, 250),
    Text(17, lists::IniEntries, ini_cell::Value, 722, Clear),
    Check(18, lists::IniEntries, ini_cell::Flag, 723),

    Choice(19, lists::Registry, registry_cell::RootKey, 726, 250, Fixed("HKEY_CLASSES_ROOT,HKEY_CURRENT_USER,HKEY_LOCAL_MACHINE,HKEY_USERS"),
           0, 0, 1),
    Text(20, lists::Registry, registry_cell::KeyPath, 727, Required),
    Text(21, lists::Registry, registry_cell::ValueName, 728, Clear, 250),
    Choice(22, lists::Registry, registry_cell::Type, 1042, 200, Texts(756, 758)),
    Text(23, lists::Registry, registry_cell::Data, 722, Clear),
    Check(24, lists::Registry, registry_cell::Flag, 751),

    Text(25, lists::Shortcuts, shortcut_cell::Name, 1016, Required | Clear, 250),
    Group(26, lists::Shortcuts, 1232),
    Choice(27, lists::Shortcuts, shortcut_cell::Root, 878, 250, Fixed(kRoots), 10561, InGroup),
    Text(28, lists::Shortcuts, shortcut_cell::Target, 693, Required | Clear | InGroup, 0, File(10560)),
    Text(29, lists::Shortcuts, shortcut_cell::Arguments, 763, Clear | InGroup),
    Text(30, lists::Shortcuts, shortcut_cell::Icon, 764, Clear, 150),
    Text(31, lists::Shortcuts, shortcut_cell::IconNumber, 765, Clear, 50),
    Choice(32, lists::Shortcuts, shortcut_cell::WorkRoot, 766, 250, Fixed(kWorkRoots), 10556),
    Text(33, lists::Shortcuts, shortcut_cell::WorkFolder, 1046, 0, 0, Folder(10558)),
    Choice(34, lists::Shortcuts, shortcut_cell::Places, 1293, 250, Fixed("NONE,DESKTOP,STARTUP,DESKTOP & STARTUP")),

    Choice(35, lists::Programs, program_cell::Kind, 1272, 250, Texts(1269, 1271), 10552),
    Choice(36, lists::Programs, program_cell::Root, 1045, 250, Fixed(kRoots), 10562),
    Text(37, lists::Programs, program_cell::File, 693, Required | Clear, 0, File(10563)),
    Text(38, lists::Programs, program_cell::Arguments, 763, Clear),
    Check(39, lists::Programs, program_cell::Wait, 618, 38),
    Check(40, lists::Programs, program_cell::Required, 619, 38),
    Check(41, lists::Programs, program_cell::Ask, 1052, 38),
    Choice(42, lists::Programs, program_cell::WorkRoot, 766, 250, Fixed(kWorkRoots), 10557),
    Text(43, lists::Programs, program_cell::WorkFolder, 1046, Clear, 0, Folder(10559)),
    Choice(44, lists::Programs, program_cell::Early, 1275, 250, Texts(1276, 1277)),

    Text(45, lists::Fonts, font_cell::File, 702, Required | Clear, 0, File(10570)),
    Text(46, lists::Fonts, font_cell::Name, 703, Required | Clear, 250),
    Group(47, lists::Fonts, 696),
    Choice(48, lists::Fonts, font_cell::Place, 1045, 250, Fixed("WINDOWS FONTS,INSTALL PATH,CUSTOM PATH"), 10571, InGroup),
    Text(49, lists::Fonts, font_cell::Folder, 1046, InGroup, 0, Folder(10572)),
};
// Computed from the array, so it follows added records; users of the header see kItemForm without
// a size and need this to find its end.
const unsigned kItemFormCount = sizeof(kItemForm) / sizeof(kItemForm[0]);

// Searches instead of indexing because number and position differ: index 9 holds field 10 and
// index 10 holds field 9.
const FieldSpec* FindFormField(uint8_t number) {
    for (const FieldSpec& f : kItemForm)
        if (f.number == number) return &f;
    return nullptr;
}

const FieldSpec* FormBegin(uint16_t list) {
    for (const FieldSpec& f : kItemForm)
        if (f.owner == list) return &f;
    return nullptr;
}

// Walks from the first record of the list to the first with another owner, so the records of one
// list must stay together; one placed elsewhere would drop out of the form. Pictures start at
// index 9 and end before index 11.
const FieldSpec* FormEnd(uint16_t list) {
    const FieldSpec* f = FormBegin(list);
    // Begin and end are then both null, so a loop between them runs zero times.
    if (!f) return nullptr;
    while (f < kItemForm + kItemFormCount && f->owner == list) ++f;
    // For Fonts, the last block, this points one past the whole array and must not be read.
    return f;
}

// Folder pickers without a title of their own ask with the folder button's hint.
constexpr uint16_t kChooseFolder = 587;

// Each record answers a button of kItemForm with the same command. Field 1 has two, 10516 for
// files and 10541 for a folder, so the search has to go by command and not by field.
const FormPick kFormPicks[] = {
    {10516, PickKind::AllFiles, 692, 1, true},    {10541, PickKind::Folder, 701, 1, false},
    {10540, PickKind::Folder, 701, 4, false},     {10545, PickKind::Bitmaps, 1224, 10, false},
    {10547, PickKind::Folder, kChooseFolder, 13, false}, {10558, PickKind::Folder, kChooseFolder, 33, false},
    {10559, PickKind::Folder, kChooseFolder, 43, false}, {10572, PickKind::Folder, kChooseFolder, 49, false},
    {10560, PickKind::AllFiles, 692, 28, false},  {10563, PickKind::AllFiles, 692, 37, false},
    {10570, PickKind::FontFiles, 1289, 45, false},
};
const unsigned kFormPickCount = sizeof(kFormPicks) / sizeof(kFormPicks[0]);

const FormPick* FindFormPick(uint16_t command) {
    for (const FormPick& p : kFormPicks)
        if (p.command == command) return &p;
    return nullptr;
}

// Rules of one command run in order, so field 43 follows field 42 after 42 was enabled.
const FormRule kFormRules[] = {
    {10523, 4, 3, root::Custom, false, RuleEffect::Enable},
    {10546, 13, 12, root::Custom, false, RuleEffect::Enable},
    {10556, 33, 32, work_root::Custom, false, RuleEffect::Enable},
    {10557, 43, 42, work_root::Custom, false, RuleEffect::Enable},
    {10571, 49, 48, font_place::Custom, false, RuleEffect::Enable},
    {10561, 28, 27, root::Custom, false, RuleEffect::ShowFileButton},
    {10562, 37, 36, root::Custom, false, RuleEffect::ShowFileButton},
    {10552, 39, 35, program_kind::Start, false, RuleEffect::Enable},
    {10552, 42, 35, program_kind::Start, false, RuleEffect::Enable},
    {10552, 43, 42, work_root::Custom, false, RuleEffect::Enable},
    {10552, 40, 35, program_kind::Shell, true, RuleEffect::Enable},
    {10552, 41, 35, program_kind::DllCall, true, RuleEffect::Enable},
};
const unsigned kFormRuleCount = sizeof(kFormRules) / sizeof(kFormRules[0]);

// Tells only whether a command has rules; one command can have several, such as 10552 with its
// five on fields 39, 42, 43, 40 and 41. Command 10523 also occurs in kPageRules with other fields,
// so form and pages must each ask their own table.
bool IsFormRuleCommand(uint16_t command) {
    for (const FormRule& r : kFormRules)
        if (r.command == command) return true;
    return false;
}
