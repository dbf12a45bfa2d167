/*
 * Puts one failure policy over the platform's file calls. Opening, seeking, reading, writing,
 * truncating and sizing check the result and go to FatalError, so callers can use them in sequence
 * without tests. Searches, probes and program starts hand failure back as a value.
 */
#include "core/fs.h"

#include <cstring>

#include "platform/process.h"

#include "base/msgbox.h"

FileHandle FsOpen(const char* name, uint32_t mode) {
    FileHandle h = PlatformOpen(name, mode);
    if (h == kNoFile && !(mode & fs::Soft)) {
        // The fatal message names only the system function, so the file name is shown first.
        MsgBox(0, "%s", name);
        FatalError("CreateFile");
    }
    return h;
}

void FsClose(FileHandle h) {
    // Accepts kNoFile, so the result of a soft open can be closed untested.
    if (h != kNoFile) PlatformClose(h);
}

uint64_t FsSeek(FileHandle h, int64_t distance, unsigned origin) {
    int64_t at = PlatformSeek(h, distance, origin);
    if (at < 0) FatalError("SetFilePointer");
    return uint64_t(at);
}

void FsRead(FileHandle h, void* dest, size_t n) {
    // One comparison catches both a failed read and one cut short by the end of the file.
    if (PlatformRead(h, dest, n) != int64_t(n)) FatalError("ReadFile");
}

uintptr_t FsWrite(FileHandle h, const void* src, size_t n) {
    if (PlatformWrite(h, src, n) != int64_t(n)) FatalError("WriteFile");
    return 1;
}

void FsTruncate(FileHandle h, uint64_t size) {
    FsSeek(h, int64_t(size), seek::Start);
    if (!PlatformTruncate(h, int64_t(size))) FatalError("WriteFile");
}

uint64_t FsSize(FileHandle h) {
    int64_t size = PlatformFileSize(h);
    if (size < 0) FatalError("SetFilePointer");
    return uint64_t(size);
}

FileHandle FsCanOpen(const char* name, bool keep) {
    FileHandle h = PlatformOpen(name, fs::Probe);
    if (h != kNoFile && !keep) {
        PlatformClose(h);
        return 1;   // nonzero: it can be opened (the handle itself is gone)
    }
    // With keep set, an open handle now belongs to the caller, who must close it.
    return h;
}

uintptr_t FsExists(const char* name) {
    FileInfo info;
    FindHandle h = PlatformFindFirst(name, info);
    if (h == kNoFind) return 0;
    PlatformFindClose(h);
    return 1;
}

FindHandle FsFindFirst(const char* pattern, FileInfo* info) { return PlatformFindFirst(pattern, *info); }

uintptr_t FsFindNext(FindHandle h, FileInfo* info) { return PlatformFindNext(h, *info) ? 1 : 0; }

void FsFindClose(FindHandle h) {
    if (h != kNoFind) PlatformFindClose(h);
}

uintptr_t FsIsRealEntry(const FileInfo* info) {
    return std::strcmp(info->name, ".") != 0 && std::strcmp(info->name, "..") != 0;
}

uintptr_t FsDriveType(const char* path) {
    if (path[0] == '\\' && path[1] == '\\') return drive_type::Remote;
    if (path[0] && path[1] == ':') {
        // "C:\dir" is reduced to "C:\"; for "C:" the third character is already the terminator.
        char root[4] = {path[0], path[1], path[2], 0};
        return PlatformDriveType(root);
    }
    return PlatformDriveType(path);
}

uintptr_t RunProgram(const char* commandLine, const char* workDir, bool wait) {
    return PlatformRunProgram(commandLine, workDir, wait) ? 1 : 0;
}
