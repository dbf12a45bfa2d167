/*
 * Sets up a build machine in a temporary folder, runs builds on it and takes the resulting setup
 * apart again. A ScriptPlan drives both directions: Script turns it into a store for Build, and
 * Decode uses the same plan to find the output and to know about password, solid packing and
 * volumes. Decode must therefore get the plan that was built. The drive map, environment variables
 * and current folder belong to the process, so machines should live one after another, not side by
 * side.
 */
#include "setup_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "builder/language.h"
#include "format/password.h"
#include "compress/stream_reader.h"
#include "core/buffer.h"
#include "platform/files.h"
#include "reader_check.h"
#include "script/command_table.h"
#include "../support/keep_output.h"

namespace fs = std::filesystem;

// Lays the bytes out behind the three of the Rec constructor: recursion at 3, compress at 4, five
// fixed bytes, then the source text from offset 10 and the destination after its terminating zero.
Rec FilesRec(const std::string& source, const std::string& destination, uint8_t recursion, uint8_t compress) {
    Rec r(opcode::Files);
    r.u8(recursion).u8(compress).u8(1).u8(0).u8(0).u8(0).u8(0).text(source).text(destination);
    return r;
}

Bytes Pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    // The + 1 gives seed 0 a nonzero start; xorshift would stay at zero forever.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : b) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = uint8_t(x);
    }
    return b;
}

// Walks the 62-letter phrase seven letters at a time, shifted by one more every 61 bytes, so the
// result is repetitive but no plain copy. There is no seed: a shorter text is a prefix of a longer
// one.
Bytes Text(size_t n) {
    static const char kWords[] = "the setup packs every file of the program folder into volumes ";
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(kWords[(i * 7 + i / 61) % (sizeof kWords - 1)]);
    return b;
}

