/*
 * Lays out the project pages as constant tables and answers questions about them. kPageFields
 * holds a record for each field, kept in blocks by page and tab, which PageBegin and PageEnd cut
 * out as ranges. The command numbers in those records lead to kPagePicks for buttons and
 * kPageRules for dependent fields, while kPageTabs maps tab commands to a page and tab.
 * ApplyNumberRule brings typed numbers into range, and FirstMissingField checks a project's items
 * against the required fields. The tables are joined only by these numbers, so a change to one
 * often needs a change to another.
 */
#include "shell/page_fields.h"

#include "base/text.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_schema.h"
#include "shell/list_table.h"

namespace {

using namespace field;

// The order has to stay that of the root numbers, because the rules on fields 97 and 106 compare
// the chosen index with root::Custom.
constexpr const char* kRoots = "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH";

constexpr FieldButton kNone{FieldPicker::None, 0};
// File buttons serve icons, bitmaps and text files as well; which kind a button opens is decided
// by the record of its command in kPagePicks.
constexpr FieldButton File(uint16_t command) { return {FieldPicker::File, command}; }
constexpr FieldButton Folder(uint16_t command) { return {FieldPicker::Folder, command}; }
constexpr FieldButton Lines(uint16_t command) { return {FieldPicker::MultiLine, command}; }
constexpr FieldButton Font(uint16_t command) { return {FieldPicker::Font, command}; }
constexpr FieldButton Colour(uint16_t command) { return {FieldPicker::Colour, command}; }

// Where a field goes on its page.
struct At {
    // Pages without tabs leave `tab` at 0, so PageBegin(3, 0) and PageBegin(3, -1) find the same
    // record.
    uint8_t page, tab = 0;
};

// The other builders end here, so the member order of FieldSpec matters in one place only. Its
// parameters run in a different order from the members: the tab travels inside `at` but is stored
// last, after `controller`, and the member before `sends` is fixed at 0.
constexpr FieldSpec Make(uint8_t n, At at, uint16_t item, uint16_t label, FieldKind kind, uint8_t flags, uint16_t width,
                         FieldPlace place = FieldPlace::Row, uint8_t beside = 0, FieldChoices choices = {},
                         uint16_t sends = 0, FieldButton b1 = kNone, FieldButton b2 = kNone, uint8_t controller = 0) {
    return {n, at.page, item, label, kind, flags, width, place, beside, choices, 0, sends, {b1, b2}, controller, at.tab};
}
constexpr FieldSpec Group(uint8_t n, At at, uint16_t label) { return Make(n, at, 0, label, FieldKind::Group, 0, 0); }
constexpr FieldSpec Text(uint8_t n, At at, uint16_t item, uint16_t label, uint8_t flags = 0, uint16_t width = 0,
                         FieldButton b1 = kNone, FieldButton b2 = kNone) {
    return Make(n, at, item, label, FieldKind::Text, flags, width, FieldPlace::Row, 0, {}, 0, b1, b2);
}
// A field on its own row whose control stands in the column of field `with`.
constexpr FieldSpec Aligned(FieldSpec s, uint8_t with) {
    // The record is changed in a by-value copy and returned, so the wrapper fits around any
    // builder inside the constant table, as with the Choice of field 14 and the Text of field 18.
    s.place = FieldPlace::Aligned;
    s.beside = with;
    return s;
}
// Adds to the flags the inner builder has set, so InGroup survives. Controller 0 means the field
// is needed unconditionally, which also means that field 0 cannot be a controller. A caller that
// passes its own `flag` must include Required, as field 27 does with Required | NoMarker, because
// FirstMissingField skips fields without it.
constexpr FieldSpec Needed(FieldSpec s, uint8_t controller = 0, uint8_t flag = field::Required) {
    s.flags |= flag;
    s.controller = controller;
    return s;
}
// Here `flags` comes before `sends`, while Check below takes `sends` before `flags`. Both are
// plain integers and the compiler accepts them swapped, so check the order when adding a record:
// field 5 ends in InGroup, 10523, but field 26 ends in 10533, InGroup.
constexpr FieldSpec Choice(uint8_t n, At at, uint16_t item, uint16_t label, uint16_t width, FieldChoices choices,
                           uint8_t flags = 0, uint16_t sends = 0) {
    return Make(n, at, item, label, FieldKind::Choice, flags, width, FieldPlace::Row, 0, choices, sends);
}
constexpr FieldSpec Check(uint8_t n, At at, uint16_t item, uint16_t label, uint8_t beside = 0, uint16_t sends = 0,
                          uint8_t flags = 0) {
    return Make(n, at, item, label, FieldKind::Check, flags, 0, beside ? FieldPlace::Beside : FieldPlace::Row, beside,
                {}, sends);
}
// A colour row: the label and three 30-wide component fields on one row, the button after the last.
constexpr FieldSpec Component(uint8_t n, At at, uint16_t item, uint16_t label, uint8_t flags, uint16_t command = 0) {
    return Make(n, at, item, label, FieldKind::ColourRow, flags, 30, FieldPlace::Row, 0, {}, 0,
                command ? Colour(command) : kNone);
}
// The field number of a list is the list number itself, so FindPageField(lists::Files) gives the
// record of the files list, and these numbers must not be used for other fields.
constexpr FieldSpec List(uint8_t list, At at, uint16_t item, uint8_t flags = 0) {
    return Make(uint8_t(list), at, item, 0, FieldKind::List, flags, 0);
}
constexpr FieldChoices Fixed(const char* text) { return {text, 0, 0}; }
constexpr FieldChoices Texts(uint16_t first, uint16_t last) { return {nullptr, first, last}; }

// The numbers do not form one run, as 882 follows 855, so field 54 passes this array instead of a
// first and last text. No count goes with it; its last entry is 0.
constexpr uint16_t kInUseChoices[] = {852, 853, 854, 855, 882, 0};

constexpr At P0{0}, P1{1}, P3{3}, P4{4};
// The second number is the position of the tab in the page's record of kPageTabs, counted from 0,
// so reordering tabs there would move whole blocks of fields to another caption.
constexpr At P2a{2, 0}, P2b{2, 1}, P2c{2, 2};
constexpr At P5a{5, 0}, P5b{5, 1};
constexpr At P6a{6, 0}, P6b{6, 1};
constexpr At P7a{7, 0}, P7b{7, 1}, P7c{7, 2};
constexpr At P8a{8, 0}, P8b{8, 1};

}  // namespace

