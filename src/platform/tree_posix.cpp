// The tree writer on POSIX: openat, mkdirat and renameat from the root's descriptor, with
// O_NOFOLLOW on every component.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/codepage.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "platform/tree.h"

namespace {

// What a folder holds, by exact host name and by the Windows-1252 lower-case form of each name
// (the first in byte order).
struct Listing {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> noCase;
    void Add(const std::string& host) {
        exact.insert(host);
        noCase.emplace(Cp1252LowerText(Utf8ToCp1252(host)), host);
    }
};

struct Pending {
    int folder;               // the file's folder, open (held)
    std::string shown;        // the final path for messages
    std::string temporary, final;
};

struct Tree {
    std::string rootHost;
    int root = -1;
    // The folder entered last, held open: the files of a setup come folder by folder, so the
    // next file mostly goes into the same one, and the descriptor opened then is still the
    // folder that was checked (a link put in its place since cannot redirect it).
    int openFd = -1;
    std::vector<std::string> openParts;   // as asked for
    std::string openKey;                  // its host path below the root
    std::unordered_map<int, int> holders; // open folder descriptors: the entered one, pending files
    std::unordered_map<std::string, std::unique_ptr<Listing>> listings;   // by host path below the root
    std::map<FileHandle, Pending> pending;
};

void Hold(Tree& t, int fd) { ++t.holders[fd]; }

void Release(Tree& t, int fd) {
    auto it = t.holders.find(fd);
    if (it == t.holders.end() || --it->second > 0) return;
    t.holders.erase(it);
    close(fd);
}

Tree* AsTree(TreeHandle t) { return reinterpret_cast<Tree*>(t); }

std::string Shown(const Tree& t, const std::string& key) {
    return Utf8ToCp1252(key.empty() ? t.rootHost : t.rootHost + "/" + key);
}

Listing& ListingOf(Tree& t, const std::string& key, int fd) {
    auto it = t.listings.find(key);
    if (it != t.listings.end()) return *it->second;
    auto listing = std::make_unique<Listing>();
    std::vector<std::string> names;
    int copy = dup(fd);
    if (DIR* d = copy >= 0 ? fdopendir(copy) : nullptr) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    } else if (copy >= 0) {
        close(copy);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) listing->Add(n);
    return *t.listings.emplace(key, std::move(listing)).first->second;
}

// The host name a Windows-1252 component stands for in the folder.
std::string HostName(Listing& l, const std::string& part) {
    std::string exact = Cp1252ToUtf8(part);
    if (l.exact.count(exact)) return exact;
    auto it = l.noCase.find(Cp1252LowerText(part));
    return it != l.noCase.end() ? it->second : exact;
}

// Opens the folders of `parts` from the root, creating the missing ones, each relative to its
// parent and never through a link; the last one becomes t.openFd (the root itself for none).
bool EnterFolders(Tree& t, const std::vector<std::string>& parts, std::string& key, std::string& error) {
    if (t.openFd >= 0 && parts == t.openParts) {
        key = t.openKey;
        return true;
    }
    key.clear();
    int fd = dup(t.root);
    for (const std::string& part : parts) {
        if (fd < 0) break;
        Listing& l = ListingOf(t, key, fd);
        std::string name = HostName(l, part);
        std::string next = key.empty() ? name : key + "/" + name;
        if (!l.exact.count(name)) {
            if (mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
                error = "cannot create the folder " + Shown(t, next) + ": " + std::strerror(errno);
                close(fd);
                return false;
            }
            l.Add(name);
        }
        int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int why = errno;
        struct stat st;
        bool link = sub < 0 && fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        close(fd);
        if (sub < 0) {
            error = link            ? Shown(t, next) + " is a symbolic link; nothing is written through it"
                    : why == ENOTDIR ? Shown(t, next) + " is a file, not a folder"
                                     : "cannot enter the folder " + Shown(t, next) + ": " + std::strerror(why);
            return false;
        }
        fd = sub;
        key = next;
    }
    if (fd < 0) {
        error = "cannot enter the folder " + Shown(t, key) + ": " + std::strerror(errno);
        return false;
    }
    if (t.openFd >= 0) Release(t, t.openFd);
    t.openFd = fd;
    Hold(t, fd);
    t.openParts = parts;
    t.openKey = key;
    return true;
}

