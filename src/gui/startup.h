// The toolkit's start-up and shut-down.
#pragma once
#include <cstdint>

// Installs the toolkit's part of start-up and shut-down (window class, colours, fonts, hint
// service, edit menu, the display's loop) into the application object's start-up.
void GuiInstall();
// What the start-up runs: opens the display and fills the globals; answers 1.
uintptr_t GuiInit();
void GuiStop();