// Fields 26 and 91 stand beside the field after them, so they follow it here; 10 follows 11.
const FieldSpec kPageFields[kPageFieldCount] = {
    Needed(Text(0, P0, item::OutputFolder, 563, 0, 0, Folder(10508))),
    Needed(Text(1, P0, item::SetupName, 566, 0, 150)),
    Text(2, P0, item::SetupIcon, 564, 0, 0, File(10522)),
    Check(3, P0, item::SfxSetup, 574, 2),
    Group(4, P0, 568),
    Choice(5, P0, item::Media, 1238, 150, Texts(569, 571), InGroup, 10523),
    Text(6, P0, item::DiskSize, 572, InGroup, 100),
    Text(7, P0, item::FirstDiskReserve, 573, InGroup, 100),
    Group(8, P0, 576),
    Choice(9, P0, item::Compression, 1242, 200, Texts(1239, 1241), InGroup),
    Text(11, P0, item::NotCompress, 579, InGroup, 200),
    Check(10, P0, item::Solid, 577, 9, 0, InGroup),

    Needed(Text(12, P1, item::ProgramName, 1219, 0, 150)),
    Needed(Text(13, P1, item::Caption, 622)),
    Aligned(Choice(14, P1, item::EngineModule, 879, 200, Texts(880, 881)), 13),
    Text(15, P1, item::DialogPicture, 1053, 0, 0, File(10511)),
    Group(16, P1, 1243),
    Group(17, P1, 828),
    Aligned(Text(18, P1, item::Password, 829, InGroup, 200), 19),
    Text(19, P1, item::PasswordText, 831, InGroup, 0, Lines(10526)),

    Make(20, P2a, 0, 1249, FieldKind::Caption, 0, 80),
    Text(21, P2a, item::PreparePopup, 0, 0, 0, File(10529), Lines(10530)),
    Text(22, P2a, item::LicenceFile, 648, 0, 0, File(10513)),
    Text(23, P2a, item::ReadmeFile, 658, 0, 0, File(10531)),
    Check(24, P2a, item::ReadmeFirst, 1250, 23),
    Group(25, P2a, 1251),
    Needed(Text(27, P2a, item::InstallFolder, 1046, InGroup, 0, Folder(10532)), 26, Required | NoMarker),
    Check(26, P2a, item::InstallUnderProgramFiles, 1252, 27, 10533, InGroup),
    Check(28, P2a, item::FolderDialogLastFlag, 657, 27, 0, InGroup),
    Check(29, P2a, item::RememberFolder, 1050, 27, 0, InGroup),
    Text(30, P2a, item::FolderDialogText, 1054, 0, 0, Lines(10514)),
    Check(31, P2a, item::FolderDialogFirstFlag, 640, 30),
    Check(32, P2b, item::Background, 1019, 0, 10512),
    Group(33, P2b, 554),
    Text(34, P2b, item::BackgroundTitle, 1253, InGroup, 0, File(10535), Lines(10536)),
    Needed(Text(36, P2b, item::BackgroundFont, 625, InGroup, 150, Font(10044)), 32),
    Check(37, P2b, item::BackgroundBold, 626, 36, 0, InGroup),
    Check(38, P2b, item::BackgroundItalic, 627, 36, 0, InGroup),
    Aligned(Text(39, P2b, item::BackgroundFontSize, 628, InGroup, 50), 36),
    Text(35, P2b, item::BackgroundTitle2, 1254, InGroup, 0, File(10534)),
    Component(40, P2b, item::BackgroundColour1 + colour::Red, 629, InGroup),
    Component(41, P2b, item::BackgroundColour1 + colour::Green, 0, InGroup),
    Component(42, P2b, item::BackgroundColour1 + colour::Blue, 0, InGroup, 10537),
    Component(43, P2b, item::BackgroundColour2 + colour::Red, 630, InGroup),
    Component(44, P2b, item::BackgroundColour2 + colour::Green, 0, InGroup),
    Component(45, P2b, item::BackgroundColour2 + colour::Blue, 0, InGroup, 10538),
    Component(46, P2b, item::BackgroundColour3 + colour::Red, 631, InGroup),
    Component(47, P2b, item::BackgroundColour3 + colour::Green, 0, InGroup),
    Component(48, P2b, item::BackgroundColour3 + colour::Blue, 0, InGroup, 10539),
    Check(49, P2b, item::BackgroundFlag, 636, 35, 0, InGroup),
    Group(50, P2c, 1284),
    Text(52, P2c, item::CloseApp, 867, InGroup, 200),
    Choice(51, P2c, item::CloseAppOption, 868, 200, Texts(854, 855), InGroup),
    Group(53, P2c, 1285),
    Aligned(Choice(54, P2c, item::InUseOption, 851, 200, {nullptr, 0, 0, kInUseChoices}, InGroup), 56),
    Aligned(Text(55, P2c, item::InUseText1, 856, InGroup, 200), 56),
    Text(56, P2c, item::InUseText2, 857, InGroup, 0, Lines(10567)),
    Aligned(Choice(57, P2c, item::InUseLastOption, 858, 200, Texts(859, 864), InGroup), 56),

    Needed(Text(58, P3, item::SourceFolder, 1002, 0, 0, Folder(10515))),
    Group(60, P3, 1047),
    List(lists::Files, P3, item::Files, InGroup),

    Check(61, P4, item::ProgressDialog, 1258, 0, 10542),
    Group(62, P4, 554),
    Check(63, P4, item::ProgressEndOption, 807, 0, 0, InGroup),
    Component(64, P4, item::ProgressColour2 + colour::Red, 735, InGroup),
    Component(65, P4, item::ProgressColour2 + colour::Green, 0, InGroup),
    Component(66, P4, item::ProgressColour2 + colour::Blue, 0, InGroup, 10543),
    Component(67, P4, item::ProgressColour1 + colour::Red, 736, InGroup),
    Component(68, P4, item::ProgressColour1 + colour::Green, 0, InGroup),
    Component(69, P4, item::ProgressColour1 + colour::Blue, 0, InGroup, 10544),
    Group(70, P4, 1259),
    Text(71, P4, item::PopupTime, 748, InGroup, 50),
    List(lists::Pictures, P4, item::ProgressPictures, InGroup),

    List(lists::IniEntries, P5a, item::IniEntries),
    List(lists::Registry, P5b, item::Registry),

    Group(75, P6a, 1015),
    Check(76, P6a, item::GroupByProgramName, 1252, 0, 10548, InGroup),
    Text(77, P6a, item::GroupName, 1263, InGroup),
    List(lists::Shortcuts, P6a, item::Shortcuts),
    Check(78, P6b, item::OpenGroup, 1013),
    Check(79, P6b, item::OfferCreateGroup, 1012),
    Check(80, P6b, item::OfferDesktop, 1014),
    Check(81, P6b, item::OfferStartup, 1295),
    Choice(82, P6b, item::AllUsersFirst, 1296, 200, Texts(1297, 1298)),

    Text(84, P7a, item::ChoicesText, 1056, 0, 0, Lines(10519)),
    Text(85, P7a, item::AfterFile, 1026, 0, 0, File(10520)),
    Check(86, P7a, item::OfferViewAfterFile, 1027, 85),
    Check(87, P7a, item::OpenAfterFile, 1065, 85),
    List(lists::Programs, P7b, item::Programs),
    Check(89, P7c, item::Uninstall, 1067, 0, 10554),
    Group(90, P7c, 1273),
    Text(92, P7c, item::UninstallName, 1263, InGroup),
    Check(91, P7c, item::UninstallByProgramName, 1252, 92, 10555, InGroup),
    Text(93, P7c, item::UninstallLog, 575, InGroup, 150),
    Text(94, P7c, item::UninstallIcon, 772, InGroup, 0, File(10553)),
    Check(95, P7c, item::UninstallShortcut, 1066, 94, 0, InGroup),
    Group(96, P7c, 1036),
    Aligned(Choice(97, P7c, item::UninstallRunRoot, 1045, 200, Fixed(kRoots), InGroup, 10565), 98),
    Text(98, P7c, item::UninstallRunFile, 693, InGroup, 0, File(10564)),
    Text(99, P7c, item::UninstallRunArguments, 763, InGroup),

    List(lists::Fonts, P8a, item::Fonts),
    Check(101, P8b, item::FixedFont, 1290),
    Check(102, P8b, item::HorizontalScroll, 1291),
    Check(103, P8b, item::SkipFolderDialog, 1292),
    Group(104, P8b, 1299),
    Text(105, P8b, item::AssociationExtension, 1300, InGroup, 50),
    Aligned(Choice(106, P8b, item::AssociationRoot, 1045, 200, Fixed(kRoots), InGroup, 10576), 105),
    Aligned(Text(107, P8b, item::AssociationProgram, 693, InGroup, 0, File(10575)), 105),
};

