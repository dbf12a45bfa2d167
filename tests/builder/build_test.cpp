// Real builds in a temporary folder, checked byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "builder/build_script.h"
#include "format/password.h"
#include "setup_fixture.h"

namespace {

// Builds setups from plans and scripts in a temporary machine, then decodes the written files and
// compares sizes, header bytes, records and contents with values worked out in the tests. Most
// tests follow one path: write sources, fill a plan, build, check how the build ended, decode,
// compare. Others go through script files or the command-line tool, where compiled scripts,
// reports and exit codes matter too. The thread count and environment variables are shared by the
// whole process, so tests that change them depend on when they are set and reset. Record helpers
// read fixed byte offsets and fit only the record kind they are meant for.
uint16_t Code(const Decoded& d) { return d.record.size() >= 2 ? uint16_t(d.record[0] | d.record[1] << 8) : 0; }

// Keeps the order of the records. The result points into img, so never pass a temporary image
// whose files are used in a later statement.
std::vector<const Decoded*> FilesOf(const SetupImage& img) {
    std::vector<const Decoded*> files;
    for (auto& d : img.records)
        if (Code(d) == opcode::Files) files.push_back(&d);
    return files;
}

// Valid for Files records only: their destination is NUL-ended text from byte 34 on.
std::string Destination(const Decoded& d) { return reinterpret_cast<const char*>(d.record.data() + 34); }

TEST(Build, SfxSetupHoldsStubModuleHeaderAndData) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(3000));
    m.Write("C:\\src\\sub\\b.bin", Pattern(500, 1));
    ScriptPlan plan;
    plan.password = "secret";
    plan.twoBytes = 7;
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#\\"));
    BuildResult r = m.Build(plan);
    ASSERT_EQ(r.end, BuildEnd::Done);
    // With sfx on, the data is inside the executable, so no volume file may appear beside it.
    EXPECT_FALSE(m.Exists("C:\\out\\disk1.pak"));
    EXPECT_FALSE(m.Exists("C:\\out\\disk2.pak"));

    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    Bytes stub = m.Stub();
    // The build leaves the stub's first 928 bytes alone and fills in fields after them: the volume
    // name pattern at 928, the stub's own size at 1008 and the module's size at 1016.
    EXPECT_EQ(0, std::memcmp(img.exe.data(), stub.data(), 928));
    EXPECT_STREQ(reinterpret_cast<const char*>(img.exe.data() + 928), "disk%i.pak");
    EXPECT_EQ(U32(img.exe, 1008), stub.size());
    EXPECT_EQ(U32(img.exe, 1016), m.Module(false).size());
    EXPECT_EQ(img.module, m.Module(false));
    // The 20 bytes are a 4-byte size field and the 16-byte header.
    EXPECT_EQ(r.packedTotal + 20, img.exe.size());   // the size field and the header are not counted
    EXPECT_EQ(r.unpackedTotal, 3500u);

    // Bytes left at zero are compared as well. Bytes 0 to 3 stay zero because no file lies inside
    // a DlgProcess stretch here.
    uint8_t header[16] = {};
    uint32_t crc = PasswordCheckValue("secret");
    // The total is stored low byte first: 3500 is 0x0DAC, so byte 4 is 0xAC and byte 5 is 0x0D.
    header[4] = 3500 & 0xFF, header[5] = 3500 >> 8;
    header[8] = 1;        // volumes
    header[10] = 1;       // password
    header[11] = 7;       // TwoBytes
    std::memcpy(header + 12, &crc, 4);
    EXPECT_EQ(0, std::memcmp(img.header, header, 16));

    // The language record: solid byte, one language of four texts, 77 and 78 out of range here.
    Bytes lang{0, 1, 4};
    // The + 1 takes each text's NUL along. The language's name comes first and is not counted in
    // the 4.
    for (const char* t : {"English", "Setup", "Next", "Back", "Cannot open %s"}) lang.insert(lang.end(), t, t + std::strlen(t) + 1);
    EXPECT_EQ(img.languageRecord, lang);
    EXPECT_EQ(img.numbersRecord, (Bytes{12, 0, 1, 0}));   // 0 left out, 65537 cut to 16 bits

    auto files = FilesOf(img);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(Destination(*files[0]), "#setuppath#\\a.txt");
    EXPECT_EQ(files[0]->contents, Text(3000));
    EXPECT_EQ(Destination(*files[1]), "#setuppath#\\sub\\b.bin");
    EXPECT_EQ(files[1]->contents, Pattern(500, 1));
    EXPECT_EQ(U32(files[0]->record, 3), 0x20u);   // archive
    // The folder record of sub comes before its file.
    bool folderRecord = false;
    // A folder record's path starts at byte 3, after the two code bytes and one more byte, not at
    // 34 as in a Files record.
    for (auto& d : img.records)
        if (Code(d) == opcode::DirCreate && std::string(reinterpret_cast<const char*>(d.record.data() + 3)) == "#setuppath#\\sub")
            folderRecord = true;
    EXPECT_TRUE(folderRecord);
    // The list ends with the code 0x87F0, low byte first, and a zero byte.
    EXPECT_EQ(img.records.back().record, (Bytes{0xF0, 0x87, 0}));
}

// diskSize and firstReserve are in thousands of bytes, while limit is the expected volume size in
// bytes, with 0 for no limit.
struct VolumeCase {
    const char* name;
    uint8_t typeDisks;
    uint32_t diskSize, firstReserve;
    uint32_t limit;
};

