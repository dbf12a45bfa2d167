/*
 * Wraps a file handle in an object that reads, writes and seeks by message and can act as a
 * Buffer's source or sink. FileHandler passes each request to a small function that calls the Fs
 * layer with the stored handle. The handle's file position is shared state: plain reads, writes
 * and stream transfers continue from it, while the At variants move it first. A File must be
 * opened before its data is used, and its release closes it.
 */
#include "core/file.h"

#include <algorithm>

#include "core/buffer.h"
#include "core/stream.h"
#include "kernel/root.h"

namespace {

File* AsFile(Object* o) { return static_cast<File*>(o); }

uint8_t FileInitMsg(File* f) {
    PathNormalize(f);
    return kHandled;
}

// Serves both an explicit Close and the teardown; resetting the handle makes FileIsOpen answer
// false afterwards.
uint8_t FileCloseMsg(File* f) {
    FsClose(f->handle);
    f->handle = kNoFile;
    return kNotHandled;   // the teardown goes on to the base classes
}

uint8_t FileOpenMsg(File* f, uint32_t mode) {
    f->handle = FsOpen(StrText(f), mode);
    return kHandled;
}

uint8_t FileSetPosMsg(File* f, int64_t distance, unsigned origin) {
    return Reply(f, uintptr_t(FsSeek(f->handle, distance, origin)));
}

uint8_t FileReadMsg(File* f, void* dest, size_t n) {
    FsRead(f->handle, dest, n);
    return kHandled;
}

uint8_t FileWriteMsg(File* f, const void* src, size_t n) {
    FsWrite(f->handle, src, n);
    return kHandled;
}

// The position stays behind the bytes read, so a following plain read continues there.
uint8_t FileReadAtMsg(File* f, void* dest, size_t n, uint64_t offset) {
    FileSeekTo(f, offset);
    FileRead(f, dest, n);
    return kHandled;
}

uint8_t FileWriteAtMsg(File* f, const void* src, size_t n, uint64_t offset) {
    FileSeekTo(f, offset);
    FileWrite(f, src, n);
    return kHandled;
}

uint8_t FileTruncateMsg(File* f, uint64_t size) {
    FsTruncate(f->handle, size);
    return kHandled;
}

// Writes at the current position of f, which must be open for writing. A chunk is the buffer's
// whole capacity, 131072 bytes for a request of 128000: a source of 300000 bytes moves as 131072,
// 131072 and 37856.
uint8_t FileCopyFromMsg(File* f, const char* name) {
    File* source = NewFile(name);
    FileOpen(source, fs::Read);
    Buffer* chunk = BufferCreate(source, kCopyChunk);
    BufferSetSource(chunk, source);
    do {
        BufferRefill(chunk, 0);
        FileWrite(f, chunk->data, chunk->available);
    } while (!chunk->endOfInput);
    // The chunk buffer is a child of source and goes with it.
    ObjDestroy(source);
    return kHandledSelf;
}

// The buffer asks for input: what is left of the file, as much as fits behind its cursor.
uint8_t FileStreamFillMsg(File* f, Buffer* b) {
    uint64_t position = FsSeek(f->handle, 0, seek::Current);
    uint64_t size = FsSize(f->handle);
    // A position behind the end counts as nothing left instead of wrapping to a huge number.
    uint64_t remaining = size > position ? size - position : 0;
    uint64_t room = b->capacity - uint32_t(b->cursor - b->data);
    uint32_t n = uint32_t(std::min(remaining, room));
    b->available = n;
    // The end is flagged together with the last bytes. With 5000 bytes left and room for 4096, the
    // first fill takes 4096 and the second takes 904 and sets the flag.
    if (n == remaining) b->endOfInput = 1;
    FsRead(f->handle, b->cursor, n);
    return kHandledSelf;
}

// The buffer's own Flush moves the cursor back afterwards, so this only reads it.
uint8_t FileStreamFlushMsg(File* f, Buffer* b) {
    FsWrite(f->handle, b->data, size_t(b->cursor - b->data));
    return kHandledSelf;
}

uint8_t FileHandler(Object* self) {
    File* f = AsFile(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return FileInitMsg(f);
    case msg::Release:       return FileCloseMsg(f);
    case file::Close:        return FileCloseMsg(f);
    case file::CopyFrom:     return FileCopyFromMsg(f, Arg1<const char*>(m));
    case file::ReadAt:       return FileReadAtMsg(f, Arg1<void*>(m), Arg2(m), Arg3(m));
    case file::SetPos:       return FileSetPosMsg(f, Arg1<int64_t>(m), Arg2<unsigned>(m));
    case file::SeekTo:       return FileSetPosMsg(f, Arg1<int64_t>(m), seek::Start);
    case file::WriteAt:      return FileWriteAtMsg(f, Arg1<const void*>(m), Arg2(m), Arg3(m));
    case file::Open:         return FileOpenMsg(f, Arg1<uint32_t>(m));
    case file::Read:         return FileReadMsg(f, Arg1<void*>(m), Arg2(m));
    case file::Size:         return Reply(f, uint32_t(FsSize(f->handle)));
    case file::Truncate:     return FileTruncateMsg(f, Arg1(m));
    case file::Write:        return FileWriteMsg(f, Arg1<const void*>(m), Arg2(m));
    case msg::StreamFill:    return FileStreamFillMsg(f, Arg1<Buffer*>(m));
    case msg::StreamFlush:   return FileStreamFlushMsg(f, Arg1<Buffer*>(m));
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kFileClass{sizeof(File), 352, &kFilePathClass, FileHandler, kInitBaseParam};

File* NewFile(const char* name) { return AsFile(AppCreateWith(&kFileClass, U(name))); }