// Searches because the table is in layout order, where field 27 comes before 26 and list 83 stands
// between 77 and 78.
const FieldSpec* FindPageField(uint8_t number) {
    for (const FieldSpec& f : kPageFields)
        if (f.number == number) return &f;
    return nullptr;
}

// A negative tab takes the page as a whole. PageBegin(2, 1) gives field 32, while PageBegin(2, -1)
// gives field 20; a tab the page does not have gives null.
const FieldSpec* PageBegin(uint8_t page, int tab) {
    for (const FieldSpec& f : kPageFields)
        if (f.owner == page && (tab < 0 || f.tab == tab)) return &f;
    return nullptr;
}

// Stops at the first record with another page or, if a tab is asked for, another tab, so each
// block has to be contiguous. For page 2, tab 1 it returns the record of field 50; with tab -1 it
// runs on to field 58, the first of page 3. The result for page 8 is one past the array and must
// not be read.
const FieldSpec* PageEnd(uint8_t page, int tab) {
    const FieldSpec* f = PageBegin(page, tab);
    // Null for both ends makes an empty range.
    if (!f) return nullptr;
    while (f < kPageFields + kPageFieldCount && f->owner == page && (tab < 0 || f->tab == tab)) ++f;
    return f;
}

// Pages with two tabs fill the third place with an empty entry, so the count in front of the tabs
// has to be right: loops rely on it to leave that entry out.
const PageTabs kPageTabs[] = {
    {2, 2019, 3, {{1246, 1247, 10528}, {1018, 1248, 10527}, {1282, 1283, 10566}}},
    {5, kSettingPage5Tab, 2, {{1043, 1044, 10517}, {1040, 1041, 10518}, {}}},
    {6, 2022, 2, {{1009, 1009, 10573}, {502, 1294, 10574}, {}}},
    {7, 2020, 3, {{1246, 1265, 10549}, {1029, 1266, 10550}, {1037, 1267, 10551}}},
    {8, 2021, 2, {{1061, 1062, 10568}, {502, 1288, 10569}, {}}},
};
const unsigned kPageTabsCount = sizeof(kPageTabs) / sizeof(kPageTabs[0]);