TEST(Build, VolumesHaveTheExactSizes) {
    VolumeCase cases[] = {
        {"one volume", 0, 0, 0, 0},
        {"floppies", 1, 0, 0, 1456000},
        {"custom 700", 2, 700, 0, 700000},
        {"reserve pushes data into volume 2", 1, 0, 1456, 1456000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Write("C:\\src\\big.jpg", Pattern(2500000, 5));
        ScriptPlan plan;
        plan.sfx = 0;
        plan.typeDisks = c.typeDisks;
        plan.diskSize = c.diskSize;
        plan.firstReserve = c.firstReserve;
        plan.scenario.push_back(FilesRec("C:\\src\\big.jpg", "#setuppath#"));
        BuildResult r = m.Build(plan);
        ASSERT_EQ(r.end, BuildEnd::Done);
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        ASSERT_EQ(FilesOf(img).size(), 1u);
        EXPECT_EQ(FilesOf(img)[0]->contents, Pattern(2500000, 5));
        uint64_t total = img.exe.size();
        for (auto& v : img.volumes) total += v.size();
        // Every volume has its own 4-byte size field, but the 16-byte header exists once. Neither
        // is part of packedTotal.
        EXPECT_EQ(r.packedTotal + 4 * img.volumes.size() + 16, total);
        EXPECT_EQ(img.header[8], img.volumes.size());
        if (c.limit == 0) {
            // Without a limit everything goes into one volume, and the size arithmetic below would
            // have no meaning.
            EXPECT_EQ(img.volumes.size(), 1u);
            continue;
        }
        ASSERT_GE(img.volumes.size(), 2u);
        // The executable and the reserve both take room on the first disk. In the reserve case
        // 1456 * 1000 uses up the whole limit, so this unsigned subtraction wraps; the next line
        // then expects 20 instead, a volume with just its size field and the header.
        uint64_t first = uint64_t(c.limit) - img.exe.size() - uint64_t(c.firstReserve) * 1000;
        EXPECT_EQ(img.volumes[0].size(), c.firstReserve ? 20u : first);
        // Starts at 1 and stops before the last: only the volumes in between must be exactly full.
        for (size_t i = 1; i + 1 < img.volumes.size(); ++i) EXPECT_EQ(img.volumes[i].size(), c.limit);
        EXPECT_LT(img.volumes.back().size(), c.limit);
    }
}

// Looks for a file size whose data ends exactly at a volume's end. Each round builds, measures how
// far the data reaches into its last volume and enlarges the file by what is missing.
TEST(Build, AStreamThatFillsAVolumeLeavesOneHoldingOnlyItsSizeField) {
    Machine m;
    ScriptPlan plan;
    plan.sfx = 0;
    plan.typeDisks = 2;
    plan.diskSize = 10;   // 10000 bytes
    // Stored data grows by one byte for each byte of the file, which lets the next size be
    // computed instead of guessed.
    plan.notCompress = "*";
    plan.scenario.push_back(FilesRec("C:\\src\\f.bin", "#setuppath#"));
    size_t n = 20000;
    for (int round = 0; round < 8; ++round) {
        m.Write("C:\\src\\f.bin", Pattern(n, 9));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        // Room for data in volume 1: the disk less the executable, the 4-byte size field and the
        // 16-byte header.
        size_t first = 10000 - 20 - img.exe.size();   // the executable shares the first disk
        // Later volumes hold 10000 - 4 = 9996 data bytes each, so a remainder of 0 means that the
        // last one is full.
        size_t rest = (img.data.size() - first) % 9996;
        if (rest == 0) {
            EXPECT_EQ(img.volumes.front().size(), 10000 - img.exe.size());
            // The builder opens a further volume even though no data is left for it, and readers
            // must accept one of 4 bytes.
            EXPECT_EQ(img.volumes.back().size(), 4u);
            for (size_t i = 1; i + 1 < img.volumes.size(); ++i) EXPECT_EQ(img.volumes[i].size(), 10000u);
            return;
        }
        // With a remainder of 6000, for example, the file grows by 3996 and the next round should
        // land on the boundary. Several rounds are allowed in case the size of the records shifts
        // as well.
        n += 9996 - rest;
    }
    FAIL() << "no file size filled the volumes exactly";
}

TEST(Build, OldVolumesGoAndTwoBuildsGiveTheSameFiles) {
    Machine m;
    // Old volumes carry their size field.
    for (const char* old : {"C:\\out\\disk1.pak", "C:\\out\\disk7.pak", "C:\\out\\DISK12.PAK"}) m.Write(old, Bytes{7, 0, 0, 0, 'o', 'l', 'd'});
    // Does not match the volume pattern, so the clean-up must pass it by.
    m.Write("C:\\out\\notes.txt", std::string("kept"));
    m.Write("C:\\src\\a.txt", Text(70000));
    ScriptPlan plan;
    plan.sfx = 0;
    plan.password = "pw";
    // The macro has to reach the setup unexpanded. A date filled in at build time could make two
    // builds differ.
    plan.scenario.push_back(Rec(opcode::MacroSet).text("#built#").text("#date#"));
    plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    EXPECT_FALSE(m.Exists("C:\\out\\disk7.pak"));
    EXPECT_FALSE(m.Exists("C:\\out\\DISK12.PAK"));
    EXPECT_TRUE(m.Exists("C:\\out\\notes.txt"));
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    EXPECT_EQ(img.records[0].record, Rec(opcode::MacroSet).text("#built#").text("#date#").b);   // installer's record as written
    EXPECT_EQ(FilesOf(img)[0]->contents, Text(70000));
    // Read into memory now, since the second build writes to the same names.
    Bytes exe = m.Read("C:\\out\\setup.exe"), volume = m.Read("C:\\out\\disk1.pak");
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    EXPECT_EQ(m.Read("C:\\out\\setup.exe"), exe);
    EXPECT_EQ(m.Read("C:\\out\\disk1.pak"), volume);
}

// Tests both sides of the limit: 766 bytes keep the usual stub, 767 bytes need the other one.
TEST(Build, IconsUpTo766BytesKeepTheStub) {
    struct { uint32_t fileSize; bool big; } cases[] = {{766, false}, {767, true}};
    for (auto& c : cases) {
        Machine m;
        // One image directory entry (6 + 16 bytes), then the image.
        uint32_t image = c.fileSize - 22;
        // A minimal icon file: a 6-byte header whose count at byte 4 is 1, then one 16-byte entry
        // with the image's size at its byte 8 and the image's offset at its byte 12. The image
        // follows at byte 22, so it has 744 or 745 bytes here.
        Bytes icon(c.fileSize, 0);
        icon[4] = 1;
        std::memcpy(icon.data() + 6 + 8, &image, 4);
        uint32_t offset = 22;
        std::memcpy(icon.data() + 6 + 12, &offset, 4);
        for (uint32_t i = 0; i < image; ++i) icon[22 + i] = uint8_t(i * 3 + 1);
        m.Write("C:\\src\\app.ico", icon);
        ScriptPlan plan;
        plan.iconExe = "C:\\src\\app.ico";
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        // The two stubs of the fixture are told apart by their first byte.
        EXPECT_EQ(img.exe[0], c.big ? 'B' : 'p') << c.fileSize;
        // Only the image goes into the stub, without the icon file's 22 bytes of directory, and at
        // the same offset in both stubs.
        EXPECT_EQ(0, std::memcmp(img.exe.data() + 6304, icon.data() + 22, image));
    }
}

TEST(Build, EngineModuleByDllUnpacker) {
    Machine m;
    m.Write("C:\\own\\engine.dll", Text(777));
    // An empty choice counts as "0", "1" picks the other supplied module, and anything longer here
    // is a path to a module of the user's own.
    struct { const char* choice; Bytes module; } cases[] = {
        {"0", m.Module(false)}, {"", m.Module(false)}, {"1", m.Module(true)}, {"C:\\own\\engine.dll", Text(777)}};
    for (auto& c : cases) {
        ScriptPlan plan;
        plan.dllUnpacker = c.choice;
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        EXPECT_EQ(m.Decode(plan).module, c.module) << c.choice;
    }
}

TEST(Build, SolidAndSeparateFileStreams) {
    for (uint8_t solid : {0, 1}) {
        Machine m;
        // Both files have the same contents, so the sizes of their streams show whether the second
        // one could refer back to the first.
        m.Write("C:\\src\\a.txt", Text(5000));
        m.Write("C:\\src\\b.txt", Text(5000));
        ScriptPlan plan;
        plan.solid = solid;
        plan.scenario.push_back(FilesRec("C:\\src\\*.txt", "#setuppath#"));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        auto files = FilesOf(img);
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[1]->contents, Text(5000));
        if (solid)
            EXPECT_LT(files[1]->stream.size() * 4, files[0]->stream.size());   // coded on what came before
        else
            EXPECT_EQ(files[1]->stream, files[0]->stream);                   // each readable on its own
        // The reader learns the mode from the first byte of the language record.
        EXPECT_EQ(img.languageRecord[0], solid);
    }
}

