// The colour picker: a palette of basic colours, a field of hue across and saturation up with a
// strip of values beside it, red, green and blue number fields (0 to 255) and the colour's
// hexadecimal form, the colour it opened with beside the new one. No custom colours are kept
// between calls.
#pragma once
#include <string>

#include "shell/ui/colour_model.h"

struct Frame;

// Opens on `colour`; true when confirmed, and then `colour` holds the choice.
bool PickColour(Frame* owner, Rgb& colour);
// The page's operation on its three fields (red, green, blue): read as numbers bounded to
// 0..255, and on confirmation written back as decimal text.
bool PickColourFields(Frame* owner, std::string& red, std::string& green, std::string& blue);
