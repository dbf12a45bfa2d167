// The font picker: the scalable faces that show Windows-1252 text, their style (regular, bold,
// italic, both) and the size in points, with a sample drawn in the choice.
#pragma once
#include <string>

#include "shell/ui/font_choice.h"

struct Frame;

// Opens on the description (face, weight, italic, height at the screen's resolution); true when
// confirmed, and then `d` holds the choice (weight 700 or 400, the height for its points).
bool PickFontDescription(Frame* owner, FontDescription& d);
// The page's operation on its fields: face, bold, italic and, when `hasSize`, the size in points.
bool PickFont(Frame* owner, FontChoice& choice, bool hasSize);