// The source folder is the pattern without its last component, and entries join it with one
// backslash: a doubled backslash keeps the separator in the destination, and a folder source
// with a doubled trailing backslash packs that folder.
TEST(Build, DestinationsFollowTheSourceFolder) {
    const struct {
        const char* source;
        std::vector<std::string> destinations;   // folder records in brackets
    } cases[] = {
        {"C:\\src\\*", {"#setuppath#\\a.txt"}},
        {"C:\\src\\\\*", {"#setuppath#\\a.txt"}},
        {"C:\\src", {"[#setuppath#\\src]", "#setuppath#\\src\\a.txt"}},
        {"C:\\src\\", {"[#setuppath#\\src]", "#setuppath#\\src\\a.txt"}},
        {"C:\\src\\\\", {"[#setuppath#]", "#setuppath#\\a.txt"}},
    };
    for (const auto& c : cases) {
        Machine m;
        m.Write("C:\\src\\a.txt", Text(100));
        ScriptPlan plan;
        // The destination ends in a backslash, so joining it carelessly with a name would show up
        // as a doubled one in the result.
        plan.scenario.push_back(FilesRec(c.source, "#setuppath#\\", 0));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done) << c.source;
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        std::vector<std::string> got;
        // One pass over all records keeps their order, so a folder record that came after its file
        // would fail the comparison.
        for (const Decoded& d : img.records) {
            if (Code(d) == opcode::Files) got.push_back(Destination(d));
            if (Code(d) == opcode::DirCreate)
                got.push_back("[" + std::string(reinterpret_cast<const char*>(d.record.data() + 3)) + "]");
        }
        EXPECT_EQ(got, c.destinations) << c.source;
    }
}

