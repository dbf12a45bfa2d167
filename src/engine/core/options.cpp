// Command-line parsing of the setup and the uninstaller.
#include "engine/core/options.h"

#include "engine/core/macros.h"

// Cuts a command line into options in two steps: ArgumentsOf drops the program name, quoted or
// not, and ParseOptions reads the rest word by word into an EngineOptions. The target folder ends
// the parsing because it takes the remainder of the line.
std::string ArgumentsOf(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    return line.substr(i);
}

EngineOptions ParseOptions(const std::string& arguments) {
    EngineOptions o;
    size_t i = 0;
    const std::string& a = arguments;
    while (i < a.size()) {
        while (i < a.size() && (a[i] == ' ' || a[i] == '\t')) ++i;
        if (i >= a.size()) break;
        // /D= takes everything to the end of the line, as installers have always read it.
        // A caller that quotes the whole argument ("/D=C:\Program Files\App") is understood too.
        const size_t q = a[i] == '"' ? 1 : 0;
        if (a.compare(i + q, 3, "/D=") == 0 || a.compare(i + q, 3, "/d=") == 0) {
            std::string t = a.substr(i + q + 3);
            // For "/D=C:\My App\" in quotes, the closing quote goes first and the trailing
            // backslash after it, leaving C:\My App; "C:\" keeps its backslash.
            if (q && !t.empty() && t.back() == '"') t.pop_back();
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
            if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
            while (t.size() > 3 && t.back() == '\\') t.pop_back();
            o.hasTarget = !t.empty();
            o.target = t;
            break;
        }
        std::string word;
        bool quoted = false;
        // Quotes only switch whether blanks split and are not copied, so /LOG="C:\my logs\a.txt"
        // is one word.
        for (; i < a.size() && (quoted || (a[i] != ' ' && a[i] != '\t')); ++i) {
            if (a[i] == '"') quoted = !quoted;
            else word += a[i];
        }
        // Without "=" the search gives npos, and adding 1 wraps to 0, so key is empty and matches
        // no option.
        std::string key = Lower(word.substr(0, word.find('=') + 1));
        std::string value = word.find('=') == std::string::npos ? "" : word.substr(word.find('=') + 1);
        if (Lower(word) == "/s") o.silent = true;
        else if (key == "/password=") o.hasPassword = true, o.password = value;
        else if (key == "/log=") o.logFile = value;
        else if (key == "/_=") o.original = value;
        else if (o.unknown.empty()) o.unknown = word;
    }
    return o;
}
