// DataSource and ContentSink classes and the volume chain behind them.
#include "reader/data_source.h"

#include <cstring>

#include "base/byte_order.h"
#include "format/crc32.h"
#include "core/stream.h"
#include "kernel/root.h"

namespace {

// The read leaves the handle just behind the n bytes. ChainOpenFirst relies on this, because Fill
// reads on from there without a seek of its own.
bool ReadAt(FileHandle h, uint64_t offset, void* dest, size_t n) {
    return PlatformSeek(h, int64_t(offset), seek::Start) == int64_t(offset) &&
           PlatformRead(h, dest, n) == int64_t(n);
}

// Keeps the first reason only, as later failures tend to follow from it, and returns false so that
// callers can pass it straight on.
bool Fail(DataChain& c, const std::string& text) {
    if (c.error.empty()) c.error = text;
    return false;
}

// Checks a volume's size field against the file and notes the volume.
bool CheckSizeField(DataChain& c, FileHandle h, const std::string& path, uint64_t sizeFieldAt,
                    uint64_t fileSize, uint64_t frame) {
    uint8_t field[setup::kSizeField];
    if (fileSize < sizeFieldAt + frame || !ReadAt(h, sizeFieldAt, field, sizeof field))
        return Fail(c, "volume " + std::to_string(c.volume) + " (" + path + ") is cut short");
    // The field counts the whole file, including a module in front of it, and has 32 bits, so a
    // volume of 4 GiB or more cannot match.
    if (LoadLe32(field) != fileSize)
        return Fail(c, "volume " + std::to_string(c.volume) + " (" + path + "): its size field says " +
                           std::to_string(LoadLe32(field)) + " bytes, the file has " +
                           std::to_string(fileSize));
    // What lies behind the frame is data: a file of 1000 bytes with its field at 200 and a frame
    // of 20 leaves 780.
    c.remaining = fileSize - sizeFieldAt - frame;
    c.volumes.push_back({path, fileSize, c.remaining});
    return true;
}

// False without an error means the stream ended normally. A served region ends this way too, since
// its volume and volumeCount are both 0.
bool OpenNextVolume(DataChain& c) {
    if (!c.error.empty() || c.volume >= c.volumeCount) return false;
    ChainClose(c);
    ++c.volume;
    std::string name = VolumeName(c.pattern, c.volume);
    std::string path = c.folder + name;
    FileHandle h = PlatformOpen(path.c_str(), open_mode::ReadOnly);
    if (h == kNoFile)
        return Fail(c, "volume " + std::to_string(c.volume) + " of " +
                           std::to_string(c.volumeCount) + " is missing: " + path);
    c.handle = h;
    c.ownsHandle = true;
    int64_t size = PlatformFileSize(h);
    if (size < 0) return Fail(c, "cannot read " + path);
    return CheckSizeField(c, h, path, 0, uint64_t(size), setup::kSizeField) &&
           PlatformSeek(h, setup::kSizeField, seek::Start) == setup::kSizeField;
}

// Leaves bytes before scrambleFrom as they are: with scrambleFrom 100, position 90 and n 30, the
// first 10 are skipped and 20 are changed.
void Descramble(DataChain& c, uint8_t* bytes, uint64_t position, uint32_t n) {
    if (!c.scrambling) return;
    uint64_t skip = c.scrambleFrom > position ? c.scrambleFrom - position : 0;
    if (skip >= n) return;
    ScrambleBytes(c.table, c.index, bytes + skip, size_t(n - skip));
}

// Fills from the cursor, not from the start of the Buffer, so bytes kept in front of it survive.
// One call may span volumes: with room for 1000 and 300 remaining, the other 700 come from the
// next volume.
uint8_t Fill(DataChain& c, Buffer* b) {
    uint8_t* at = b->cursor;
    uint32_t room = b->capacity - uint32_t(at - b->data), placed = 0;
    while (placed < room) {
        if (c.remaining == 0) {
            if (!OpenNextVolume(c)) break;
            // Checks remaining again, because the volume just opened may hold no data.
            continue;
        }
        uint32_t want = uint32_t(c.remaining < room - placed ? c.remaining : room - placed);
        int64_t got = PlatformRead(c.handle, at + placed, want);
        // Reading nothing is a failure here too, since the size field promised more bytes.
        if (got <= 0) {
            Fail(c, "cannot read volume " + std::to_string(c.volume));
            break;
        }
        // Must run before delivered grows, as delivered is still the stream position of the first
        // byte just read.
        Descramble(c, at + placed, c.delivered, uint32_t(got));
        placed += uint32_t(got);
        c.remaining -= uint64_t(got);
        c.delivered += uint64_t(got);
    }
    b->available = placed;
    // The end can be flagged together with the last bytes, so a reader has to use up what is
    // available before it stops.
    b->endOfInput = !c.error.empty() || (c.remaining == 0 && c.volume >= c.volumeCount);
    return kHandled;
}

uint8_t DataSourceHandler(Object* self) {
    auto* s = static_cast<DataSource*>(self);
    switch (Msg(self).number) {
    case msg::StreamFill: return Fill(*s->chain, Arg1<Buffer*>(self));
    default:              return kNotHandled;
    }
}

uint8_t SinkFlush(ContentSink* s, Buffer* b) {
    uint32_t n = uint32_t(b->cursor - b->data);
    // The handle is tested before the write function: with kNoFile the bytes are dropped even when
    // write is set.
    if (s->handle != kNoFile && n) {
        bool ok = s->write ? s->write(s->writeContext, b->data, n) : PlatformWrite(s->handle, b->data, n) == int64_t(n);
        if (!ok) s->failed = 1;
    }
    // Counts dropped and refused bytes as well, so success shows in failed, not here.
    s->written += n;
    return kHandled;
}

uint8_t ContentSinkHandler(Object* self) {
    auto* s = static_cast<ContentSink*>(self);
    switch (Msg(self).number) {
    case msg::StreamFlush: return SinkFlush(s, Arg1<Buffer*>(self));
    default:               return kNotHandled;
    }
}

}  // namespace

