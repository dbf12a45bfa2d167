// Arguments of the pwtool commands that take one file and an optional "-o OUT".
#pragma once
#include <cstdio>
#include <string>

struct FileArgs {
    const char* tool;           // "pwtool compile": the start of every message
    void (*usage)(std::FILE* out);
    std::string in, out;        // Windows paths; out empty without -o
    const char* inHost;         // the input as given, for messages
    bool strictAllowed;         // the command takes --strict
    bool strict;
};

// Reads `argc`/`argv` (argv[0] the command's name) into `a`. Returns -1 when the command goes
// on; otherwise the exit code: 0 after --help, 2 for wrong arguments, 1 for a path on no mapped
// drive, an input that is not a regular file, or an OUT that is the input itself (each told in
// one line on standard error).
int ReadFileArgs(int argc, char** argv, FileArgs& a);
// Whether two Windows paths name one existing file (by device and inode: links, letter case
// and other spellings aside).
bool SameFile(const char* a, const char* b);
// A host path of the command line in Windows form; false, told in one line, when it lies on no
// mapped drive or holds characters that Windows-1252 cannot write (its Windows form would name
// another file).
bool ArgWindowsPath(const char* tool, const char* host, std::string& path);
