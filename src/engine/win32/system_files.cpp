// Texts, files, folders and temporary folders on Windows.
#include <windows.h>

#include "engine/win32/system.h"

namespace sys {

// Converts in two passes: the first call only measures, the second fills. The length is passed
// explicitly, so n counts no terminator and zero bytes inside the text survive. Empty text returns
// early because the system call treats a length of 0 as an error.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(1252, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(1252, 0, text.data(), int(text.size()), w.data(), n);
    return w;
}

// The reverse of Wide, with the same two passes. A character that the code page cannot show, even
// by a near match, becomes "?", so such a text does not convert back to what it was.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(1252, 0, text.data(), int(text.size()), nullptr, 0, "?", nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(1252, 0, text.data(), int(text.size()), s.data(), n, "?", nullptr);
    return s;
}

// Sharing for reading and writing lets a file be read that another program holds open for writing.
// INVALID_HANDLE_VALUE is turned into nullptr, so callers need only one test.
Handle OpenRead(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

Handle CreateWrite(const std::string& path) {
    std::wstring w = Wide(path);
    // CREATE_ALWAYS is refused on an existing read-only, hidden or system file, so its attributes
    // are cleared first. For a new file this call just fails, and the result is ignored.
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void Close(Handle h) {
    if (h) CloseHandle(h);
}

// Moves the handle's position, so a following ReadSome goes on behind the bytes read here. A file
// that ends before n bytes gives false, with the part already read left in the buffer.
bool ReadAt(Handle h, uint64_t offset, void* to, uint32_t n) {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return false;
    auto* p = static_cast<uint8_t*>(to);
    while (n) {
        DWORD got = 0;
        if (!ReadFile(h, p, n, &got, nullptr) || got == 0) return false;
        p += got;
        n -= got;
    }
    return true;
}

// Returns 0 at the end of the file and on an error alike.
uint32_t ReadSome(Handle h, void* to, uint32_t n) {
    DWORD got = 0;
    if (!ReadFile(h, to, n, &got, nullptr)) return 0;
    return got;
}

bool Write(Handle h, const void* from, uint32_t n) {
    auto* p = static_cast<const uint8_t*>(from);
    while (n) {
        DWORD put = 0;
        // A write that succeeds but takes no bytes counts as a failure; otherwise the loop would
        // never end.
        if (!WriteFile(h, p, n, &put, nullptr) || put == 0) return false;
        p += put;
        n -= put;
    }
    return true;
}

uint64_t SizeOf(Handle h) {
    LARGE_INTEGER size;
    return GetFileSizeEx(h, &size) ? uint64_t(size.QuadPart) : 0;
}

// Sets only the last-write time; the two nullptr arguments leave creation and access time alone.
// The 64-bit value is split into the halves of a FILETIME.
bool SetTime(Handle h, uint64_t fileTime) {
    FILETIME t;
    t.dwLowDateTime = DWORD(fileTime);
    t.dwHighDateTime = DWORD(fileTime >> 32);
    return SetFileTime(h, nullptr, nullptr, &t) != 0;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    Handle h = OpenRead(path);
    if (!h) return false;
    uint64_t size = SizeOf(h);
    // Files of 256 MiB (268435456 bytes) or more are refused before anything is allocated, which
    // also keeps the size within the 32 bits that ReadAt takes.
    bool ok = size < (256u << 20);
    if (ok) {
        bytes.assign(size_t(size), '\0');
        ok = size == 0 || ReadAt(h, 0, bytes.data(), uint32_t(size));
    }
    Close(h);
    return ok;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    Handle h = CreateWrite(path);
    if (!h) return false;
    // A failed write leaves the cut-off file in place, and what it held before is already gone.
    bool ok = Write(h, bytes.data(), uint32_t(bytes.size()));
    Close(h);
    return ok;
}

// True for folders as well as files.
bool Exists(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &d)) return 0;
    return uint64_t(d.ftLastWriteTime.dwHighDateTime) << 32 | d.ftLastWriteTime.dwLowDateTime;
}

