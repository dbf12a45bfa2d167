// The file-system functions under the path and file classes. A refused open (without
// fs::Soft), seek, read or write ends the program through FatalError with the name of the
// failed system function; only the probes fail softly.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

// Open modes of FsOpen and File::Open.
namespace fs {
constexpr uint32_t ReadOnly = open_mode::ReadOnly;       // others may read
constexpr uint32_t Exclusive = open_mode::Exclusive;     // others may neither read nor write
constexpr uint32_t Create = open_mode::Create;           // create always (truncate)
constexpr uint32_t OpenAlways = open_mode::OpenAlways;   // created when missing
constexpr uint32_t Soft = open_mode::Soft;               // failure gives kNoFile, not the end
constexpr uint32_t CreateNew = open_mode::CreateNew;     // a file that does not exist yet
constexpr uint32_t ReadWrite = open_mode::ReadWrite;     // an existing file, read and write
constexpr uint32_t Read = ReadOnly;
constexpr uint32_t New = Exclusive | Create;             // new or truncated, exclusive
constexpr uint32_t Probe = OpenAlways | Soft;            // can it be opened or created?
}  // namespace fs

// Opens by the mode; refused without fs::Soft: a box with the name, then fatal "CreateFile".
FileHandle FsOpen(const char* name, uint32_t mode);
void FsClose(FileHandle h);
// New position; refused: fatal "SetFilePointer".
uint64_t FsSeek(FileHandle h, int64_t distance, unsigned origin);
// Reads exactly n bytes; failure or fewer: fatal "ReadFile".
void FsRead(FileHandle h, void* dest, size_t n);
// Writes exactly n bytes and answers 1; failure or fewer: fatal "WriteFile".
uintptr_t FsWrite(FileHandle h, const void* src, size_t n);
// Seeks to size from the start and ends the file there.
void FsTruncate(FileHandle h, uint64_t size);
// The whole size of an open file.
uint64_t FsSize(FileHandle h);
// Opens with fs::Probe (creating a missing file); 0 when that fails; closed unless keep is set.
FileHandle FsCanOpen(const char* name, bool keep);
// 1 when the system finds at least one entry for the name (wildcards allowed), else 0.
uintptr_t FsExists(const char* name);
// The first entry of a search into info; kNoFind when there is none.
FindHandle FsFindFirst(const char* pattern, FileInfo* info);
// The next entry: 1, or 0 after the last.
uintptr_t FsFindNext(FindHandle h, FileInfo* info);
void FsFindClose(FindHandle h);
// 0 only for the folder entries "." and "..".
uintptr_t FsIsRealEntry(const FileInfo* info);
// 0 undetermined, 1 no root, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk; two leading
// backslashes are 4; with a colon as second character only the first three characters count.
uintptr_t FsDriveType(const char* path);
// Starts a command line in a working folder (none: the current one), waiting for its end when
// asked; 1, or 0 when it could not be started.
uintptr_t RunProgram(const char* commandLine, const char* workDir, bool wait);
