/*
 * OpenInterface empties the owner stack before the main window is made, opens the project once
 * there is a window to show it, and shows the frame last, with its page already built.
 */
#include "shell/ui/program.h"

#include "project/project_files.h"
#include "shell/shell.h"
#include "shell/ui/about_box.h"
#include "shell/ui/commands.h"
#include "shell/ui/main_window.h"
#include "shell/ui/owner_stack.h"

MainWindow* OpenInterface() {
    OwnerReset();
    MainWindow* w = MainWindowCreate();
    AboutBoxCreate(w);
    OpenCurrentProject();   // the window hears of it and shows the project
    RebuildPageArea(w);
    FrameShow(w, ResourceNumber(Resources(), setting::Maximised) ? 2 : 1);
    return w;
}

void RunInterface(MainWindow* w) { FrameRun(w); }

bool EndInterface() {
    DropCurrentProject();
    OwnerReset();
    return RestartRequested();
}
