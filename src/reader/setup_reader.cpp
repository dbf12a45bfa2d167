// The walk over a setup: stub, engine module, header, opening records, scenario part.
#include "reader/setup_reader.h"

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "base/path_text.h"
#include "format/crc32.h"
#include "compress/stream_format.h"
#include "compress/stream_reader.h"
#include "kernel/root.h"
#include "platform/codepage.h"
#include "reader/data_source.h"
#include "script/command_table.h"

namespace {

constexpr uint32_t kInputSize = 100000;
constexpr uint32_t kContentSize = 1 << 20;   // fewer, larger writes when extracting

// Everything one reading holds; the kernel objects belong to `root`.
struct Reading {
    const ReadActions& actions;
    SetupListing& out;
    std::string& error;
    DataChain chain = {};
    Object* root = nullptr;
    Buffer* input = nullptr;
    Buffer* record = nullptr;          // one decoded record
    Buffer* content = nullptr;         // file contents on their way to the sink
    ContentSink* sink = nullptr;
    // Opened after the two buffers are set up and used for the language record, the uninstall
    // numbers and the scenario records alike, so no stream among them may be skipped.
    StreamReader* records = nullptr;   // all record streams
    // Stays null until the first packed file of a solid setup. From then on it decodes each packed
    // file, so those have to be read in stream order.
    StreamReader* solidFiles = nullptr;
    FileHandle setup = kNoFile;

    // Returns false so that a check can end with "return r.Fail(...)". An empty text is passed
    // where the chain is known to hold the reason already.
    bool Fail(const std::string& text) {
        // A failure of the volume chain is the cause of whatever the decoder saw after it.
        error = chain.error.empty() ? text : chain.error;
        return false;
    }
    uint64_t Position() const { return ChainPosition(chain, input); }
};

// Reads one packed stream of `limit` bytes at most into `output`. `what` names it in errors.
bool ReadStream(Reading& r, StreamReader* reader, Buffer* output, uint32_t limit,
                uint32_t expected, bool checkExpected, const std::string& what) {
    // Taken before anything is consumed, so that the messages name the start of the stream and not
    // the place where decoding stopped.
    uint64_t at = r.Position();
    if (!EnsureBytes(r.input, kStreamHeaderSize))
        return r.Fail("the data ends before " + what + " (position " + std::to_string(at) + ")");
    // Only a look at the length: the cursor stays where it is, because the decoder reads the same
    // header again. The length is compared and bounded here, before any output is produced by it.
    uint32_t length = LoadLe32(r.input->cursor);
    if (checkExpected && length != expected)
        return r.Fail(what + " holds a stream of " + std::to_string(length) + " bytes where " +
                      std::to_string(expected) + " are due");
    if (length > limit)
        return r.Fail(what + " at position " + std::to_string(at) + " claims " +
                      std::to_string(length) + " bytes");
    uint32_t produced = StreamReaderRead(reader, r.input, output);
    // Asked before the truncation test, since a volume that cannot be read also looks like data
    // that ends too early; the chain's own reason is the useful one.
    if (!r.chain.error.empty()) return r.Fail("");
    if (reader->truncated)
        return r.Fail("the data ends inside " + what + " (position " + std::to_string(at) + ")");
    if (produced != length)
        return r.Fail(what + " decodes to " + std::to_string(produced) + " bytes, its length says " +
                      std::to_string(length));
    return true;
}

// Empties the one record Buffer and decodes the next stream into it. Pointers taken from the
// previous record must not be used after this call.
bool ReadRecordStream(Reading& r, uint32_t limit, const std::string& what) {
    BufferResize(r.record, 0);
    BufferRewind(r.record);
    return ReadStream(r, r.records, r.record, limit, 0, false, what);
}

// Fetches the 92 bytes from offset 928 to 1020 in one read: 80 for the name pattern, then the
// three module fields of 4 bytes each. The setup's size is learned here too, and the later checks
// depend on it.
bool ReadStub(Reading& r) {
    StubInfo& s = r.out.stub;
    int64_t size = PlatformFileSize(r.setup);
    uint8_t fields[setup::kStubMinimum - setup::kNamePatternAt];
    if (size < int64_t(setup::kStubMinimum) ||
        PlatformSeek(r.setup, setup::kNamePatternAt, seek::Start) != setup::kNamePatternAt ||
        PlatformRead(r.setup, fields, sizeof fields) != int64_t(sizeof fields))
        return r.Fail(r.out.setupPath + " is not a setup: it is too short for the stub's fields");
    s.setupSize = uint64_t(size);
    // The search stops after the pattern's 80 bytes, so a pattern without a zero byte cannot run
    // on into the module fields.
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(fields, 0, setup::kNamePatternRoom));
    if (!zero) return r.Fail("the volume name pattern at offset 928 has no end");
    s.namePattern.assign(reinterpret_cast<const char*>(fields), size_t(zero - fields));
    const uint8_t* sizes = fields + (setup::kModuleFieldsAt - setup::kNamePatternAt);
    s.stubSize = LoadLe32(sizes);
    s.packedModule = LoadLe32(sizes + 4);
    s.moduleSize = LoadLe32(sizes + 8);
    // The sum is made in 64 bits because both fields come from the file: in 32 bits, 4294967000 +
    // 1000 would wrap to 704 and seem to fit.
    if (s.stubSize < setup::kStubMinimum || uint64_t(s.stubSize) + s.packedModule > s.setupSize)
        return r.Fail(r.out.setupPath + " is not a setup: its module fields (stub " +
                      std::to_string(s.stubSize) + " bytes, module " +
                      std::to_string(s.packedModule) + " bytes) do not fit its " +
                      std::to_string(s.setupSize) + " bytes");
    // Bytes behind the module are the first volume's. When stub and module fill the executable
    // exactly, the first volume is a file of its own.
    s.dataInSetup = s.setupSize > uint64_t(s.stubSize) + s.packedModule;
    std::string why;
    // The name itself is not needed yet. Forming it now reports a bad pattern at once, even when
    // the data lies in the setup executable.
    if (VolumeName(s.namePattern, 1, &why).empty()) return r.Fail(why);
    return true;
}

