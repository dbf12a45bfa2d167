// The build dialog (102): the status line, the bar of the file being packed, the totals and one
// button that cancels while the build runs and closes once it is done. The build runs on a
// worker thread; the worker never touches a window: what it reports is kept under a lock and
// the dialog is told to look, through a message posted to its own thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "gui/frame.h"

struct Label;
struct Button;
struct DiagramBar;
struct BuildGate;
struct BuildShared;

struct BuildDialog : Frame {
    Label* status;          // 1005
    DiagramBar* bar;        // 1003
    Label* values[3];       // 1006 unpacked, 1007 packed, 1008 files
    Button* button;         // 1004
    BuildShared* shared;    // what the worker reported, under its lock
    BuildGate* gate;
    uint32_t finished;      // the worker has ended
    uint32_t waitOk;        // 0: the dialog closes by itself when the build is done
    const std::atomic<bool>* workerDone;
};

extern const ClassDesc kBuildDialogClass;

// Builds a script made from the project file (none: no file) with the dialog, modal to the top
// of the OwnerStack; true when the setup was written. The program's build command uses it when
// a display is there.
bool BuildWithDialog(const char* scriptPath, const char* projectPath);

// The next build waits at its first gate until the button's question lets it go on (tests act
// on a build that is surely under way).
void BuildDialogStartPaused();
// The dialog that runs at the moment, for tests that act inside its loop; none between builds.
BuildDialog* RunningBuildDialog();
// The button (as the user presses it).
void BuildDialogPress(BuildDialog* d);
