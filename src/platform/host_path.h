// Inside the Linux file layer: Windows paths resolved to host paths.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

struct ResolvedPath {
    std::string host;       // absolute host path (UTF-8)
    unsigned depth = 0;     // components below the drive root or the current folder
    bool atRoot = false;    // the path names a drive root itself
    bool relative = false;  // taken from the current folder
};

// Resolves a Windows path with the case-insensitive lookup; false when it has no host folder.
bool ResolveWindowsPath(const char* path, ResolvedPath& out);
// The same path with every name as spelt, without looking at the file system: what
// ResolveWindowsPath answers whenever that path exists.
bool ResolveAsSpelt(const char* path, ResolvedPath& out);
// Host name in the folder that a Windows-1252 name stands for: the exact name when it exists,
// else the first entry in byte order matching it without case; else the name itself, and
// missing is set.
std::string FindNoCase(const std::string& folder, const std::string& name, bool& missing);
// "." and ".." and doubled slashes taken out of an absolute host path.
std::string LexicalHostPath(const std::string& host);
// The access and write times of utimensat for a file time (the access time left as it is);
// false for a time before 1970, which stays as it is.
bool WriteTimes(uint64_t fileTime, timespec times[2]);