TEST(Build, NotCompressAndOwnOutput) {
    Machine m;
    m.Write("C:\\work\\up\\PHOTO.JPG", Text(2000));
    m.Write("C:\\work\\low\\photo.jpg", Text(2000));
    // Extensions are compared with their letter case: jpg in the list leaves photo.jpg
    // uncompressed (0), while PHOTO.JPG is still compressed (1). The star covers both.
    struct { const char* list; uint8_t upper, lower; } cases[] = {{"zip,arj,rar,jpg", 1, 0}, {"*", 0, 0}};
    for (auto& c : cases) {
        ScriptPlan plan;
        plan.dirOutput = "C:\\work";   // the output lies inside the source tree
        plan.sfx = 0;
        plan.notCompress = c.list;
        plan.scenario.push_back(FilesRec("C:\\work\\*.*", "#setuppath#"));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        // The second build finds setup.exe and a volume inside its own source tree. The count of
        // two files below shows that neither was packed.
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);   // the first build's output is there now
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        auto files = FilesOf(img);
        ASSERT_EQ(files.size(), 2u) << c.list;
        EXPECT_EQ(Destination(*files[0]), "#setuppath#\\low\\photo.jpg");
        EXPECT_EQ(files[0]->record[28], c.lower);
        EXPECT_EQ(files[1]->record[28], c.upper);
        EXPECT_EQ(files[1]->contents, Text(2000));
    }
}

TEST(Build, ControlFileAsksOnlyWhenAPatternReachesNoFile) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(100));
    std::filesystem::create_directories(m.root + "/empty");
    // The order matters because all cases share one machine: the declined ones come first, as a
    // setup written by an earlier Done case would still be there and fail the check for its
    // absence. In the case "packed before" the second pattern adds no file, yet it reached one, so
    // nothing is asked.
    struct { const char* name; std::vector<Rec> scenario; BuildEnd end; } cases[] = {
        {"missing source", {FilesRec("C:\\src\\none.txt", "#setuppath#")}, BuildEnd::Declined},
        {"only an empty folder", {FilesRec("C:\\empty", "#setuppath#")}, BuildEnd::Declined},
        {"a folder's files", {FilesRec("C:\\src", "#setuppath#")}, BuildEnd::Done},
        {"packed before", {FilesRec("C:\\src\\*.*", "#setuppath#"), FilesRec("C:\\src\\a.txt", "#setuppath#")}, BuildEnd::Done},
        {"question off", {Rec(opcode::ControlFile).u8(0), FilesRec("C:\\src\\none.txt", "#setuppath#")}, BuildEnd::Done},
    };
    for (auto& c : cases) {
        ScriptPlan plan;
        plan.scenario = c.scenario;
        EXPECT_EQ(m.Build(plan).end, c.end) << c.name;
        EXPECT_EQ(m.Exists("C:\\out\\setup.exe"), c.end == BuildEnd::Done) << c.name;
    }
}

TEST(Build, FilesOf4GiBStopTheBuild) {
    Machine m;
    m.Write("C:\\src\\huge.bin", Bytes{});
    // 2^32 bytes is the smallest size that no longer fits an unsigned 32-bit field.
    std::filesystem::resize_file(m.Host("C:\\src\\huge.bin"), uint64_t(1) << 32);   // sparse
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\huge.bin", "#setuppath#"));
    EXPECT_EQ(m.Build(plan).end, BuildEnd::Failed);
    EXPECT_FALSE(m.Exists("C:\\out\\setup.exe"));
}

TEST(BuildDeathTest, IfNamesThatDifferEndTheProgram) {
    Machine m;
    ScriptPlan plan;
    plan.scenario.push_back(Rec(opcode::If).u8(0).text("Outer"));
    plan.scenario.push_back(Rec(opcode::Endif).text("OUTER"));
    // Outer and OUTER close each other: names of If and Endif are compared without regard to
    // letter case.
    EXPECT_EQ(m.Build(plan).end, BuildEnd::Done);
    plan.scenario.push_back(Rec(opcode::If).u8(0).text("A"));
    plan.scenario.push_back(Rec(opcode::Endif).text("B"));
    // The build ends the whole process, so it runs in a child process, where gtest checks the exit
    // code and the message on stderr.
    EXPECT_EXIT(m.Build(plan), testing::ExitedWithCode(1), "Names A and B are different");
}

}  // namespace

namespace {

// Handed to the callback as its untyped context; it must outlive the build, as must the gate it
// points to.
struct CancelAt {
    BuildGate* gate;
    std::string when;
};

// Compares the text itself, not the pointer, so the cancel comes exactly when the build announces
// the wanted file.
void CancelOnStatus(void* context, uint16_t, const char* text) {
    auto* c = static_cast<CancelAt*>(context);
    if (c->when == text) GateCancel(c->gate);
}

TEST(BuildScript, ACancelledBuildLeavesNoOutputButWritesTheReport) {
    Machine m;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) m.Write(std::string("C:\\src\\") + name, Pattern(30000, name[0]));
    ScriptPlan plan;
    plan.sfx = 0;
    plan.typeDisks = 2;
    // Volumes of 10000 bytes and stored files of 30000 make sure that several volumes have been
    // written before the cancel arrives at c.bin.
    plan.diskSize = 10;
    plan.notCompress = "*";
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    m.SaveScript(plan, "C:\\work\\setup.crp");

    BuildGate gate;
    // The build announces a file before packing it, so a.bin and b.bin are complete by then and
    // c.bin is not.
    CancelAt cancel{&gate, "C:\\src\\c.bin"};
    BuildView view{};
    view.text = CancelOnStatus;
    view.context = &cancel;
    BuildSettings settings{};
    settings.view = &view;
    settings.gate = &gate;
    BuildOutcome outcome = BuildScript("C:\\work\\setup.crp", &settings);
    EXPECT_EQ(outcome.end, BuildEnd::Aborted);
    EXPECT_FALSE(m.Exists("C:\\out\\setup.exe"));
    EXPECT_FALSE(m.Exists("C:\\work\\setup.crp"));   // the build's own compiled script goes
    // The volumes written so far went with the rest: they were under temporary names.
    EXPECT_TRUE(std::filesystem::is_empty(m.Host("C:\\out")));