// The engine module: one stream of its own, filling exactly the room the stub names.
bool ReadModule(Reading& r) {
    const StubInfo& s = r.out.stub;
    // For the time of this method the chain serves just the module's region of the executable;
    // Walk opens the volumes on the same chain afterwards.
    ChainServeRegion(r.chain, r.setup, s.stubSize, s.packedModule);
    BufferSetSource(r.input, DataSourceCreate(r.root, &r.chain));
    BufferRefill(r.input, 0);
    StreamReader* module = StreamReaderCreate(r.root);
    StreamReaderContinue(module, r.input);
    // The module is decoded for its checks alone, so its bytes go to a sink that is given no file.
    ContentSink* drop = ContentSinkCreate(r.root);
    BufferSetSink(r.content, drop);
    // No separate limit is needed, since the stream's length has to equal the stub's module size
    // exactly.
    if (!ReadStream(r, module, r.content, UINT32_MAX, s.moduleSize, true, "the engine module"))
        return false;
    // Positions count from the start of the region here, so this holds only when the stream ends
    // exactly where the module's room does.
    if (r.Position() != s.packedModule)
        return r.Fail("the engine module's stream takes " + std::to_string(r.Position()) +
                      " bytes, the stub says " + std::to_string(s.packedModule));
    ObjDestroy(module);
    return true;
}

// A password given for a setup without one is ignored. For a protected setup, a missing password
// and a wrong one get different reasons, and an empty one counts as wrong.
bool CheckPassword(Reading& r, const char* password) {
    const SetupHeaderInfo& h = r.out.header;
    if (!h.password) return true;
    if (!password) return r.Fail("the setup is protected by a password (give it with --password)");
    if (!*password || PasswordCheckValue(password) != h.passwordCheck)
        return r.Fail("wrong password");
    return true;
}

