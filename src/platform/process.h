// Processes: the program's own command line and starting other programs, never through a shell.
#pragma once
#include <string>
#include <vector>

// Arguments of a Windows command line by the Windows rules: the program (the first argument)
// runs to the next space or, when it opens with a quote, to the next quote; in the other
// arguments 2n backslashes before a quote give n and the quote opens or closes a quoted run,
// 2n+1 give n and a literal quote, "" inside a run is a literal quote, other backslashes stay.
std::vector<std::string> PlatformSplitCommandLine(const char* line);
// One argument quoted so that PlatformSplitCommandLine gives it back (as it stands when it needs
// no quotes).
std::string PlatformQuoteArgument(const std::string& arg);
// The running program's command line in Windows form: each argument converted to Windows-1252,
// an absolute host path turned into its Windows path, quoted where needed, joined by spaces.
std::string PlatformCommandLine();
// Starts the program of a Windows command line (its path goes through the drive mapping; a bare
// name is searched in PATH) in the working folder (none or "": the current one), with the other
// arguments as they stand; waits for its end when asked. false when it could not be started; the
// exit code (or 128 + signal) goes to exitCode when waited for and exitCode is given.
bool PlatformRunProgram(const char* commandLine, const char* workDir, bool wait,
                        int* exitCode = nullptr);
// Starts a Windows program (a Windows path) without waiting: on this system through wine,
// searched in PATH, with the program's host path. false when it could not be started (no wine).
bool PlatformRunWindowsProgram(const char* path);
// Opens a document, folder or address with the desktop's handler (xdg-open), not waited for;
// a Windows path goes through the drive mapping. false when the handler could not be started.
bool PlatformShellOpen(const char* target);
// The number of this process, for names that no other running process uses.
unsigned PlatformProcessId();
// Whether a process of that number runs (a process of another user counts as running).
bool PlatformProcessRuns(unsigned pid);
// Sets a variable of this process's environment (and of the programs it starts).
void PlatformSetEnvironment(const char* name, const char* value);