    Bytes report = m.Read("C:\\work\\setup.log");
    std::string text(report.begin(), report.end());
    EXPECT_NE(text.find("C:\\src\\a.bin"), std::string::npos);
    EXPECT_NE(text.find("C:\\src\\b.bin"), std::string::npos);
    EXPECT_EQ(text.find("C:\\src\\c.bin"), std::string::npos);
    // Only the two finished files count: 2 * 30000.
    EXPECT_NE(text.find("All files:                                        60000"), std::string::npos);
}

// Hides stderr only. The arguments reach the shell unquoted, so paths must be host paths without
// spaces.
int RunPwtool(const Machine& m, const std::string& args) {
    std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool build " + args + " 2>/dev/null";
    (void)m;
    // The shell's wait status: the exit code in its second byte.
    return (std::system(command.c_str()) >> 8) & 0xFF;
}

// BuildScript deletes the compiled script it is given, as the cancel test above shows. The tool
// must not do that to a user's file, hence the copy.
TEST(PwtoolBuild, BuildsFromACopyAndSaysWhetherTheSetupWasWritten) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(1000));
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
    m.SaveScript(plan, "C:\\work\\setup.crp");
    EXPECT_EQ(RunPwtool(m, m.Host("C:\\work\\setup.crp")), 0);
    EXPECT_TRUE(m.Exists("C:\\work\\setup.crp"));   // never deletes what it was given
    EXPECT_TRUE(m.Exists("C:\\out\\setup.exe"));
    EXPECT_TRUE(m.Exists("C:\\work\\setup.log"));
    EXPECT_EQ(m.Decode(plan).records.size(), 2u);   // the file and the end record

    plan.scenario.push_back(Rec(opcode::If).u8(0).text("A"));
    // An If and Endif whose names differ end the program in the middle of a build, which gives the
    // tool a script that loads but fails.
    plan.scenario.push_back(Rec(opcode::Endif).text("B"));
    m.SaveScript(plan, "C:\\work\\bad.crp");
    Bytes previous = m.Read("C:\\out\\setup.exe");
    EXPECT_EQ(RunPwtool(m, m.Host("C:\\work\\bad.crp")), 1);
    EXPECT_EQ(m.Read("C:\\out\\setup.exe"), previous);   // a failed build keeps the previous setup
    EXPECT_EQ(RunPwtool(m, m.Host("C:\\work\\missing.crp")), 1);

    // A text script is compiled in the temporary folder: nothing appears beside it but the report.
    m.Write("C:\\work\\text.ini",
            std::string("[Options]\r\nDirOutput=C:\\out\r\nNameDisk=disk%i.pak\r\nNameExe=setup.exe\r\n"
                        "Languages=english.ln\r\nExeUnpacker=#exepath#\\resource\\install.unp\r\nSfxSetup=1\r\n"
                        "[Scenario]\r\nFiles=C:\\src\\a.txt,#setuppath#,0,1,0000\r\n"));
    EXPECT_EQ(RunPwtool(m, m.Host("C:\\work\\text.ini")), 0);
    EXPECT_TRUE(m.Exists("C:\\work\\text.ini"));
    EXPECT_TRUE(m.Exists("C:\\work\\text.log"));
    EXPECT_FALSE(m.Exists("C:\\work\\text.crp"));
    EXPECT_TRUE(m.Exists("C:\\out\\setup.exe"));
    // A source file is no script: its extension is refused with the same exit code as a failed
    // build.
    EXPECT_EQ(RunPwtool(m, m.Host("C:\\src\\a.txt")), 1);
}

}  // namespace

