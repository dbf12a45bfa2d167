// FormView (class 1696): a column of labelled fields built from a table of field records
// (form_field.h): group boxes, text fields with their picker buttons, choice boxes and check
// boxes, labels alone, colour rows and list editors, laid out from the text height. A field
// aligned with another stands on a row of its own with its control in the shared column. Its
// commands (button presses, choice and check changes) go to its target; the form reads and
// writes the fields by record number.
#pragma once
#include <cstdint>
#include <string>

#include "gui/window.h"
#include "shell/form_field.h"

struct Button;
struct FormState;

struct FormViewRecord : WindowRecord {
    const FieldSpec* begin;
    const FieldSpec* end;
    Object* target;         // gets the fields' commands; none: they climb from the form
    Object* lists;          // owner of its list editors
};

struct FormView : Window {
    FormState* data;
    Object* target;
    Object* lists;
    int32_t contentHeight;  // the laid-out height of all fields
};

extern const ClassDesc kFormViewClass;

FormView* MakeFormView(Window* parent, const Rect& r, const FieldSpec* begin, const FieldSpec* end, Object* target,
                       Object* lists = nullptr);

// The control of field `number` (Edit, ComboBox, CheckBox, GroupBox, Label or ListEditor);
// none when the form has no such field.
Window* FormControl(FormView* f, uint8_t number);
// Its picker button of that kind; none when it has none.
Button* FormButton(FormView* f, uint8_t number, FieldPicker picker);
const FieldSpec* FormSpec(FormView* f, uint8_t number);
// Its label and its required marker; none when it has none.
Window* FormLabel(FormView* f, uint8_t number);
Window* FormMarker(FormView* f, uint8_t number);
// The record of the field whose control (or label) `w` is; none.
const FieldSpec* FormSpecOf(FormView* f, Window* w);

// A cell value as the list stores it: a text field's text in double quotes, a check box 1 or
// 0, a choice its index.
std::string FormCell(FormView* f, uint8_t number);
// Sets a field from a stored cell (its quotes already removed).
void FormSetCell(FormView* f, uint8_t number, const std::string& value);
std::string FormText(FormView* f, uint8_t number);
void FormSetText(FormView* f, uint8_t number, const char* text);
int32_t FormChoice(FormView* f, uint8_t number);
// Enables a field with its label and buttons; a group box with what it holds.
void FormEnable(FormView* f, uint8_t number, bool on);
void FormShowButton(FormView* f, uint8_t number, FieldPicker picker, bool show);
// The first required text field that is empty (and enabled); none when all are filled.
Window* FormFirstMissing(FormView* f);
// The first text field whose text the list text cannot keep: a double quote followed by a
// comma ends a quoted cell there, so the row would be read back with other cells.
Window* FormFirstUnstorable(FormView* f);
// Empties every text field marked to be cleared.
void FormClearMarked(FormView* f);
