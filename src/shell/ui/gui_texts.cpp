/*
 * Lets the toolkit fetch its captions through UiText, looked up at each request.
 */
#include "shell/ui/gui_texts.h"

#include "gui/gui_text.h"
#include "gui/look.h"
#include "shell/shell.h"

void ShellInstallGuiTexts() {
    SetGuiTextLookup([](unsigned n) { return UiText(n); });
}
