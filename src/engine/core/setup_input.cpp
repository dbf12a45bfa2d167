// The setup's data path: volumes, decoder states, records and contents.
#include "engine/core/setup_input.h"

#include <cstring>

#include "format/crc32.h"
#include "compress/adaptive_tree.h"
#include "compress/decoder.h"
#include "base/memory.h"
#include "engine/win32/system.h"
#include "kernel/root.h"
#include "reader/volume_name.h"

namespace {

// Size of both the input buffer that Refill loads and the window that ContentFull hands out.
constexpr uint32_t kChunk = 1u << 16;
constexpr uint32_t kMaxModule = 64u << 20;

uint32_t Le32(const uint8_t* p) { return ReadLe32(p); }

// Keeps the first error, so a later and vaguer message cannot hide the cause. The error is sticky:
// ReadStream, ReadRecord and ReadContents do nothing more once it is set.
bool Fail(SetupInput& in, const std::string& why) {
    if (in.error.empty()) in.error = why;
    return false;
}

// Opens volume `number` (2 and up, or 1 when the data does not follow the module) and checks
// its size field against the file.
bool OpenVolume(SetupInput& in, unsigned number) {
    // Closes the previous volume, or the setup file itself when volume 1 is separate. The pointer
    // is cleared at once so that a failure below leaves no closed handle in in.part.
    sys::Close(in.part);
    in.part = nullptr;
    std::string name = VolumeFileName(in.stub.namePattern, number);
    if (name.empty()) return Fail(in, "the setup's volume name pattern is not usable");
    std::string path = in.folder + name;
    sys::Handle h = sys::OpenRead(path);
    while (!h && in.prompt && in.prompt(in.promptContext, path)) h = sys::OpenRead(path);
    if (!h) return Fail(in, "the volume " + path + " is missing");
    uint8_t field[4];
    uint64_t size = sys::SizeOf(h);
    // The first four bytes hold the file's own size, low byte first: a volume of 1,000,000 bytes
    // starts with 40 42 0F 00 and leaves 999,996 bytes of data.
    if (size < 4 || !sys::ReadAt(h, 0, field, 4) || Le32(field) != size) {
        sys::Close(h);
        return Fail(in, "the volume " + path + " is damaged or cut short");
    }
    in.part = h;
    in.remaining = size - 4;
    in.volume = uint16_t(number);
    return true;
}

// Reads up to n bytes of the data stream, running on into the next volume.
uint32_t ReadStream(SetupInput& in, uint8_t* to, uint32_t n) {
    uint32_t done = 0;
    while (done < n && in.error.empty()) {
        if (!in.remaining) {
            // The end of the last volume is not an error here. The caller gets a short count, or
            // 0, and decides whether data is missing.
            if (in.volume >= in.header.volumes) break;
            if (!OpenVolume(in, in.volume + 1u)) break;
            // Goes round again instead of reading at once, because a volume holding just its size
            // field has no data and the next one must be opened.
            continue;
        }
        // With 65,536 bytes wanted and 1,000 left in the volume, this reads 1,000; the next volume
        // is then asked for the other 64,536.
        uint32_t want = uint32_t(in.remaining < n - done ? in.remaining : n - done);
        uint32_t got = sys::ReadSome(in.part, to + done, want);
        if (!got) {
            Fail(in, "the setup cannot be read");
            break;
        }
        done += got;
        in.remaining -= got;
    }
    return done;
}

// Replaces the whole buffer, so it may run only when the bytes before in.bits.end are used up. At
// the end of the data it leaves cursor equal to end, which the stored branch of ReadContents takes
// as cut short.
void Refill(BitReader* r) {
    auto& in = *static_cast<SetupInput*>(r->context);
    uint32_t got = ReadStream(in, in.chunk.data(), kChunk);
    if (in.scrambling) ScrambleBytes(in.table, in.index, in.chunk.data(), got);
    r->cursor = in.chunk.data();
    r->end = in.chunk.data() + got;
}

// The sink's context points back at this struct, so it has to stay where it is while decoding
// runs.
struct BoundedSink {
    ByteSink sink;
    std::vector<uint8_t>* out;
    uint32_t limit;
    BitReader* bits;
    bool overflow;
    uint8_t scratch[512];
};

// Grows the record up to its limit; past it, the decoding is stopped as if the input ended.
void BoundedFull(ByteSink* s) {
    auto* b = static_cast<BoundedSink*>(s->context);
    if (!b->overflow) {
        // The resize may move the record, so the fill level is kept as an offset and both pointers
        // are rebuilt. With a limit of 10,000 the buffer grows from 4,096 to 8,192 and then to
        // 10,000.
        size_t used = size_t(s->cursor - b->out->data());
        if (used < b->limit) {
            size_t grown = used * 2 < b->limit ? used * 2 : b->limit;
            b->out->resize(grown);
            s->cursor = b->out->data() + used;
            s->end = b->out->data() + grown;
            return;
        }
        b->overflow = true;
        b->bits->exhausted = true;
    }
    // After an overflow the decoder may still write before it notices the exhausted flag. Those
    // bytes land in scratch, over and over, and are dropped.
    s->cursor = b->scratch;
    s->end = b->scratch + sizeof b->scratch;
}

struct ContentSink {
    ByteSink sink;
    const ContentOut* out;
    uint8_t window[kChunk];
};

// Serves both as the callback for a full window and as the final flush in ReadContents, where the
// window may be partly filled or empty.
void ContentFull(ByteSink* s) {
    auto* c = static_cast<ContentSink*>(s->context);
    uint32_t n = uint32_t(s->cursor - c->window);
    if (n && c->out->write) c->out->write(c->out->context, c->window, n);
    s->cursor = c->window;
    s->end = c->window + kChunk;
}

// writePos is copied, so callers must store it back after decoding, or the next stream would
// continue at the wrong place in the window.
DecodeState StateOf(PackedState& s) {
    return {s.literalLength, s.longLength, s.distance, s.recent, s.slotBase, s.window,
            s.writePos, nullptr, 0};
}

}  // namespace

