// The build of a project: the generated script in "Projects\temp-<process number>.ini" beside the
// program, handed to the builder, and the temporary files removed afterwards whatever happened;
// the report is "Projects\temp.log".
#pragma once
#include <string>

#include "kernel/object.h"

// Builds the setup of a script file made from the project file (none when it has no file; the
// setup may not replace it); true when the setup was written.
using ScriptBuilder = bool (*)(const char* scriptPath, const char* projectPath);
void SetScriptBuilder(ScriptBuilder builder);

// The script path of every build of this process.
std::string BuildScriptPath();
// The report of the last build, whichever process made it.
std::string BuildReportPath();
// Generates the project's script and builds it (`batch`: part of Build all). A missing file the
// setup shows is reported with UI text 1234. True only when the setup was written.
bool BuildProject(Object* project, bool batch);
// Writes a text file whole; false when it cannot be written.
bool WriteWholeFile(const char* path, const std::string& text);
