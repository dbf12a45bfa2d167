// The setup reader against setups assembled from the layout: round trips over every way the
// data can be laid out, refusal of damaged copies with the right reason, safe extraction.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../platform/temp_drives.h"
#include "json_check.h"
#include "reader/data_source.h"
#include "reader/extract.h"
#include "reader/listing_format.h"
#include "reader/setup_reader.h"
#include "script/command_encoder.h"
#include "setup_fixture.h"

namespace {

// Assembles setups with FixtureSetup, writes them below a temporary drive C: and reads them back
// with ReadSetup or ExtractSetup, comparing the listing and the extracted files with what went in.
// Records come from Encode, which runs the program's command encoder, or from Frame with bytes
// added by hand, which also allows malformed ones. The tests of damage change the fixture before
// it is written or the files afterwards, and look for a fragment of the expected reason. The last
// tests need no setup on disk: they check path mapping, volume names and record decoding directly.
void NoEntries(void*, const char*, EntryVisit, void*) {}

// Process entries for DlgProcess: one Text and one Image line.
void ProcessLines(void*, const char*, EntryVisit visit, void* context) {
    // DecodesFieldsByName counts on the places of these values: lines are numbered from 1 and
    // values from 0, so the 12 here is entry1.e8 and the path in the Image line is entry2.e2.
    visit(context, "Text", "1,2,#progress#,Arial,0,0,0,0,12,ff0000,00ff00");
    visit(context, "Image", "50,3,#exepath#\\pic.bmp");
}

// Turns a command as written in a script, key and value, into record bytes, copied out of the
// local buffer. A failed encoding is reported with EXPECT because ASSERT cannot be used in a
// function that returns a value; the caller then goes on with whatever the buffer holds.
Bytes Encode(const char* key, const char* value, bool withEntries = false) {
    RecordBuffer rb;
    EntrySource entries{withEntries ? ProcessLines : NoEntries, nullptr};
    EXPECT_EQ(EncodeCommand(key, value, entries, rb), EncodeResult::Stored) << key;
    return Bytes(rb.bytes, rb.bytes + rb.size);
}

// A setup with a bit of everything: plain records, a progress stretch, a folder record, packed,
// stored and empty files, and one file large enough to cross small volumes.
FixtureSetup SampleSetup() {
    FixtureSetup s;
    s.languages = {"English", "German"};
    s.AddRecord(Encode("MacroSet", "#uninstallogfile#,#setuppath#\\uninst.log"));
    s.AddRecord(Encode("DlgProcess", "ffffff,000000,Installing,Progress", true));
    // This file stands between DlgProcess and EndProcess, and the files below come after the end
    // of that stretch. That is why ReadsBackEveryLayout expects a processTotal of 50000, the size
    // of this one file.
    s.AddFile({"#setuppath#\\readme.txt", TextLike(50000, 1)});
    s.AddRecord(Encode("EndProcess", "0"));
    s.AddRecord(Frame(opcode::DirCreate) + BytesOf(std::string("#setuppath#\\data") + '\0'));
    FixtureFile stored{"#setuppath#\\data\\noise.bin", NoiseBytes(70000, 2)};
    stored.packed = false;
    stored.attributes = 0x21;
    s.AddFile(stored);
    s.AddFile({"#setuppath#\\empty.txt", {}});
    FixtureFile big{"#winpath#\\big.dat", NoiseBytes(150000, 3)};
    // Each half of these words is one part of the version: 0x00010002 and 0x00030004 are listed as
    // 1.2.3.4.
    big.versionHigh = 0x00010002;
    big.versionLow = 0x00030004;
    s.AddFile(big);
    s.AddRecord(Encode("RegValSet", "HKEY_LOCAL_MACHINE,Software\\X,Path,0,#setuppath#,0"));
    // The n before <= negates the comparison. JsonListingParses expects it back as c0.not=1 with
    // c0.op=4, between c0.left and c0.right.
    s.AddRecord(Encode("If", "grp,1,#a#,n<=,2"));
    s.AddRecord(Encode("Endif", "grp"));
    return s;
}

// Takes a path of the host, not one on drive C:. A file that cannot be opened gives empty bytes
// rather than an error, so a missing file shows up as a difference in contents.
Bytes ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One way to lay out the same sample data. A null password means that the reader is given none;
// the fixture then gets an empty one.
struct Layout {
    const char* name;
    bool sfx;
    bool solid;
    const char* password;
    uint32_t volumeLimit;
};

class SetupReaderTest : public ::testing::Test {
protected:
    TempDrives drives;
    // The same place under two names: folder is the host path the tests write to, and setup is the
    // path on drive C: that the reader is given. folder is computed from drives, so drives must be
    // declared before it.
    std::string folder = drives.Host("c/out");
    const std::string setup = "C:\\out\\setup.exe";
    void SetUp() override { std::filesystem::create_directories(folder); }

