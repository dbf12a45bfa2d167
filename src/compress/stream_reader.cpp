// StreamReader class: one decoder state across the streams of a solid sequence.
#include "compress/stream_reader.h"

#include "compress/buffer_io.h"
#include "compress/decoder.h"
#include "base/memory.h"
#include "kernel/root.h"

namespace {

// The three trees, the recent distances and the window set up here live as long as the reader:
// ReaderRead uses them for stream after stream without resetting them.
uint8_t ReaderInit(StreamReader* r) {
    r->literalLength = TreeCreate(r, kLiteralLengthSymbols);
    r->longLength = TreeCreate(r, kLongLengthSymbols);
    r->distance = TreeCreate(r, kDistanceSymbols);
    SetInitialRecent(r->recent);
    ComputeSlots(r->slotBase, r->slotBound);
    r->window = MemNew<uint8_t>(kWindowSize);
    return kHandled;
}

// Frees only the window, then gives the same answer as for an unknown message, so Release does not
// count as handled here.
uint8_t ReaderRelease(StreamReader* r) {
    MemFree(r->window);
    return kNotHandled;
}

// Starts reading a new input with a Refill; a known one continues at its cursor.
void Attach(StreamReader* r, Buffer* input, BitReader& bits) {
    if (r->input == input) {
        ResumeInput(bits, input);
        return;
    }
    r->input = input;
    OpenInput(bits, input);
}

uint8_t ReaderRead(StreamReader* r, Buffer* input, Buffer* output) {
    DecodeState s{r->literalLength, r->longLength, r->distance, r->recent, r->slotBase,
                  r->window, r->writePos, r->progressTarget, r->progressMask};
    BitReader bits;
    Attach(r, input, bits);
    r->byteCount = DecodeIntoBuffer(s, bits, input, output, &r->lengthField);
    r->truncated = bits.exhausted;
    // Decoding moved the position in s; without storing it back, the next stream would begin at
    // the old slot and its distances would miss their sources.
    r->writePos = s.writePos;
    return Reply(r, r->byteCount);
}

// Recording a new input along with its first refill makes a following ReaderRead resume at the
// cursor instead of refilling again.
uint8_t ReaderAtEnd(StreamReader* r, Buffer* input) {
    if (r->input != input) {
        r->input = input;
        BufferRefill(input, 0);
    }
    while (input->cursor >= input->end && !input->endOfInput) {
        BufferRefill(input, 0);
        // With no bytes and no end flag the loop would spin; after the break the reply is 1, as at
        // a real end.
        if (!input->available && !input->endOfInput) break;   // a source that gives nothing
    }
    // Unread bytes give 0 even when endOfInput is already set.
    return Reply(r, input->cursor >= input->end);
}

// Makes the next Attach resume at the input's cursor, without a refill.
uint8_t ReaderContinue(StreamReader* r, Buffer* input) {
    r->input = input;
    return kHandled;
}

uint8_t ReaderProgress(StreamReader* r, Object* target, uint32_t mask) {
    r->progressTarget = target;
    r->progressMask = mask;
    return kHandled;
}

// The message number alone decides which types the arguments are read as.
uint8_t ReaderHandler(Object* self) {
    StreamReader* r = AsStreamReader(self);
    switch (Msg(self).number) {
    case msg::Init:                   return ReaderInit(r);
    case msg::Release:                return ReaderRelease(r);
    case streamreader::ReadStream:    return ReaderRead(r, Arg1<Buffer*>(self), Arg2<Buffer*>(self));
    case streamreader::SetProgress:   return ReaderProgress(r, Arg1<Object*>(self), Arg2<uint32_t>(self));
    case streamreader::AtEnd:         return ReaderAtEnd(r, Arg1<Buffer*>(self));
    case streamreader::Continue:      return ReaderContinue(r, Arg1<Buffer*>(self));
    default:                          return kNotHandled;
    }
}

}  // namespace

const ClassDesc kStreamReaderClass{sizeof(StreamReader), 1920, &kRootClass, ReaderHandler,
                                   kInitBaseZero};
