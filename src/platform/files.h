// Files and drives: the host file system seen as Windows paths.
//
// Every path given to or returned by these functions is a Windows-1252 Windows path (drive
// letter, backslashes; "/" is taken as a separator too). Drive letters map to host folders: Z:
// is "/", C: the home folder, and PARCELWRIGHT_DRIVES ("C=/srv/build;A=/media/floppy:removable",
// an empty folder removes a mapping) overrides or adds. Names are looked up without regard to
// case: a component that does not exist with its exact case is the first entry of its folder, in
// byte order, that matches it without case. A path beginning with one backslash lies on the
// drive of the current folder; a path without a root is relative to the current folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- drives ---

// Rereads HOME and PARCELWRIGHT_DRIVES (done once by itself on first use).
void PlatformReloadDrives();
// Sets PARCELWRIGHT_DRIVES for this process (and the programs it starts) and rereads it; tests
// map every drive they use to a temporary folder this way.
void PlatformMapDrives(const char* spec);
// Host folder of a drive letter, "" when the letter has no mapping.
std::string PlatformDriveFolder(char letter);
// Windows drive types (the numbers Windows gives them).
namespace drive_type {
constexpr unsigned NoRoot = 1;
constexpr unsigned Removable = 2;
constexpr unsigned Fixed = 3;
constexpr unsigned Remote = 4;
}  // namespace drive_type

// Drive type of a root text ("C:\" or "C:"): Removable or Fixed by its mapping, NoRoot when the
// letter has none; a text beginning with two backslashes is Remote; anything else NoRoot.
unsigned PlatformDriveType(const char* root);
// Host path of a Windows path after the case-insensitive lookup; false when the path has no
// host folder (an unmapped drive, a network path).
bool PlatformHostPath(const char* path, std::string& host);
// Windows form of a host path by the longest matching mapping (an absolute host path; a relative
// one is first made absolute); false when no mapping covers it (the text is then the host path
// with backslashes) or when the path holds what Windows-1252 cannot (its Windows form would name
// another place).
bool PlatformWindowsPath(const char* host, std::string& path);

// The system's reason why the last refused call of this thread failed ("No such file or
// directory"), for messages; to be taken right after the failure.
std::string PlatformErrorText();

// --- special folders (Windows form) ---

std::string PlatformCurrentDir();                  // the current folder; "" when it has no drive
bool PlatformChangeDir(const char* path);          // makes the folder current; false when refused
std::string PlatformTempDir();                     // $TMPDIR or /tmp, ending with a backslash
std::string PlatformWindowsDir();                  // "C:\Windows"
std::string PlatformSystemDir();                   // "C:\Windows\System32"
std::string PlatformModulePath();                  // full path of the running program file

// --- open files ---

// Open-mode bits.
namespace open_mode {
constexpr uint32_t ReadOnly = 1;    // read access; others may read (else read and write, shared)
constexpr uint32_t Exclusive = 2;   // others may neither read nor write
constexpr uint32_t Create = 4;      // create always: an existing file is truncated
constexpr uint32_t OpenAlways = 8;  // created when missing; without 4 and 8 it must exist
constexpr uint32_t Soft = 16;       // on failure return kNoFile (the caller decides)
constexpr uint32_t ReadWrite = 0;   // no bit: an existing file, read and write, shared
constexpr uint32_t CreateNew = 32;  // create a file that does not exist yet (no link followed)
}  // namespace open_mode

// Seek origins (the Windows numbers plus one).
namespace seek {
constexpr unsigned Start = 1;
constexpr unsigned Current = 2;
constexpr unsigned End = 3;
}  // namespace seek

using FileHandle = uintptr_t;
constexpr FileHandle kNoFile = 0;

// Opens a file by the mode bits (Soft is the caller's business); kNoFile when refused, also for
// anything but a regular file (a folder, a pipe, a device: nothing that blocks or never ends) and
// for a file another handle holds in a conflicting sharing mode.
FileHandle PlatformOpen(const char* path, uint32_t mode);
bool PlatformClose(FileHandle h);                                 // false for a bad handle
// Moves the position from a seek origin; the new position, -1 when refused.
int64_t PlatformSeek(FileHandle h, int64_t distance, unsigned origin);
// Reads up to n bytes at the position (short only at the end); the count, -1 on failure.
int64_t PlatformRead(FileHandle h, void* dest, size_t n);
// The same at an offset from the start, leaving the position where it was.
int64_t PlatformReadAt(FileHandle h, int64_t offset, void* dest, size_t n);
// Writes n bytes at the position; the count written, -1 on failure.
int64_t PlatformWrite(FileHandle h, const void* src, size_t n);
int64_t PlatformFileSize(FileHandle h);                          // -1 on failure
bool PlatformTruncate(FileHandle h, int64_t size);              // ends the file at size