    // Empties the folder first, because a test may write several setups in turn: a volume left by
    // an earlier case could otherwise stand in for one that the present case lacks.
    FixtureOutput Write(const FixtureSetup& s) {
        for (auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove(e.path());
        return WriteFixture(s, folder);
    }
    // ReadSetup's error, "" when it read the setup.
    std::string ReadError(const char* password = nullptr) {
        SetupListing l;
        std::string error;
        return ReadSetup(setup, password, ReadActions{}, l, error) ? "" : error;
    }
};

TEST_F(SetupReaderTest, ReadsBackEveryLayout) {
    // The limit 0x7FFFFFFF keeps the sample data in one piece, while 60000, 9000 and 4000 are all
    // below the 150000 bytes of its largest file. One password holds the byte 0xE4, so bytes
    // outside ASCII are covered as well.
    const Layout layouts[] = {
        {"in the setup", true, false, nullptr, 0x7FFFFFFF},
        {"solid in the setup", true, true, nullptr, 0x7FFFFFFF},
        {"one volume file with a password", false, false, "secret", 0x7FFFFFFF},
        {"custom volumes, solid, password", true, true, "p\xe4ss", 60000},
        {"small volumes", false, false, nullptr, 9000},
        {"volumes smaller than the setup", false, true, "x", 4000},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        FixtureSetup s = SampleSetup();
        s.sfx = layout.sfx;
        s.solid = layout.solid;
        s.password = layout.password ? layout.password : "";
        s.volumeLimit = layout.volumeLimit;
        FixtureOutput out = Write(s);

        SetupListing l;
        std::string error;
        // Reads the setup and extracts it in one call, filling the listing on the way. ASSERT ends
        // the test on failure, since the checks below index into that listing.
        ASSERT_TRUE(ExtractSetup(setup, layout.password, "C:\\x", l, error)) << error;
        EXPECT_EQ(l.stub.dataInSetup, layout.sfx);
        EXPECT_EQ(l.stub.moduleSize, s.module.size());
        EXPECT_EQ(l.header.volumes, l.volumes.size());
        // The first path is the executable. With the data in the setup it counts as a volume
        // itself; otherwise it is left out, so an executable with one volume file gives two paths
        // but one volume.
        EXPECT_EQ(l.volumes.size(), out.paths.size() - (layout.sfx ? 0 : 1));
        EXPECT_EQ(l.dataSize, out.data.size());
        EXPECT_EQ(l.solid, layout.solid);
        ASSERT_EQ(l.languages.size(), 2u);
        EXPECT_EQ(l.languages[1].name, "German");
        EXPECT_EQ(l.languages[1].texts.at(0), "Text zero of German");
        EXPECT_EQ(l.uninstallNumbers, s.uninstallNumbers);
        std::vector<std::string> keywords;
        for (const DecodedRecord& r : l.records) keywords.push_back(r.keyword);
        // The order is that in which SampleSetup adds records and files, with File standing for
        // each AddFile. The closing End is not added there, but the reader lists it too.
        EXPECT_EQ(keywords, (std::vector<std::string>{"MacroSet", "DlgProcess", "File", "EndProcess",
                                                      "DirCreate", "File", "File", "File",
                                                      "RegValSet", "If", "Endif", "End"}));
        ASSERT_EQ(l.files.size(), s.files.size());
        EXPECT_EQ(l.processTotal, 50000u);
        EXPECT_EQ(l.files[3].versionLow, 0x00030004u);
        EXPECT_TRUE(std::filesystem::is_directory(drives.Host("c/x/setuppath/data")));
        for (size_t i = 0; i < s.files.size(); ++i) {
            // ExtractPath answers with backslashes, which the host needs as slashes:
            // #setuppath#\readme.txt becomes setuppath\readme.txt and then setuppath/readme.txt
            // below c/x.
            std::string rel = ExtractPath(s.files[i].destination, error);
            std::replace(rel.begin(), rel.end(), '\\', '/');
            EXPECT_EQ(ReadHost(drives.Host("c/x/" + rel)), s.files[i].contents) << rel;
            EXPECT_EQ(l.files[i].packed, s.files[i].packed);
        }
        auto written = std::filesystem::last_write_time(drives.Host("c/x/setuppath/readme.txt"));
        auto since = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(written).time_since_epoch());
        // The fixture's time counts steps of 100 nanoseconds from 1601, as Windows does. Dividing
        // by 10000000 gives seconds, and 11644473600 is the number of seconds from 1601 to 1970,
        // where the host's clock starts. Fractions of a second are dropped on both sides.
        EXPECT_EQ(since.count(), int64_t(s.files[0].time / 10000000 - 11644473600ull));
    }
}

// A data stream that fills a volume exactly leaves one more volume holding only its size field.
TEST_F(SetupReaderTest, ReadsTheEmptyLastVolume) {
    FixtureSetup s = SampleSetup();
    s.sfx = false;
    // A first write, just to learn the size of the executable and the length of the data stream,
    // from which the exact limit is worked out.
    FixtureOutput first = Write(s);
    uint64_t exeSize = std::filesystem::file_size(first.paths[0]);
    // The first volume shares its limit with the executable, and 20 bytes go before its data: a
    // size field of 4 and a header of 16. One byte less would push data into the second volume,
    // which then would not be 4 bytes long.
    s.volumeLimit = uint32_t(20 + exeSize + first.data.size());
    FixtureOutput out = Write(s);
    ASSERT_EQ(std::filesystem::file_size(out.paths.back()), 4u);
    SetupListing l;
    std::string error;
    ASSERT_TRUE(ReadSetup(setup, nullptr, ReadActions{}, l, error)) << error;
    EXPECT_EQ(l.volumes.size(), 2u);
    EXPECT_EQ(l.volumes[1].dataBytes, 0u);
}

TEST_F(SetupReaderTest, RefusesDamagedCopies) {
    // Each case goes through two hooks: change edits the fixture, so the setup is written
    // consistently around the oddity, and damage edits the finished files, so sizes and counts no
    // longer agree with them.
    struct Damage {
        const char* name;
        std::function<void(FixtureSetup&)> change;                 // before writing
        std::function<void(const FixtureOutput&)> damage;          // after writing
        const char* password;
        const char* expected;
    };
    // Overwrites bytes in place and keeps the file's length. The copy is not checked against the
    // end, so the position and the bytes after it must lie within the file.
    auto patch = [](const std::string& path, size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = ReadHost(path);
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        WriteHostFile(path, b);
    };
    auto none = [](FixtureSetup&) {};
    auto keep = [](const FixtureOutput&) {};
    const Damage cases[] = {
        {"cut short", none,
         [](const FixtureOutput& o) {
             std::filesystem::resize_file(o.paths[0], std::filesystem::file_size(o.paths[0]) - 10);
         },
         nullptr, "size field says"},
        {"a volume missing", [](FixtureSetup& s) { s.volumeLimit = 60000; },
         [](const FixtureOutput& o) { std::filesystem::remove(o.paths[1]); }, nullptr,
         "volume 2 of"},
        {"wrong password", [](FixtureSetup& s) { s.password = "right"; }, keep, "wrong",
         "wrong password"},
        {"password not given", [](FixtureSetup& s) { s.password = "right"; }, keep, nullptr,
         "protected by a password"},
        {"header total off by one", none,
         [&](const FixtureOutput& o) {
             Bytes b = ReadHost(o.paths[0]);
             // The 16 header bytes stand right before the data, and the total of unpacked bytes
             // starts 4 into them. In a file of 5000 bytes with 1000 of data the header starts at
             // 3984 and the total at 3988. Adding 1 changes its lowest byte, which differs even if
             // 255 wraps to 0.
             size_t at = b.size() - o.data.size() - 16 + 4;
             patch(o.paths[0], at, {uint8_t(b[at] + 1)});
         },
         nullptr, "unpacked bytes"},
        {"more volumes in the header than on disk", none,
         [&](const FixtureOutput& o) {
             // The volume count lies 8 bytes into the header. Raised to 2, it makes the reader
             // look for a second volume that was not written.
             size_t at = ReadHost(o.paths[0]).size() - o.data.size() - 16 + 8;
             patch(o.paths[0], at, {2});
         },
         nullptr, "volume 2 of 2 is missing"},
        {"file record says another size",
         [](FixtureSetup& s) { s.files[0].statedSize = 49999; }, keep, nullptr,
         "where 49999 are due"},
        {"unknown opcode", [](FixtureSetup& s) { s.AddRecord(Frame(34811)); }, keep, nullptr,
         "unknown opcode 34811"},
        {"text without its zero byte",
         [](FixtureSetup& s) { s.AddRecord(Frame(opcode::DirCreate) + BytesOf("abc")); }, keep,
         nullptr, "runs past its end"},
        {"record left over bytes",
         [](FixtureSetup& s) { s.AddRecord(Frame(opcode::EndProcess) + Bytes{1, 2}); }, keep,
         nullptr, "left over"},
        {"module size wrong", none,
         [&](const FixtureOutput& o) { patch(o.paths[0], 1016, {0x10, 0, 0, 0}); }, nullptr,
         "engine module"},
        {"data cut inside a stream with a matching size field", none,
         [&](const FixtureOutput& o) {
             // Cuts 30000 bytes and then corrects the size field, so that the length check passes
             // and the failure has to come from the stream itself. With a file of 100000 bytes and
             // 80000 of data, size is 70000 and the field lies at 70000 - 50000 - 20 = 19980, the
             // place it had before the cut. Its bytes go in lowest first.
             uint32_t size = uint32_t(std::filesystem::file_size(o.paths[0]) - 30000);
             std::filesystem::resize_file(o.paths[0], size);
             size_t at = size - (o.data.size() - 30000) - 20;
             patch(o.paths[0], at, {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)});
         },
         nullptr, "the data ends inside"},
        {"not a setup", none, [](const FixtureOutput& o) { WriteHostFile(o.paths[0], Bytes(500, 1)); },
         nullptr, "not a setup"},
        {"pattern leaving the folder", [](FixtureSetup& s) { s.pattern = "..\\disk%i.pak"; }, keep,
         nullptr, "leaves the setup's folder"},
        // The reason quotes the setup's own text, which must not break the line or reach the
        // terminal as control bytes.
        {"pattern with control bytes", [](FixtureSetup& s) { s.pattern = "\x1b[2J\n%i.pak%"; }, keep,
         nullptr, "pattern \"\\x1b[2J\\x0a%i.pak%\" holds a format other than %i"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureSetup s = SampleSetup();
        c.change(s);
        c.damage(Write(s));
        std::string error = ReadError(c.password);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Callers print the reason as a single line, so it must not hold a line break, even where
        // it quotes text from the setup.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Bytes flipped anywhere in a setup give a reading or a reason, never a crash or a read past a
// buffer (the sanitizer build watches the latter).
TEST_F(SetupReaderTest, SurvivesFlippedBytes) {
    FixtureSetup s = SampleSetup();
    s.password = "pw";
    FixtureOutput out = Write(s);
    Bytes original = ReadHost(out.paths[0]);
    // The step is a 97th of the file, so the flips are spread from byte 900 to the end without
    // trying every position: a file of 291000 bytes is flipped at 900, 3900, 6900 and so on. Each
    // round starts from the original, so one byte is wrong at a time.
    for (size_t at = 900; at < original.size(); at += original.size() / 97) {
        Bytes b = original;
        b[at] ^= 0x5A;
        WriteHostFile(out.paths[0], b);
        // The answer is ignored on purpose, as a reading and a reason are both fine; what counts
        // is that the call returns.
        ReadError("pw");
    }
}

TEST_F(SetupReaderTest, ExtractRefusesEscapingDestinations) {
    for (const char* destination : {"..\\..\\evil.txt", "#setuppath#\\..\\..\\evil.txt",
                                    "\\evil.txt", "a\\C:\\evil.txt"}) {
        SCOPED_TRACE(destination);
        FixtureSetup s;
        s.AddFile({destination, BytesOf("evil")});
        Write(s);
        SetupListing l;
        std::string error;
        // The target lies two folders deep, so that a climb out of it would land where the checks
        // below look: ..\..\evil.txt leads to C:\evil.txt, and #setuppath#\..\..\evil.txt to
        // C:\x\evil.txt.
        EXPECT_FALSE(ExtractSetup(setup, nullptr, "C:\\x\\y", l, error));
        EXPECT_NE(error.find("refused destination"), std::string::npos) << error;
        EXPECT_FALSE(drives.Exists("evil.txt"));
        EXPECT_FALSE(drives.Exists("c/evil.txt"));
        EXPECT_FALSE(drives.Exists("c/x/evil.txt"));
    }
}

// Links that already lie in the extraction folder are never written through, in whatever letter
// case the setup names them: a folder link is refused, a file link is replaced by the file.
TEST_F(SetupReaderTest, ExtractNeverWritesThroughLinks) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* link;     // below c/x
        bool folder;
        bool refused;
    } cases[] = {
        {"a folder link of the exact name", "setuppath", true, true},
        {"a folder link of another case", "SetupPath", true, true},
        {"a folder link further down", "setuppath/sub", true, true},
        {"a file link", "setuppath/sub/a.txt", false, false},
        {"a file link of another case", "setuppath/sub/A.TXT", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a link and not what it points to, so the previous case is cleared
        // without touching its target. The target is then rebuilt as well, which keeps the cases
        // independent of each other.
        fs::remove_all(drives.Host("c/x"));
        fs::remove_all(drives.Host("elsewhere"));
        drives.Write("elsewhere/victim", "keep me");
        fs::create_directories(fs::path(drives.Host(std::string("c/x/") + c.link)).parent_path());
        if (c.folder)
            fs::create_directory_symlink(drives.Host("elsewhere"), drives.Host(std::string("c/x/") + c.link));
        else
            fs::create_symlink(drives.Host("elsewhere/victim"), drives.Host(std::string("c/x/") + c.link));
        FixtureSetup s;
        s.AddFile({"#setuppath#\\sub\\a.txt", BytesOf("from the setup")});
        Write(s);
        SetupListing l;
        std::string error;
        EXPECT_EQ(ExtractSetup(setup, nullptr, "C:\\x", l, error), !c.refused) << error;
        if (c.refused) {
            EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        }
        EXPECT_EQ(drives.Read("elsewhere/victim"), "keep me");
        // The unchanged victim is not enough: a file written through a folder link would appear
        // beside it under its own name, so the folder must still hold exactly one entry.
        EXPECT_EQ(std::distance(fs::directory_iterator(drives.Host("elsewhere")), fs::directory_iterator()), 1);
        if (!c.refused) {
            // The name that was a link must now give the setup's contents, also where the link was
            // called A.TXT and the setup says a.txt.
            EXPECT_EQ(drives.Read(std::string("c/x/") + c.link), "from the setup");
        }
    }
}

// Files are written on a thread of their own: a failure there still ends the extraction at that
// file, with the files before it complete and none after it written.
TEST_F(SetupReaderTest, AFailedFileEndsTheExtractionThere) {
    namespace fs = std::filesystem;
    fs::remove_all(drives.Host("c/x"));
    drives.Write("elsewhere/victim", "keep me");
    fs::create_directories(drives.Host("c/x/setuppath"));
    // setuppath itself is a real folder and sub alone is a link, so the files directly in
    // setuppath can be written and the first failure comes at sub\b.txt.
    fs::create_directory_symlink(drives.Host("elsewhere"), drives.Host("c/x/setuppath/sub"));
    FixtureSetup s;
    // The order of the files is what is tested: twenty good ones, then the one behind the link,
    // then c.txt. The index serves as the seed, which gives every file other contents to compare
    // with below.
    for (int i = 0; i < 20; ++i) s.AddFile({"#setuppath#\\a" + std::to_string(i) + ".txt", NoiseBytes(3000, i)});
    s.AddFile({"#setuppath#\\sub\\b.txt", BytesOf("through the link")});
    s.AddFile({"#setuppath#\\c.txt", BytesOf("after the failure")});
    Write(s);
    SetupListing l;
    std::string error;
    EXPECT_FALSE(ExtractSetup(setup, nullptr, "C:\\x", l, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // Checked right after ExtractSetup has returned, so the writes that were under way at the
    // failure must have been finished by then.
    for (int i = 0; i < 20; ++i) {
        Bytes expected = NoiseBytes(3000, i);
        EXPECT_EQ(drives.Read("c/x/setuppath/a" + std::to_string(i) + ".txt"), std::string(expected.begin(), expected.end()));
    }
    EXPECT_FALSE(drives.Exists("c/x/setuppath/c.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(drives.Host("elsewhere")), fs::directory_iterator()), 1);
}

// A file is written under a temporary name: an extraction that fails on it keeps the file that
// was there and leaves nothing beside it.
TEST_F(SetupReaderTest, AFailedExtractionKeepsThePreviousFile) {
    namespace fs = std::filesystem;
    drives.Write("c/x/setuppath/a.txt", "previous");
    FixtureSetup s;
    s.AddFile({"#setuppath#\\a.txt", NoiseBytes(50000, 3)});
    // The record says one byte less than the 50000 that the data holds, which the reader refuses,
    // as in RefusesDamagedCopies.
    s.files[0].statedSize = 49999;
    Write(s);
    SetupListing l;
    std::string error;
    EXPECT_FALSE(ExtractSetup(setup, nullptr, "C:\\x", l, error));
    EXPECT_EQ(drives.Read("c/x/setuppath/a.txt"), "previous");
    // A single entry in the folder shows that the temporary file is gone as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(drives.Host("c/x/setuppath")), fs::directory_iterator()), 1);
}

TEST_F(SetupReaderTest, JsonListingParses) {
    Write(SampleSetup());
    SetupListing l;
    std::string error;
    ASSERT_TRUE(ReadSetup(setup, nullptr, ReadActions{}, l, error)) << error;
    std::string json = ListingJson(l);
    EXPECT_TRUE(JsonIsValid(json)) << json;
    EXPECT_NE(json.find("\"keyword\": \"RegValSet\""), std::string::npos);
    EXPECT_NE(json.find("\"destination\": \"#winpath#\\\\big.dat\""), std::string::npos);
    EXPECT_NE(json.find("\"version\": \"1.2.3.4\""), std::string::npos);
    std::string text = ListingText(l);
    EXPECT_NE(text.find("If count=1 a0=\"grp\" c0.left=\"#a#\" c0.not=1 c0.op=4 c0.right=\"2\""),
              std::string::npos)
        << text;

    // Listed while reading, keeping nothing: the same two listings.
    for (bool asJson : {false, true}) {
        // The spool collects the listing through its actions during ReadSetup. It is written
        // afterwards, together with the listing structure that ReadSetup filled, and must live
        // until then, so it is destroyed last.
        ListingSpool* spool = ListingSpoolCreate(asJson);
        SetupListing streamed;
        ASSERT_TRUE(ReadSetup(setup, nullptr, ListingSpoolActions(spool), streamed, error)) << error;
        EXPECT_TRUE(streamed.records.empty() && streamed.files.empty());
        // With nothing kept, files is empty and the number of files has to come from fileCount.
        EXPECT_EQ(streamed.fileCount, l.files.size());
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(ListingSpoolWrite(spool, streamed, out));
        // The same stream is read back after writing, which needs a move of the position in
        // between.
        std::rewind(out);
        std::string got;
        for (int c; (c = std::fgetc(out)) != EOF;) got += char(c);
        std::fclose(out);
        ListingSpoolDestroy(spool);
        EXPECT_EQ(got, asJson ? json : text);
    }
}

// Macros lose their # signs and a drive loses its colon, so both become plain folder names below
// the target. Parts that are empty or a single dot drop out, and a slash counts as a backslash.
// Refused are parent steps, a leading separator, a colon further in, a drive without a separator,
// and #..#, which would turn into a parent step once its signs were removed.
TEST(ExtractPath, MapsMacrosAndRefusesEscapes) {
    const struct {
        const char* destination;
        const char* expected;   // "" when refused
    } cases[] = {
        {"#setuppath#\\a\\b.txt", "setuppath\\a\\b.txt"},
        {"#setuppath#\\bin\\a.dll", "setuppath\\bin\\a.dll"},
        {"C:\\Program Files\\x.exe", "C\\Program Files\\x.exe"},
        {"#setuppath#\\.\\a\\\\b", "setuppath\\a\\b"},
        {"a/b", "a\\b"},
        {"..\\x", ""},
        {"#setuppath#\\..\\..\\x", ""},
        {"#..#\\x", ""},
        {"\\x", ""},
        {"/x", ""},
        {"a\\C:\\x", ""},
        {"C:x", ""},
        {"", ""},
        {"#setuppath#\\.", "setuppath"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a reason left by an earlier refusal cannot satisfy the
        // check below.
        std::string error;
        EXPECT_EQ(ExtractPath(c.destination, error), c.expected) << c.destination;
        if (!*c.expected) {
            EXPECT_FALSE(error.empty()) << c.destination;
        }
    }
}

// The patterns come from the setup, so they are not handed to printf as they are: %i and %d give
// the number, %% gives a percent sign, and other formats or a lone % at the end give an empty
// name. Paths that climb, start at the root or name a drive come out empty too, while a subfolder
// is allowed.
TEST(VolumeName, FormatsTheNumberItself) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"disk%i.pak", "disk7.pak"},   {"vol%d", "vol7"},       {"100%%_%i", "100%_7"},
        {"sub\\d%i.pak", "sub\\d7.pak"}, {"%s%i", ""},          {"%n", ""},
        {"..\\d%i", ""},               {"C:\\d%i", ""},         {"\\d%i", ""},
        {"d%", ""},                    {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeName(c.pattern, 7), c.expected) << c.pattern;
}

// Every command the table knows encodes to a record whose layout the reader walks exactly.
TEST(RecordFields, EveryCommandDecodesExactly) {
    // The table ends at an entry with a null keyword. The two opcodes passed over below are not
    // encoded here, so this loop says nothing about their layout.
    for (const CommandInfo* c = CommandTable(); c->keyword; ++c) {
        if (c->opcode == opcode::Files || c->opcode == opcode::DllRegisterServer) continue;
        SCOPED_TRACE(c->keyword);
        // One list of fifteen values serves all commands, mostly numbers, because a digit can be
        // taken as a number or as text. The entry lines are supplied for the commands that ask for
        // them.
        Bytes r = Encode(c->keyword, "1,2,\"three\",4,5,6,7,8,9,10,11,12,13,14,15", true);
        DecodedRecord d;
        std::string error;
        EXPECT_TRUE(DecodeRecord(r.data(), uint32_t(r.size()), d, error)) << error;
        EXPECT_STREQ(d.keyword, c->keyword);
    }
}

TEST(RecordFields, DecodesFieldsByName) {
    // Lists inside a record count from 0, so c1.join belongs to the second condition of the If,
    // and pair1 is what follows the ! in #a#!#b#. The UninstallLogAdd case shows that its last
    // value keeps its comma.
    const struct {
        const char* key;
        const char* value;
        const char* field;
        const char* expected;   // number or text
    } cases[] = {
        {"RegValSet", "HKEY_CLASSES_ROOT,K,EditFlags,2,0102ff,0", "data", "\x01\x02\xff"},
        {"RegValSet", "HKEY_CLASSES_ROOT,K,EditFlags,2,0102ff,0", "name", "EditFlags"},
        {"RegValSet", "HKEY_USERS,K,N,1,-5,0", "root", "3"},
        {"DllRun", "lib.dll,Fn,1,2,x,y", "a5", "y"},
        {"UninstallLogAdd", "E0,C:\\a,b", "text", "C:\\a,b"},
        {"Shortcut", "a.lnk,t,args,ico,7,wd", "a4", "7"},
        {"DlgProcess", "ff0000,00ff00,Caption,S", "entry1.e8", "12"},
        {"DlgProcess", "ff0000,00ff00,Caption,S", "entry2.e2", "#exepath#\\pic.bmp"},
        {"If", "b,2,x,==,1,or,y,>,2", "c1.join", "1"},
        {"DlgPath", "c,t,p,1,2,3,#a#!#b#", "pair1", "#b#"},
        {"FilesDelete", "1,#setuppath#\\*.tmp,0", "a2", "0"},
        {"FilesDelete", "1,#setuppath#\\*.tmp,0", "a1", "#setuppath#\\*.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Bytes r = Encode(c.key, c.value, true);
        DecodedRecord d;
        std::string error;
        ASSERT_TRUE(DecodeRecord(r.data(), uint32_t(r.size()), d, error)) << error;
        auto f = std::find_if(d.fields.begin(), d.fields.end(),
                              [&](const RecordField& x) { return x.name == c.field; });
        // Stops the test at a field that is not there, before the iterator is dereferenced.
        ASSERT_NE(f, d.fields.end());
        // Numbers are compared as decimal text, so one column of the table serves both kinds:
        // HKEY_USERS is expected as "3".
        std::string value = f->kind == RecordField::Kind::Number ? std::to_string(f->number) : f->text;
        EXPECT_EQ(value, c.expected);
    }
}

}  // namespace