// Null means a page without tabs, as pages 0, 1, 3 and 4 are.
const PageTabs* FindPageTabs(uint8_t page) {
    for (const PageTabs& t : kPageTabs)
        if (t.page == page) return &t;
    return nullptr;
}

// The outputs are written only on a match and keep their old values when the answer is false.
// Command 10518 gives page 5, tab 1, where the registry list stands.
bool FindTabCommand(uint16_t command, uint8_t& page, uint8_t& tab) {
    for (const PageTabs& t : kPageTabs)
        for (uint8_t i = 0; i < t.count; ++i)
            if (t.tabs[i].command == command) {
                // The position in the record is the tab number that kPageFields uses.
                page = t.page, tab = i;
                return true;
            }
    return false;
}

// Each button command of kPageFields has its record here. The field is not always the one that
// carries the button: 10537 sits on field 42, the last component of its row, but names field 40,
// because the colour is filled in from the first. Multi-line, colour and font records have title
// 0.
const FormPick kPagePicks[] = {
    {10508, PickKind::Folder, 17, 0, false},       {10515, PickKind::Folder, 701, 58, false},
    {10532, PickKind::Folder, 701, 27, false},     {10522, PickKind::Icons, 590, 2, false},
    {10553, PickKind::Icons, 590, 94, false},      {10511, PickKind::Bitmaps, 1224, 15, false},
    {10529, PickKind::Bitmaps, 1224, 21, false},   {10534, PickKind::Bitmaps, 1224, 35, false},
    {10535, PickKind::Bitmaps, 1224, 34, false},   {10513, PickKind::TextFiles, 1225, 22, false},
    {10520, PickKind::TextFiles, 1225, 85, false}, {10531, PickKind::TextFiles, 1225, 23, false},
    {10564, PickKind::AllFiles, 692, 98, false},   {10575, PickKind::AllFiles, 692, 107, false},
    {10514, PickKind::MultiLine, 0, 30, false},    {10519, PickKind::MultiLine, 0, 84, false},
    {10526, PickKind::MultiLine, 0, 19, false},    {10530, PickKind::MultiLine, 0, 21, false},
    {10536, PickKind::MultiLine, 0, 34, false},    {10567, PickKind::MultiLine, 0, 56, false},
    {10537, PickKind::Colour, 0, 40, false},       {10538, PickKind::Colour, 0, 43, false},
    {10539, PickKind::Colour, 0, 46, false},       {10543, PickKind::Colour, 0, 64, false},
    {10544, PickKind::Colour, 0, 67, false},       {10044, PickKind::Font, 0, 36, false},
};
const unsigned kPagePickCount = sizeof(kPagePicks) / sizeof(kPagePicks[0]);

