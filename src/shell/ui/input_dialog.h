// InputDialog: the modal one-line question for a project name. When it closes, the owner gets
// the result command with the pressed button's command (10347 OK, 10346 Cancel or closed);
// after OK the dialog result text holds the entry. An empty entry is not accepted.
#pragma once
#include <cstdint>
#include <string>

#include "gui/frame.h"

struct Edit;
struct Button;

struct InputDialog : Frame {
    Edit* field;
    Button* ok;
    Button* cancel;
};

extern const ClassDesc kInputDialogClass;

// Shows the dialog over `owner` (titled by UI text `title`, the frame round the field by
// `prompt`) and returns at once; the answer comes as `resultCommand`.
InputDialog* AskText(Frame* owner, uint16_t title, uint16_t prompt, const char* initial, uint32_t resultCommand);
// The text of the last dialog confirmed with OK.
std::string DialogResultText();
