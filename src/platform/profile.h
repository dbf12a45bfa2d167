// The platform's INI-file functions (the "profile" functions), for reading INI files of the build
// machine as those functions read them: sections and keys found without regard to case, the
// first of equal keys wins, blanks around keys and values dropped, one pair of matching quotes
// (double or single) around a value removed. Lines beginning with ";" and lines without "=" hold
// no key. A missing file reads as empty.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// An INI file read once, for several lookups; the forms that take a file name read it anew on
// every call, as the platform's functions do.
struct ProfileEntry {
    std::string key, value;
};
struct ProfileSection {
    std::string name;
    std::vector<ProfileEntry> entries;
};
using Profile = std::vector<ProfileSection>;
Profile PlatformProfileLoad(const char* file);
std::vector<std::string> PlatformProfileSections(const Profile& profile, size_t room);
std::vector<std::string> PlatformProfileKeys(const Profile& profile, const char* section, size_t room);
bool PlatformProfileString(const Profile& profile, const char* section, const char* key,
                           std::string& value, size_t room);

// The section names in file order, each once; the names up to the first that no longer fits
// `room` bytes of a zero-separated list ending with an extra zero.
std::vector<std::string> PlatformProfileSections(const char* file, size_t room);
// The key names of a section in file order, each once, under the same room rule.
std::vector<std::string> PlatformProfileKeys(const char* file, const char* section, size_t room);
// A key's value, cut to room - 1 characters; false (and "") when the key is not there.
bool PlatformProfileString(const char* file, const char* section, const char* key,
                           std::string& value, size_t room);
