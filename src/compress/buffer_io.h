// The coders' byte windows on Buffers: input chunks come from Refill, output goes to the sink
// with Flush whenever the window fills. A Buffer without a sink keeps everything instead: it
// grows, so a stream can be packed into memory.
#pragma once
#include <cstdint>

#include "compress/bit_io.h"
#include "core/buffer.h"

struct OutputPort {
    ByteSink sink;
    Buffer* buffer;
    uint32_t usedBefore;
};

// Window from the output's cursor; the port's sink may be copied (its context is the port).
void OpenOutput(OutputPort& port, Buffer* b);
// Leaves the output's cursor behind the last byte written and sends Flush.
void CloseOutput(OutputPort& port, const ByteSink& sink);

// Starts reading a Buffer: Refill, then the bit reader works between cursor and end.
void OpenInput(BitReader& r, Buffer* b);
// Continues reading a Buffer whose cursor is already behind earlier streams.
void ResumeInput(BitReader& r, Buffer* b);
inline void CloseInput(const BitReader& r, Buffer* b) { b->cursor = const_cast<uint8_t*>(r.cursor); }

struct DecodeState;
// One stream read by `bits` (opened or resumed on input) into output, which is flushed at the
// end; the input's cursor is left behind the stream. Returns the bytes produced; `length`
// receives the stream's length field.
uint32_t DecodeIntoBuffer(DecodeState& s, BitReader& bits, Buffer* input, Buffer* output,
                          uint32_t* length = nullptr);
