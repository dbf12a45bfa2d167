// Start-up of the program up to the choice between the unattended build of a project file and
// the main window.
#pragma once
#include <string>

// The project file named by the first command-line argument (quotes removed, made a full
// path), when there is one and that file exists.
bool ProjectArgument(std::string& path);
// Builds a project file without the main window and without the checks of the page fields;
// the exit code: 0 only when the setup was written.
int BuildProjectFile(const char* path);
