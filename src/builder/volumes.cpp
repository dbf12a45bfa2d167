// The data path of a build: records and file contents go through the Compressors into the
// output Buffer, whose sink is the volume writer; it cuts the stream into volumes of the volume
// limit and scrambles the scenario part while a password is set.
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "builder/build.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "compress/compressor.h"
#include "base/msgbox.h"
#include "core/buffer.h"
#include "kernel/root.h"

namespace {

Build* BuildOf(Object* o) { return reinterpret_cast<Build*>(o->tag); }

void WriteOrFail(Build* b, FileHandle h, const void* bytes, size_t n, const char* path) {
    if (b->end != BuildEnd::Running) return;
    if (n && PlatformWrite(h, bytes, n) != int64_t(n)) BuildFailFile(b, TextOf(text::CannotWrite), path, PlatformErrorText());
}

void FlushVolume(Build* b) {
    uint32_t n = b->pendingBytes;
    b->pendingBytes = 0;
    WriteOrFail(b, b->volume, b->pending, n, b->volumePath);
}

// Bytes of the data stream into the current volume, scrambled while scrambling is on. They wait
// in the pending bytes; a piece as large as those goes out at once when nothing is to scramble.
void VolumeBytes(Build* b, const uint8_t* bytes, uint32_t n) {
    if (!b->scrambleOn && n >= sizeof b->pending) {
        FlushVolume(b);
        WriteOrFail(b, b->volume, bytes, n, b->volumePath);
        return;
    }
    while (n) {
        if (b->pendingBytes == sizeof b->pending) FlushVolume(b);
        uint32_t room = uint32_t(sizeof b->pending) - b->pendingBytes;
        uint32_t k = n < room ? n : room;
        uint8_t* to = b->pending + b->pendingBytes;
        std::memcpy(to, bytes, k);
        if (b->scrambleOn) ScrambleBytes(b->scramble, b->scrambleIndex, to, k);
        b->pendingBytes += k;
        bytes += k;
        n -= k;
    }
}

void OpenVolume(Build* b) {
    bool first = b->volumeNumber == 0;
    if (b->volume != kNoFile) CloseVolume(b);
    if (!first) DiskPrompt(b, false, true);
    b->volumeBytes = 4;
    b->sizeFieldOffset = 0;
    VolumeFileName(b, b->volumeNumber + 1u, b->volumePath, sizeof b->volumePath);
    if (first && b->sfx) {
        CopyText(b->volumePath, sizeof b->volumePath, b->setupPart);
        b->volume = PlatformOpen(b->volumePath, open_mode::ReadWrite);
    } else {
        b->volume = PlatformOpen(b->volumePath, open_mode::Create | open_mode::Exclusive);
        if (first) b->volumeBytes += b->exeSize;   // the setup executable shares the first disk
    }
    if (b->volume == kNoFile) {
        BuildFailFile(b, TextOf(text::CannotCreate), b->volumePath, PlatformErrorText());
        return;
    }
    if (first) b->volumeBytes += b->firstReserve;
    if (first && b->sfx) {
        b->sizeFieldOffset = uint32_t(PlatformFileSize(b->volume));
        b->volumeBytes += b->sizeFieldOffset;
    }
    uint8_t field[4];
    StoreLe32(field, b->sizeFieldOffset);
    PlatformSeek(b->volume, b->sizeFieldOffset, seek::Start);
    WriteOrFail(b, b->volume, field, 4, b->volumePath);
    if (first) {
        uint8_t header[16];
        SetupHeaderBytes(b->header, header);
        WriteOrFail(b, b->volume, header, 16, b->volumePath);
        b->volumeBytes += 16;
        b->headerOffset = b->sizeFieldOffset + 4;
        CopyText(b->firstVolume, sizeof b->firstVolume, b->volumePath);
    }
    ++b->volumeNumber;
}

uint8_t VolumeWriterHandler(Object* self) {
    Build* b = BuildOf(self);
    switch (Msg(self).number) {
    case msg::StreamFlush: {
        auto* out = Arg1<Buffer*>(self);
        WriteStream(b, out->data, uint32_t(out->cursor - out->data));
        return kHandled;
    }
    case msg::StreamProgress:
        ShowBar(b, bar_op::Position, Arg1<uint32_t>(self));
        ShowNumber(b, build_ctl::Packed, b->packedTotal);
        BuildGoOn(b);
        return kHandled;
    default:
        return kNotHandled;
    }
}

// The source of the input Buffer while a file is read: delivers the file's size in bytes, or
// nothing more once the build is to end.
uint8_t ReaderHandler(Object* self) {
    if (Msg(self).number != msg::StreamFill) return kNotHandled;
    Build* b = BuildOf(self);
    bool stop = b->end != BuildEnd::Running || b->cancelled;
    if (!FillFromFile(Arg1<Buffer*>(self), b->reading, &b->readLeft, stop)) b->readFailed = 1;
    return kHandled;
}

// The sink of the setup executable while the engine module is packed into it.
uint8_t ExeWriterHandler(Object* self) {
    if (Msg(self).number != msg::StreamFlush) return kNotHandled;
    Build* b = BuildOf(self);
    auto* out = Arg1<Buffer*>(self);
    WriteOrFail(b, b->exe, out->data, size_t(out->cursor - out->data), b->setupPath);
    return kHandled;
}

Object* StreamObject(Build* b, Handler h) {
    Object* o = ObjCreate(b->container, &kRootClass, 0);
    o->tag = reinterpret_cast<uintptr_t>(b);
    AddHandler(o, h, 0);
    return o;
}

}  // namespace

