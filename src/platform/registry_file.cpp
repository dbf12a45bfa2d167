// The registry as an export file: parsed once on first use into a tree of keys in file order.
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

// One key with its subkeys and values, both in file order. Children are held by pointer so that a
// node keeps its address when the list grows or a sibling is removed: open keys and the parser
// hold such addresses.
struct KeyNode {
    std::string name;
    std::vector<std::unique_ptr<KeyNode>> children;
    std::vector<RegValue> values;

    // Finds a direct subkey without regard to case. With create a missing one is appended, so the
    // spelling met first is the one that enumeration shows; without it the answer is nullptr.
    KeyNode* Child(const std::string& n, bool create) {
        for (auto& c : children)
            if (Cp1252SameNoCase(c->name, n)) return c.get();
        if (!create) return nullptr;
        children.push_back(std::make_unique<KeyNode>());
        children.back()->name = n;
        return children.back().get();
    }
    // Erasing the node drops the whole subtree below it; a name that is not there changes nothing.
    void Remove(const std::string& n) {
        for (size_t i = 0; i < children.size(); ++i)
            if (Cp1252SameNoCase(children[i]->name, n)) {
                children.erase(children.begin() + long(i));
                return;
            }
    }
};

// The lock covers the choice of file and the loading. Clearing loaded is what makes the next open
// read the file again.
struct Registry {
    std::mutex lock;
    bool loaded = false;
    std::string file;          // "" : the default rule
    // Indexed by the root codes 0 to 3.
    KeyNode roots[4];
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

// The table is in lower case, so the name is lowered before comparing; -1 stands for an unknown
// root.
int RootCode(const std::string& name) {
    static const struct { const char* name; int code; } kRoots[] = {
        {"hkey_classes_root", 0}, {"hkcr", 0},  {"hkey_current_user", 1}, {"hkcu", 1},
        {"hkey_local_machine", 2}, {"hklm", 2}, {"hkey_users", 3},        {"hku", 3},
    };
    std::string lower = Cp1252LowerText(name);
    for (auto& r : kRoots)
        if (lower == r.name) return r.code;
    return -1;
}

// Export files of version 5 are usually UTF-16 with a byte-order mark; inside the system every
// text is Windows-1252.
std::string DecodeText(const std::string& raw) {
    // The mark is cut off before converting, since Parse compares the first line from its first
    // character.
    if (raw.size() >= 2 && (unsigned char)raw[0] == 0xFF && (unsigned char)raw[1] == 0xFE)
        return Utf16ToCp1252(raw.substr(2));
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8ToCp1252(raw.substr(3));
    // Text with this header and no mark is already taken as Windows-1252, so converting it would
    // spoil characters above 127.
    if (raw.compare(0, 8, "REGEDIT4") == 0) return raw;
    return Utf8ToCp1252(raw);
}

// Logical lines: line ends and trailing blanks removed, hex data runs joined.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    bool joining = false;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // The indentation of a continued line is dropped, so "=hex:01,\" followed by "  02" joins
        // to "=hex:01,02".
        if (joining) {
            size_t lead = line.find_first_not_of(" \t");
            line = lead == std::string::npos ? "" : line.substr(lead);
        }
        // Only hex data runs over several lines; a text value may itself end in a backslash.
        bool more = !line.empty() && line.back() == '\\' &&
                    (joining || Cp1252LowerText(line).find("=hex") != std::string::npos);
        if (more) line.pop_back();
        current += line;
        joining = more;
        if (!more) {
            lines.push_back(current);
            current.clear();
        }
        if (end == text.size()) break;
    }
    // Keeps a data run whose last line still ended in a backslash when the text stopped.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// A quoted text with \\ and \" escapes starting at s[at] == '"'; at ends behind the closing quote.
