#include "builder/paths.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/files.h"

bool CopyText(char* out, size_t room, const char* text) {
    if (room == 0) return false;
    size_t n = std::strlen(text);
    bool fits = n < room;
    if (!fits) n = room - 1;
    std::memmove(out, text, n);
    out[n] = 0;
    return fits;
}

bool HasRoot(const char* path) {
    return (path[0] && path[1] == ':') || (path[0] == '\\' && path[1] == '\\');
}

const char* NamePart(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

void FolderPart(const char* path, char* out, size_t room) {
    const char* slash = std::strrchr(path, '\\');
    size_t n = slash ? size_t(slash - path) : 0;
    if (room == 0) return;
    if (n >= room) n = room - 1;
    std::memmove(out, path, n);
    out[n] = 0;
}

// Appends with a cut at room bytes.
static void Append(char* out, size_t room, const char* text) {
    size_t n = std::strlen(out);
    if (n < room) CopyText(out + n, room - n, text);
}

void AbsolutePath(const char* text, const char* folder, char* out, size_t room) {
    char result[4096];
    CopyText(result, sizeof result, text);
    if (std::strlen(result) == 2 && result[1] == ':') Append(result, sizeof result, "\\");
    bool absolute = (result[0] && result[1] == ':' && result[2] == '\\') || (result[0] == '\\' && result[1] == '\\');
    if (!absolute) {
        char base[4096];
        CopyText(base, sizeof base, folder);
        const char* rest = result[0] == '\\' ? result + 1 : result;
        while (std::strncmp(rest, "..\\", 3) == 0) {
            size_t b = std::strlen(base);
            if (b && base[b - 1] == '\\') base[--b] = 0;
            rest += 3;
            char* slash = std::strrchr(base, '\\');
            if (slash) slash[1] = 0;
        }
        size_t b = std::strlen(base);
        if (!(b && base[b - 1] == '\\')) Append(base, sizeof base, "\\");
        Append(base, sizeof base, rest);
        CopyText(result, sizeof result, base);
    }
    size_t n = std::strlen(result);
    if (n > 3 && result[n - 1] == '\\') result[n - 1] = 0;
    CopyText(out, room, result);
}

FolderResult MakeFolderChain(const char* path) {
    std::string p = path;
    size_t start = 0;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // Server and share are the root: everything up to the fourth backslash.
        size_t share = p.find('\\', 2);
        size_t after = share == std::string::npos ? share : p.find('\\', share + 1);
        start = after == std::string::npos ? p.size() : after + 1;
    } else if (HasRoot(path)) {
        start = p.size() < 3 ? p.size() : 3;
    }
    for (size_t i = start; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '\\') continue;
        if (i == start) continue;   // nothing between two backslashes
        std::string folder = p.substr(0, i);
        int64_t attributes = PlatformGetAttributes(folder.c_str());
        if (attributes >= 0 && !(attributes & win_attr::Directory)) return FolderResult::CannotEnter;
        if (attributes < 0 && !PlatformMakeDir(folder.c_str())) return FolderResult::CannotCreate;
        start = i + 1;
    }
    return FolderResult::Made;
}

bool MakeFolders(const char* folder) { return MakeFolderChain(folder) == FolderResult::Made; }

bool JoinText(char* out, size_t room, std::initializer_list<const char*> parts) {
    if (room == 0) return false;
    char joined[8192];
    size_t n = 0;
    bool fits = true;
    for (const char* part : parts) {
        size_t k = std::strlen(part);
        if (n + k >= sizeof joined) k = sizeof joined - 1 - n, fits = false;
        std::memcpy(joined + n, part, k);
        n += k;
    }
    joined[n] = 0;
    return CopyText(out, room, joined) && fits;
}

const char* Separator(const char* folder) {
    size_t n = std::strlen(folder);
    return n && folder[n - 1] == '\\' ? "" : "\\";
}

bool SameFolder(const char* a, const char* b) {
    size_t n = std::strlen(a), m = std::strlen(b);
    if (n && a[n - 1] == '\\') --n;
    if (m && b[m - 1] == '\\') --m;
    if (n != m) return false;
    for (size_t i = 0; i < n; ++i)
        if (CharLower(a[i]) != CharLower(b[i])) return false;
    return true;
}