// The record is a solid byte and a language count, then for each language a text count, its name
// and its texts, each ended by a zero byte. For example 1, 1, 2, "En", "Yes", "No" is a solid
// setup with one language of two texts.
bool ReadLanguages(Reading& r) {
    if (!ReadRecordStream(r, setup::kMaxOpeningRecord, "the language record")) return false;
    const uint8_t* p = BufferData(r.record);
    const uint8_t* end = p + BufferUsed(r.record);
    // Takes the text at p and moves p behind its zero byte. At the end of the record the search
    // covers no bytes, so it fails instead of reading on.
    auto text = [&](std::string& s) {
        const uint8_t* z = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(end - p)));
        if (!z) return false;
        s.assign(reinterpret_cast<const char*>(p), size_t(z - p));
        p = z + 1;
        return true;
    };
    bool ok = end - p >= 2;
    if (ok) {
        r.out.solid = p[0];
        unsigned count = p[1];
        p += 2;
        for (unsigned l = 0; l < count && ok; ++l) {
            LanguageInfo lang;
            ok = p < end;
            unsigned texts = ok ? *p++ : 0;
            ok = ok && text(lang.name);
            for (unsigned k = 0; k < texts && ok; ++k) {
                lang.texts.emplace_back();
                ok = text(lang.texts.back());
            }
            // A language cut short is added as well, but ok is false by then, which ends both
            // loops and fails the reading below.
            r.out.languages.push_back(std::move(lang));
        }
    }
    if (!ok) return r.Fail("the language record runs past its end");
    if (p != end)
        return r.Fail("the language record has " + std::to_string(end - p) + " bytes left over");
    return true;
}

// Each number takes two bytes, low byte first: 0x10 0x02 gives 528. An empty record is valid and
// leaves the list empty.
bool ReadUninstallNumbers(Reading& r) {
    if (!ReadRecordStream(r, setup::kMaxOpeningRecord, "the uninstall-numbers record"))
        return false;
    uint32_t n = BufferUsed(r.record);
    if (n % 2) return r.Fail("the uninstall-numbers record has an odd length");
    const uint8_t* p = BufferData(r.record);
    for (uint32_t i = 0; i < n; i += 2) r.out.uninstallNumbers.push_back(uint16_t(p[i] | p[i + 1] << 8));
    return true;
}

// Copies stored contents to the content Buffer, chunk by chunk.
bool CopyStored(Reading& r, uint32_t size, const std::string& what) {
    uint32_t left = size;
    while (left) {
        // May refill the input and move its cursor, so the available bytes are counted only after
        // it.
        if (!EnsureBytes(r.input, 1)) return r.Fail("the data ends inside " + what);
        uint32_t avail = uint32_t(r.input->end - r.input->cursor);
        uint32_t room = BufferCapacity(r.content) - BufferOffset(r.content);
        // Each piece is the smallest of what is left, what the input holds and what the content
        // Buffer has room for. With 250000 bytes left, 30000 in the input and an empty content
        // Buffer, 30000 are copied. It is at least one byte, because a full content Buffer is
        // flushed at the end of each round.
        uint32_t n = left < avail ? left : avail;
        if (n > room) n = room;
        std::memcpy(BufferCursor(r.content), r.input->cursor, n);
        r.input->cursor += n;
        r.content->cursor += n;
        left -= n;
        if (BufferOffset(r.content) == BufferCapacity(r.content)) BufferFlush(r.content);
    }
    // Hands over the last partial chunk, which has to reach the sink before ReadFile looks at its
    // failed flag and closes the file.
    BufferFlush(r.content);
    return true;
}

bool ReadContents(Reading& r, const FileEntry& file) {
    std::string what = "the contents of " + file.destination;
    if (!file.packed) return CopyStored(r, file.size, what);
    StreamReader* reader = r.solidFiles;
    // In a setup that is not solid, solidFiles stays null, so each packed file comes through here
    // and gets a new decoder. In a solid one only the first does. Stored files return earlier and
    // leave the shared decoder as it is.
    if (!reader) {
        reader = StreamReaderCreate(r.root);
        StreamReaderContinue(reader, r.input);
        if (r.out.solid) r.solidFiles = reader;
    }
    bool ok = ReadStream(r, reader, r.content, file.size, file.size, true, what);
    // True only for a decoder made for this one file; the shared one has to live on for the next.
    if (reader != r.solidFiles) ObjDestroy(reader);
    return ok;
}

