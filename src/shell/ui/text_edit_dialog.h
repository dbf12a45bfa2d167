// The multi-line text editor of page fields (the program's dialog 104): a field of several
// lines with a scroll bar, Enter starting a new line, OK and Cancel. Page fields keep their line
// breaks as "|#"; the editor shows them as lines and writes them back, at most 4999 characters
// (a line break counts two, as the "|#" it becomes).
#pragma once
#include <string>

struct Frame;

constexpr size_t kTextEditLimit = 4999;

// "|#" as line breaks and back.
std::string FieldToLines(const std::string& field);
std::string LinesToField(const std::string& lines);

// Edits the field text; true when OK was pressed, and then `field` holds the new text (cut at
// the limit). Cancel or closing leaves it as it was.
bool EditFieldText(Frame* owner, std::string& field);