// --- entries ---

// One directory entry. attributes: bit 0 directory, bit 1 hidden (name starts with "."),
// bit 2 read-only (the owner may not write). Times are the last write in UTC.
struct FileInfo {
    uint8_t attributes;
    uint16_t year;
    uint8_t month, day, hour, minute, second;
    uint16_t milliseconds;
    uint32_t size;          // low 32 bits of the size
    char name[256];         // longer names are cut
    uint64_t fullSize;      // the whole size, for callers that must refuse 4 GiB and more
    uint64_t fileTime;      // last write, 100-ns units since 1601-01-01 UTC
    uint64_t device, inode; // what the entry names (a link: its target), for loops and identity
    uint8_t link;           // the entry itself is a symbolic link (the rest describes its target)
    uint8_t nameLost;       // the host name holds what Windows-1252 cannot: `name` is not it
};
constexpr uint8_t kInfoDirectory = 1;
constexpr uint8_t kInfoHidden = 2;
constexpr uint8_t kInfoReadOnly = 4;

// Windows attribute bits of file records.
namespace win_attr {
constexpr uint32_t ReadOnly = 0x01;
constexpr uint32_t Hidden = 0x02;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Archive = 0x20;
constexpr uint32_t Normal = 0x80;   // for PlatformSetAttributes: no read-only
}  // namespace win_attr

// The Windows attributes of a listed entry, as PlatformGetAttributes reads them from its path.
inline uint32_t WindowsAttributes(const FileInfo& info) {
    return (info.attributes & kInfoDirectory ? win_attr::Directory : win_attr::Archive) |
           (info.attributes & kInfoHidden ? win_attr::Hidden : 0) |
           (info.attributes & kInfoReadOnly ? win_attr::ReadOnly : 0);
}

using FindHandle = uintptr_t;
constexpr FindHandle kNoFind = 0;

// Whether a name matches a pattern by the Windows wildcard rules, without regard to case
// ("*.*" matches names without a dot, "x.*" matches "x", "?" may match nothing before a dot).
bool PlatformWildcardMatch(const char* pattern, const char* name);
// Entries of "folder\pattern" (or the one entry a path without wildcards names) in the order of
// their names compared without case, "." and ".." first where the pattern matches them;
// kNoFind when there is none. The first entry is in info.
FindHandle PlatformFindFirst(const char* pattern, FileInfo& info);
bool PlatformFindNext(FindHandle h, FileInfo& info);              // false after the last one
void PlatformFindClose(FindHandle h);
// All entries of a search at once (same order, "." and ".." left out).
std::vector<FileInfo> PlatformList(const char* pattern);

// Identity of a file: two paths name the same file when both parts agree.
struct FileId {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};
// The identity of what the path names (links followed); false when it names nothing.
bool PlatformFileId(const char* path, FileId& id);

// --- changing the file system (false when refused) ---

bool PlatformMakeDir(const char* path);
bool PlatformRemoveDir(const char* path);                          // an empty folder only
bool PlatformDeleteFile(const char* path);                         // refuses read-only files
bool PlatformCopyFile(const char* from, const char* to, bool failIfExists);  // keeps time, mode
bool PlatformMoveFile(const char* from, const char* to, bool replace);
// Windows attribute bits (win_attr) of a path; -1 when it does not exist.
int64_t PlatformGetAttributes(const char* path);
// Applies the read-only bit of the attributes (win_attr::Normal clears it).
bool PlatformSetAttributes(const char* path, uint32_t attributes);
// Sets the last-write time (100-ns units since 1601-01-01 UTC, as FileInfo::fileTime).
bool PlatformSetFileTime(const char* path, uint64_t fileTime);

// --- outputs under temporary names ---

// The temporary name of an output beside its final place, "<path>.<process number>.pwpart": it
// is written there and renamed over the final name when complete.
std::string PlatformPartName(const char* path);
// Deletes the temporaries that processes no longer running left in a folder (a killed run).
void PlatformRemoveStaleParts(const char* folder);
// Deletes the working folders "<prefix><process number>-..." in a folder whose processes no
// longer run, with the files in them (a killed run's; links are removed, never followed).
void PlatformRemoveStaleFolders(const char* folder, const char* prefix);
