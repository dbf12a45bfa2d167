// The uninstaller's window: the question, the progress of the removal and the end, in the
// language the setup ran in (its texts travel in the uninstall log).
#pragma once
#include <string>
#include <vector>

#include "engine/core/undo_log.h"

// Opens the window and asks whether the program in the folder goes; false when it stays. The
// manifest file, when given, brings the common controls of version 6.
bool ConfirmRemoval(const std::vector<std::string>& texts, const std::string& program, const std::string& folder,
                    const std::string& manifest);
// The removal's page: the bar and the thing being removed, step by step.
const UndoProgress* RemovalProgress();
// The last page: removed, or some files are left; waits for Close.
void RemovalDone(const std::string& program, int failures);
