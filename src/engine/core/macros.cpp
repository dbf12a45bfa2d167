// Macro table, expansion and the confinement of destinations to their folders.
#include "engine/core/macros.h"

#include <cctype>

// Keeps the macro table, replaces macros in texts and turns a destination text into a checked full
// path. ExpandDestination brings it together: MacroExpand fills in the values, CleanPath resolves
// the dots, and PathInside compares the result with the folder the leading macro names. Names
// match by exact case, while paths are compared through Lower.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A name occurs once in the table: a second definition replaces the value and keeps its place.
void MacroDefine(MacroTable& t, const std::string& name, const std::string& value) {
    for (auto& e : t.entries)
        if (e.first == name) {
            e.second = value;
            return;
        }
    t.entries.emplace_back(name, value);
}

// The pointer leads into the table, so a later MacroDefine may change the value behind it or leave
// it dangling when the entries grow.
const std::string* MacroFind(const MacroTable& t, const std::string& name) {
    for (const auto& e : t.entries)
        if (e.first == name) return &e.second;
    return nullptr;
}

std::string MacroExpand(const MacroTable& t, const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '#') {
            const std::pair<std::string, std::string>* hit = nullptr;
            for (const auto& e : t.entries)
                if (text.compare(i, e.first.size(), e.first) == 0) {
                    hit = &e;
                    break;
                }
            if (hit) {
                out += hit->second;
                i += hit->first.size();
                continue;
            }
        }
        // An unmatched "#" is copied alone and the search resumes at the next character, so in
        // "#a#progfiles#" with no macro "#a#" the "#progfiles#" part is still found.
        out += text[i++];
    }
    return out;
}

bool CleanPath(const std::string& path, std::string& clean) {
    // The root: "C:" or "\\server\share"; the parts after it are cleaned.
    size_t start = 0;
    std::string root;
    if (path.size() >= 2 && path[1] == ':') {
        root = path.substr(0, 2);
        start = 2;
    } else if (path.rfind("\\\\", 0) == 0) {
        // For "\\srv\share\x" the root is "\\srv\share", so ".." cannot climb from one share to
        // another.
        size_t server = path.find('\\', 2);
        size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
        root = path.substr(0, share);
        start = share == std::string::npos ? path.size() : share;
    }
    std::vector<std::string> parts;
    while (start <= path.size()) {
        size_t cut = path.find_first_of("\\/", start);
        if (cut == std::string::npos) cut = path.size();
        std::string part = path.substr(start, cut - start);
        // Windows drops trailing dots and blanks of a name: ".. " would climb as well.
        while (!part.empty() && part.back() == ' ') part.pop_back();
        std::string bare = part;
        while (!bare.empty() && bare.back() == '.') bare.pop_back();
        if (part == "..") {
            // "C:\App\..\x" becomes "C:\x", but a second ".." would find no part left to remove
            // and is refused.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && bare.empty() && part != ".") {
            return false;   // "..." and the like: not a name
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = cut + 1;
    }
    clean = root;
    for (const auto& p : parts) {
        clean += '\\';
        clean += p;
    }
    if (clean.empty()) clean.assign(1, '\\');
    if (clean == root) clean += "\\";
    return true;
}

bool PathInside(const std::string& path, const std::string& base) {
    std::string p = Lower(path), b = Lower(base);
    while (b.size() > 1 && b.back() == '\\') b.pop_back();
    // The backslash after the base is required, or "C:\Apps" would count as inside "C:\App".
    return p == b || (p.size() > b.size() && p.compare(0, b.size(), b) == 0 && p[b.size()] == '\\');
}

bool ExpandDestination(const MacroTable& t, const std::string& text, std::string& path,
                       std::string& error) {
    std::string expanded = MacroExpand(t, text);
    std::string clean;
    // The shortest full path is three characters, "C:\"; relative results are refused.
    if (!CleanPath(expanded, clean) || clean.size() < 3 || (clean[1] != ':' && clean.rfind("\\\\", 0) != 0)) {
        error = "the destination " + text + " is not a full path (" + expanded + ")";
        return false;
    }
    // The leading macro names the folder the destination must stay in.
    if (text.size() > 2 && text[0] == '#') {
        size_t close = text.find('#', 1);
        if (close != std::string::npos) {
            const std::string* base = MacroFind(t, text.substr(0, close + 1));
            std::string cleanBase;
            // With #setuppath# as C:\App, "#setuppath#\..\x" cleans to C:\x and is refused. An
            // undefined leading macro names no folder, so there is nothing to compare.
            if (base && CleanPath(*base, cleanBase) && !PathInside(clean, cleanBase)) {
                error = "the destination " + text + " leaves its folder " + *base;
                return false;
            }
        }
    }
    path = clean;
    return true;
}
