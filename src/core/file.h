// File (class 352): a FilePath with an open handle, its read, write and seek operations, and the
// stream partner that fills and empties a Buffer. The name is normalized at creation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/file_path.h"

struct File : FilePath {
    FileHandle handle;          // kNoFile when closed
};

// Chunk of CopyFrom.
constexpr uint32_t kCopyChunk = 128000;

namespace file {
constexpr uint16_t Close = 352;
constexpr uint16_t CopyFrom = 353;
constexpr uint16_t ReadAt = 354;
constexpr uint16_t SetPos = 355;
constexpr uint16_t SeekTo = 356;
constexpr uint16_t WriteAt = 357;
constexpr uint16_t Open = 358;
constexpr uint16_t Read = 359;
constexpr uint16_t Size = 360;
constexpr uint16_t Truncate = 361;
constexpr uint16_t Write = 362;
}  // namespace file

extern const ClassDesc kFileClass;

// A new File named by the text (normalized) under the application object, not yet open.
File* NewFile(const char* name);

// --- typed front ---
inline void FileClose(File* f) { ObjSend0(f, file::Close); }
inline void FileCopyFrom(File* f, const char* name) { ObjSend1(f, file::CopyFrom, U(name)); }
inline void FileReadAt(File* f, void* dest, size_t n, uint64_t offset) {
    ObjSend3(f, file::ReadAt, U(dest), n, uintptr_t(offset));
}
inline uint64_t FileSetPos(File* f, int64_t distance, unsigned origin) {
    return ObjSend2(f, file::SetPos, uintptr_t(distance), origin);
}
inline uint64_t FileSeekTo(File* f, uint64_t offset) { return ObjSend1(f, file::SeekTo, uintptr_t(offset)); }
inline void FileWriteAt(File* f, const void* src, size_t n, uint64_t offset) {
    ObjSend3(f, file::WriteAt, U(src), n, uintptr_t(offset));
}
inline void FileOpen(File* f, uint32_t mode) { ObjSend1(f, file::Open, mode); }
inline bool FileIsOpen(const File* f) { return f->handle != kNoFile; }
inline void FileRead(File* f, void* dest, size_t n) { ObjSend2(f, file::Read, U(dest), n); }
inline uint32_t FileSize(File* f) { return uint32_t(ObjSend0(f, file::Size)); }
inline void FileTruncate(File* f, uint64_t size) { ObjSend1(f, file::Truncate, uintptr_t(size)); }
inline void FileWrite(File* f, const void* src, size_t n) { ObjSend2(f, file::Write, U(src), n); }
