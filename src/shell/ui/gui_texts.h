// The toolkit's own captions (the message box buttons) from the interface texts, in the
// language of the program. Apart from the shell library, so programs without windows need
// no display libraries.
#pragma once

// Installs the interface texts as the toolkit's text lookup (after ShellStart).
void ShellInstallGuiTexts();
