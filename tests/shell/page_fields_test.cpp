/*
 * Checks the page field table against a second copy kept here, then against the tables that refer
 * to it. Option, Choices, Widget and Buttons turn each FieldSpec back into the short notation of
 * the copy, so both can be compared entry by entry. The other tests follow the field number, the
 * common key, to lists, picks, page rules and number rules, and check page runs and tab commands.
 * A change to a field needs the same change in the copy, at the same position.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "field_notation.h"
#include "project/project_schema.h"
#include "shell/list_table.h"
#include "shell/page_fields.h"

namespace {

// The page field table as the program's documentation gives it, in layout order: field, page,
// tab, item (0 none), label (0 none), widget, option (text: 1 required with the marker, 2
// required without it while the controller is clear; choice: 1 stores the index; list: its
// number), width (0 stretches), controller, place ('b' beside, 'a' aligned with) and the
// field it refers to, the choices, the command it sends, its buttons.
struct Row {
    // The rows stand in layout order, not in number order: 11 comes before 10.
    uint8_t field, page, tab;
    uint16_t item, label;
    char widget;            // g group, t text, c choice, k check, l list, a label alone, r colour component
    // Its meaning depends on the widget. For a list it equals the field's own number, as in 59, 72
    // and 73.
    uint8_t option;
    uint16_t width;
    uint8_t controller;
    char place;
    // Field 0 exists too, so a 0 here is a reference only when place is set.
    uint8_t ref;
    // Takes three forms: a range such as 569-571, single text numbers such as 852,853,854,855,882,
    // where the jump to 882 rules out a range, or the choices themselves as in ROOTS.
    const char* choices;
    uint16_t sends;
    // Compared as one string, so the order of the buttons counts as well.
    const char* buttons;    // "d10508 f10522 m10526 o10044 c10537": folder, file, multi-line, font, colour
};

// Choices given as text instead of text numbers. Fields 97 and 106 share them, so a change here
// reaches both.
#define ROOTS "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH"
// To read a row, take field 27: page 2, tab 0, item 42, label 1046, a text required without the
// marker, width 0 so that it stretches, controller 26, and a folder button with command 10532.
// Field 26 follows as a check placed beside 27 and sends 10533.
const Row kPart[] = {
    {0, 0, 0, 1, 563, 't', 1, 0, 0, 0, 0, "", 0, "d10508"},
    {1, 0, 0, 2, 566, 't', 1, 150, 0, 0, 0, "", 0, ""},
    {2, 0, 0, 28, 564, 't', 0, 0, 0, 0, 0, "", 0, "f10522"},
    {3, 0, 0, 29, 574, 'k', 0, 0, 0, 'b', 2, "", 0, ""},
    {4, 0, 0, 0, 568, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {5, 0, 0, 30, 1238, 'c', 1, 150, 0, 0, 0, "569-571", 10523, ""},
    {6, 0, 0, 31, 572, 't', 0, 100, 0, 0, 0, "", 0, ""},
    {7, 0, 0, 32, 573, 't', 0, 100, 0, 0, 0, "", 0, ""},
    {8, 0, 0, 0, 576, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {9, 0, 0, 33, 1242, 'c', 1, 200, 0, 0, 0, "1239-1241", 0, ""},
    {11, 0, 0, 35, 579, 't', 0, 200, 0, 0, 0, "", 0, ""},
    {10, 0, 0, 34, 577, 'k', 0, 0, 0, 'b', 9, "", 0, ""},
    {12, 1, 0, 3, 1219, 't', 1, 150, 0, 0, 0, "", 0, ""},
    {13, 1, 0, 4, 622, 't', 1, 0, 0, 0, 0, "", 0, ""},
    {14, 1, 0, 92, 879, 'c', 1, 200, 0, 'a', 13, "880-881", 0, ""},
    {15, 1, 0, 7, 1053, 't', 0, 0, 0, 0, 0, "", 0, "f10511"},
    {16, 1, 0, 0, 1243, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {17, 1, 0, 0, 828, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {18, 1, 0, 36, 829, 't', 0, 200, 0, 'a', 19, "", 0, ""},
    {19, 1, 0, 37, 831, 't', 0, 0, 0, 0, 0, "", 0, "m10526"},
    {20, 2, 0, 0, 1249, 'a', 0, 80, 0, 0, 0, "", 0, ""},
    {21, 2, 0, 38, 0, 't', 0, 0, 0, 0, 0, "", 0, "f10529 m10530"},
    {22, 2, 0, 14, 648, 't', 0, 0, 0, 0, 0, "", 0, "f10513"},
    {23, 2, 0, 39, 658, 't', 0, 0, 0, 0, 0, "", 0, "f10531"},
    {24, 2, 0, 40, 1250, 'k', 0, 0, 0, 'b', 23, "", 0, ""},
    {25, 2, 0, 0, 1251, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {27, 2, 0, 42, 1046, 't', 2, 0, 26, 0, 0, "", 0, "d10532"},
    {26, 2, 0, 41, 1252, 'k', 0, 0, 0, 'b', 27, "", 10533, ""},
    {28, 2, 0, 43, 657, 'k', 0, 0, 0, 'b', 27, "", 0, ""},
    {29, 2, 0, 44, 1050, 'k', 0, 0, 0, 'b', 27, "", 0, ""},
    {30, 2, 0, 15, 1054, 't', 0, 0, 0, 0, 0, "", 0, "m10514"},
    {31, 2, 0, 45, 640, 'k', 0, 0, 0, 'b', 30, "", 0, ""},
    {32, 2, 1, 8, 1019, 'k', 0, 0, 0, 0, 0, "", 10512, ""},
    {33, 2, 1, 0, 554, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {34, 2, 1, 9, 1253, 't', 0, 0, 0, 0, 0, "", 0, "f10535 m10536"},
    {36, 2, 1, 11, 625, 't', 1, 150, 32, 0, 0, "", 0, "o10044"},
    {37, 2, 1, 12, 626, 'k', 0, 0, 0, 'b', 36, "", 0, ""},
    {38, 2, 1, 13, 627, 'k', 0, 0, 0, 'b', 36, "", 0, ""},
    {39, 2, 1, 46, 628, 't', 0, 50, 0, 'a', 36, "", 0, ""},
    {35, 2, 1, 10, 1254, 't', 0, 0, 0, 0, 0, "", 0, "f10534"},
    {40, 2, 1, 47, 629, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {41, 2, 1, 48, 0, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {42, 2, 1, 49, 0, 'r', 0, 30, 0, 0, 0, "", 0, "c10537"},
    {43, 2, 1, 50, 630, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {44, 2, 1, 51, 0, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {45, 2, 1, 52, 0, 'r', 0, 30, 0, 0, 0, "", 0, "c10538"},
    {46, 2, 1, 53, 631, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {47, 2, 1, 54, 0, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {48, 2, 1, 55, 0, 'r', 0, 30, 0, 0, 0, "", 0, "c10539"},
    {49, 2, 1, 56, 636, 'k', 0, 0, 0, 'b', 35, "", 0, ""},
    {50, 2, 2, 0, 1284, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {52, 2, 2, 87, 867, 't', 0, 200, 0, 0, 0, "", 0, ""},
    {51, 2, 2, 86, 868, 'c', 1, 200, 0, 0, 0, "854-855", 0, ""},
    {53, 2, 2, 0, 1285, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {54, 2, 2, 88, 851, 'c', 1, 200, 0, 'a', 56, "852,853,854,855,882", 0, ""},
    {55, 2, 2, 89, 856, 't', 0, 200, 0, 'a', 56, "", 0, ""},
    {56, 2, 2, 90, 857, 't', 0, 0, 0, 0, 0, "", 0, "m10567"},
    {57, 2, 2, 91, 858, 'c', 1, 200, 0, 'a', 56, "859-864", 0, ""},
    {58, 3, 0, 16, 1002, 't', 1, 0, 0, 0, 0, "", 0, "d10515"},
    {60, 3, 0, 0, 1047, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {59, 3, 0, 57, 0, 'l', 59, 0, 0, 0, 0, "", 0, ""},
    {61, 4, 0, 58, 1258, 'k', 0, 0, 0, 0, 0, "", 10542, ""},
    {62, 4, 0, 0, 554, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {63, 4, 0, 59, 807, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {64, 4, 0, 60, 735, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {65, 4, 0, 61, 0, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {66, 4, 0, 62, 0, 'r', 0, 30, 0, 0, 0, "", 0, "c10543"},
    {67, 4, 0, 63, 736, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {68, 4, 0, 64, 0, 'r', 0, 30, 0, 0, 0, "", 0, ""},
    {69, 4, 0, 65, 0, 'r', 0, 30, 0, 0, 0, "", 0, "c10544"},
    {70, 4, 0, 0, 1259, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {71, 4, 0, 66, 748, 't', 0, 50, 0, 0, 0, "", 0, ""},
    {72, 4, 0, 67, 0, 'l', 72, 0, 0, 0, 0, "", 0, ""},
    {73, 5, 0, 68, 0, 'l', 73, 0, 0, 0, 0, "", 0, ""},
    {74, 5, 1, 69, 0, 'l', 74, 0, 0, 0, 0, "", 0, ""},
    {75, 6, 0, 0, 1015, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {76, 6, 0, 70, 1252, 'k', 0, 0, 0, 0, 0, "", 10548, ""},
    {77, 6, 0, 71, 1263, 't', 0, 0, 0, 0, 0, "", 0, ""},
    {83, 6, 0, 75, 0, 'l', 83, 0, 0, 0, 0, "", 0, ""},
    {78, 6, 1, 72, 1013, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {79, 6, 1, 73, 1012, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {80, 6, 1, 74, 1014, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {81, 6, 1, 97, 1295, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {82, 6, 1, 98, 1296, 'c', 1, 200, 0, 0, 0, "1297-1298", 0, ""},
    {84, 7, 0, 21, 1056, 't', 0, 0, 0, 0, 0, "", 0, "m10519"},
    {85, 7, 0, 22, 1026, 't', 0, 0, 0, 0, 0, "", 0, "f10520"},
    {86, 7, 0, 23, 1027, 'k', 0, 0, 0, 'b', 85, "", 0, ""},
    {87, 7, 0, 76, 1065, 'k', 0, 0, 0, 'b', 85, "", 0, ""},
    {88, 7, 1, 77, 0, 'l', 88, 0, 0, 0, 0, "", 0, ""},
    {89, 7, 2, 6, 1067, 'k', 0, 0, 0, 0, 0, "", 10554, ""},
    {90, 7, 2, 0, 1273, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {92, 7, 2, 79, 1263, 't', 0, 0, 0, 0, 0, "", 0, ""},
    {91, 7, 2, 78, 1252, 'k', 0, 0, 0, 'b', 92, "", 10555, ""},
    {93, 7, 2, 80, 575, 't', 0, 150, 0, 0, 0, "", 0, ""},
    {94, 7, 2, 81, 772, 't', 0, 0, 0, 0, 0, "", 0, "f10553"},
    {95, 7, 2, 82, 1066, 'k', 0, 0, 0, 'b', 94, "", 0, ""},
    {96, 7, 2, 0, 1036, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {97, 7, 2, 83, 1045, 'c', 1, 200, 0, 'a', 98, ROOTS, 10565, ""},
    {98, 7, 2, 84, 693, 't', 0, 0, 0, 0, 0, "", 0, "f10564"},
    {99, 7, 2, 85, 763, 't', 0, 0, 0, 0, 0, "", 0, ""},
    {100, 8, 0, 93, 0, 'l', 100, 0, 0, 0, 0, "", 0, ""},
    {101, 8, 1, 94, 1290, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {102, 8, 1, 95, 1291, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {103, 8, 1, 96, 1292, 'k', 0, 0, 0, 0, 0, "", 0, ""},
    {104, 8, 1, 0, 1299, 'g', 0, 0, 0, 0, 0, "", 0, ""},
    {105, 8, 1, 99, 1300, 't', 0, 50, 0, 0, 0, "", 0, ""},
    {106, 8, 1, 100, 1045, 'c', 1, 200, 0, 'a', 105, ROOTS, 10576, ""},
    {107, 8, 1, 102, 693, 't', 0, 0, 0, 'a', 105, "", 0, "f10575"},
};

// Turns the flags back into the option number of the copy. NoMarker counts only together with
// Required, so a text with NoMarker alone gives 0. A choice gives 1 when it stores the index and 0
// when it stores its text.
uint8_t Option(const FieldSpec& f) {
    switch (f.kind) {
    case FieldKind::Text:   return f.flags & field::Required ? (f.flags & field::NoMarker ? 2 : 1) : 0;
    case FieldKind::Choice: return f.flags & field::StoresText ? 0 : 1;
    case FieldKind::List:   return f.number;
    default:                return 0;
    }
}

// Writes the choices in the form used by the copy. Fixed text wins, then a range whose first
// number is not 0, then the list of text numbers, which ends at a 0; with none of these the result
// is empty. The pair 854 and 855 gives 854-855 when held as a range but 854,855 when held as a
// list, so the comparison also covers how the choices are stored.
std::string Choices(const FieldChoices& c) {
    if (c.fixed) return c.fixed;
    std::string out;
    if (c.texts)
        for (const uint16_t* t = c.texts; *t; ++t) out += (out.empty() ? "" : ",") + std::to_string(*t);
    return c.first ? std::to_string(c.first) + "-" + std::to_string(c.last) : out;
}

TEST(PageFields, TheTableAsDocumented) {
    // One counter indexes both tables below, so a different length has to stop the test here.
    ASSERT_EQ(sizeof(kPart) / sizeof(kPart[0]), kPageFieldCount);
    std::set<uint8_t> numbers;
    for (unsigned i = 0; i < kPageFieldCount; ++i) {
        const Row& want = kPart[i];
        const FieldSpec& got = kPageFields[i];
        SCOPED_TRACE("page field " + std::to_string(want.field));
        EXPECT_EQ(got.number, want.field);
        EXPECT_EQ(got.owner, want.page);
        EXPECT_EQ(got.tab, want.tab);
        EXPECT_EQ(got.target, want.item);
        EXPECT_EQ(got.label, want.label);
        EXPECT_EQ(Widget(got.kind), want.widget);
        EXPECT_EQ(Option(got), want.option);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.controller, want.controller);
        char place = got.place == FieldPlace::Beside ? 'b' : got.place == FieldPlace::Aligned ? 'a' : 0;
        EXPECT_EQ(place, want.place);
        // For a field on a row of its own, beside is ignored and the copy must hold 0.
        EXPECT_EQ(place ? got.beside : 0, want.ref);
        EXPECT_EQ(Choices(got.choices), want.choices);
        EXPECT_EQ(got.sends, want.sends);
        EXPECT_EQ(Buttons(got), want.buttons);
        // Compares addresses, so the lookup must return this very entry. If two entries shared a
        // number, one of them would fail here.
        EXPECT_EQ(FindPageField(want.field), &got);
        numbers.insert(got.number);
    }
    // No number occurs twice and the highest is one less than the count, so the numbers run from 0
    // without a gap. A new field must keep it that way.
    EXPECT_EQ(numbers.size(), kPageFieldCount);
    EXPECT_EQ(*numbers.rbegin(), kPageFieldCount - 1);
}

// A list editor's record number is its list: the list table agrees on page, tab and item.
TEST(PageFields, ListEditorsAgreeWithTheListTable) {
    for (unsigned i = 0; i < kListSpecCount; ++i) {
        const ListSpec& spec = kListSpecs[i];
        // The list number serves directly as the field number and has to fit in 8 bits. List 59,
        // for example, is field 59 on page 3, tab 0, with item 57.
        const FieldSpec* f = FindPageField(uint8_t(spec.list));
        ASSERT_NE(f, nullptr) << spec.list;
        EXPECT_EQ(f->kind, FieldKind::List);
        EXPECT_EQ(f->owner, spec.page);
        EXPECT_EQ(f->tab, spec.tab);
        EXPECT_EQ(f->target, spec.item);
    }
}

// Pages and tabs are runs of the table; fields placed by another refer to one of their tab.
TEST(PageFields, PagesAreRunsAndReferencesStayOnTheirTab) {
    // Holds the place where the coming page must begin. A gap, an overlap or a page out of order
    // fails the comparison, and the check after the loop makes page 8 end with the table.
    const FieldSpec* next = kPageFields;
    for (uint8_t page = 0; page < 9; ++page) {
        EXPECT_EQ(PageBegin(page), next) << int(page);
        next = PageEnd(page);
        const PageTabs* tabs = FindPageTabs(page);
        for (const FieldSpec* f = PageBegin(page); f != PageEnd(page); ++f) {
            EXPECT_LT(f->tab, tabs ? tabs->count : 1) << int(f->number);
            if (f->place != FieldPlace::Row) {
                // The field referred to may stand on either side in the table: 18 aligns with 19,
                // which follows it, and 14 with 13, which comes before it.
                const FieldSpec* ref = FindPageField(f->beside);
                EXPECT_EQ(ref->owner, page);
                EXPECT_EQ(ref->tab, f->tab) << int(f->number);
            }
        }
    }
    EXPECT_EQ(next, kPageFields + kPageFieldCount);
}

TEST(PageFields, CommandsNameFieldsWithTheirButtons) {
    // This loop goes from picks to buttons and the later one from buttons to picks. With the equal
    // counts, a pick or a button added alone makes the test fail.
    for (unsigned i = 0; i < kPagePickCount; ++i) {
        const FormPick& p = kPagePicks[i];
        const FieldSpec* f = FindPageField(p.field);
        ASSERT_NE(f, nullptr) << p.command;
        bool onButton = false;
        // A colour row's button stands after its third component.
        const FieldSpec* holder = p.kind == PickKind::Colour ? FindPageField(p.field + 2) : f;
        // For a colour the pick names the first component: command 10537 belongs to field 40,
        // while its button is on field 42.
        for (const FieldButton& b : holder->buttons) onButton |= b.command == p.command;
        EXPECT_TRUE(onButton) << p.command;
    }
    unsigned buttons = 0;
    for (const FieldSpec& f : kPageFields)
        for (const FieldButton& b : f.buttons)
            if (b.picker != FieldPicker::None) {
                ++buttons;
                EXPECT_NE(FindPagePick(b.command), nullptr) << b.command;
            }
    EXPECT_EQ(buttons, kPagePickCount);
    for (const FieldSpec& f : kPageFields) {
        if (f.sends) {
            EXPECT_TRUE(IsPageRuleCommand(f.sends)) << f.sends;
        }
    }
    // A rule links two fields, and both must exist in the table.
    for (unsigned i = 0; i < kPageRuleCount; ++i) {
        EXPECT_NE(FindPageField(kPageRules[i].field), nullptr);
        EXPECT_NE(FindPageField(kPageRules[i].source), nullptr);
    }
}

TEST(PageFields, NumberRules) {
    // Numbers outside the limits move to the nearest one: field 39 keeps 5 to 40, so 60 becomes 40
    // and 3 becomes 5. Field 6 starts at 40, which is also the result for empty text or text that
    // is no number. Colour components stop at 255, so 256 and 300 both become 255.
    struct Case {
        uint8_t field;
        const char* typed;
        uint32_t shown;
    } cases[] = {
        {6, "12", 40},   {6, "40", 40},     {6, "1440", 1440}, {6, "", 40},   {6, "x", 40},
        {7, "0", 0},     {7, "123", 123},   {71, "2000", 2000},
        {39, "60", 40},  {39, "3", 5},      {39, "12", 12},
        {40, "300", 255}, {48, "255", 255}, {64, "0", 0},      {69, "256", 255},
    };
    for (const Case& c : cases) {
        const NumberRule* rule = FindNumberRule(c.field);
        ASSERT_NE(rule, nullptr) << int(c.field);
        EXPECT_EQ(ApplyNumberRule(*rule, c.typed), c.shown) << int(c.field) << " " << c.typed;
    }
    // All of these but 0 stand right next to a field that has a rule, such as 49 after 48 and 63
    // before 64, so a range of rules reaching one field too far fails here.
    for (uint8_t plain : {0, 5, 8, 49, 63, 70, 72}) EXPECT_EQ(FindNumberRule(plain), nullptr) << int(plain);
}

TEST(PageFields, TabCommandsFindTheirTab) {
    // Command numbers do not follow the tab order: on page 2, 10528 is tab 0 and 10527 is tab 1.
    struct Case {
        uint16_t command;
        uint8_t page, tab;
    } cases[] = {{10528, 2, 0}, {10527, 2, 1}, {10566, 2, 2}, {10517, 5, 0}, {10518, 5, 1}, {10573, 6, 0},
                 {10574, 6, 1}, {10549, 7, 0}, {10551, 7, 2}, {10568, 8, 0}, {10569, 8, 1}};
    for (const Case& c : cases) {
        // Neither is 99 in any case above, so a lookup that returns true without setting both
        // values is noticed.
        uint8_t page = 99, tab = 99;
        ASSERT_TRUE(FindTabCommand(c.command, page, tab)) << c.command;
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(tab, c.tab);
    }
    uint8_t page, tab;
    EXPECT_FALSE(FindTabCommand(10509, page, tab));
    EXPECT_EQ(FindPageTabs(2)->setting, 2019);
    EXPECT_EQ(FindPageTabs(7)->setting, 2020);
    EXPECT_EQ(FindPageTabs(8)->setting, 2021);
    EXPECT_EQ(FindPageTabs(6)->setting, 2022);
    EXPECT_EQ(FindPageTabs(5)->setting, 2018);
    // Null is the normal answer for a page without tabs, and a caller has to allow for it, as the
    // page run test does by counting one tab.
    EXPECT_EQ(FindPageTabs(0), nullptr);
}

}  // namespace