// Null means that the command is no page picker; the item editor's pickers are in kFormPicks.
const FormPick* FindPagePick(uint16_t command) {
    for (const FormPick& p : kPagePicks)
        if (p.command == command) return &p;
    return nullptr;
}

// A check box counts as index 0 when clear and 1 when ticked, so field 27 is enabled while box 26
// is clear, and group 33 while box 32 is ticked. These conditions match the controllers given to
// Needed for fields 27 and 36. Keep the two in agreement, or an empty field could be demanded
// while it is disabled. Field 7 uses `unequal` and is enabled for each choice of field 5 except
// media::Single.
const FormRule kPageRules[] = {
    {10523, 6, 5, media::Volumes, false, RuleEffect::Enable},
    {10523, 7, 5, media::Single, true, RuleEffect::Enable},
    {10533, 27, 26, 0, false, RuleEffect::Enable},
    {10512, 33, 32, 1, false, RuleEffect::Enable},
    {10542, 62, 61, 1, false, RuleEffect::Enable},
    {10542, 70, 61, 1, false, RuleEffect::Enable},
    {10548, 77, 76, 0, false, RuleEffect::Enable},
    {10554, 90, 89, 1, false, RuleEffect::Enable},
    {10554, 93, 89, 1, false, RuleEffect::Enable},
    {10554, 94, 89, 1, false, RuleEffect::Enable},
    {10554, 95, 89, 1, false, RuleEffect::Enable},
    {10554, 96, 89, 1, false, RuleEffect::Enable},
    {10555, 92, 91, 0, false, RuleEffect::Enable},
    {10555, 92, 89, 1, false, RuleEffect::Enable},
    {10565, 98, 97, root::Custom, false, RuleEffect::ShowFileButton},
    {10576, 107, 106, root::Custom, false, RuleEffect::ShowFileButton},
};
const unsigned kPageRuleCount = sizeof(kPageRules) / sizeof(kPageRules[0]);