// Decodes the file record, lets the caller open a target, streams the contents into it and then
// updates the totals. The contents are consumed even when the caller drops them, because the next
// record begins right behind them.
bool ReadFile(Reading& r, DecodedRecord& rec, bool inProcess) {
    FileEntry file;
    std::string why;
    if (!DecodeFileRecord(BufferData(r.record), BufferUsed(r.record), file, rec, why))
        return r.Fail(why);
    file.position = rec.position;
    FileHandle h = kNoFile;
    // The callback writes its reason straight into the caller's error text, so Fail is not used. A
    // file that was refused here gets no closeFile call.
    if (r.actions.openFile && !r.actions.openFile(r.actions.context, file, h, r.error)) return false;
    // One sink serves all files, so its handle, failed flag and write target are set anew for
    // each.
    r.sink->handle = h;
    r.sink->failed = 0;
    r.sink->write = r.actions.write;
    r.sink->writeContext = r.actions.context;
    BufferSetSink(r.content, r.sink);
    bool ok = ReadContents(r, file);
    if (ok && r.sink->failed) ok = r.Fail("cannot write the contents of " + file.destination);
    r.sink->handle = kNoFile;
    // Called after failed contents too, so that the caller can deal with an incomplete file. Its
    // own failure counts only when the contents were good; otherwise the earlier reason stands.
    if (r.actions.closeFile && !r.actions.closeFile(r.actions.context, file, h, ok, why) && ok)
        ok = r.Fail(why);
    if (!ok) return false;
    // The input now stands behind the contents, so the difference covers the record's stream and
    // the contents together.
    file.packedSize = r.Position() - rec.position;
    r.out.unpackedTotal += file.size;
    if (inProcess) r.out.processTotal += file.size;
    // The index is the count before this file, which is also its place in out.files when the
    // listing is kept.
    rec.file = int(r.out.fileCount++);
    // Has to come before the entry is moved into the listing, which would leave its destination
    // text unspecified.
    if (r.actions.fileRead) r.actions.fileRead(r.actions.context, file);
    if (r.actions.keep) r.out.files.push_back(std::move(file));
    if (r.actions.progress) r.actions.progress(r.actions.progressContext, r.out);
    return true;
}

bool ReadScenario(Reading& r) {
    bool inProcess = false;
    for (;;) {
        DecodedRecord rec;
        rec.position = r.Position();
        std::string what = "the record at position " + std::to_string(rec.position);
        if (!ReadRecordStream(r, setup::kMaxRecord, what)) return false;
        const uint8_t* p = BufferData(r.record);
        uint32_t n = BufferUsed(r.record);
        // The opcode is the first two bytes, low byte first: 0xF4 0x87 is 34804, a file record. A
        // record too short to hold one counts as opcode 0 and goes to DecodeRecord.
        uint16_t op = n >= 2 ? uint16_t(p[0] | p[1] << 8) : 0;
        std::string why;
        // File records are set apart because their contents follow in the stream and must be read
        // before the next record can be.
        if (n >= 3 && op == opcode::Files) {
            if (!ReadFile(r, rec, inProcess)) return false;
        } else if (!DecodeRecord(p, n, rec, why)) {
            return r.Fail(why + " (position " + std::to_string(rec.position) + ")");
        }
        // Set after the record is handled, so it applies to the files that follow it.
        if (op == opcode::DlgProcess) inProcess = true;
        if (op == opcode::EndProcess) inProcess = false;
        if (r.actions.record && !r.actions.record(r.actions.context, rec, r.error)) return false;
        // Moved away only after the callback has seen it. The end record passes through here as
        // well before the loop returns.
        if (r.actions.keep) r.out.records.push_back(std::move(rec));
        if (op == opcode::EndOfList) return true;
    }
}