// Little-endian read; a field that would pass the end gives 0 instead of failing, which callers
// then see as a size that does not match.
uint32_t U32(const Bytes& b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

Machine::Machine() {
    static std::random_device seed;
    root = (fs::temp_directory_path() / ("pwbuild-test-" + std::to_string(seed()))).string();
    fs::remove_all(root);
    // Both spellings, resource and Resource, are made because the host file system may tell case
    // apart.
    fs::create_directories(root + "/prog/resource");
    fs::create_directories(root + "/prog/Language");
    fs::create_directories(root + "/prog/Resource");
    fs::create_directories(root + "/work");
    // The variables must be set before PlatformReloadDrives, and C: must be mapped before the
    // change to C:\work. The fixed SOURCE_DATE_EPOCH keeps time stamps equal from run to run, and
    // a PARCELWRIGHT_ANSWER inherited from the shell is dropped so it cannot influence a test.
    setenv("PARCELWRIGHT_DRIVES", ("C=" + root).c_str(), 1);
    setenv("SOURCE_DATE_EPOCH", "983750400", 1);
    unsetenv("PARCELWRIGHT_ANSWER");
    PlatformReloadDrives();
    PlatformChangeDir("C:\\work");
    SetBuildProgramFolder("C:\\prog");
    Write("C:\\prog\\resource\\install.unp", Stub());
    Bytes big = Stub();
    // Longer than the normal stub (10400 bytes against 7070) and starting with 64 B's, so a test
    // can tell which of the two went into a setup.
    big.resize(6304 + 4096);
    for (size_t i = 0; i < 64; ++i) big[i] = 'B';
    Write("C:\\prog\\resource\\bigicon.unp", big);
    Write("C:\\prog\\resource\\brisk.dll", Module(false));
    Write("C:\\prog\\resource\\brisk_ns.dll", Module(true));
    Write("C:\\prog\\Language\\english.ln",
          std::string("[Language]\r\nCount=4\r\n0=Setup\r\n1=Next\r\n2=Back\r\n3=Cannot open %s\r\n"));
    Write("C:\\prog\\Language\\german.ln", std::string("[Language]\r\n1=Weiter\r\n"));
    Write("C:\\prog\\uninstall.exe", std::string("placeholder uninstaller"));
    Write("C:\\prog\\Resource\\uninstal.num", std::string("[Numbers]\r\n12\r\n0\r\n65537\r\n"));
}

Machine::~Machine() {
    // Leaves the folder before it is deleted. KeepTestOutput has to run while the files still
    // exist, and the error_code form of remove_all keeps a failed delete from throwing out of the
    // destructor.
    PlatformChangeDir("Z:\\");
    KeepTestOutput(root);
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::string Machine::Host(const std::string& path) const {
    std::string host;
    PlatformHostPath(path.c_str(), host);
    return host;
}

// Maps the path by hand instead of through Host: the first three characters are dropped whatever
// the drive, so C:\prog\a.txt becomes root/prog/a.txt. Missing parent folders are made, letter
// case is kept as written, and an existing file is replaced.
void Machine::Write(const std::string& path, const Bytes& bytes) const {
    std::string host = root + "/" + path.substr(3);
    for (char& c : host)
        if (c == '\\') c = '/';
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Machine::Write(const std::string& path, const std::string& text) const { Write(path, Bytes(text.begin(), text.end())); }

// A missing file reads as empty, the same as a file of no bytes; use Exists to tell them apart.
Bytes Machine::Read(const std::string& path) const {
    std::ifstream in(Host(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Machine::Exists(const std::string& path) const { return PlatformGetAttributes(path.c_str()) >= 0; }

Bytes Machine::Stub() const {
    Bytes stub(6304 + 766);
    const char kText[] = "placeholder stub";
    std::memcpy(stub.data(), kText, sizeof kText);
    return stub;
}

// Both modules come from Text, so the second equals the first 5000 bytes of the other; their
// length is what tells them apart.
Bytes Machine::Module(bool second) const { return second ? Text(5000) : Text(20000); }

ItemStore* Machine::Script(const ScriptPlan& s) const {
    ItemStore* store = StoreCreate(nullptr);
    // Text items include their terminating zero in the item size.
    auto text = [&](uint32_t id, const std::string& t) { StoreAdd(store, id, t.c_str(), uint32_t(t.size() + 1)); };
    auto number = [&](uint32_t id, uint32_t v) { StoreAdd(store, id, &v, 4); };
    text(crp::DirOutput, s.dirOutput);
    text(crp::Languages, s.languages);
    text(crp::NameDisk, s.nameDisk);
    text(crp::NameExe, s.nameExe);
    // Disk size lies at 0 to 3, typeDisks at 4, sfx at 6, the first reserve at 8 to 11,
    // clearFloppy at 12 and the level at 13; bytes 5 and 7 stay zero.
    uint8_t options[14] = {};
    std::memcpy(options, &s.diskSize, 4);
    options[4] = s.typeDisks;
    options[6] = s.sfx;
    std::memcpy(options + 8, &s.firstReserve, 4);
    options[12] = s.clearFloppy;
    options[13] = s.level;
    StoreAdd(store, crp::Options, options, 14);
    uint8_t solid[2] = {s.solid, 0};
    StoreAdd(store, crp::Solid, solid, 2);
    // Each section's records under numbers of its own, and the list of them.
    auto section = [&](uint32_t list, uint32_t first, const std::vector<Rec>& records) {
        std::vector<uint32_t> numbers;
        for (size_t i = 0; i < records.size(); ++i) {
            numbers.push_back(uint32_t(first + i));
            StoreAdd(store, uint32_t(first + i), records[i].b.data(), uint32_t(records[i].b.size()));
        }
        // An empty section still gets its list, as an item of zero bytes.
        StoreAdd(store, list, numbers.data(), uint32_t(numbers.size() * 4));
    };
    // The first numbers lie 3000 apart, so scenario and post-setup sections can hold up to 3000
    // records each before their numbers run into the next section.
    section(crp::ScenarioList, 2001, s.scenario);
    section(crp::PostSetupList, 5001, s.postSetup);
    section(crp::PreSetupList, 8001, s.preSetup);
    text(crp::ExeUnpacker, s.exeUnpacker);
    text(crp::DllUnpacker, s.dllUnpacker);
    text(crp::UninstallLogFile, "");
    text(crp::DateFormat, s.dateFormat);
    text(crp::NotCompress, s.notCompress);
    text(crp::IconExe, s.iconExe);
    text(crp::Password, s.password);
    text(crp::PassCaption, "Password");
    text(crp::PassText, "Enter it");
    number(crp::TwoBytes, s.twoBytes);
    number(crp::PackOutput, s.packOutput);
    // Number of the last scenario record: three records take 2001 to 2003 and this item holds
    // 2003; without records it holds 2000.
    number(2000, uint32_t(2000 + s.scenario.size()));
    return store;
}

void Machine::SaveScript(const ScriptPlan& plan, const std::string& path) const {
    ItemStore* store = Script(plan);
    StoreSave(store, path.c_str());
    ObjDestroy(store);
}

// A log passed in stays the caller's to initialise and free; the local one only stands in when
// none is given.
BuildResult Machine::Build(const ScriptPlan& plan, PackingLog* log) const {
    PackingLog own;
    PackingLogInit(&own);
    ItemStore* store = Script(plan);
    BuildResult r = RunBuild(store, BuildView{}, nullptr, log ? log : &own, 96);
    ObjDestroy(store);
    PackingLogFree(&own);
    return r;
}

namespace {

// Reads one packed stream at the offset; the offset moves behind it.
Bytes ReadStream(StreamReader* reader, const Bytes& data, size_t& offset, std::vector<Object*>& keep) {
    Buffer* in = BufferCreate(nullptr, 0);
    keep.push_back(in);   // kept alive: a reader tells its inputs apart by their address
    if (offset < data.size()) BufferAppend(in, data.data() + offset, uint32_t(data.size() - offset));
    // Room behind the last stream: a reader that meets the end of a buffer without a source
    // refills it, which starts it over.
    static const uint8_t kPad[16] = {};
    BufferAppend(in, kPad, sizeof kPad);
    // Reading has to start at the first byte, since the distance the cursor moves from there is
    // what advances the offset.
    BufferRewind(in);
    Buffer* out = BufferCreate(nullptr, 0);
    uint32_t n = StreamReaderRead(reader, in, out);
    Bytes bytes(out->data, out->data + (n < out->used ? n : out->used));
    offset += size_t(in->cursor - in->data);
    ObjDestroy(out);
    return bytes;
}

}  // namespace

// Follows the setup from the executable through the volumes to the joined data stream, then splits
// that into records. Each early return leaves ok false, so a test should check ok before it trusts
// the other fields.
SetupImage Machine::Decode(const ScriptPlan& plan) const {
    SetupImage img;
    std::string out = plan.dirOutput;
    img.exe = Read(out + "\\" + plan.nameExe);
    if (img.exe.size() < 1020) return img;
    // Start and length of the packed module inside the executable; in a self-contained setup the
    // data follows directly at s + p.
    uint32_t s = U32(img.exe, 1008), p = U32(img.exe, 1012);
    std::vector<Object*> keep;
    StreamReader* moduleReader = StreamReaderCreate(nullptr);
    Bytes packedModule(img.exe.begin() + s, img.exe.begin() + std::min<size_t>(img.exe.size(), s + p));
    size_t at = 0;
    img.module = ReadStream(moduleReader, packedModule, at, keep);
    ObjDestroy(moduleReader);

    auto volumeName = [&](unsigned n) {
        std::string name = plan.nameDisk;
        size_t mark = name.find("%i");
        if (mark != std::string::npos) name.replace(mark, 2, std::to_string(n));
        return out + "\\" + name;
    };
    bool first = true;
    if (plan.sfx) {
        size_t field = s + p;
        // The size field counts the whole executable. Behind its 4 bytes come the 16 of the
        // header, so the data starts at field + 20.
        if (U32(img.exe, field) != img.exe.size()) return img;
        std::memcpy(img.header, img.exe.data() + field + 4, 16);
        img.data.insert(img.data.end(), img.exe.begin() + field + 20, img.exe.end());
        first = false;
    }
    // A self-contained executable takes the place of volume 1, so its volume files start at
    // disk2.pak. The first gap in the numbers ends the search.
    for (unsigned n = plan.sfx ? 2 : 1; Exists(volumeName(n)); ++n) {
        Bytes v = Read(volumeName(n));
        if (v.size() < 4 || U32(v, 0) != v.size()) return img;
        // Only the volume that opens the stream has the 16 header bytes behind its size field.
        size_t skip = first ? 20 : 4;
        if (first) std::memcpy(img.header, v.data() + 4, 16);
        first = false;
        img.data.insert(img.data.end(), v.begin() + std::min(skip, v.size()), v.end());
        img.volumes.push_back(v);
    }

    // One reader serves all records, because each packed stream builds on what the reader learned
    // from those before it; file contents have a separate history.
    StreamReader* records = StreamReaderCreate(nullptr);
    StreamReader* files = StreamReaderCreate(nullptr);
    // A copy, since descrambling works in place and img.data is to stay as it lies on disk.
    Bytes data = img.data;
    size_t offset = 0;
    img.languageRecord = ReadStream(records, data, offset, keep);
    img.numbersRecord = ReadStream(records, data, offset, keep);
    // The language and numbers records are not scrambled, so this must come after both are read.
    // Everything behind them is one scrambled run with the index counting from 0.
    if (!plan.password.empty()) {
        ScrambleTable table = DeriveScrambleTable(plan.password.c_str());
        uint8_t index = 0;
        ScrambleBytes(table, index, data.data() + offset, data.size() - offset);
    }
    while (offset < data.size()) {
        Decoded d;
        d.record = ReadStream(records, data, offset, keep);
        uint16_t code = d.record.size() >= 2 ? uint16_t(d.record[0] | d.record[1] << 8) : 0;
        // The built record is laid out differently from FilesRec: the file size is at 7, and the
        // byte at 28 tells packed contents from stored ones.
        if (code == opcode::Files && d.record.size() >= 35) {
            uint32_t size = U32(d.record, 7);
            size_t start = offset;
            if (d.record[28]) {
                // Without solid packing each file was packed from a fresh state and needs a fresh
                // reader; with it the reader must carry over from file to file.
                if (!plan.solid) {
                    ObjDestroy(files);
                    files = StreamReaderCreate(nullptr);
                }
                d.contents = ReadStream(files, data, offset, keep);
            } else {
                // Stored contents that would pass the end stop the reading before the end record,
                // so ok stays false.
                if (offset + size > data.size()) break;
                d.contents.assign(data.begin() + offset, data.begin() + offset + size);
                offset += size;
            }
            d.stream.assign(data.begin() + start, data.begin() + offset);
        }
        img.records.push_back(d);
        if (code == opcode::EndOfList) {
            // The end record must also be the last thing in the stream; bytes left over count as a
            // failure.
            img.ok = offset == data.size();
            break;
        }
    }
    ObjDestroy(records);
    ObjDestroy(files);
    for (Object* o : keep) ObjDestroy(o);

    // The setup reader, an independent reading of the formats, must see the same setup.
    std::vector<Bytes> contents;
    size_t readerRecords = 0;
    bool read = ReaderReadsBack(out + "\\" + plan.nameExe, plan.password, contents, readerRecords, img.readerError);
    std::vector<Bytes> ours;
    for (auto& d : img.records)
        if (d.record.size() >= 2 && uint16_t(d.record[0] | d.record[1] << 8) == opcode::Files) ours.push_back(d.contents);
    // Compared only after a successful read, so an error reported by the setup reader itself is
    // not overwritten.
    if (read && (readerRecords != img.records.size() || contents != ours)) {
        img.readerError = "the setup reader reads other records or contents";
        read = false;
    }
    img.ok = img.ok && read;
    return img;
}
