/*
 * Fetches the toolkit's texts through one installed callback; without it, or on a null or empty
 * answer, the caller's fallback is returned.
 */
#include "gui/gui_text.h"

namespace {
GuiTextLookup gTextLookup = nullptr;
}  // namespace

void SetGuiTextLookup(GuiTextLookup lookup) { gTextLookup = lookup; }

const char* GuiText(unsigned number, const char* fallback) {
    const char* t = gTextLookup ? gTextLookup(number) : nullptr;
    return t && *t ? t : fallback;
}
