#include "builder/paths.h"

#include <cstring>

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

bool MakeFolders(const char* folder) {
    char path[4096];
    CopyText(path, sizeof path, folder);
    size_t n = std::strlen(path);
    // Past the root: "C:\" or "\\server\share\".
    size_t start = 3;
    if (path[0] == '\\' && path[1] == '\\') {
        const char* share = std::strchr(path + 2, '\\');
        const char* after = share ? std::strchr(share + 1, '\\') : nullptr;
        start = after ? size_t(after - path) + 1 : n;
    }
    for (size_t i = start; i <= n; ++i) {
        if (path[i] != '\\' && path[i] != 0) continue;
        char keep = path[i];
        path[i] = 0;
        if (PlatformGetAttributes(path) < 0) PlatformMakeDir(path);
        path[i] = keep;
    }
    int64_t attributes = PlatformGetAttributes(folder);
    return attributes >= 0 && (attributes & win_attr::Directory);
}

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