std::vector<std::string> Parts(const char* relative) {
    std::vector<std::string> parts;
    std::string text = relative ? relative : "";
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\\' && text[i] != '/') continue;
        std::string part = text.substr(start, i - start);
        start = i + 1;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    return parts;
}

}  // namespace

TreeHandle PlatformTreeOpen(const char* root) {
    std::string host;
    if (!PlatformHostPath(root, host)) return kNoTree;
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kNoTree;
    auto* t = new Tree;
    t->rootHost = host;
    t->root = fd;
    return reinterpret_cast<TreeHandle>(t);
}

void PlatformTreeClose(TreeHandle h) {
    Tree* t = AsTree(h);
    if (!t) return;
    std::string ignored;
    while (!t->pending.empty()) PlatformTreeFinish(h, t->pending.begin()->first, false, 0, ignored);
    if (t->openFd >= 0) Release(*t, t->openFd);
    close(t->root);
    delete t;
}

bool PlatformTreeMakeDirs(TreeHandle h, const char* relative, std::string& error) {
    std::string key;
    return EnterFolders(*AsTree(h), Parts(relative), key, error);
}

FileHandle PlatformTreeCreate(TreeHandle h, const char* relative, std::string& error) {
    Tree& t = *AsTree(h);
    std::vector<std::string> parts = Parts(relative);
    if (parts.empty()) {
        error = "no file name";
        return kNoFile;
    }
    std::string file = parts.back();
    parts.pop_back();
    std::string key;
    if (!EnterFolders(t, parts, key, error)) return kNoFile;
    std::string final = HostName(ListingOf(t, key, t.openFd), file);
    std::string temporary = final + "." + std::to_string(PlatformProcessId()) + ".pwpart";
    std::string shown = Shown(t, key.empty() ? final : key + "/" + final);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(t.openFd, temporary.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run of this process number (or a link put there): it goes.
        unlinkat(t.openFd, temporary.c_str(), 0);
        fd = openat(t.openFd, temporary.c_str(), flags, 0666);
    }
    if (fd < 0) {
        error = "cannot create " + shown + ": " + std::strerror(errno);
        return kNoFile;
    }
    FileHandle handle = FileHandle(fd) + 1;
    t.pending[handle] = Pending{t.openFd, shown, temporary, final};
    Hold(t, t.openFd);
    ListingOf(t, key, t.openFd).Add(final);   // the name is taken, whatever letter case comes next
    return handle;
}

bool PlatformTreeFinish(TreeHandle h, FileHandle file, bool complete, uint64_t fileTime, std::string& error) {
    Tree& t = *AsTree(h);
    auto it = t.pending.find(file);
    if (it == t.pending.end()) return false;
    Pending p = it->second;
    t.pending.erase(it);
    int fd = int(file) - 1;
    timespec times[2];
    if (complete && WriteTimes(fileTime, times)) futimens(fd, times);
    bool closed = close(fd) == 0;
    bool ok = true;
    if (!complete || !closed) {
        unlinkat(p.folder, p.temporary.c_str(), 0);
        if (!closed && complete) {
            error = "cannot write " + p.shown;
            ok = false;
        }
    } else if (renameat(p.folder, p.temporary.c_str(), p.folder, p.final.c_str()) != 0) {
        error = "cannot write " + p.shown + ": " + std::strerror(errno);
        unlinkat(p.folder, p.temporary.c_str(), 0);
        ok = false;
    }
    Release(t, p.folder);
    return ok;
}
