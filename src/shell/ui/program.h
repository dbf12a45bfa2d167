// One cycle of the interface: the main window and the about box are made, the current project
// opens, the window shows and runs until it closes. A language change ends the cycle with the
// restart flag set; the program then starts the whole interface again in the new language.
#pragma once

struct MainWindow;

// Start-up steps 8 to 12 up to the loop: the window shows, maximised when it was at the last exit.
MainWindow* OpenInterface();
// Runs the loop until the main window has gone.
void RunInterface(MainWindow* w);
// Step 13: the project is forgotten; answers whether the interface starts again.
bool EndInterface();