namespace {

// Runs one record of many kinds through the scenario pass. Some are copied as they are, some are
// rewritten, some add further records and some are carried out at build time and write nothing.
TEST(Build, ScenarioPassCopiesRewritesAndCarriesOut) {
    Machine m;
    ScriptPlan plan;
    plan.languages = "english.ln,german.ln";
    Rec dll = Rec(opcode::DllRegisterServer).u8(0).u8(0).text("#syspath#\\x.ocx");
    // Messages 10 and 11 belong to the build and 1 to the installer. The disabled DirCreate and
    // the record 34811 must leave no trace in the setup.
    plan.scenario = {
        Rec(opcode::ShellExecute).text("readme.txt"),
        Rec(opcode::DirCreate, 1).text("#setuppath#\\disabled"),
        Rec(opcode::Message).u8(11).text("#answer#").text("").text("Go on in #outputpath#?"),
        Rec(opcode::Message).u8(10).text("#seen#").text("").text("Note"),
        Rec(opcode::MacroSet).text("#copy#").text("#answer#/#seen#"),
        Rec(opcode::Message).u8(1).text("#m#").text("").text("for the installer"),
        Rec(opcode::FontSet).u8(1).text("a.ttf").text("A"),
        Rec(opcode::FontSet).u8(0).text("b.ttf").text("B"),
        dll,
        Rec(opcode::FileMove).u32(0).u32(0).text("#setuppath#\\a.txt").text("#setuppath#\\old"),
        Rec(34811),
        Rec(opcode::UninstallSet).text("u.exe").text("P").text(""),
    };
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    // FontSet 0 adds a registry value, whose length 6 is b.ttf with its NUL, while FontSet 1 adds
    // none. DllRegisterServer loses its two leading bytes and gains a log record for the
    // uninstaller. FileMove gets the file's name appended to the target folder.
    std::vector<Bytes> expected = {
        Rec(opcode::ShellExecute).text("readme.txt").b,
        // The build-time messages write nothing; unattended, the question is answered No.
        Rec(opcode::MacroSet).text("#copy#").text("#answer#/#seen#").b,
        Rec(opcode::Message).u8(1).text("#m#").text("").text("for the installer").b,
        Rec(opcode::FontSet).u8(1).text("a.ttf").text("A").b,
        Rec(opcode::FontSet).u8(0).text("b.ttf").text("B").b,
        Rec(opcode::RegValSet).u8(2).u32(1).u8(1).u32(6).text("b.ttf")
            .text("Software\\Microsoft\\#ciaddfont#\\CurrentVersion\\Fonts").text("B").b,
        Rec(opcode::DllRegisterServer).text("#syspath#\\x.ocx").b,
        Rec(opcode::UninstallLogAdd).u8('D').u32(0).text("#syspath#\\x.ocx,DllUnregisterServer,0").b,
        Rec(opcode::FileMove).u32(0).u32(0).text("#setuppath#\\a.txt").text("#setuppath#\\old\\a.txt").b,
        // UninstallSet: its log record and registry values, then the uninstaller's file record.
        Rec(opcode::UninstallLogAdd).u8('A').u32(10).text("P").b,
        Rec(opcode::RegValSet).u8(2).u32(1).u8(0).u32(2).text("P")
            .text("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P").text("DisplayName").b,
        Rec(opcode::RegValSet).u8(2).u32(1).u8(0).u32(18).text("#setuppath#\\u.exe")
            .text("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P").text("UninstallString").b,
        Rec(opcode::EndOfList).b,
    };
    std::vector<Bytes> written;
    for (auto& d : img.records)
        if (Code(d) != opcode::Files) written.push_back(d.record);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << i;
    auto files = FilesOf(img);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Destination(*files[0]), "#setuppath#\\u.exe");
    std::string uninstaller = "placeholder uninstaller";
    // Packed without anything appended, unlike in a build that names an uninstall log file.
    EXPECT_EQ(files[0]->contents, Bytes(uninstaller.begin(), uninstaller.end()));
    EXPECT_FALSE(m.Exists("C:\\prog\\resource\\u.exe"));   // the working copy is gone

    // Two languages: the installer texts of each, the missing German ones from the English file.
    const Bytes& lang = img.languageRecord;
    ASSERT_GE(lang.size(), 3u);
    EXPECT_EQ(lang[1], 2);
    std::string texts(lang.begin() + 2, lang.end());
    // The length is given because the text holds NULs: 1 count byte, then 7 + 6 + 7 + 5 bytes make
    // 26. Only Weiter is German; Setup and Back were filled in from English.
    std::string german = std::string("\x04German\0Setup\0Weiter\0Back\0", 26);
    EXPECT_NE(texts.find(german), std::string::npos);
    // The literal is split after \x04 because E is a hex digit and would otherwise become part of
    // the escape. Position 0 shows that English, listed first, is also written first.
    EXPECT_EQ(texts.find(std::string("\x04" "English\0", 9)), 0u);
}

TEST(BuildScript, ScriptsAreCompiledFirstAndTemporaryFilesGo) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(4000));
    m.Write("C:\\work\\setup.ini",
            std::string("[Options]\r\nDirOutput=C:\\out\r\nNameDisk=disk%i.pak\r\nNameExe=setup.exe\r\n"
                        "Languages=english.ln\r\nExeUnpacker=#exepath#\\resource\\install.unp\r\n"
                        "DllUnpacker=0\r\nSfxSetup=1\r\nCompressLevel=10\r\nNotCompress=zip,jpg\r\n"
                        "[Scenario]\r\nFiles=C:\\src\\*.*,#setuppath#,1,1,1000\r\n"));
    // Stands for a temporary file beside the script, which the build has to remove along with the
    // compiled script.
    m.Write("C:\\work\\setup_tolvane.ini", std::string("x"));
    BuildOutcome outcome = BuildScript("C:\\work\\setup.ini");
    EXPECT_EQ(outcome.end, BuildEnd::Done);
    EXPECT_EQ(outcome.unpackedTotal, 4000u);
    EXPECT_FALSE(m.Exists("C:\\work\\setup.crp"));
    EXPECT_FALSE(m.Exists("C:\\work\\setup_tolvane.ini"));
    EXPECT_TRUE(m.Exists("C:\\work\\setup.ini"));
    EXPECT_TRUE(m.Exists("C:\\out\\setup.exe"));
    Bytes report = m.Read("C:\\work\\setup.log");
    EXPECT_NE(std::string(report.begin(), report.end()).find("C:\\src\\a.txt"), std::string::npos);

    // Another extension builds nothing, and the temporary files still go.
    m.Write("C:\\work\\other.txt", std::string("x"));
    m.Write("C:\\work\\other_tolvane.ini", std::string("x"));
    m.Write("C:\\work\\other.crp", std::string("x"));
    // ran stays false when no build was started, yet the clean-up by name still happens, even for
    // a .crp file that this call did not create.
    EXPECT_FALSE(BuildScript("C:\\work\\other.txt").ran);
    EXPECT_FALSE(m.Exists("C:\\work\\other_tolvane.ini"));
    EXPECT_FALSE(m.Exists("C:\\work\\other.crp"));
}

