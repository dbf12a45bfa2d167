// Volume names from the setup's name pattern; shared with the installer engine.
#include "reader/volume_name.h"

std::string VolumeName(const std::string& pattern, unsigned number, std::string* error) {
    auto refuse = [&](const char* why) {
        if (error) *error = "the volume name pattern \"" + pattern + "\" " + why;
        return std::string();
    };
    if (pattern.empty()) return refuse("is empty");
    if (pattern[0] == '\\' || pattern[0] == '/' || pattern.find(':') != std::string::npos)
        return refuse("names a place outside the setup's folder");
    std::string name;
    size_t start = 0;
    // Runs one step past the last character so that the part behind the final separator is checked
    // too. Only a whole part of two dots is refused; "a..b" passes.
    for (size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == '\\' || pattern[i] == '/') {
            std::string part = pattern.substr(start, i - start);
            if (part == "..") return refuse("leaves the setup's folder");
            start = i + 1;
        }
    }
    // Builds the name from left to right: "disk%i.pak" with number 2 gives "disk2.pak", and "%%i"
    // gives "%i", since both percent signs are used up together.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
        } else if (i + 1 < pattern.size() && (pattern[i + 1] == 'i' || pattern[i + 1] == 'd')) {
            name += std::to_string(number);
            ++i;
        } else if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
        } else {
            // A single "%" at the end of the pattern arrives here as well.
            return refuse("holds a format other than %i");
        }
    }
    return name;
}
