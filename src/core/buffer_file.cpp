// The file messages of Buffer and Str: whole blocks and texts read from and written to files.
#include "core/buffer.h"
#include "core/file.h"
#include "core/str.h"

namespace {

File* AsFile(uintptr_t v) { return reinterpret_cast<File*>(v); }

// Resizing comes first so the block can hold n bytes, and b->data is read only afterwards because
// the block may have moved. Growth past the capacity also drops the stream partner. The file's
// bytes replace the old content from the start.
uint8_t ReadFromFile(Buffer* b, File* f, uint64_t offset, uint32_t n) {
    BufferResize(b, n);
    FileReadAt(f, b->data, n, offset);
    b->cursor = b->data;
    return kHandledSelf;
}

// The File is a child of the buffer for the length of the call; destroying it closes the handle
// through its Release message.
uint8_t LoadFile(Buffer* b, const char* name) {
    auto* f = static_cast<File*>(ObjCreate(b, &kFileClass, U(name)));
    FileOpen(f, fs::Read);
    ReadFromFile(b, f, 0, FileSize(f));
    ObjDestroy(f);
    return kHandledSelf;
}

// Takes the bytes from the start of the block, whatever the cursor says.
uint8_t WriteToFileAt(Buffer* b, File* f, uint32_t n, uint64_t offset) {
    FileWriteAt(f, b->data, n, offset);
    return kHandled;
}

// Writes the used bytes at the file's current position, so successive calls append one block
// behind the other.
uint8_t WriteToFile(Buffer* b, File* f) {
    FileWrite(f, b->data, b->used);
    return kHandled;
}

uint8_t SaveFile(Buffer* b, const char* name) {
    auto* f = static_cast<File*>(ObjCreate(b, &kFileClass, U(name)));
    FileOpen(f, fs::New);
    FileWriteAt(f, b->data, b->used, 0);
    ObjDestroy(f);
    return kHandled;
}

// The length is set before the read so that the text has room for n bytes; the cursor goes home
// last, once the new text is in place.
uint8_t ReadTextFile(Str* s, const char* name) {
    auto* f = static_cast<File*>(ObjCreate(s, &kFileClass, U(name)));
    FileOpen(f, fs::Read);
    uint32_t n = FileSize(f);
    StrSetLength(s, n);
    FileRead(f, s->data, n);
    ObjDestroy(f);
    StrCursorHome(s);
    return kHandledSelf;
}

uint8_t WriteTextFile(Str* s, const char* name) {
    auto* f = static_cast<File*>(ObjCreate(s, &kFileClass, U(name)));
    FileOpen(f, fs::New);
    FileWrite(f, s->data, s->length);
    ObjDestroy(f);
    return kHandledSelf;
}

}  // namespace

uint8_t StrFileMessage(Str* s) {
    Message& m = Msg(s);
    switch (m.number) {
    case str::ReadTextFile:   return ReadTextFile(s, Arg1<const char*>(m));
    case str::WriteTextFile:  return WriteTextFile(s, Arg1<const char*>(m));
    default:                  return kNotHandled;
    }
}

uint8_t BufferFileMessage(Buffer* b) {
    Message& m = Msg(b);
    switch (m.number) {
    case buffer::ReadFromFile:   return ReadFromFile(b, AsFile(Arg1(m)), Arg2(m), Arg3<uint32_t>(m));
    case buffer::LoadFile:       return LoadFile(b, Arg1<const char*>(m));
    case buffer::WriteToFileAt:  return WriteToFileAt(b, AsFile(Arg1(m)), Arg2<uint32_t>(m), Arg3(m));
    case buffer::WriteToFile:    return WriteToFile(b, AsFile(Arg1(m)));
    case buffer::SaveFile:       return SaveFile(b, Arg1<const char*>(m));
    default:                     return kNotHandled;
    }
}
