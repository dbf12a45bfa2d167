// One field of a form that the program builds from a table: the item editor's forms of the
// seven lists, and the project pages. A record says what the control is, where it goes, what
// its label and choices are, which cell or project item it edits and which buttons it has.
#pragma once
#include <cstdint>

enum class FieldKind : uint8_t {
    Group,      // a bordered box with a caption; holds the fields marked InGroup after it
    Text,       // a labelled single-line field
    Choice,     // a labelled drop-down list
    Check,      // a check box; the label is its caption
    List,       // a list editor
    Caption,    // a label alone
};

// Where a field goes: on a row of its own, or to the right of another field's control.
enum class FieldPlace : uint8_t { Row, Beside };

// What a button beside a text field opens.
enum class FieldPicker : uint8_t { None, File, Folder, MultiLine, Font };

struct FieldButton {
    FieldPicker picker;
    uint16_t command;       // sent when pressed
};

// The entries of a choice: a fixed comma-separated text, or the UI texts first to last.
struct FieldChoices {
    const char* fixed;
    uint16_t first, last;
};

namespace field {
constexpr uint8_t Required = 1;     // OK refuses an empty text
constexpr uint8_t Clear = 2;        // emptied after Add
constexpr uint8_t InGroup = 4;      // inside the group box before it
}  // namespace field

struct FieldSpec {
    uint8_t number;         // the record's number in its table
    uint8_t owner;          // the item editor: the list number; a page: the page
    uint16_t target;        // the item editor: the cell (from 1), 0 none; a page: the project item
    uint16_t label;         // UI text; 0 none
    FieldKind kind;
    uint8_t flags;          // field::*
    uint16_t width;         // of the control; 0 stretches to the right
    FieldPlace place;
    uint8_t beside;         // FieldPlace::Beside: the field whose control it follows
    FieldChoices choices;
    uint8_t preselect;      // the entry a new form starts on
    uint16_t sends;         // a choice or check sends this on every change; 0 none
    FieldButton buttons[2];
};
