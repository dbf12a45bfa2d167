// FilePath (class 320): a Str that knows the shape of a Windows path (folder, name, extension,
// drive and network roots) and asks the file system about itself, creates its folders, deletes
// what it matches and walks folder trees.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fs.h"
#include "core/str.h"

struct FilePath : Str {
    FileInfo info;              // filled by Stat and by the walk
};

// GetParts flags.
namespace part {
constexpr uint32_t Folder = 1;
constexpr uint32_t Name = 2;
constexpr uint32_t Ext = 4;
constexpr uint32_t NoExt = Folder | Name;   // the path without its extension
constexpr uint32_t FileName = Name | Ext;   // the name with its extension
}  // namespace part

// Walk flags and outcome bits; Delete takes the walk's file and folder flags plus KeepReadOnly.
namespace walk {
constexpr uint32_t Files = 1;
constexpr uint32_t Folders = 2;
constexpr uint32_t Descend = 4;
constexpr uint32_t KeepReadOnly = 16;   // Delete: a read-only file stays
constexpr uintptr_t Matched = 256;      // at least one entry matched
constexpr uintptr_t Stopped = 512;      // a callback ended the walk
}  // namespace walk

// What a walk hands its callback for each matching entry.
struct WalkRecord {
    FileInfo info;              // the entry
    FilePath* entry;            // its full path
    FilePath* folder;           // the folder being walked
    uint32_t match;             // 1: the entry matched the flags
    uintptr_t user;
};
// Answers nonzero to end the walk of the folder (and of the whole tree).
using WalkCallback = uintptr_t (*)(WalkRecord* record);

// Failure reports of MakeDirs to the application object (Report code, kind 5).
constexpr uint32_t kReportMakeDirFailed = 736;
constexpr uint32_t kReportEnterDirFailed = 737;
constexpr uint32_t kReportKindFolder = 5;

namespace filepath {
constexpr uint16_t Delete = 320;
constexpr uint16_t TrimSlash = 321;
constexpr uint16_t MakeDirs = 322;
constexpr uint16_t GetCurrentDir = 323;
constexpr uint16_t ChangeDir = 324;
constexpr uint16_t DriveType = 325;
constexpr uint16_t SetExt = 326;
constexpr uint16_t AddName = 327;
constexpr uint16_t Walk = 328;
constexpr uint16_t Normalize = 329;
constexpr uint16_t Stat = 330;
constexpr uint16_t Contains = 331;
constexpr uint16_t Exists = 332;
constexpr uint16_t Compose = 333;
constexpr uint16_t ToFolder = 334;
constexpr uint16_t GetParts = 335;
constexpr uint16_t KeepParts = 336;
constexpr uint16_t MoveTo = 337;
constexpr uint16_t Reserve = 338;
constexpr uint16_t GetRoot = 339;
constexpr uint16_t WriteAt = 340;
}  // namespace filepath

extern const ClassDesc kFilePathClass;

// A new FilePath with the text under the application object; the caller destroys it.
FilePath* NewFilePath(const char* text);

// --- typed front ---
inline void PathDelete(FilePath* p, uint32_t flags) { ObjSend1(p, filepath::Delete, flags); }
inline void PathTrimSlash(FilePath* p) { ObjSend0(p, filepath::TrimSlash); }
inline void PathMakeDirs(FilePath* p) { ObjSend0(p, filepath::MakeDirs); }
inline void PathGetCurrentDir(FilePath* p) { ObjSend0(p, filepath::GetCurrentDir); }
inline bool PathChangeDir(FilePath* p) { return ObjSend0(p, filepath::ChangeDir) != 0; }
inline unsigned PathDriveType(FilePath* p) { return unsigned(ObjSend0(p, filepath::DriveType)); }
inline FilePath* PathSetExt(FilePath* p, const char* ext) {
    return (FilePath*)ObjSend1(p, filepath::SetExt, U(ext));
}
inline void PathAddName(FilePath* p, const char* name) { ObjSend1(p, filepath::AddName, U(name)); }
inline uintptr_t PathWalk(FilePath* p, uint32_t flags, WalkCallback callback, uintptr_t user) {
    return ObjSend3(p, filepath::Walk, flags, U(callback), user);
}
inline FilePath* PathNormalize(FilePath* p) { return (FilePath*)ObjSend0(p, filepath::Normalize); }
inline bool PathStat(FilePath* p) { return ObjSend0(p, filepath::Stat) != 0; }
inline bool PathContains(FilePath* p, const char* text) {
    return ObjSend1(p, filepath::Contains, U(text)) != 0;
}
inline bool PathExists(FilePath* p) { return ObjSend0(p, filepath::Exists) != 0; }
inline FilePath* PathCompose(FilePath* p, const char* folder, const char* name,
                             const char* ext = nullptr) {
    return (FilePath*)ObjSend3(p, filepath::Compose, U(folder), U(name), U(ext));
}
inline FilePath* PathToFolder(FilePath* p) { return (FilePath*)ObjSend0(p, filepath::ToFolder); }
inline FilePath* PathGetParts(FilePath* p, uint32_t flags) {
    return (FilePath*)ObjSend1(p, filepath::GetParts, flags);
}
inline FilePath* PathKeepParts(FilePath* p, uint32_t flags) {
    return (FilePath*)ObjSend1(p, filepath::KeepParts, flags);
}
inline FilePath* PathMoveTo(FilePath* p, const char* folder) {
    return (FilePath*)ObjSend1(p, filepath::MoveTo, U(folder));
}
inline FilePath* PathReserve(FilePath* p) { return (FilePath*)ObjSend0(p, filepath::Reserve); }
inline FilePath* PathGetRoot(FilePath* p) { return (FilePath*)ObjSend0(p, filepath::GetRoot); }
inline void PathWriteAt(FilePath* p, const void* src, size_t n, uint64_t offset) {
    ObjSend3(p, filepath::WriteAt, U(src), n, uintptr_t(offset));
}
