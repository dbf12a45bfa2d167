// The item editor's forms: the 50 form fields of the seven lists in the order they are laid
// out, and the commands of the form (pickers and the rules that enable fields by others).
#pragma once
#include <cstdint>

#include "shell/form_field.h"

extern const FieldSpec kItemForm[];
extern const unsigned kItemFormCount;
// The record of form field n; none when no record has that number.
const FieldSpec* FindFormField(uint8_t number);
// The first and one past the last record of a list's form (none: no form).
const FieldSpec* FormBegin(uint16_t list);
const FieldSpec* FormEnd(uint16_t list);

// What a picker command of the form opens and which field gets the choice.
// The pages also have icon and text files, the multi-line editor, colours (the field is the
// first of three components) and fonts (the field is the name, bold and italic follow it).
enum class PickKind : uint8_t { AllFiles, Bitmaps, FontFiles, Folder, Icons, TextFiles, MultiLine, Colour, Font };
struct FormPick {
    uint16_t command;
    PickKind kind;
    uint16_t title;         // UI text
    uint8_t field;
    bool several;           // several files may be chosen
};
extern const FormPick kFormPicks[];
extern const unsigned kFormPickCount;
const FormPick* FindFormPick(uint16_t command);

// A rule of a dependency command: `field` is enabled (with its buttons), or its file button
// shown, while field `source` has (or, with `unequal`, has not) the index `index`.
enum class RuleEffect : uint8_t { Enable, ShowFileButton };
struct FormRule {
    uint16_t command;
    uint8_t field;
    uint8_t source;
    uint8_t index;
    bool unequal;
    RuleEffect effect;
};
extern const FormRule kFormRules[];
extern const unsigned kFormRuleCount;
bool IsFormRuleCommand(uint16_t command);

// Form fields that OK and Add bring to a number before the row is composed.
constexpr uint8_t kFieldPercent = 9;        // 0 to 100
constexpr uint8_t kFieldIconIndex = 31;     // a plain number

// The item editor's own commands and texts.
namespace itemeditor {
constexpr uint16_t Add = 10040, Help = 10339, Cancel = 10346, Ok = 10347;
constexpr uint16_t TitleNew = 651, TitleEdit = 620;
constexpr uint16_t QuoteCommaText = 1460;   // a text with a double quote before a comma is refused
constexpr uint16_t AddCaption = 612, AddHint = 613, OkCaption = 13, CancelCaption = 621, HelpCaption = 550;
constexpr uint16_t OkImage = 9, HelpImage = 10, CancelImage = 11, AddImage = 28;
// Settings: width, height, left, top, maximised.
constexpr uint16_t SettingWidth = 2013, SettingHeight = 2014, SettingLeft = 2015, SettingTop = 2016,
                   SettingMaximised = 2017;
// The multi-file command of the files form and the field it fills.
constexpr uint16_t PickSource = 10516;
constexpr uint8_t SourceField = 1;
}  // namespace itemeditor