bool ReadQuoted(const std::string& s, size_t& at, std::string& out) {
    if (at >= s.size() || s[at] != '"') return false;
    for (++at; at < s.size(); ++at) {
        if (s[at] == '\\' && at + 1 < s.size()) {
            // The character behind a backslash is taken as it is, which covers both escapes and
            // keeps an escaped quote from ending the text.
            out += s[++at];
        } else if (s[at] == '"') {
            ++at;
            return true;
        } else {
            out += s[at];
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns the part behind "=" into type and bytes. False means an unknown or broken form, and the
// caller then leaves the key as it was.
bool ParseData(const std::string& s, RegValue& v) {
    if (!s.empty() && s[0] == '"') {
        size_t at = 0;
        std::string text;
        if (!ReadQuoted(s, at, text)) return false;
        v.type = 1;
        v.data.assign(text.begin(), text.end());
        // Text carries its ending zero in the data, so "ab" is stored as three bytes.
        v.data.push_back(0);
        return true;
    }
    std::string lower = Cp1252LowerText(s);
    if (lower.compare(0, 6, "dword:") == 0) {
        uint32_t n = 0;
        for (size_t i = 6; i < s.size() && HexDigit(s[i]) >= 0; ++i) n = n * 16 + uint32_t(HexDigit(s[i]));
        v.type = 4;
        // The number is stored lowest byte first: dword:00000102 becomes 02 01 00 00.
        v.data = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        return true;
    }
    if (lower.compare(0, 3, "hex") != 0) return false;
    size_t colon = s.find(':');
    if (colon == std::string::npos) return false;
    v.type = 3;
    // The type in brackets is read as hexadecimal, so hex(7) gives 7 and hex(a) gives 10; plain
    // hex stays 3.
    if (s[3] == '(') {
        v.type = 0;
        for (size_t i = 4; i < colon && HexDigit(s[i]) >= 0; ++i) v.type = v.type * 16 + uint32_t(HexDigit(s[i]));
    }
    v.data.clear();
    int high = -1;
    // Digits are taken in pairs and everything else, such as commas, is skipped: "0a,ff" gives the
    // bytes 10 and 255. A single digit left at the end is dropped.
    for (size_t i = colon + 1; i < s.size(); ++i) {
        int d = HexDigit(s[i]);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            v.data.push_back(uint8_t(high * 16 + d));
            high = -1;
        }
    }
    return true;
}

// A value set again is replaced where it stands, so it keeps its first place and spelling in the
// enumeration.
void SetValue(KeyNode* key, RegValue v) {
    for (auto& old : key->values)
        if (Cp1252SameNoCase(old.name, v.name)) {
            old.type = v.type;
            old.data = std::move(v.data);
            return;
        }
    key->values.push_back(std::move(v));
}

void DeleteValue(KeyNode* key, const std::string& name) {
    for (size_t i = 0; i < key->values.size(); ++i)
        if (Cp1252SameNoCase(key->values[i].name, name)) {
            key->values.erase(key->values.begin() + long(i));
            return;
        }
}

// Empty parts are dropped, so leading, doubled and trailing backslashes do not matter, and an
// empty path gives no parts.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

void Parse(const std::string& raw, Registry& r) {
    std::vector<std::string> lines = LogicalLines(DecodeText(raw));
    if (lines.empty()) return;
    // The comparison stops inside the word "Version", so the version number does not matter. With
    // another first line the registry stays empty.
    if (lines[0] != "REGEDIT4" && lines[0].compare(0, 29, "Windows Registry Editor Versi") != 0) return;
    KeyNode* key = nullptr;   // lines outside a known key are passed over
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // The last bracket closes the header, because a key name may itself contain "]".
            size_t close = line.rfind(']');
            std::string path = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            bool remove = !path.empty() && path[0] == '-';
            if (remove) path.erase(0, 1);
            std::vector<std::string> parts = SplitPath(path);
            // Cleared before the checks, so that values under a header that is passed over do not
            // land in the previous key.
            key = nullptr;
            int root = parts.empty() ? -1 : RootCode(parts[0]);
            // Callers name keys by C texts: a name with a zero byte could never be opened, and
            // its path cut at the zero would name one of its ancestors (an endless import walk).
            if (root < 0 || path.find('\0') != std::string::npos) continue;
            KeyNode* node = &r.roots[root];
            for (size_t p = 1; p < parts.size(); ++p) {
                // For "[-HKLM\A\B]" the walk goes through A and removes B there. A header naming
                // only a root never enters this loop, so a root cannot be removed.
                if (remove && p + 1 == parts.size()) {
                    node->Remove(parts[p]);
                    node = nullptr;
                    break;
                }
                // Missing parents are created only when adding; a removal stops at the first one
                // that is absent.
                node = node->Child(parts[p], !remove);
                if (!node) break;
            }
            if (!remove) key = node;
            continue;
        }
        if (!key) continue;
        RegValue v;
        size_t at = 0;
        // "@" is the key's default value, kept under an empty name.
        if (line[0] == '@') {
            at = 1;
        } else if (!ReadQuoted(line, at, v.name)) {
            continue;
        }
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size() || line[at] != '=') continue;
        std::string data = line.substr(at + 1);
        size_t lead = data.find_first_not_of(" \t");
        data = lead == std::string::npos ? "" : data.substr(lead);
        // An unquoted "-" deletes the value, so later lines of the file can undo earlier ones.
        if (data == "-") {
            DeleteValue(key, v.name);
        } else if (ParseData(data, v)) {
            SetValue(key, std::move(v));
        }
    }
}