TEST(BuildScript, ScriptWarningsGoIntoTheReportAndAStrictBuildBuildsNothing) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(100));
    m.Write("C:\\work\\setup.ini",
            std::string("[Options]\r\nDirOutput=C:\\out\r\nNameDisk=disk%i.pak\r\nNameExe=setup.exe\r\n"
                        "Languages=english.ln\r\nExeUnpacker=#exepath#\\resource\\install.unp\r\nSfxSetup=1\r\n"
                        "[Scenario]\r\nFiles=C:\\src\\a.txt,#setuppath#,0,1,0000\r\nFilse=x\r\n"));
    BuildSettings settings{};
    settings.scriptName = "setup.ini";
    // The strict run comes first, while no setup, report or compiled script exists that could hide
    // a file it should not have written.
    settings.strict = true;
    BuildOutcome strict = BuildScript("C:\\work\\setup.ini", &settings);
    EXPECT_FALSE(strict.ran);
    EXPECT_FALSE(m.Exists("C:\\out\\setup.exe"));
    EXPECT_FALSE(m.Exists("C:\\work\\setup.log"));
    EXPECT_FALSE(m.Exists("C:\\work\\setup.crp"));

    settings.strict = false;
    BuildOutcome outcome = BuildScript("C:\\work\\setup.ini", &settings);
    EXPECT_EQ(outcome.end, BuildEnd::Done);
    // The name comes from scriptName and the number counts lines of the text: seven of [Options],
    // then [Scenario], Files and Filse as the tenth.
    const char* warning = "setup.ini:10: warning: unknown command 'Filse' (did you mean 'Files'?); the line is skipped";
    EXPECT_EQ(outcome.warnings, std::vector<std::string>{warning});
    Bytes report = m.Read("C:\\work\\setup.log");
    EXPECT_NE(std::string(report.begin(), report.end()).find(std::string(warning) + "\r\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(Build, FilesInsideADlgProcessStretchCountForTheHeader) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(1234));
    m.Write("C:\\src\\b.txt", Text(99));
    ScriptPlan plan;
    // EndProcess closes the stretch between the two files, so a.txt lies inside it and b.txt
    // outside.
    plan.scenario = {
        Rec(opcode::DlgProcess).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u32(0).text("Copying"),
        FilesRec("C:\\src\\a.txt", "#setuppath#"),
        Rec(opcode::EndProcess).u8(0),
        FilesRec("C:\\src\\b.txt", "#setuppath#"),
    };
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    // The first header field counts only files inside the stretch, 1234 bytes. The second counts
    // all of them: 1234 + 99 = 1333.
    EXPECT_EQ(U32(Bytes(img.header, img.header + 16), 0), 1234u);
    EXPECT_EQ(U32(Bytes(img.header, img.header + 16), 4), 1333u);
}

}  // namespace

#include "builder/prefetch.h"

namespace {

// Small files packed ahead on workers, a file too large for that streamed on the build thread,
// and (with Solid) one sequence whose larger streams parse on a second thread: on one thread,
// two and all, the setup and its volumes are the same byte for byte.
TEST(Build, PackingOnManyThreadsWritesTheSameBytesAsOne) {
    Machine m;
    for (int i = 0; i < 24; ++i) {
        std::string name = "C:\\src\\f" + std::to_string(i) + (i % 5 == 0 ? ".jpg" : ".dat");
        // Odd and even files differ in kind of content and grow in size, so workers finish at
        // different times and a result written out of turn would change the setup.
        m.Write(name, i % 2 ? Text(1000 + 7919 * i) : Pattern(500 + 3001 * i, uint32_t(i)));
    }
    m.Write("C:\\src\\sub\\big.dat", Text(kPrefetchLimit + 1000));   // streamed on the build thread
    m.Write("C:\\src\\sub\\mid.dat", Pattern(3 * kParseAheadFrom + 17, 5));
    ScriptPlan plan;
    plan.sfx = 0;
    plan.typeDisks = 2;
    plan.diskSize = 300;
    plan.password = "pw";
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    // hardware_concurrency may return 0. The lower bound of 3 also keeps this run distinct from
    // those with one and two threads.
    const unsigned all = std::max(3u, std::thread::hardware_concurrency());
    for (uint8_t solid : {0, 1}) {
        plan.solid = solid;
        std::vector<Bytes> files[3];
        const unsigned threads[3] = {1, 2, all};
        for (int t = 0; t < 3; ++t) {
            SetBuildThreads(threads[t]);
            ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
            files[t].push_back(m.Read("C:\\out\\setup.exe"));
            // Collects volumes up to the first missing number. This relies on each build removing
            // the old volumes of the one before.
            for (int n = 1; m.Exists("C:\\out\\disk" + std::to_string(n) + ".pak"); ++n)
                files[t].push_back(m.Read("C:\\out\\disk" + std::to_string(n) + ".pak"));
        }
        // The thread count is not part of the plan and would otherwise stay in force for the tests
        // that follow.
        SetBuildThreads(0);
        EXPECT_GE(files[0].size(), 3u);   // the executable and two volumes at least
        EXPECT_EQ(files[0], files[1]) << "solid " << int(solid);
        EXPECT_EQ(files[0], files[2]) << "solid " << int(solid);
        // Decoding the last build is enough, since all three were just compared byte for byte.
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        // The 24 numbered files, big.dat and mid.dat.
        EXPECT_EQ(FilesOf(img).size(), 26u);
    }
}


}  // namespace

namespace {

TEST(Build, ANameExeWithAFolderPlacesTheOutputThere) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(300));
    ScriptPlan plan;
    plan.nameExe = "C:\\elsewhere\\my.exe";
    plan.sfx = 0;
    plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    EXPECT_TRUE(m.Exists("C:\\elsewhere\\my.exe"));
    // The volumes follow the executable into its folder; dirOutput no longer decides for them
    // either.
    EXPECT_TRUE(m.Exists("C:\\elsewhere\\disk1.pak"));
    EXPECT_FALSE(m.Exists("C:\\out\\my.exe"));
}

