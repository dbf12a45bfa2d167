/*
 * Compares the program's table of form fields, and the tables of pickers and rules that refer to
 * it, with a copy of the documented table and with each other. The copy in kPart is matched record
 * by record and by position, with choices and buttons turned into short texts first. The remaining
 * tests need no copy: they walk the program's tables and look for cells left out or filled twice,
 * and for commands that point to a missing field or to a field of another list. The lists in
 * kListSpecs and the forms must therefore be changed together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "field_notation.h"
#include "shell/item_form.h"
#include "shell/list_table.h"

namespace {

// The item form as the program's documentation gives it, in layout order: field, list, cell
// (0 none), label (0 none), widget, width (0 stretches), required, cleared by Add, the
// field it stands beside, the choices (a fixed text or "first-last" UI texts), the command it
// sends, its buttons.
struct Row {
    uint8_t field;
    uint16_t list;
    uint16_t cell;
    uint16_t label;
    char widget;            // g group, t text, c choice, k check
    uint16_t width;
    bool required, clear;
    uint8_t beside;
    // A range of UI texts comes first and fixed words after it, joined by a comma, as in
    // "1257-1257,95/98,NT/2000": one text from the range and two fixed ones.
    const char* choices;
    uint16_t sends;
    const char* buttons;    // "f10516 d10541": f file, d folder
};

// The rows stand in layout order and are compared by index, so they must not be sorted by field
// number: in list 72, field 10 comes before field 9.
const Row kPart[] = {
    {0, 59, 0, 695, 'g', 0, false, false, 0, "", 0, ""},
    {1, 59, 1, 0, 't', 0, true, true, 0, "", 0, "f10516 d10541"},
    {2, 59, 0, 696, 'g', 0, false, false, 0, "", 0, ""},
    {3, 59, 2, 1045, 'c', 250, false, false, 0, "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10523, ""},
    {4, 59, 4, 1046, 't', 0, false, false, 0, "", 0, "d10540"},
    {5, 59, 3, 682, 'c', 250, false, false, 0, "683-687", 0, ""},
    {6, 59, 5, 1256, 'c', 250, false, false, 0, "1257-1257,95/98,NT/2000", 0, ""},
    {7, 59, 6, 1063, 'k', 0, false, false, 6, "", 0, ""},
    {8, 59, 7, 1274, 'k', 0, false, false, 6, "", 0, ""},
    {10, 72, 1, 742, 't', 0, true, false, 0, "", 0, "f10545"},
    {9, 72, 2, 747, 't', 50, false, true, 0, "", 0, ""},
    {11, 73, 0, 718, 'g', 0, false, false, 0, "", 0, ""},
    {12, 73, 1, 1045, 'c', 250, false, false, 0, "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10546, ""},
    {13, 73, 6, 1046, 't', 0, false, false, 0, "", 0, "d10547"},
    {14, 73, 2, 693, 't', 250, true, false, 0, "", 0, ""},
    {15, 73, 3, 720, 't', 250, true, false, 0, "", 0, ""},
    {16, 73, 4, 721, 't', 250, true, true, 0, "", 0, ""},
    {17, 73, 5, 722, 't', 0, false, true, 0, "", 0, ""},
    {18, 73, 7, 723, 'k', 0, false, false, 0, "", 0, ""},
    {19, 74, 1, 726, 'c', 250, false, false, 0, "HKEY_CLASSES_ROOT,HKEY_CURRENT_USER,HKEY_LOCAL_MACHINE,HKEY_USERS", 0, ""},
    {20, 74, 2, 727, 't', 0, true, false, 0, "", 0, ""},
    {21, 74, 3, 728, 't', 250, false, true, 0, "", 0, ""},
    {22, 74, 4, 1042, 'c', 200, false, false, 0, "756-758", 0, ""},
    {23, 74, 5, 722, 't', 0, false, true, 0, "", 0, ""},
    {24, 74, 6, 751, 'k', 0, false, false, 0, "", 0, ""},
    {25, 83, 1, 1016, 't', 250, true, true, 0, "", 0, ""},
    {26, 83, 0, 1232, 'g', 0, false, false, 0, "", 0, ""},
    {27, 83, 2, 878, 'c', 250, false, false, 0, "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10561, ""},
    {28, 83, 3, 693, 't', 0, true, true, 0, "", 0, "f10560"},
    {29, 83, 4, 763, 't', 0, false, true, 0, "", 0, ""},
    {30, 83, 5, 764, 't', 150, false, true, 0, "", 0, ""},
    {31, 83, 6, 765, 't', 50, false, true, 0, "", 0, ""},
    {32, 83, 7, 766, 'c', 250, false, false, 0, "DEFAULT PATH,INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10556, ""},
    {33, 83, 8, 1046, 't', 0, false, false, 0, "", 0, "d10558"},
    {34, 83, 9, 1293, 'c', 250, false, false, 0, "NONE,DESKTOP,STARTUP,DESKTOP & STARTUP", 0, ""},
    {35, 88, 1, 1272, 'c', 250, false, false, 0, "1269-1271", 10552, ""},
    {36, 88, 2, 1045, 'c', 250, false, false, 0, "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10562, ""},
    {37, 88, 3, 693, 't', 0, true, true, 0, "", 0, "f10563"},
    {38, 88, 4, 763, 't', 0, false, true, 0, "", 0, ""},
    {39, 88, 5, 618, 'k', 0, false, false, 38, "", 0, ""},
    {40, 88, 6, 619, 'k', 0, false, false, 38, "", 0, ""},
    {41, 88, 7, 1052, 'k', 0, false, false, 38, "", 0, ""},
    {42, 88, 8, 766, 'c', 250, false, false, 0, "DEFAULT PATH,INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH", 10557, ""},
    {43, 88, 9, 1046, 't', 0, false, true, 0, "", 0, "d10559"},
    {44, 88, 10, 1275, 'c', 250, false, false, 0, "1276-1277", 0, ""},
    {45, 100, 1, 702, 't', 0, true, true, 0, "", 0, "f10570"},
    {46, 100, 2, 703, 't', 250, true, true, 0, "", 0, ""},
    {47, 100, 0, 696, 'g', 0, false, false, 0, "", 0, ""},
    {48, 100, 3, 1045, 'c', 250, false, false, 0, "WINDOWS FONTS,INSTALL PATH,CUSTOM PATH", 10571, ""},
    {49, 100, 4, 1046, 't', 0, false, false, 0, "", 0, "d10572"},
};

// Writes the choices as kPart does. A first of 0 means that there is no range: first 683 and last
// 687 give "683-687", and a fixed text alone is returned unchanged. With both, a comma goes
// between them.
std::string Choices(const FieldChoices& c) {
    std::string out = c.first ? std::to_string(c.first) + "-" + std::to_string(c.last) : "";
    if (c.fixed) out += (out.empty() ? "" : ",") + std::string(c.fixed);
    return out;
}

TEST(ItemForm, FiftyRecordsAsDocumented) {
    const unsigned count = sizeof(kPart) / sizeof(kPart[0]);
    // An ASSERT, because the loop reads kItemForm up to this count and would run past the end of a
    // shorter table.
    ASSERT_EQ(kItemFormCount, count);
    for (unsigned i = 0; i < count; ++i) {
        const Row& want = kPart[i];
        const FieldSpec& got = kItemForm[i];
        SCOPED_TRACE("form field " + std::to_string(want.field));
        EXPECT_EQ(got.number, want.field);
        EXPECT_EQ(got.owner, want.list);
        EXPECT_EQ(got.target, want.cell);
        EXPECT_EQ(got.label, want.label);
        EXPECT_EQ(Widget(got.kind), want.widget);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ((got.flags & field::Required) != 0, want.required);
        EXPECT_EQ((got.flags & field::Clear) != 0, want.clear);
        // The neighbour's number counts only when the field is placed beside another one, so for
        // any other placement it is compared as 0.
        EXPECT_EQ(got.place == FieldPlace::Beside ? got.beside : 0, want.beside);
        EXPECT_EQ(Choices(got.choices), want.choices);
        EXPECT_EQ(got.sends, want.sends);
        EXPECT_EQ(Buttons(got), want.buttons);
        // Compares addresses: the lookup has to return this very record, which also fails if an
        // earlier record has the same number.
        EXPECT_EQ(FindFormField(want.field), &got);
    }
    // Choices count from 0, so 1 is the second of field 19's fixed words.
    EXPECT_EQ(FindFormField(19)->preselect, 1);   // HKEY_CURRENT_USER
}

// Each list's form covers each of its cells exactly once, and the forms follow one another.
TEST(ItemForm, EveryCellOfEveryListHasOneField) {
    for (unsigned s = 0; s < kListSpecCount; ++s) {
        const ListSpec& spec = kListSpecs[s];
        SCOPED_TRACE("list " + std::to_string(spec.list));
        std::set<uint16_t> cells;
        // The records of one list form an unbroken run from FormBegin up to, but not including,
        // FormEnd. A record placed among those of another list would break these walks.
        for (const FieldSpec* f = FormBegin(spec.list); f != FormEnd(spec.list); ++f) {
            // Group headings have target 0 and fill no cell, so they are left out of the count.
            if (f->target) {
                // The insertion reports false when the cell is already in the set, that is, when
                // two fields write to the same cell.
                EXPECT_TRUE(cells.insert(f->target).second) << "cell " << f->target;
            }
            if (f->place == FieldPlace::Beside) {
                EXPECT_EQ(FindFormField(f->beside)->owner, spec.list);
            }
        }
        // Together with the next check this proves that there are no gaps: n different cells above
        // 0 with n as the largest can only be 1 to n. List 100 has the cells 1, 2, 3 and 4, so
        // both the count and the largest are 4.
        EXPECT_EQ(cells.size(), spec.cells);
        EXPECT_EQ(cells.empty() ? 0 : *cells.rbegin(), spec.cells);
    }
}

// Every picker and rule names fields of one form, and every command the form sends has rules.
TEST(ItemForm, CommandsNameFieldsOfTheirForm) {
    for (unsigned i = 0; i < kFormPickCount; ++i) {
        const FormPick& p = kFormPicks[i];
        const FieldSpec* f = FindFormField(p.field);
        // Has to stop the test here, since the checks below follow the pointer.
        ASSERT_NE(f, nullptr) << p.command;
        EXPECT_EQ(f->kind, FieldKind::Text) << p.command;
        bool onButton = false;
        // The command may sit on any of the field's buttons; field 1, for example, has a file
        // button and a folder button with different commands.
        for (const FieldButton& b : f->buttons) onButton |= b.command == p.command;
        EXPECT_TRUE(onButton) << p.command;
    }
    for (unsigned i = 0; i < kFormRuleCount; ++i) {
        const FormRule& r = kFormRules[i];
        ASSERT_NE(FindFormField(r.field), nullptr);
        // A rule reads one field and acts on another, and both must be in the same form, because
        // an open editor has the fields of one list only.
        EXPECT_EQ(FindFormField(r.field)->owner, FindFormField(r.source)->owner) << r.command;
    }
    for (unsigned i = 0; i < kItemFormCount; ++i) {
        if (kItemForm[i].sends) {
            EXPECT_TRUE(IsFormRuleCommand(kItemForm[i].sends)) << kItemForm[i].sends;
        }
    }
    // These are the button commands in kPart. The loop over the pickers checks only entries that
    // exist, so a button without any picker would be noticed only here.
    for (uint16_t command : {10516, 10541, 10540, 10545, 10547, 10558, 10559, 10572, 10560, 10563, 10570})
        EXPECT_NE(FindFormPick(command), nullptr) << command;
}

}  // namespace
