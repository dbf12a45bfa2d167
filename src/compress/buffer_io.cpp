// Byte windows on Buffers for the bit writer and reader.
#include "compress/buffer_io.h"

#include "compress/decoder.h"

namespace {

void OutputFull(ByteSink* s) {
    auto* port = static_cast<OutputPort*>(s->context);
    Buffer* b = port->buffer;
    b->cursor = s->cursor;
    if (b->partner) {
        BufferFlush(b);
        s->cursor = b->cursor;
        s->end = b->data + b->capacity;
        return;
    }
    // No sink: grow, keeping what was written and the buffer's progress settings.
    uint32_t offset = uint32_t(b->cursor - b->data);
    if (offset > b->used) b->used = offset;
    Object* target = b->progressTarget;
    uint32_t mask = b->progressMask;
    BufferReallocate(b, b->capacity * 2);
    BufferSetProgress(b, target, mask);
    s->cursor = b->data + offset;
    s->end = b->data + b->capacity;
}

void InputEmpty(BitReader* r) {
    Buffer* b = static_cast<Buffer*>(r->context);
    // A Buffer without a source delivered everything with its first Refill; another would
    // rewind it and deliver the same bytes again.
    if (!b->partner && r->end) return;
    BufferRefill(b, 0);
    r->cursor = b->cursor;
    r->end = b->end;
}

}  // namespace

void OpenOutput(OutputPort& port, Buffer* b) {
    port.buffer = b;
    port.usedBefore = b->used;
    uint8_t* limit = b->partner && b->end > b->cursor ? b->end : b->data + b->capacity;
    port.sink = ByteSink{b->cursor, limit, OutputFull, &port};
    if (port.sink.cursor >= port.sink.end) OutputFull(&port.sink);
}

void CloseOutput(OutputPort& port, const ByteSink& sink) {
    Buffer* b = port.buffer;
    b->cursor = sink.cursor;
    if (!b->partner) {
        uint32_t offset = uint32_t(b->cursor - b->data);
        b->used = offset > port.usedBefore ? offset : port.usedBefore;
    }
    BufferFlush(b);
}

void OpenInput(BitReader& r, Buffer* b) {
    r = BitReader{0, 0, nullptr, nullptr, InputEmpty, b, false};
    InputEmpty(&r);
}

void ResumeInput(BitReader& r, Buffer* b) {
    r = BitReader{0, 0, b->cursor, b->end, InputEmpty, b, false};
}

uint32_t DecodeIntoBuffer(DecodeState& s, BitReader& bits, Buffer* input, Buffer* output,
                          uint32_t* length) {
    OutputPort port;
    OpenOutput(port, output);
    ByteSink sink = port.sink;
    uint32_t produced = DecodeStream(s, bits, sink, length);
    CloseInput(bits, input);
    CloseOutput(port, sink);
    return produced;
}
