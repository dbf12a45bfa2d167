// Drive letters over host folders, and the translation of paths in both directions.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/host_path.h"

namespace {

struct Drive {
    std::string folder;     // as mapped, without a trailing slash ("/" for the host root)
    std::string real;       // the same with links resolved, when it exists
    bool removable = false;
};

std::mutex gLock;
bool gLoaded = false;
Drive gDrives[26];

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/";
}

std::string Absolute(const std::string& folder) {
    if (!folder.empty() && folder[0] == '/') return folder;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "/" + folder;
    return std::string(cwd) + "/" + folder;
}

void SetDrive(char letter, std::string folder, bool removable) {
    Drive& d = gDrives[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
    d = Drive{};
    if (folder.empty()) return;
    folder = LexicalHostPath(Absolute(folder));
    char real[PATH_MAX];
    d.real = realpath(folder.c_str(), real) ? real : folder;
    d.folder = folder;
    d.removable = removable;
}

void LoadLocked() {
    for (Drive& d : gDrives) d = Drive{};
    SetDrive('Z', "/", false);
    SetDrive('C', HomeFolder(), false);
    const char* env = std::getenv("PARCELWRIGHT_DRIVES");
    std::string spec = env ? env : "";
    std::string bad;
    size_t start = 0;
    while (start <= spec.size()) {
        size_t end = spec.find(';', start);
        if (end == std::string::npos) end = spec.size();
        std::string item = spec.substr(start, end - start);
        start = end + 1;
        if (item.size() < 2 || item[1] != '=' || !std::isalpha(static_cast<unsigned char>(item[0]))) {
            if (!item.empty()) bad += (bad.empty() ? "\"" : ", \"") + item + "\"";
            continue;
        }
        std::string folder = item.substr(2);
        static const std::string kRemovable = ":removable";
        bool removable = folder.size() >= kRemovable.size() &&
                         folder.compare(folder.size() - kRemovable.size(), kRemovable.size(),
                                        kRemovable) == 0;
        if (removable) folder.resize(folder.size() - kRemovable.size());
        SetDrive(item[0], folder, removable);
    }
    gLoaded = true;
    // One line for what is no mapping, once for each value of the variable.
    static std::string told;
    if (!bad.empty() && told != spec) {
        std::fprintf(stderr, "Parcelwright: warning: PARCELWRIGHT_DRIVES: %s %s no mapping (LETTER=FOLDER or LETTER=FOLDER:removable); left out\n",
                     bad.c_str(), bad.find(',') == std::string::npos ? "is" : "are");
        told = spec;
    }
}

Drive DriveOf(char letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return Drive{};
    std::lock_guard<std::mutex> hold(gLock);
    if (!gLoaded) LoadLocked();
    return gDrives[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
}

// Length of the folder when it covers the host path, else 0.
size_t Covers(const std::string& folder, const std::string& host) {
    if (folder.empty()) return 0;
    if (folder == "/") return 1;
    if (host.compare(0, folder.size(), folder) != 0) return 0;
    if (host.size() != folder.size() && host[folder.size()] != '/') return 0;
    return folder.size();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Appends the components of p from i to out.host, ".." never above root. asSpelt takes every
// name as it stands (in UTF-8); else each is looked up without case until one is missing, as
// what follows a missing folder cannot exist either.
void WalkComponents(const std::string& p, size_t i, const std::string& root, bool asSpelt,
                    ResolvedPath& out) {
    bool missing = asSpelt;
    while (i < p.size()) {
        size_t j = i;
        while (j < p.size() && !IsSeparator(p[j])) ++j;
        std::string part = p.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Never above the drive's root, as on Windows.
            if (out.host.size() > root.size()) {
                out.host.erase(out.host.rfind('/'));
                if (out.host.size() < root.size() || out.host.empty()) out.host = root;
                if (out.depth > 0) --out.depth;
                missing = asSpelt;
            }
            continue;
        }
        ++out.depth;
        std::string name = missing ? Cp1252ToUtf8(part) : FindNoCase(out.host, part, missing);
        if (out.host != "/") out.host += "/";
        out.host += name;
    }
}

}  // namespace

std::string LexicalHostPath(const std::string& host) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < host.size()) {
        size_t j = host.find('/', i);
        if (j == std::string::npos) j = host.size();
        std::string part = host.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

void PlatformReloadDrives() {
    std::lock_guard<std::mutex> hold(gLock);
    LoadLocked();
}

void PlatformMapDrives(const char* spec) {
    std::lock_guard<std::mutex> hold(gLock);
    setenv("PARCELWRIGHT_DRIVES", spec ? spec : "", 1);
    LoadLocked();
}

std::string PlatformDriveFolder(char letter) { return DriveOf(letter).folder; }

unsigned PlatformDriveType(const char* root) {
    if (IsSeparator(root[0]) && IsSeparator(root[1])) return drive_type::Remote;
    if (!root[0] || root[1] != ':' || (root[2] && !(IsSeparator(root[2]) && !root[3]))) return drive_type::NoRoot;
    Drive d = DriveOf(root[0]);
    if (d.folder.empty()) return drive_type::NoRoot;
    return d.removable ? drive_type::Removable : drive_type::Fixed;
}

bool PlatformWindowsPath(const char* hostText, std::string& path) {
    std::string host = LexicalHostPath(Absolute(hostText));
    int best = -1;
    size_t bestLength = 0;
    {
        std::lock_guard<std::mutex> hold(gLock);
        if (!gLoaded) LoadLocked();
        for (int i = 0; i < 26; ++i) {
            for (const std::string* f : {&gDrives[i].folder, &gDrives[i].real}) {
                size_t n = Covers(*f, host);
                if (n > bestLength) {
                    best = i;
                    bestLength = n;
                }
            }
        }
        // The covering folder may be the link form or the real form; cut what it covered.
        if (best >= 0) {
            const Drive& d = gDrives[best];
            bestLength = std::max(Covers(d.folder, host), Covers(d.real, host));
        }
    }
    std::string rest = host.substr(best < 0 ? 0 : bestLength);
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    bool fits = Utf8FitsCp1252(rest);
    rest = Utf8ToCp1252(rest);
    path = best < 0 ? "\\" + rest : std::string(1, char('A' + best)) + ":\\" + rest;
    return best >= 0 && fits;
}

namespace {

// Where a path's components start: out.host holds the drive's folder (or the current one),
// i the first component, root the folder ".." never climbs above. False without a host folder.
bool StartPath(const std::string& p, ResolvedPath& out, size_t& i, std::string& root) {
    out = ResolvedPath{};
    i = 0;
    // Network paths have no host folder.
    if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) return false;
    if (p.size() >= 2 && p[1] == ':') {
        out.host = DriveOf(p[0]).folder;
        if (out.host.empty()) return false;
        i = 2;
    } else if (!p.empty() && IsSeparator(p[0])) {
        std::string cur = PlatformCurrentDir();
        out.host = cur.empty() ? "/" : DriveOf(cur[0]).folder;
        if (out.host.empty()) out.host = "/";
    }
    root = out.host;
    if (out.host.empty()) {
        char cwd[PATH_MAX];
        out.host = getcwd(cwd, sizeof cwd) ? cwd : "/";
        out.relative = true;
        std::string cur = PlatformCurrentDir();
        root = cur.empty() ? std::string("/") : DriveOf(cur[0]).folder;
    }
    return true;
}

void EndPath(ResolvedPath& out) {
    if (out.depth == 0 && !out.relative) out.atRoot = true;
}

}  // namespace

bool ResolveWindowsPath(const char* text, ResolvedPath& out) {
    std::string p = text ? text : "";
    size_t i;
    std::string root;
    if (!StartPath(p, out, i, root)) return false;
    // The name as spelt wins over every match without case, so a path that exists as spelt is
    // answered by one lstat; only a path that does not is looked up folder by folder.
    ResolvedPath start = out;
    WalkComponents(p, i, root, true, out);
    struct stat st;
    if (lstat(out.host.c_str(), &st) != 0) {
        out = start;
        WalkComponents(p, i, root, false, out);
    }
    EndPath(out);
    return true;
}

bool ResolveAsSpelt(const char* text, ResolvedPath& out) {
    std::string p = text ? text : "";
    size_t i;
    std::string root;
    if (!StartPath(p, out, i, root)) return false;
    WalkComponents(p, i, root, true, out);
    EndPath(out);
    return true;
}

bool PlatformHostPath(const char* path, std::string& host) {
    ResolvedPath r;
    if (!ResolveWindowsPath(path, r)) {
        errno = ENODEV;   // a drive without a folder, or a network path: the reason callers tell
        return false;
    }
    host = r.host;
    return true;
}