// Command 10523 means the media choice of field 5 here, but the root of a file in the item editor,
// so the answer holds for commands coming from a page only.
bool IsPageRuleCommand(uint16_t command) {
    for (const FormRule& r : kPageRules)
        if (r.command == command) return true;
    return false;
}

// Each record gives the first and last field, then the lowest and highest value, both included.
// Ranges cover colour rows at once: 40 to 48 are the nine background components and 64 to 69 the
// six of the progress dialog. An upper limit of 0xffffffff never cuts anything, since it is the
// largest 32-bit value.
const NumberRule kNumberRules[] = {
    {6, 6, 40, 0xffffffff},  {7, 7, 0, 0xffffffff},   {71, 71, 0, 0xffffffff},
    {39, 39, 5, 40},         {40, 48, 0, 255},        {64, 69, 0, 255},
};
const unsigned kNumberRuleCount = sizeof(kNumberRules) / sizeof(kNumberRules[0]);

// Null means the field has no numeric limits, as for field 1.
const NumberRule* FindNumberRule(uint8_t field) {
    for (const NumberRule& r : kNumberRules)
        if (field >= r.first && field <= r.last) return &r;
    return nullptr;
}

// For field 39 "3" becomes 5 and "72" becomes 40. The comparison is unsigned, so a negative number
// counts as a very large one and ends at the upper limit, not the lower.
uint32_t ApplyNumberRule(const NumberRule& rule, const char* text) {
    uint32_t value = uint32_t(DecToInt(text));
    return value < rule.low ? rule.low : value > rule.high ? rule.high : value;
}

// Finds the first required field that is still empty, or null when nothing is missing. It reads
// the project's items and not the controls.
const FieldSpec* FirstMissingField(Object* project) {
    // Goes by field number and not by layout order. This works because the numbers run from 0 to
    // 107 without a gap, lists included, so the record count is also the bound for the numbers.
    for (unsigned n = 0; n < kPageFieldCount; ++n) {
        const FieldSpec* f = FindPageField(uint8_t(n));
        if (!f || f->kind != FieldKind::Text || !(f->flags & field::Required)) continue;
        if (*ItemTextOr(project, f->target)) continue;
        if (f->controller) {
            // The controller is used without a null check, so Needed must name a field that exists
            // and whose item holds the state of the box.
            bool ticked = ItemNumber(project, FindPageField(f->controller)->target) != 0;
            // Without the marker it is needed while its check box is clear, with it while ticked.
            if ((f->flags & field::NoMarker) ? ticked : !ticked) continue;
        }
        // An empty source folder is accepted once the files list has at least one row; only a
        // project with neither is reported here.
        if (f->target == item::SourceFolder && ListRowCount(ItemText(project, item::Files)) != 0) continue;
        return f;
    }
    return nullptr;
}
