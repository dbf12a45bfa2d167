// The install-time macros: names between two "#" that the records carry unexpanded
// ("#setuppath#", "#progfiles#", the option macros, the numbered texts "#75#" of the setup's
// language). Expansion walks the text once: a value is never expanded again, and an unknown
// name stays as written.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct MacroTable {
    std::vector<std::pair<std::string, std::string>> entries;   // name with its "#", value
    std::string fixedName;       // a macro the command line fixed (/D=): set commands leave it
};

void MacroDefine(MacroTable& t, const std::string& name, const std::string& value);
// The value of a macro by name; nullptr when it is not defined.
const std::string* MacroFind(const MacroTable& t, const std::string& name);
std::string MacroExpand(const MacroTable& t, const std::string& text);

// A destination after expansion. When the text begins with a macro that names a folder, the
// result must stay inside that folder: ".." that climbs out of it is refused. Paths are made
// absolute and cleaned of "." and ".." parts; false with a reason when refused.
bool ExpandDestination(const MacroTable& t, const std::string& text, std::string& path,
                       std::string& error);
// Removes "." and ".." parts; false when ".." climbs above the root.
bool CleanPath(const std::string& path, std::string& clean);
// Whether path is base or lies below it (letters compared without case).
bool PathInside(const std::string& path, const std::string& base);
std::string Lower(std::string text);
