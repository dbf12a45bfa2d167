// The command line of a setup and of the uninstaller: /S silent, /D=PATH the target folder (the
// last argument, the rest of the line, blanks included), /PASSWORD=TEXT, /LOG=FILE.
#pragma once
#include <string>

struct EngineOptions {
    bool silent = false;
    bool hasTarget = false;
    std::string target;
    bool hasPassword = false;
    std::string password;
    std::string logFile;
    std::string unknown;          // the first argument that is none of these
    std::string original;         // uninstaller copy: the folder of the uninstaller it runs for
};

// Parses the arguments after the program's own name, Windows-1252 text.
EngineOptions ParseOptions(const std::string& arguments);
// The part of a command line after the program name (quoted or not).
std::string ArgumentsOf(const std::string& commandLine);

namespace exitcode {
constexpr int Installed = 0;
constexpr int Cancelled = 1;
constexpr int Failed = 2;
constexpr int Restart = 3;
}  // namespace exitcode
