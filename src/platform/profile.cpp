/*
 * Parses INI text into sections of key and value pairs and answers lookups from them. Loading
 * keeps only the first of names that are equal without case, so a lookup can stop at its first
 * match. Name lists are measured against the caller's room as they are built, while a single value
 * is cut to fit. The forms that take a file name load it and hand the result to the forms that
 * take a Profile, so both give the same answers.
 */
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A file that cannot be opened gives empty text and so a profile without sections. A read error
// ends the loop just as the end of the file does.
std::string ReadAll(const char* file) {
    std::string text;
    FileHandle h = PlatformOpen(file, open_mode::ReadOnly);
    if (h == kNoFile) return text;
    char chunk[65536];
    for (int64_t n; (n = PlatformRead(h, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    PlatformClose(h);
    return text;
}

}  // namespace

// A later section of an earlier name adds nothing: the functions stop at the first one.
Profile PlatformProfileLoad(const char* file) {
    Profile sections;
    std::string text = ReadAll(file);
    ProfileSection* current = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // The length close - 1 leaves out both brackets: in "[abc]" close is 4 and three
            // characters are taken. Without a closing bracket the rest of the line is the name.
            std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // Stays null under a repeated section, so that its key lines are passed over below.
            current = nullptr;
            bool seen = false;
            for (auto& s : sections) seen = seen || Cp1252SameNoCase(s.name, name);
            if (!seen) {
                sections.push_back({name, {}});
                // Growing the vector can move its sections, so the pointer is taken anew after
                // each push.
                current = &sections.back();
            }
            continue;
        }
        size_t eq = line.find('=');
        if (!current || eq == std::string::npos) continue;
        // The first "=" divides the line: "a=b=c" gives key "a" and value "b=c".
        ProfileEntry e{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
        // Quotes go after the trimming, so blanks inside them survive. The size test keeps a lone
        // quote from counting as a pair.
        if (e.value.size() >= 2 && (e.value[0] == '"' || e.value[0] == '\'') && e.value.back() == e.value[0])
            e.value = e.value.substr(1, e.value.size() - 2);
        bool seen = false;
        for (auto& old : current->entries) seen = seen || Cp1252SameNoCase(old.key, e.key);
        if (!seen) current->entries.push_back(std::move(e));
    }
    return sections;
}

namespace {

const ProfileSection* Find(const Profile& sections, const char* name) {
    for (auto& s : sections)
        if (Cp1252SameNoCase(s.name, name)) return &s;
    return nullptr;
}

// Whole names while the zero-separated list and its final zero still fit; the first name that
// does not fit ends the list, so a shorter one behind it never passes for the next.
bool AddFitting(std::vector<std::string>& out, size_t& used, const std::string& name, size_t room) {
    // One byte is for the name's own zero, one for the list's final zero. With room 8, "abc"
    // brings used to 4, and "de" still fits because 4 + 2 + 2 is 8.
    if (used + name.size() + 1 + 1 > room) return false;
    used += name.size() + 1;
    out.push_back(name);
    return true;
}

}  // namespace

std::vector<std::string> PlatformProfileSections(const Profile& profile, size_t room) {
    std::vector<std::string> names;
    size_t used = 0;
    for (auto& s : profile)
        if (!AddFitting(names, used, s.name, room)) break;
    return names;
}

std::vector<std::string> PlatformProfileKeys(const Profile& profile, const char* section, size_t room) {
    std::vector<std::string> names;
    size_t used = 0;
    // An unknown section gives an empty list, like a section without keys.
    if (const ProfileSection* s = Find(profile, section))
        for (auto& e : s->entries)
            if (!AddFitting(names, used, e.key, room)) break;
    return names;
}

bool PlatformProfileString(const Profile& profile, const char* section, const char* key,
                           std::string& value, size_t room) {
    value.clear();
    const ProfileSection* s = Find(profile, section);
    if (!s) return false;
    for (auto& e : s->entries)
        if (Cp1252SameNoCase(e.key, key)) {
            // Room 4 cuts "hello" to "hel", leaving a byte for the zero. Room 0 is handled apart
            // because room - 1 would wrap to a huge length; the key still counts as found.
            value = room ? e.value.substr(0, room - 1) : "";
            return true;
        }
    return false;
}

std::vector<std::string> PlatformProfileSections(const char* file, size_t room) {
    return PlatformProfileSections(PlatformProfileLoad(file), room);
}

std::vector<std::string> PlatformProfileKeys(const char* file, const char* section, size_t room) {
    return PlatformProfileKeys(PlatformProfileLoad(file), section, room);
}

bool PlatformProfileString(const char* file, const char* section, const char* key,
                           std::string& value, size_t room) {
    return PlatformProfileString(PlatformProfileLoad(file), section, key, value, room);
}
