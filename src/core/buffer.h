// Buffer (class 64): a growable byte block with a cursor, optionally coupled to a partner object
// that fills it (source) or empties it (sink) chunk by chunk through the stream protocol.
#pragma once
#include <cstdint>

#include "core/stream.h"
#include "kernel/object.h"

struct Buffer : Object {
    uint32_t capacity;          // bytes in the block
    uint32_t used;              // logical size; never above capacity
    uint8_t* cursor;
    uint32_t heap;              // 1: the block came from MemAlloc, 0: from BigAlloc
    Object* progressTarget;
    uint32_t progressMask;
    Object* partner;            // source or sink
    uint32_t endOfInput;
    uint32_t available;         // bytes placed by the last refill
    uint8_t* end;               // behind what may be read (after a refill) or written (before a flush)
    uint8_t* data;
};

extern const ClassDesc kBufferClass;

namespace buffer {
constexpr uint16_t Alloc = 64;
constexpr uint16_t AppendBytes = 65;
constexpr uint16_t PutBytes = 66;
constexpr uint16_t Rewind = 67;
constexpr uint16_t SeekEnd = 68;
constexpr uint16_t Seek = 69;
constexpr uint16_t Cut = 70;
constexpr uint16_t Free = 71;
constexpr uint16_t ReadFromFile = 72;
constexpr uint16_t LoadFile = 73;
constexpr uint16_t OpenGap = 74;
constexpr uint16_t Refill = 75;
constexpr uint16_t SetSource = 76;
constexpr uint16_t ClearPartner = 77;
constexpr uint16_t Resize = 78;
constexpr uint16_t Flush = 79;
constexpr uint16_t SetSink = 80;
constexpr uint16_t SetProgress = 81;
constexpr uint16_t Reallocate = 82;
constexpr uint16_t Pump = 83;
constexpr uint16_t WriteToFileAt = 84;
constexpr uint16_t WriteToFile = 85;
constexpr uint16_t SaveFile = 86;
}  // namespace buffer

// Capacity of a block for n requested bytes: steps of 32 below 4096 (heap), of 4096 from there
// (pages); exactly 32 and exactly 4096 are kept, anything else is rounded down and one step added.
uint32_t BufferCapacityFor(uint32_t n);

// --- typed front ---
inline Buffer* AsBuffer(Object* o) { return static_cast<Buffer*>(o); }
inline Buffer* BufferCreate(Object* parent, uint32_t size = 0) {
    return AsBuffer(ObjCreate(parent, &kBufferClass, size));
}

inline uint8_t* BufferData(const Buffer* b) { return b->data; }
inline uint32_t BufferUsed(const Buffer* b) { return b->used; }
inline uint32_t BufferCapacity(const Buffer* b) { return b->capacity; }
inline uint8_t* BufferCursor(const Buffer* b) { return b->cursor; }
inline uint32_t BufferOffset(const Buffer* b) { return uint32_t(b->cursor - b->data); }

// Appends n bytes; the cursor is left at the first of them.
inline void BufferAppend(Buffer* b, const void* src, uint32_t n) { ObjSend2(b, buffer::AppendBytes, U(src), n); }
// Overwrites n bytes at the cursor; size and cursor stay.
inline void BufferPut(Buffer* b, const void* src, uint32_t n) { ObjSend2(b, buffer::PutBytes, U(src), n); }
inline void BufferRewind(Buffer* b) { ObjSend0(b, buffer::Rewind); }
inline void BufferSeekEnd(Buffer* b) { ObjSend0(b, buffer::SeekEnd); }
inline void BufferSeek(Buffer* b, uint32_t offset) { ObjSend1(b, buffer::Seek, offset); }
inline void BufferCut(Buffer* b, uint32_t n) { ObjSend1(b, buffer::Cut, n); }
inline void BufferFree(Buffer* b) { ObjSend0(b, buffer::Free); }
// Makes room for n bytes at the cursor; the bytes behind it move up.
inline void BufferOpenGap(Buffer* b, uint32_t n) { ObjSend1(b, buffer::OpenGap, n); }
inline void BufferResize(Buffer* b, uint32_t n) { ObjSend1(b, buffer::Resize, n); }
// A new block for n bytes; drops the partner and the progress target.
inline void BufferReallocate(Buffer* b, uint32_t n) { ObjSend1(b, buffer::Reallocate, n); }

// --- streams ---
inline void BufferSetSource(Buffer* b, Object* partner) { ObjSend1(b, buffer::SetSource, U(partner)); }
inline void BufferSetSink(Buffer* b, Object* partner) { ObjSend1(b, buffer::SetSink, U(partner)); }
inline void BufferClearPartner(Buffer* b) { ObjSend0(b, buffer::ClearPartner); }
// Asks the source for the next bytes behind the first keep bytes (keep < 0 counts as 0).
inline void BufferRefill(Buffer* b, intptr_t keep = 0) { ObjSend1(b, buffer::Refill, uintptr_t(keep)); }
// Hands the bytes from data up to the cursor to the sink.
inline void BufferFlush(Buffer* b) { ObjSend0(b, buffer::Flush); }
// Pump reports every mask+1 bytes with StreamProgress to the target.
inline void BufferSetProgress(Buffer* b, Object* target, uint32_t mask) {
    ObjSend2(b, buffer::SetProgress, U(target), mask);
}
// Moves everything the source buffer delivers into b (and b's sink); returns the byte count.
inline uint32_t BufferPump(Buffer* b, Buffer* source) { return uint32_t(ObjSend1(b, buffer::Pump, U(source))); }

// --- files ---
// Answers ReadFromFile, LoadFile, WriteToFileAt, WriteToFile and SaveFile (buffer_file.cpp).
uint8_t BufferFileMessage(Buffer* b);
inline void BufferReadFromFile(Buffer* b, Object* file, uint32_t offset, uint32_t n) {
    ObjSend3(b, buffer::ReadFromFile, U(file), offset, n);
}
inline void BufferLoadFile(Buffer* b, const char* name) { ObjSend1(b, buffer::LoadFile, U(name)); }
inline void BufferWriteToFileAt(Buffer* b, Object* file, uint32_t n, uint32_t offset) {
    ObjSend3(b, buffer::WriteToFileAt, U(file), n, offset);
}
inline void BufferWriteToFile(Buffer* b, Object* file) { ObjSend1(b, buffer::WriteToFile, U(file)); }
inline void BufferSaveFile(Buffer* b, const char* name) { ObjSend1(b, buffer::SaveFile, U(name)); }