const ClassDesc kDataSourceClass{sizeof(DataSource), 2048, &kRootClass, DataSourceHandler,
                                 kInitBaseZero};
const ClassDesc kContentSinkClass{sizeof(ContentSink), 2080, &kRootClass, ContentSinkHandler,
                                  kInitBaseZero};

// A borrowed handle is only forgotten, and a second call does nothing.
void ChainClose(DataChain& c) {
    if (c.ownsHandle && c.handle != kNoFile) PlatformClose(c.handle);
    c.handle = kNoFile;
    c.ownsHandle = false;
}

void ChainServeRegion(DataChain& c, FileHandle h, uint64_t offset, uint64_t size) {
    ChainClose(c);
    c.handle = h;
    c.remaining = PlatformSeek(h, int64_t(offset), seek::Start) == int64_t(offset) ? size : 0;
    c.volume = c.volumeCount = 0;
    c.delivered = 0;
}

// Needs folder and pattern set beforehand when the data is in volume files. The volume count is
// known only once the header is read.
bool ChainOpenFirst(DataChain& c, FileHandle setup, const std::string& setupPath,
                    uint64_t setupSize, bool dataInSetup, uint64_t sizeFieldAt, SetupHeaderInfo& header) {
    ChainClose(c);
    c.volume = 1;
    c.delivered = 0;
    FileHandle h = setup;
    uint64_t size = setupSize;
    std::string path = setupPath;
    if (!dataInSetup) {
        std::string error;
        std::string name = VolumeName(c.pattern, 1, &error);
        if (name.empty()) return Fail(c, error);
        path = c.folder + name;
        h = PlatformOpen(path.c_str(), open_mode::ReadOnly);
        if (h == kNoFile) return Fail(c, "volume 1 is missing: " + path);
        c.handle = h;
        c.ownsHandle = true;
        int64_t s = PlatformFileSize(h);
        if (s < 0) return Fail(c, "cannot read " + path);
        size = uint64_t(s);
        sizeFieldAt = 0;
    } else {
        // ownsHandle stays false, so the setup file remains the caller's to close.
        c.handle = setup;
    }
    // Only the first volume has the header in its frame; later ones have just the size field.
    if (!CheckSizeField(c, h, path, sizeFieldAt, size, setup::kSizeField + setup::kHeaderSize))
        return false;
    uint8_t raw[setup::kHeaderSize];
    if (!ReadAt(h, sizeFieldAt + setup::kSizeField, raw, sizeof raw))
        return Fail(c, "cannot read the setup header");
    header.processTotal = LoadLe32(raw);
    header.unpackedTotal = LoadLe32(raw + 4);
    header.volumes = uint16_t(raw[8] | raw[9] << 8);
    header.password = raw[10];
    header.twoBytes = raw[11];
    header.passwordCheck = LoadLe32(raw + 12);
    if (header.volumes == 0) return Fail(c, "the setup header counts no volume");
    c.volumeCount = header.volumes;
    return true;
}

// Bytes already in the Buffer passed Fill unchanged, so they are descrambled here and Fill does
// the later ones. With 5000 delivered and 1200 unread, scrambleFrom is 3800. A second call would
// change the same bytes again.
void ChainStartScrambling(DataChain& c, Buffer* in, const char* password) {
    c.table = DeriveScrambleTable(password);
    c.index = 0;
    c.scrambleFrom = ChainPosition(c, in);
    ScrambleBytes(c.table, c.index, in->cursor, size_t(in->end - in->cursor));
    c.scrambling = true;
}

// Unread bytes move to the front and the refill goes behind them, so pointers into the Buffer are
// stale afterwards. An n above the Buffer's capacity cannot be met.
bool EnsureBytes(Buffer* in, uint32_t n) {
    while (uint32_t(in->end - in->cursor) < n) {
        if (in->endOfInput) return false;
        uint32_t keep = uint32_t(in->end - in->cursor);
        std::memmove(in->data, in->cursor, keep);
        BufferRefill(in, keep);
        BufferSeek(in, 0);
        if (!in->available && !in->endOfInput) return false;   // a source that gives nothing
    }
    return true;
}
