// The builder behind the program's build command.
#include "builder/build_script.h"

bool BuildWithBuilder(const char* scriptPath) { return BuildScript(scriptPath).end == BuildEnd::Done; }
