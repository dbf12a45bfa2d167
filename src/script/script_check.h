// The script check: the mistakes an author makes in an installer script that the compiler
// passes over in silence (a misspelt keyword skips its line, a root text it does not know
// becomes the users root, a number with trailing text loses the text...). The check reads the
// script on its own and never changes what the compiler makes of it; `--strict` callers refuse
// to compile a script that draws a warning.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptWarning {
    uint32_t line;         // 1 for the first line of the script
    std::string message;
};

struct ScriptCheckOptions {
    // Whether a language file of the "Languages" setting exists (the builder's language folder
    // knows); none: the setting is not checked.
    bool (*languageExists)(void* context, const char* name);
    void* context;
};

// The warnings of a script text, in line order.
std::vector<ScriptWarning> CheckScriptText(const char* text, const ScriptCheckOptions& options);
// The same for a script file; false (and no warnings) when it cannot be read.
bool CheckScriptFile(const char* path, const ScriptCheckOptions& options,
                     std::vector<ScriptWarning>& warnings);
// "FILE:LINE: warning: MESSAGE", the form compilers use, so editors can jump to the line.
std::string WarningLine(const char* file, const ScriptWarning& w);