bool MakeFolders(const std::string& path, std::vector<std::string>* created) {
    if (path.empty() || IsFolder(path)) return !path.empty();
    size_t cut = path.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' && !IsFolder(path.substr(0, cut)))
        if (!MakeFolders(path.substr(0, cut), created)) return false;
    if (cut != std::string::npos && cut > 0 && path[cut - 1] == ':' && !IsFolder(path.substr(0, cut + 1)))
        return false;   // a drive that is not there
    // Creation also fails when the folder has appeared meanwhile, or when the path ends in a
    // backslash and the recursion has just made it. Both count as success, but this call adds no
    // entry.
    if (!CreateDirectoryW(Wide(path).c_str(), nullptr)) return IsFolder(path);
    if (created) created->push_back(path);
    return true;
}

bool RemoveFolder(const std::string& path) { return RemoveDirectoryW(Wide(path).c_str()) != 0; }

// DeleteFile refuses read-only files, hence the reset. When the deletion still fails, the file
// keeps its cleared attributes.
bool RemoveFile(const std::string& path) {
    std::wstring w = Wide(path);
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(w.c_str()) != 0;
}

bool CopyOne(const std::string& from, const std::string& to) {
    // CopyFile does not overwrite a read-only or hidden target, so the target's attributes are
    // cleared first.
    SetFileAttributesW(Wide(to).c_str(), FILE_ATTRIBUTE_NORMAL);
    return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) != 0;
}

// Replaces an existing target file. Between two volumes the system copies the file and then
// deletes the source.
bool MoveOne(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool SetAttributes(const std::string& path, uint32_t attributes) {
    // No attributes at all is written as FILE_ATTRIBUTE_NORMAL, so a 0 from the caller clears
    // them.
    return SetFileAttributesW(Wide(path).c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

std::vector<Found> List(const std::string& pattern) {
    std::vector<Found> found;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(Wide(pattern).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        std::wstring name = d.cFileName;
        // These two must go, or RemoveTree would call itself on the same folder and on its parent.
        // In this kind of loop `continue` still runs the FindNextFile in the condition.
        if (name == L"." || name == L"..") continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;   // never follow a link
        found.push_back({Narrow(name), (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return found;
}

std::string MakePrivateTemp(const char* prefix) {
    wchar_t base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH, base);
    // A result above MAX_PATH is the size the buffer would have needed, and the buffer then holds
    // no path.
    if (!n || n > MAX_PATH) return {};
    std::string root = Narrow(base);
    if (!root.empty() && root.back() == '\\') root.pop_back();
    MakeFolders(root);
    // The name is unpredictable and the folder is created, never reused: another user's folder
    // of the same name makes CreateDirectory fail and the next name is tried.
    uint32_t seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    seed ^= uint32_t(counter.QuadPart);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        std::string path = root + "\\" + prefix;
        // Writes the seed as eight hex digits, highest first: 0x1a2b3c4d with the prefix "pwu"
        // gives pwu1a2b3c4d.tmp.
        for (int shift = 28; shift >= 0; shift -= 4) path += "0123456789abcdef"[(seed >> shift) & 15];
        path += ".tmp";
        if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return path;
    }
    return {};
}

// Empties the folder before removing it, since RemoveFolder takes only an empty one. List has
// closed its search by the time the loop starts, so no open search handle holds the folder.
// Failures are not reported.
void RemoveTree(const std::string& path) {
    for (const Found& f : List(path + "\\*")) {
        std::string p = path + "\\" + f.name;
        if (f.folder) RemoveTree(p);
        else RemoveFile(p);
    }
    RemoveFolder(path);
}

// A variable that is missing and one that is empty both give an empty string.
std::string Environment(const std::string& name) {
    wchar_t value[32768];
    DWORD n = GetEnvironmentVariableW(Wide(name).c_str(), value, 32768);
    return n && n < 32768 ? Narrow(value) : std::string();
}

std::string ModulePath() {
    wchar_t path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off; an empty string is returned rather than a
    // wrong path.
    return n && n < MAX_PATH ? Narrow(std::wstring(path, n)) : std::string();
}

std::wstring CommandLineText() { return GetCommandLineW(); }

// The leading :: picks the system's function; without it this one would call itself for ever.
void Sleep(unsigned ms) { ::Sleep(ms); }

}  // namespace sys

