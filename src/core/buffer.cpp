/*
 * Implements a growable byte block and the pump that moves bytes between two such blocks.
 * BufferHandler turns messages into calls on functions that share the block, its used size and its
 * cursor. A source partner fills the block through Refill, and a sink partner empties it through
 * Flush; both use the same partner field, so a buffer has one or the other. Growing past the
 * capacity goes through Reallocate, which moves the block and drops the partner, so raw pointers
 * into the data do not outlast it.
 */
#include "core/buffer.h"

#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "kernel/root.h"

namespace {

constexpr uint32_t kHeapStep = 32;
constexpr uint32_t kPageStep = 4096;

// Takes a block for n bytes by the capacity rule; the old block, if any, is the caller's.
void NewBlock(Buffer* b, uint32_t n) {
    // The requested size, not the capacity, picks the allocator: 4095 bytes get a capacity of 4096
    // but still come from MemAlloc. The heap flag records this, and FreeBlock must be given the
    // flag that belongs to its block.
    b->capacity = BufferCapacityFor(n);
    b->heap = n < kPageStep;
    b->data = static_cast<uint8_t*>(b->heap ? MemAlloc(b->capacity) : BigAlloc(b->capacity));
}

void FreeBlock(uint8_t*& data, uint32_t heap) {
    if (!data) return;
    if (heap)
        MemFree(data);
    else
        BigFree(data);
}

void DropStream(Buffer* b) {
    b->partner = nullptr;
    b->progressTarget = nullptr;
    b->progressMask = 0;
    b->endOfInput = 0;
    b->available = 0;
    b->end = nullptr;
}

uint8_t Alloc(Buffer* b, uint32_t size) {
    // A second Alloc would otherwise lose the first block.
    FreeBlock(b->data, b->heap);
    NewBlock(b, size);
    b->used = size;
    b->cursor = b->end = b->data;
    return kHandledSelf;
}

uint8_t Release(Buffer* b) {
    FreeBlock(b->data, b->heap);
    b->capacity = b->used = 0;
    b->cursor = b->end = nullptr;
    return kNotHandled;   // every class of the chain frees its own part
}

// Old block, flag and size are saved first because NewBlock overwrites the fields. The smaller of
// old and new size is copied, and the cursor keeps its offset, clamped to n. Bytes between the old
// size and n are not set here.
uint8_t Reallocate(Buffer* b, uint32_t n) {
    uint32_t offset = b->cursor ? uint32_t(b->cursor - b->data) : 0;
    uint8_t* oldData = b->data;
    uint32_t oldHeap = b->heap, oldUsed = b->used;
    NewBlock(b, n);
    if (oldData) MemCopy(b->data, oldData, oldUsed < n ? oldUsed : n);
    FreeBlock(oldData, oldHeap);
    b->used = n;
    b->cursor = b->data + (offset < n ? offset : n);
    DropStream(b);
    return kHandledSelf;
}

// Within the capacity only the logical size changes: block, cursor and partner stay, and shrinking
// gives no memory back.
uint8_t Resize(Buffer* b, uint32_t n) {
    if (n > b->capacity) return Reallocate(b, n);
    b->used = n;
    return kHandledSelf;
}

// The offset is saved because Resize may move the block. With 10 bytes used, the cursor at 4 and n
// = 3, the 6 bytes from 4 move to 7, used becomes 13 and the cursor stays at 4 for the caller to
// fill the gap.
uint8_t OpenGap(Buffer* b, uint32_t n) {
    uint32_t offset = uint32_t(b->cursor - b->data), oldUsed = b->used;
    Resize(b, oldUsed + n);
    b->cursor = b->data + offset;
    MemMove(b->cursor + n, b->cursor, oldUsed - offset);
    return kHandledSelf;
}

// With the cursor at the end, OpenGap has no bytes to move and only makes room. src must not point
// into this buffer, since growing frees the old block before the copy.
uint8_t AppendBytes(Buffer* b, const void* src, uint32_t n) {
    b->cursor = b->data + b->used;
    OpenGap(b, n);
    MemCopy(b->cursor, src, n);
    return kHandled;
}

// Requires the cursor offset plus n to be at most used. With 10 used, the cursor at 4 and n = 3,
// the 3 bytes from 7 move down to 4 and used becomes 7.
uint8_t CutBytes(Buffer* b, uint32_t n) {
    uint32_t offset = uint32_t(b->cursor - b->data);
    MemMove(b->cursor, b->cursor + n, b->used - offset - n);
    b->used -= n;
    return kHandledSelf;
}

uint8_t PutBytes(Buffer* b, const void* src, uint32_t n) {
    MemCopy(b->cursor, src, n);
    return kHandled;
}

uint8_t SetProgress(Buffer* b, Object* target, uint32_t mask) {
    b->progressTarget = target;
    b->progressMask = mask;
    return kHandled;
}

uint8_t SetCursor(Buffer* b, uint32_t offset) {
    b->cursor = b->data + offset;
    return kHandled;
}

// The partner writes at the cursor and sets available, and endOfInput with its last bytes. Without
// a partner the used bytes count as a single, final chunk, which lets Pump read a plain memory
// buffer like a stream.
uint8_t Refill(Buffer* b, intptr_t keep) {
    if (b->partner) {
        b->cursor = b->data + (keep > 0 ? keep : 0);
        ObjSend1(b->partner, msg::StreamFill, U(b));
    } else {
        b->cursor = b->data;
        b->available = b->used;
        b->endOfInput = 1;
    }
    // Computed after the message, because the partner has only now set available.
    b->end = b->cursor + b->available;
    return kHandledSelf;
}

// Coupling to a partner starts a fresh stream: nothing read yet, the whole block writable.
uint8_t SetPartner(Buffer* b, Object* partner) {
    b->partner = partner;
    b->cursor = b->data;
    b->endOfInput = 0;
    b->end = b->data + b->capacity;
    return kHandledSelf;
}

uint8_t Flush(Buffer* b) {
    // Without a sink there is nobody to take the bytes; they stay where they are.
    if (!b->partner) return kHandledSelf;
    ObjSend1(b->partner, msg::StreamFlush, U(b));
    b->cursor = b->data;
    return kHandledSelf;
}

// A pump target without a sink keeps everything: it grows instead of flushing, keeping its
// progress settings (a plain Reallocate would drop them).
void MakeRoom(Buffer* b) {
    if (b->partner) {
        Flush(b);
        return;
    }
    Object* target = b->progressTarget;
    uint32_t mask = b->progressMask, offset = uint32_t(b->cursor - b->data);
    // Doubling a larger capacity would wrap around in 32 bits.
    if (b->capacity > UINT32_MAX / 2) FatalError("VirtualAlloc");
    if (offset > b->used) b->used = offset;   // what Reallocate copies
    uint32_t used = b->used;
    Reallocate(b, b->capacity * 2);
    // Reallocate sets used to the requested size and clears the progress fields and end, so they
    // are put back here. A full block of 32 bytes asks for 64 and gets a capacity of 96.
    b->used = used;
    b->progressTarget = target;
    b->progressMask = mask;
    b->end = b->data + b->capacity;
}

uint8_t Pump(Buffer* b, Buffer* s) {
    uint32_t count = 0;
    uint32_t usedBefore = b->used;
    // Allocation leaves end at the start of the block; without a sink the limit has to be the
    // whole capacity. With a sink, SetPartner has already set it.
    if (!b->partner) b->end = b->data + b->capacity;
    while (!s->endOfInput) {
        Refill(s, 0);
        // A source that places nothing and does not end would keep the pump turning forever.
        if (s->available == 0) break;
        while (s->cursor < s->end) {
            *b->cursor++ = *s->cursor++;
            // Testing after the write keeps room for one more byte at the top of the loop.
            if (b->cursor >= b->end) MakeRoom(b);
            ++count;
            // The mask works as a modulus when it is a power of two less one: 4095 reports at
            // 4096, 8192 and so on, and 0 at each byte.
            if (b->progressTarget && (count & b->progressMask) == 0)
                ObjSend1(b->progressTarget, msg::StreamProgress, count);
        }
    }
    if (b->partner) {
        Flush(b);
    } else {
        uint32_t offset = uint32_t(b->cursor - b->data);
        // Pumping starts at the cursor and may end inside older content, which is kept: with 100
        // used and an end at 40, used stays 100.
        b->used = offset > usedBefore ? offset : usedBefore;
    }
    // Left set, it would make the next pump from this source move nothing.
    s->endOfInput = 0;
    return Reply(b, count);
}

// The file messages live beside the file class (buffer_file.cpp).
uint8_t FileMessage(Buffer* b) { return BufferFileMessage(b); }

uint8_t BufferHandler(Object* self) {
    Buffer* b = AsBuffer(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:              return Alloc(b, Arg1<uint32_t>(m));
    case msg::Release:           return Release(b);
    case buffer::Alloc:          return Alloc(b, Arg1<uint32_t>(m));
    case buffer::AppendBytes:    return AppendBytes(b, Arg1<const void*>(m), Arg2<uint32_t>(m));
    case buffer::PutBytes:       return PutBytes(b, Arg1<const void*>(m), Arg2<uint32_t>(m));
    case buffer::Rewind:         return SetCursor(b, 0);
    case buffer::SeekEnd:        return SetCursor(b, b->used);
    case buffer::Seek:           return SetCursor(b, Arg1<uint32_t>(m));
    case buffer::Cut:            return CutBytes(b, Arg1<uint32_t>(m));
    case buffer::Free:           return Release(b);
    case buffer::OpenGap:        return OpenGap(b, Arg1<uint32_t>(m));
    case buffer::Refill:         return Refill(b, Arg1<intptr_t>(m));
    case buffer::SetSource:      return SetPartner(b, Arg1<Object*>(m));
    case buffer::ClearPartner:   return SetPartner(b, nullptr);
    case buffer::Resize:         return Resize(b, Arg1<uint32_t>(m));
    case buffer::Flush:          return Flush(b);
    case buffer::SetSink:        return SetPartner(b, Arg1<Object*>(m));
    case buffer::SetProgress:    return SetProgress(b, Arg1<Object*>(m), Arg2<uint32_t>(m));
    case buffer::Reallocate:     return Reallocate(b, Arg1<uint32_t>(m));
    case buffer::Pump:           return Pump(b, AsBuffer(Arg1<Object*>(m)));
    case buffer::ReadFromFile:
    case buffer::LoadFile:
    case buffer::WriteToFileAt:
    case buffer::WriteToFile:
    case buffer::SaveFile:       return FileMessage(b);
    default:                     return kNotHandled;
    }
}

}  // namespace

// Examples: 0 gives 32, 64 gives 96, 100 gives 128, 5000 gives 8192. The sum is made in 64 bits so
// that a request from 0xFFFFF000 up, which would reach 2^32, ends in the fatal error instead of
// wrapping to 0.
uint32_t BufferCapacityFor(uint32_t n) {
    if (n == kHeapStep || n == kPageStep) return n;
    uint64_t step = n < kPageStep ? kHeapStep : kPageStep;
    uint64_t capacity = uint64_t(n) / step * step + step;
    if (capacity > UINT32_MAX) FatalError("VirtualAlloc");
    return uint32_t(capacity);
}

const ClassDesc kBufferClass{sizeof(Buffer), 64, &kRootClass, BufferHandler, kInitNoBase};
