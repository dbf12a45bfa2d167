/*
 * Gives the GUI code UiText as its source of numbered texts.
 */
#include "shell/gui_texts.h"

#include "gui/look.h"
#include "shell/shell.h"

void ShellInstallGuiTexts() {
    SetGuiTextLookup([](unsigned n) { return UiText(n); });
}