void PackedStateOpen(PackedState& s) {
    // Closing first lets an open state be reopened without leaking, which ReadContents does for
    // each packed file of a setup that is not solid.
    PackedStateClose(s);
    s.owner = ObjCreate(nullptr, &kRootClass, 0);
    s.literalLength = TreeCreate(s.owner, kLiteralLengthSymbols);
    s.longLength = TreeCreate(s.owner, kLongLengthSymbols);
    s.distance = TreeCreate(s.owner, kDistanceSymbols);
    SetInitialRecent(s.recent);
    ComputeSlots(s.slotBase, s.slotBound);
    s.window = MemNew<uint8_t>(kWindowSize);
    s.writePos = 0;
}

void PackedStateClose(PackedState& s) {
    // The trees were created under this owner and go with it; the window is separate memory.
    // Resetting the struct afterwards makes a second close harmless.
    if (s.owner) ObjDestroy(s.owner);
    if (s.window) MemFree(s.window);
    s = PackedState{};
}

std::string VolumeFileName(const std::string& pattern, unsigned number) {
    std::string name = VolumeName(pattern, number);
    // These two names mean folders, so they become an empty name, which OpenVolume reports as an
    // unusable pattern.
    return name == "." || name == ".." ? std::string() : name;
}

bool SetupOpen(SetupInput& in, const std::string& setupPath) {
    in.setupPath = setupPath;
    size_t cut = setupPath.find_last_of('\\');
    // The trailing backslash is kept, since OpenVolume appends the volume name directly.
    in.folder = cut == std::string::npos ? std::string() : setupPath.substr(0, cut + 1);
    sys::Handle h = sys::OpenRead(setupPath);
    if (!h) return Fail(in, "the setup " + setupPath + " cannot be opened");
    // Stored before the checks, so SetupClose can release the handle after a failed open as well.
    in.part = h;
    uint8_t head[setup::kStubMinimum];
    uint64_t size = sys::SizeOf(h);
    if (size < sizeof head || !sys::ReadAt(h, 0, head, sizeof head))
        return Fail(in, "the setup is damaged or cut short");
    const char* pattern = reinterpret_cast<const char*>(head + setup::kNamePatternAt);
    // The length is bounded because a pattern that fills its room has no terminating zero.
    in.stub.namePattern.assign(pattern, strnlen(pattern, setup::kNamePatternRoom));
    in.stub.stubSize = Le32(head + setup::kModuleFieldsAt);
    in.stub.packedModule = Le32(head + setup::kModuleFieldsAt + 4);
    in.stub.moduleSize = Le32(head + setup::kModuleFieldsAt + 8);
    in.stub.setupSize = size;
    // Added in 64 bits: 0xFFFFFFFF plus 2 would wrap to 1 in 32 bits and pass the size check
    // below.
    const uint64_t moduleEnd = uint64_t(in.stub.stubSize) + in.stub.packedModule;
    if (in.stub.stubSize < sizeof head || moduleEnd > size || in.stub.moduleSize > kMaxModule)
        return Fail(in, "the setup is damaged or cut short");
    in.stub.dataInSetup = moduleEnd < size;
    in.chunk.assign(kChunk, 0);
    in.bits = BitReader{};
    in.bits.empty = Refill;
    in.bits.context = &in;
    // An empty range makes the first read call Refill.
    in.bits.cursor = in.bits.end = in.chunk.data();
    uint8_t field[4 + setup::kHeaderSize];
    if (in.stub.dataInSetup) {
        if (size - moduleEnd < sizeof field || !sys::ReadAt(h, moduleEnd, field, sizeof field) ||
            Le32(field) != size)
            return Fail(in, "the setup is damaged or cut short");
        in.remaining = size - moduleEnd - sizeof field;
        in.volume = 1;
    } else {
        if (!OpenVolume(in, 1)) return false;
        // Reads the size field again together with the header, so the header starts at field + 4
        // in both branches. OpenVolume has already taken those four bytes off remaining.
        if (in.remaining < setup::kHeaderSize || !sys::ReadAt(in.part, 0, field, sizeof field))
            return Fail(in, "the first volume is damaged or cut short");
        in.remaining -= setup::kHeaderSize;
    }
    const uint8_t* header = field + 4;
    in.header.processTotal = Le32(header);
    in.header.unpackedTotal = Le32(header + 4);
    in.header.volumes = uint16_t(header[8] | header[9] << 8);
    in.header.password = header[10];
    in.header.twoBytes = header[11];
    in.header.passwordCheck = Le32(header + 12);
    if (in.header.volumes == 0) return Fail(in, "the setup header names no volume");
    PackedStateOpen(in.records);
    PackedStateOpen(in.files);
    return true;
}

