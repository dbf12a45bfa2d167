/*
 * Works on Windows paths and typed file names purely as text, without looking at the disk.
 * SplitRoot and Normalise are the base: one separates the root, the other puts the path together
 * again, and FullPath, ParentFolder and IsRoot build on them. SplitNames and JoinNames convert
 * between an edit field's text and a list of names, WriteChoice and ReadChoice between a choice
 * and a buffer of zero-terminated strings.
 */
#include "shell/ui/file_choice.h"

#include <cstring>

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }
bool HasDrive(const std::string& p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// The root of a path: "C:\" or "\\server\share\"; "" when it has none.
std::string RootOf(const std::string& p) {
    // Clearing bit 0x20 makes the letter upper case, which works because HasDrive has admitted
    // letters only.
    if (HasDrive(p)) return std::string(1, char(p[0] & ~0x20)) + ":\\";
    if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
        size_t server = p.find_first_of("\\/", 2);
        if (server == std::string::npos) return p + "\\";
        size_t share = p.find_first_of("\\/", server + 1);
        return (share == std::string::npos ? p : p.substr(0, share)) + "\\";
    }
    return "";
}

// The root and the parts below it, with "." and ".." resolved (".." stops at the root).
std::string Normalise(const std::string& root, const std::string& rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    // With `<=` an empty rest still ends the loop, after one empty part that is skipped. Root
    // "C:\" with "\a\.\b\..\c" leaves the parts a and c, giving "C:\a\c".
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    return out;
}

// A path as its root and the rest below it.
struct Split {
    std::string root, rest;
};

Split SplitRoot(const std::string& p) {
    std::string root = RootOf(p);
    // The rest starts after the colon, so "C:docs" is read as "C:\docs".
    if (HasDrive(p)) return {root, p.substr(2)};
    if (!root.empty()) return {root, p.substr(root.size() - 1 < p.size() ? root.size() - 1 : p.size())};
    return {"", p};
}

}  // namespace

// The path is resolved first, so "C:\docs\.." is a root as well; a path without a root never is.
bool IsRoot(const std::string& path) {
    Split s = SplitRoot(path);
    return !s.root.empty() && Normalise(s.root, s.rest) == s.root;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return IsSep(folder.back()) ? folder + name : folder + "\\" + name;
}

// The parent of a root is the root itself, as ".." stops there.
std::string ParentFolder(const std::string& path) { return FullPath(path, ".."); }

std::string NameOf(const std::string& path) {
    size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A typed root overrides the folder, and a leading separator keeps only the folder's root. In
// "C:\docs", "\x" gives "C:\x" and "x" gives "C:\docs\x".
std::string FullPath(const std::string& folder, const std::string& typed) {
    Split t = SplitRoot(typed);
    if (!t.root.empty()) return Normalise(t.root, t.rest);
    Split f = SplitRoot(folder);
    if (!typed.empty() && IsSep(typed[0])) return Normalise(f.root, typed);
    return Normalise(f.root, f.rest + "\\" + typed);
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::vector<std::string> SplitNames(const std::string& typed) {
    std::vector<std::string> names;
    size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return names;
    // Without a leading quote the whole text is one name, inner spaces included.
    if (typed[first] != '"') {
        size_t last = typed.find_last_not_of(' ');
        names.push_back(typed.substr(first, last - first + 1));
        return names;
    }
    for (size_t at = first; at < typed.size();) {
        size_t open = typed.find('"', at);
        if (open == std::string::npos) break;
        size_t close = typed.find('"', open + 1);
        std::string name = typed.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        if (!name.empty()) names.push_back(name);
        // A missing closing quote lets the name run to the end. The loop must stop here, since
        // npos + 1 wraps to 0 and would start the scan again.
        if (close == std::string::npos) break;
        at = close + 1;
    }
    return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
    if (names.size() == 1) return names[0];
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : " \"") + n + "\"";
    return out;
}

std::string WithDefaultExtension(const std::string& name, const char* extension) {
    if (!extension || !*extension) return name;
    std::string last = NameOf(name);
    // Any dot in the last part counts as an extension, so "v1.2" stays as it is; dots in folder
    // names do not matter.
    if (last.find('.') != std::string::npos) return name;
    return name + "." + extension;
}

bool WriteChoice(char* buffer, size_t size, const std::string& folder, const std::vector<std::string>& names) {
    if (names.empty()) return false;
    if (names.size() == 1) {
        std::string path = ChildPath(folder, names[0]);
        if (path.size() + 1 > size) return false;
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return true;
    }
    // The two extra bytes end the folder and the whole list: "C:\d" with "a" and "b" needs 4 + 2 +
    // 2 + 2 = 10. Checking before copying leaves the buffer untouched on failure.
    size_t need = folder.size() + 1 + 1;
    for (const std::string& n : names) need += n.size() + 1;
    if (need > size) return false;
    char* at = buffer;
    std::memcpy(at, folder.c_str(), folder.size() + 1);
    at += folder.size() + 1;
    for (const std::string& n : names) {
        std::memcpy(at, n.c_str(), n.size() + 1);
        at += n.size() + 1;
    }
    *at = 0;
    return true;
}

std::vector<std::string> ReadChoice(const char* buffer, size_t size) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < size && buffer[at];) {
        // The bounded length keeps the reading inside the buffer even when the last string has no
        // terminator.
        size_t n = strnlen(buffer + at, size - at);
        parts.emplace_back(buffer + at, n);
        at += n + 1;
    }
    // A single string is already the full path; with more, the first is the folder of the others.
    if (parts.size() <= 1) return parts;
    std::vector<std::string> paths;
    for (size_t i = 1; i < parts.size(); ++i) paths.push_back(ChildPath(parts[0], parts[i]));
    return paths;
}
