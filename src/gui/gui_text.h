// The toolkit's visible texts through the program's lookup.
#pragma once

// The toolkit's own visible texts (message box buttons) are UI texts of the program's text
// table; the program installs the lookup, as the toolkit knows no text table of its own.
namespace guitext {
constexpr unsigned Ok = 13, Cancel = 14, Yes = 16, No = 18, Retry = 93, Ignore = 94, Abort = 95;
}  // namespace guitext
using GuiTextLookup = const char* (*)(unsigned number);
void SetGuiTextLookup(GuiTextLookup lookup);
// UI text `number` through the installed lookup; `fallback` when there is none or it is empty.
const char* GuiText(unsigned number, const char* fallback);
