// The build command: a script or compiled script in, the setup and its build report out.
//
// BuildScript compiles a ".ini" script, loads the ".crp" compiled script, runs the build on a
// worker thread while the calling thread waits (the build dialog, or the terminal), writes the
// report beside the script and removes the build's temporary files.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/build.h"
#include "builder/terminal_view.h"

struct BuildSettings {
    const BuildView* view;     // none: progress on the terminal (standard error)
    BuildGate* gate;           // none: the build's own (Ctrl+C cancels while it runs)
    const char* reportPath;    // none: the script path with the extension ".log"
    const char* sourcePath;    // the author's script when the build runs from a copy of it
    uint32_t dpi;              // resolution for the dialogs' font sizes; 0: 96
    // Run on the calling thread while the worker builds (the build dialog's modal loop); it
    // returns once *finished is set or the build is cancelled (the worker is joined after it).
    // waitOk: the script's WaitOK; 0 lets the dialog close by itself when the build is done.
    // The view's finished is called on the worker thread.
    void (*modal)(void* context, const std::atomic<bool>* finished, bool waitOk);
    void* modalContext;
    const char* scriptName;    // how the script check's warnings name the script; none: its path
    bool strict;               // a script that draws a warning is not built
    const std::vector<std::string>* defines;   // "NAME=VALUE" build-time macros (-D)
    BuildVerbosity verbosity;  // of the terminal (no view)
};

struct BuildOutcome {
    BuildEnd end;              // Done only when the setup was written
    uint32_t unpackedTotal, packedTotal;
    bool ran;                  // a compiled script was there and the build ran
    std::vector<std::string> warnings;   // of the script check, "FILE:LINE: warning: ..."
};

BuildOutcome BuildScript(const char* scriptPath, const BuildSettings* settings = nullptr);

// The report file of a build (temporary file renamed over the old one); false when refused.
// The warnings of the script check follow the total line.
bool WriteBuildReport(const char* path, const PackingLog* log, uint32_t unpackedTotal, uint32_t packedTotal,
                      const std::vector<std::string>* warnings = nullptr);