bool CheckEnd(Reading& r) {
    // A false result can mean the proper end or a volume that failed to open, which is why the
    // chain's error is asked next.
    if (EnsureBytes(r.input, 1))
        return r.Fail("the data goes on after the end record (position " +
                      std::to_string(r.Position()) + ")");
    if (!r.chain.error.empty()) return r.Fail("");
    if (r.chain.volume != r.out.header.volumes)
        return r.Fail("the header counts " + std::to_string(r.out.header.volumes) +
                      " volumes, the data ends in volume " + std::to_string(r.chain.volume));
    const SetupHeaderInfo& h = r.out.header;
    if (h.unpackedTotal != r.out.unpackedTotal)
        return r.Fail("the header counts " + std::to_string(h.unpackedTotal) +
                      " unpacked bytes, the files hold " + std::to_string(r.out.unpackedTotal));
    if (h.processTotal != r.out.processTotal)
        return r.Fail("the header counts " + std::to_string(h.processTotal) +
                      " bytes of progress-dialog files, the files hold " +
                      std::to_string(r.out.processTotal));
    return true;
}

// Returns at the first failure without releasing anything; ReadSetup cleans up whatever had been
// created by then.
bool Walk(Reading& r, const std::string& path, const char* password) {
    r.out.setupPath = path;
    r.setup = PlatformOpen(path.c_str(), open_mode::ReadOnly);
    if (r.setup == kNoFile) return r.Fail("cannot open " + path);
    r.root = ObjCreate(nullptr, &kRootClass, 0);
    r.input = BufferCreate(r.root, kInputSize);
    r.record = BufferCreate(r.root, 0);
    r.content = BufferCreate(r.root, kContentSize);
    r.sink = ContentSinkCreate(r.root);
    r.chain.folder = FolderWithSeparator(path);
    if (!ReadStub(r) || !ReadModule(r)) return false;
    r.chain.pattern = r.out.stub.namePattern;
    const StubInfo& s = r.out.stub;
    // When the executable is the first volume, its data begins behind the stub and the module.
    // This call also fills the header, which the password check and the end checks rely on.
    if (!ChainOpenFirst(r.chain, r.setup, path, s.setupSize, s.dataInSetup,
                        uint64_t(s.stubSize) + s.packedModule, r.out.header))
        return r.Fail("");
    if (!CheckPassword(r, password)) return false;
    BufferSetSource(r.input, DataSourceCreate(r.root, &r.chain));
    BufferRefill(r.input, 0);
    r.records = StreamReaderCreate(r.root);
    StreamReaderContinue(r.records, r.input);
    if (!ReadLanguages(r) || !ReadUninstallNumbers(r)) return false;
    // The two opening records are read before descrambling starts, so this must not move up. The
    // input Buffer goes along because it may already hold bytes of the scenario part.
    if (r.out.header.password) ChainStartScrambling(r.chain, r.input, password);
    return ReadScenario(r) && CheckEnd(r);
}

// Reasons quote texts of the setup (the name pattern, destinations, volume paths): whatever
// they hold, the reason stays one line of printable UTF-8, control bytes shown as \xNN.
std::string PrintableLine(const std::string& text) {
    std::string line;
    // Taken as unsigned so that the bytes of multi-byte UTF-8 characters, 0x80 and above, are not
    // mistaken for control bytes. A line feed becomes the four characters \x0a.
    for (unsigned char c : Cp1252ToUtf8(text)) {
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            line += escape;
        } else {
            line += char(c);
        }
    }
    return line;
}

}  // namespace

// Needs a fresh listing: the lists and totals in it are added to, and CheckEnd compares those
// totals with the header's.
bool ReadSetup(const std::string& path, const char* password, const ReadActions& actions,
               SetupListing& out, std::string& error) {
    Reading r{actions, out, error};
    error.clear();
    bool ok = Walk(r, path, password);
    // Copied before the chain is closed and also after a failure, so the caller can see how far
    // the reading came.
    out.volumes = r.chain.volumes;
    out.dataSize = r.chain.delivered;
    ChainClose(r.chain);
    if (r.setup != kNoFile) PlatformClose(r.setup);
    if (r.root) ObjDestroy(r.root);
    if (!ok) error = error.empty() ? "the setup cannot be read" : PrintableLine(error);
    return ok;
}