TEST(Build, ClearFloppyEmptiesOnlyARemovableDriveA) {
    // Both drives are removable and set up alike, so the letter alone decides whether the disk is
    // emptied.
    struct { char letter; bool cleared; } cases[] = {{'A', true}, {'B', false}};
    for (auto& c : cases) {
        Machine m;
        std::filesystem::create_directories(m.root + "/floppy/old");
        m.Write("C:\\floppy\\junk.txt", std::string("junk"));
        m.Write("C:\\floppy\\old\\more.txt", std::string("junk"));
        // A link on the disk goes itself; what it names elsewhere stays.
        m.Write("C:\\elsewhere\\victim.txt", std::string("keep"));
        std::filesystem::create_directory_symlink(m.root + "/elsewhere", m.root + "/floppy/link");
        std::string drives = "C=" + m.root + ";" + c.letter + "=" + m.root + "/floppy:removable";
        setenv("PARCELWRIGHT_DRIVES", drives.c_str(), 1);
        // A changed variable takes effect only after this call. The floppy folder is also
        // reachable through C:, which is how the checks below look into it.
        PlatformReloadDrives();
        m.Write("C:\\src\\a.txt", Text(300));
        ScriptPlan plan;
        plan.dirOutput = std::string(1, c.letter) + ":\\";
        plan.sfx = 0;
        plan.typeDisks = 1;
        plan.clearFloppy = 1;
        plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done) << c.letter;
        EXPECT_EQ(m.Exists("C:\\floppy\\junk.txt"), !c.cleared) << c.letter;
        EXPECT_EQ(m.Exists("C:\\floppy\\old"), !c.cleared) << c.letter;
        // is_symlink looks at the link itself; a check that follows it would find the target,
        // which must survive in both cases.
        EXPECT_EQ(std::filesystem::is_symlink(m.root + "/floppy/link"), !c.cleared) << c.letter;
        EXPECT_TRUE(m.Exists("C:\\elsewhere\\victim.txt"));
        EXPECT_TRUE(m.Exists("C:\\floppy\\setup.exe"));
        EXPECT_TRUE(m.Exists("C:\\floppy\\disk1.pak"));
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        EXPECT_EQ(FilesOf(img).size(), 1u);
    }
}

}  // namespace

#include "pe_fixture.h"

namespace {

TEST(Build, FileRecordsCarryTheVersionResource) {
    Machine m;
    // The two numbers are the halves of a file version, each holding two 16-bit parts: 5.6 and
    // 7.8.
    m.Write("C:\\src\\app.dll", PeWithVersion(0x00050006, 0x00070008, true));
    m.Write("C:\\src\\plain.exe", PeWithVersion(1, 2, false));
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    auto files = FilesOf(img);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(U32(files[0]->record, 19), 0x00050006u);
    EXPECT_EQ(U32(files[0]->record, 23), 0x00070008u);
    // Without a version resource both fields are zero, whatever numbers the fixture was given.
    EXPECT_EQ(U32(files[1]->record, 19), 0u);
    EXPECT_EQ(U32(files[1]->record, 23), 0u);
}

// A file that the walk lists but that cannot be opened: Abort ends the build as failed (the box
// told why), Ignore (the answer of an unattended build told "yes") leaves the file out. With
// Solid on several threads the files after it were read ahead, and reading ahead stops before
// it and goes on after it: the setup is the one a single thread writes.
TEST(Build, AFileThatCannotBeOpenedIsAbortedOrLeftOut) {
    struct { const char* answer; BuildEnd end; } cases[] = {{"", BuildEnd::Failed}, {"yes", BuildEnd::Done}};
    for (auto& c : cases) {
        for (uint8_t solid : {0, 1}) {
            Machine m;
            m.Write("C:\\src\\a.txt", Text(100));
            // The link's target does not exist, so the walk finds the name but opening it fails.
            std::filesystem::create_symlink(m.root + "/nowhere", m.root + "/src/b.txt");
            m.Write("C:\\src\\c.txt", Text(100));
            m.Write("C:\\src\\d.txt", Text(300));
            Bytes setups[2];
            for (unsigned threads : {1u, 4u}) {
                setenv("PARCELWRIGHT_ANSWER", c.answer, 1);
                SetBuildThreads(threads);
                ScriptPlan plan;
                plan.solid = solid;
                plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
                EXPECT_EQ(m.Build(plan).end, c.end) << c.answer;
                // Both settings are undone before the ASSERTs below can leave the test.
                SetBuildThreads(0);
                unsetenv("PARCELWRIGHT_ANSWER");
                // A failed build has no setup to read. Both entries of setups then stay empty and
                // compare equal after the loop.
                if (c.end != BuildEnd::Done) continue;
                SetupImage img = m.Decode(plan);
                ASSERT_TRUE(img.ok) << img.readerError;
                auto files = FilesOf(img);
                ASSERT_EQ(files.size(), 3u);
                // c.txt has moved up to the place b.txt would have had, so leaving a file out
                // makes no gap and no empty record.
                EXPECT_EQ(Destination(*files[1]), "#setuppath#\\c.txt");
                // One thread fills entry 0 and four threads fill entry 1.
                setups[threads > 1] = m.Read("C:\\out\\setup.exe");
            }
            EXPECT_EQ(setups[0], setups[1]) << "solid " << int(solid);
        }
    }
}

}  // namespace