bool FillFromFile(Buffer* in, FileHandle file, uint32_t* left, bool stop) {
    uint32_t room = in->capacity - uint32_t(in->cursor - in->data);
    uint32_t n = stop ? 0 : *left < room ? *left : room;
    bool ok = true;
    if (n && PlatformRead(file, in->cursor, n) != int64_t(n)) {
        // A file that shrinks while it is read cannot give its stated size.
        ok = false;
        std::memset(in->cursor, 0, n);
    }
    *left -= n;
    in->available = n;
    if (n == 0 || *left == 0) in->endOfInput = 1;
    return ok;
}

void SetupHeaderBytes(const SetupHeader& h, uint8_t out[16]) {
    StoreLe32(out, h.processTotal);
    StoreLe32(out + 4, h.unpackedTotal);
    out[8] = uint8_t(h.volumes);
    out[9] = uint8_t(h.volumes >> 8);
    out[10] = h.password;
    out[11] = h.twoBytes;
    StoreLe32(out + 12, h.passwordCrc);
}

void CreateStreamObjects(Build* b) {
    b->volumeWriter = StreamObject(b, VolumeWriterHandler);
    b->reader = StreamObject(b, ReaderHandler);
    b->exeWriter = StreamObject(b, ExeWriterHandler);
}

void WriteStream(Build* b, const uint8_t* bytes, uint32_t n) {
    if (b->end != BuildEnd::Running) return;
    if (b->volumeNumber == 0) OpenVolume(b);
    b->packedTotal += n;
    while (b->end == BuildEnd::Running && uint64_t(b->volumeBytes) + n >= b->volumeLimit) {
        uint32_t k = b->volumeLimit > b->volumeBytes ? b->volumeLimit - b->volumeBytes : 0;
        b->volumeBytes += k;
        VolumeBytes(b, bytes, k);
        OpenVolume(b);
        bytes += k;
        n -= k;
    }
    if (b->end != BuildEnd::Running) return;
    b->volumeBytes += n;
    VolumeBytes(b, bytes, n);
}

void CloseVolume(Build* b) {
    if (b->volume == kNoFile) return;
    FlushVolume(b);
    int64_t size = PlatformFileSize(b->volume);
    uint8_t field[4];
    StoreLe32(field, uint32_t(size));
    PlatformSeek(b->volume, b->sizeFieldOffset, seek::Start);
    WriteOrFail(b, b->volume, field, 4, b->volumePath);
    PlatformClose(b->volume);
    b->volume = kNoFile;
}

// Everything on the drive, read-only files included; a link goes itself, never what it names.
static void ClearFolder(const char* folder) {
    char pattern[kPathRoom];
    JoinText(pattern, sizeof pattern, {folder, "*.*"});
    for (const FileInfo& e : PlatformList(pattern)) {
        char path[kPathRoom];
        JoinText(path, sizeof path, {folder, e.name});
        if (e.link) {
            PlatformDeleteFile(path);
        } else if (e.attributes & kInfoDirectory) {
            char inner[kPathRoom];
            JoinText(inner, sizeof inner, {path, "\\"});
            ClearFolder(inner);
            PlatformRemoveDir(path);
        } else {
            PlatformSetAttributes(path, win_attr::Normal);
            PlatformDeleteFile(path);
        }
    }
}

void DiskPrompt(Build* b, bool first, bool mayClear) {
    if (!b->removable) return;
    MsgBox(mb::Info, "%s", TextOf(first ? text::FirstDisk : text::NextDisk));
    char letter = b->outputFolder[0];
    if (mayClear && b->clearFloppy && (letter == 'a' || letter == 'A') && b->outputFolder[1] == ':')
        ClearFolder("A:\\");
}

void WriteRecord(Build* b, const uint8_t* bytes, size_t n) {
    if (b->end != BuildEnd::Running) return;
    Buffer* in = AsBuffer(b->input);
    BufferClearPartner(in);
    BufferResize(in, uint32_t(n));
    std::memcpy(in->data, bytes, n);
    BufferRewind(in);
    CompressorCompress(AsCompressor(b->recordCompressor), b->input, b->output, uint32_t(n));
}

void WriteRecordFrom(Build* b, const RecordWriter* w) {
    if (!w->ok) {
        BuildFail(b, TextOf(text::RecordTooLong), "");
        return;
    }
    WriteRecord(b, w->bytes, w->length);
}

bool OpenSource(Build* b, const char* path, uint32_t size) {
    b->reading = PlatformOpen(path, open_mode::ReadOnly);
    if (b->reading == kNoFile) return false;
    b->readLeft = size;
    b->readFailed = 0;
    BufferSetSource(AsBuffer(b->input), b->reader);
    return true;
}

void CloseSource(Build* b) {
    if (b->reading != kNoFile) PlatformClose(b->reading);
    b->reading = kNoFile;
    // An early refusal ends the build before its buffers exist.
    if (b->input) BufferClearPartner(AsBuffer(b->input));
}
