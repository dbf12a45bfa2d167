// Undoing what an install did, from its uninstall log: the uninstaller's work, and the clean-up
// of an install the user cancelled.
#pragma once
#include <string>
#include <vector>

#include "engine/core/install_log.h"

// Told before each line is undone: how many lines are done of how many, and the line.
struct UndoProgress {
    void (*step)(void* context, size_t done, size_t total, const LogLine& line);
    void* context;
};

// Undoes the lines from the last up: files, folders when empty (what the user put there stays),
// registry values and the keys left empty, INI values, fonts, shared counts, registrations and
// the uninstall commands. `self` (a file that is removed later) is left alone; `folders` gets
// every folder the log names. Returns how many files could not be removed.
int UndoLog(const std::vector<LogLine>& lines, const std::string& self, std::vector<std::string>* folders,
            const UndoProgress* progress = nullptr);
