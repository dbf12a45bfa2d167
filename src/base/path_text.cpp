/*
 * Takes path texts apart, joins them and compares them, in char buffers or in std::string. The
 * functions that fill a buffer cut at the given room and still terminate; with room 0 they leave
 * it untouched. JoinText, AbsolutePath and the buffer form of WithExtension build their result
 * elsewhere first, so the output may be the same buffer as an input. SameFolder takes its letter
 * case from the Windows-1252 tables behind CharLower.
 */
#include "base/path_text.h"

#include <cstring>

#include "base/text.h"

bool CopyText(char* out, size_t room, const char* text) {
    if (room == 0) return false;
    size_t n = std::strlen(text);
    bool fits = n < room;
    // Leaves room for the terminator: "abcd" with room 4 becomes "abc" and returns false.
    if (!fits) n = room - 1;
    std::memmove(out, text, n);
    out[n] = 0;
    return fits;
}

bool JoinText(char* out, size_t room, std::initializer_list<const char*> parts) {
    if (room == 0) return false;
    char joined[8192];
    size_t n = 0;
    bool fits = true;
    for (const char* part : parts) {
        size_t k = std::strlen(part);
        // Once 8191 bytes are in, further parts shrink to nothing, and the result is false even if
        // out has more room.
        if (n + k >= sizeof joined) k = sizeof joined - 1 - n, fits = false;
        std::memcpy(joined + n, part, k);
        n += k;
    }
    joined[n] = 0;
    return CopyText(out, room, joined) && fits;
}

bool HasRoot(const char* path) {
    // The first byte is tested before the second, so an empty path is not read past its
    // terminator.
    return (path[0] && path[1] == ':') || (path[0] == '\\' && path[1] == '\\');
}

const char* NamePart(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

std::string NamePart(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FolderPart(const char* path, char* out, size_t room) {
    const char* slash = std::strrchr(path, '\\');
    // "C:\a\b.txt" has its last backslash at 4 and gives "C:\a"; "C:\b.txt" gives "C:" without a
    // backslash.
    size_t n = slash ? size_t(slash - path) : 0;
    if (room == 0) return;
    if (n >= room) n = room - 1;
    std::memmove(out, path, n);
    out[n] = 0;
}

std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FolderWithSeparator(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* Separator(const char* folder) {
    size_t n = std::strlen(folder);
    // An empty folder also gets the backslash.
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

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string out = folder;
    if (out.empty() || out.back() != '\\') out += '\\';
    out += (!name.empty() && name.front() == '\\') ? name.substr(1) : name;
    return out;
}

std::string WithExtension(const std::string& path, const char* extension) {
    size_t slash = path.find_last_of('\\');
    size_t dot = path.find_last_of('.');
    // A dot inside a folder name does not count: in "C:\v1.2\setup" the dot is at 5 and the
    // backslash at 7, so the extension is appended.
    bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + extension;
}

void WithExtension(const char* path, const char* extension, char* out, size_t room) {
    CopyText(out, room, WithExtension(std::string(path), extension).c_str());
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
            // The trailing backslash goes first, or strrchr would find it and the climb would stay
            // in place. From "C:\proj\src" one "..\" leaves "C:\proj\", two leave "C:\", and a
            // third gets no higher than the drive.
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
    // Three characters are a drive root such as "C:\", which keeps its backslash.
    if (n > 3 && result[n - 1] == '\\') result[n - 1] = 0;
    CopyText(out, room, result);
}