void SetupClose(SetupInput& in) {
    sys::Close(in.part);
    in.part = nullptr;
    PackedStateClose(in.records);
    PackedStateClose(in.files);
}

bool PasswordMatches(const SetupInput& in, const std::string& password) {
    return PasswordCheckValue(password.c_str()) == in.header.passwordCheck;
}

// Must be called exactly where the scrambled part begins. If 300 of 65,536 fetched bytes are used,
// the other 65,236 are descrambled here and later ones in Refill, so no byte is treated twice.
void StartDescrambling(SetupInput& in, const std::string& password) {
    in.table = DeriveScrambleTable(password.c_str());
    in.index = 0;
    in.scrambling = true;
    // The bytes already fetched behind the cursor belong to the scenario part too.
    uint8_t* from = const_cast<uint8_t*>(in.bits.cursor);
    ScrambleBytes(in.table, in.index, from, size_t(in.bits.end - in.bits.cursor));
}

bool ReadRecord(SetupInput& in, std::vector<uint8_t>& record, uint32_t limit) {
    if (!in.error.empty()) return false;
    record.assign(limit < 4096 ? limit : 4096, 0);
    BoundedSink b{{record.data(), record.data() + record.size(), BoundedFull, nullptr}, &record,
                  limit, &in.bits, false, {}};
    b.sink.context = &b;
    DecodeState s = StateOf(in.records);
    uint32_t length = 0;
    uint32_t produced = DecodeStream(s, in.bits, b.sink, &length);
    in.records.writePos = s.writePos;
    if (!in.error.empty()) return false;
    // Tested before exhausted, because BoundedFull sets that flag too and the message would
    // otherwise blame a short input.
    if (b.overflow) return Fail(in, "a record of the setup is too long: the setup is damaged");
    if (in.bits.exhausted || produced != length)
        return Fail(in, "the setup is damaged or cut short");
    // Cuts off the spare room left by doubling: a record of 5,000 bytes was decoded into 8,192.
    record.resize(length);
    return true;
}

bool ReadContents(SetupInput& in, uint32_t size, bool packed, const ContentOut& out) {
    if (!in.error.empty()) return false;
    auto* c = new ContentSink;
    c->out = &out;
    c->sink = {c->window, c->window + kChunk, ContentFull, c};
    bool ok = true;
    if (packed) {
        // A solid setup carries the trees and window over from file to file, so its files must be
        // read in order and none left out.
        if (!in.solid) PackedStateOpen(in.files);
        DecodeState s = StateOf(in.files);
        uint32_t length = 0;
        uint32_t produced = DecodeStream(s, in.bits, c->sink, &length);
        in.files.writePos = s.writePos;
        // The length given by the stream must match both what was produced and the size in the
        // file's record.
        ok = !in.bits.exhausted && produced == length && length == size;
    } else {
        // Stored bytes: taken straight from the reader's window, refilled as it empties.
        uint32_t left = size;
        while (left && ok) {
            if (in.bits.cursor >= in.bits.end) Refill(&in.bits);
            uint32_t n = uint32_t(in.bits.end - in.bits.cursor);
            if (!n) {
                ok = false;
                break;
            }
            if (n > left) n = left;
            for (uint32_t i = 0; i < n; ++i) SinkByte(c->sink, in.bits.cursor[i]);
            in.bits.cursor += n;
            left -= n;
        }
    }
    // Hands out the last, partly filled window. This happens after a failure too, so the receiver
    // may hold incomplete contents and has to go by the result.
    ContentFull(&c->sink);
    delete c;
    if (!ok) return Fail(in, in.error.empty() ? "the setup is damaged or cut short" : in.error);
    return in.error.empty();
}
