// Stream partners for Buffer-level tests: a source that delivers a byte vector in chunks and a
// sink that collects what it is handed.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/buffer.h"
#include "core/stream.h"
#include "kernel/root.h"

// Borrows the vector, which must outlive the source. At most chunk bytes go out per fill, and
// fills counts the requests, including those that deliver nothing.
struct VectorSource : Object {
    const std::vector<uint8_t>* data;
    size_t offset;
    size_t chunk;
    int fills;
};

// Copies to the cursor without moving it and reports the count in available. The end is flagged
// together with the last bytes, not by a later empty fill: ten bytes in chunks of four arrive as
// 4, 4 and 2, and the third fill sets endOfInput. An empty vector sets it on the first fill.
inline uint8_t VectorSourceHandler(Object* self) {
    if (Msg(self).number != msg::StreamFill) return kNotHandled;
    auto* s = static_cast<VectorSource*>(self);
    Buffer* b = Arg1<Buffer*>(self);
    size_t room = b->capacity - size_t(b->cursor - b->data);
    size_t n = std::min({s->chunk, room, s->data->size() - s->offset});
    if (n) std::memcpy(b->cursor, s->data->data() + s->offset, n);
    s->offset += n;
    ++s->fills;
    b->available = uint32_t(n);
    if (s->offset == s->data->size()) b->endOfInput = 1;
    return kHandled;
}
inline const ClassDesc kVectorSourceClass{sizeof(VectorSource), 4032, &kRootClass,
                                          VectorSourceHandler, kInitBaseZero};

// Sets neither offset nor fills; both rely on the object being zeroed when it is created.
inline VectorSource* MakeSource(const std::vector<uint8_t>& data, size_t chunk) {
    auto* s = static_cast<VectorSource*>(ObjCreate(nullptr, &kVectorSourceClass, 0));
    s->data = &data;
    s->chunk = chunk;
    return s;
}

struct VectorSinkObject : Object {
    std::vector<uint8_t>* bytes;
    std::vector<size_t>* flushes;
};

// Takes the bytes from the buffer's start up to its cursor and notes the size of each flush. It
// does not reset the cursor.
inline uint8_t VectorSinkHandler(Object* self) {
    if (Msg(self).number != msg::StreamFlush) return kNotHandled;
    auto* s = static_cast<VectorSinkObject*>(self);
    Buffer* b = Arg1<Buffer*>(self);
    s->bytes->insert(s->bytes->end(), b->data, b->cursor);
    s->flushes->push_back(size_t(b->cursor - b->data));
    return kHandled;
}
inline const ClassDesc kVectorSinkClass{sizeof(VectorSinkObject), 4064, &kRootClass,
                                        VectorSinkHandler, kInitBaseZero};

// An output Buffer of the given capacity whose sink appends to `bytes`.
struct SinkBuffer {
    std::vector<uint8_t> bytes;
    std::vector<size_t> flushes;
    Object* sink;
    Buffer* buffer;
    explicit SinkBuffer(uint32_t capacity) {
        auto* s = static_cast<VectorSinkObject*>(ObjCreate(nullptr, &kVectorSinkClass, 0));
        // The sink points at this object's own vectors, so a SinkBuffer must not be copied or
        // moved.
        s->bytes = &bytes;
        s->flushes = &flushes;
        sink = s;
        buffer = BufferCreate(nullptr, capacity);
        BufferSetSink(buffer, sink);
    }
    ~SinkBuffer() {
        // The buffer goes first, while the sink it refers to still exists.
        ObjDestroy(buffer);
        ObjDestroy(sink);
    }
};

// An input Buffer fed by a VectorSource.
struct SourceBuffer {
    VectorSource* source;
    Buffer* buffer;
    SourceBuffer(const std::vector<uint8_t>& data, uint32_t capacity, size_t chunk) {
        source = MakeSource(data, chunk);
        buffer = BufferCreate(nullptr, capacity);
        BufferSetSource(buffer, source);
    }
    ~SourceBuffer() {
        ObjDestroy(buffer);
        ObjDestroy(source);
    }
};