// The environment variable wins when it is not empty. Otherwise the file lies beside the program:
// "/opt/app/tool" gives "/opt/app/registry.reg".
std::string DefaultFile() {
    if (const char* env = std::getenv("PARCELWRIGHT_REGISTRY"); env && *env) return env;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "registry.reg";
    // readlink adds no ending zero, so the length comes from its result.
    std::string path(exe, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "registry.reg";
}

// Loads under the lock, so that threads arriving together parse the file once. A file that cannot
// be opened reads as empty text, fails the header test and still counts as loaded, so it is not
// tried again on each call.
Registry& Loaded() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.loaded) {
        // This frees the nodes of the previous file, so keys opened below a root before the reload
        // must no longer be used.
        for (auto& root : r.roots) root = KeyNode{};
        std::ifstream in(r.file.empty() ? DefaultFile() : r.file, std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Parse(raw, r);
        r.loaded = true;
    }
    return r;
}

}  // namespace

// Only notes the path; the file is read at the next PlatformRegOpen.
void PlatformRegistryUseFile(const std::string& hostPath) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.file = hostPath;
    r.loaded = false;
}

RegKey PlatformRegOpen(unsigned root, const char* path) {
    if (root > 3) return kNoKey;
    KeyNode* node = &Loaded().roots[root];
    // An empty or null path has no parts and opens the root itself.
    for (const std::string& part : SplitPath(path ? path : ""))
        if (!(node = node->Child(part, false))) return kNoKey;
    // The key is the node's address, which the enumeration functions turn back into a pointer.
    return reinterpret_cast<RegKey>(node);
}

// The tree owns its nodes, so closing has nothing to free.
void PlatformRegClose(RegKey) {}

bool PlatformRegEnumKey(RegKey key, uint32_t index, std::string& name) {
    auto* node = reinterpret_cast<KeyNode*>(key);
    // kNoKey becomes a null pointer here and answers like a key without subkeys.
    if (!node || index >= node->children.size()) return false;
    name = node->children[index]->name;
    return true;
}

bool PlatformRegEnumValue(RegKey key, uint32_t index, RegValue& value) {
    auto* node = reinterpret_cast<KeyNode*>(key);
    if (!node || index >= node->values.size()) return false;
    // The caller gets a copy, which stays usable after a reload.
    value = node->values[index];
    return true;
}
