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
    ColourRow,  // a label, three number fields (red, green, blue) and a colour button
};

// Where a field goes: on a row of its own, in a column to the right of another field's
// control (Beside), or on another field's row after it, label and all (Aligned).
enum class FieldPlace : uint8_t { Row, Beside, Aligned };

// What a button beside a text field opens.
enum class FieldPicker : uint8_t { None, File, Folder, MultiLine, Font, Colour };

struct FieldButton {
    FieldPicker picker;
    uint16_t command;       // sent when pressed
};

// The entries of a choice: the UI texts first to last (or a list of them), then the entries of a
// fixed comma-separated text.
struct FieldChoices {
    const char* fixed;
    uint16_t first, last;
    const uint16_t* texts = nullptr;   // else: these UI texts, up to a 0
};

namespace field {
constexpr uint8_t Required = 1;     // OK refuses an empty text
constexpr uint8_t Clear = 2;        // emptied after Add
constexpr uint8_t InGroup = 4;      // inside the group box before it
constexpr uint8_t StoresText = 8;   // a choice stores its entry's text instead of its index
constexpr uint8_t NoMarker = 16;    // required without the marker, while the controller is clear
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
    uint8_t beside;         // Beside, Aligned: the field whose control it follows
    FieldChoices choices;
    uint8_t preselect;      // the entry a new form starts on
    uint16_t sends;         // a choice or check sends this on every change; 0 none
    FieldButton buttons[2];
    uint8_t controller;     // pages: the check box that decides whether it is required; 0 none
    uint8_t tab;            // pages: its tab on a page with tabs
};
