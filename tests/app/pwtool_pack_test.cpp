// pwtool pack and unpack, run as the program is run by authors and CI.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "../support/keep_output.h"

namespace {

namespace fsys = std::filesystem;
using Bytes = std::vector<char>;

// Gives each test a folder of its own, named after a clock reading, and runs the program on full
// paths inside it. The paths go into the shell command unquoted, so the names used here must hold
// no blanks or shell characters.
class PwtoolPack : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fsys::temp_directory_path() / ("pwtool_pack_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // A steady clock may start again after a reboot, so a folder of the same name could be
        // left from an earlier run.
        fsys::remove_all(dir_);
        fsys::create_directories(dir_);
        PlatformMapDrives(("C=" + dir_.string()).c_str());
    }
    void TearDown() override {
        // The output must be handed over before the next line deletes the folder.
        KeepTestOutput(dir_);
        fsys::remove_all(dir_);
    }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const Bytes& b) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a program is started on it.
        std::ofstream(Path(name), std::ios::binary).write(b.data(), std::streamsize(b.size()));
    }
    Bytes Read(const char* name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    int Run(const std::string& args) const {
        // Both outputs are thrown away; a test that looks at standard error builds its own command
        // instead.
        std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool " + args + " 2>/dev/null >/dev/null";
        int status = std::system(command.c_str());
        // The wait status: the exit code in the second byte, a signal in the low seven bits.
        return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
    }

    fsys::path dir_;
};

// Makes exactly n bytes of compressible text, the same on every run: a number sequence with a
// fixed start picks the words, and the last one is cut where n is reached. Text(10) is "volume
// fil": x = 1 picks word 0, and the next x, 1103527590, gives 16838 % 6 = 2, "files ".
Bytes Text(size_t n) {
    Bytes b;
    const char* words[] = {"volume ", "setup ", "files ", "the ", "engine\n", "packed "};
    for (unsigned x = 1; b.size() < n; x = x * 1103515245u + 12345u)
        for (const char* w = words[(x >> 16) % 6]; *w && b.size() < n; ++w) b.push_back(*w);
    return b;
}

// Makes n repeatable bytes with little for a compressor to find. The shift by 23 and the cast keep
// bits 23 to 30 of x, as the low bits of such a sequence repeat after short periods.
Bytes Noise(size_t n) {
    Bytes b(n);
    unsigned x = 99;
    for (char& c : b) c = char((x = x * 1103515245u + 12345u) >> 23);
    return b;
}

TEST_F(PwtoolPack, PackThenUnpackGivesEveryInputBack) {
    // Larger than the 100000-byte input buffer and the 32767-byte window, an empty file, noise.
    std::vector<std::pair<const char*, Bytes>> inputs = {
        {"a.txt", Text(250000)}, {"empty", {}}, {"noise.bin", Noise(70000)}, {"b.txt", Text(1000)}};
    // The inputs are packed into one output in this order, and unpacking gives one file back, so
    // the expected result is their contents joined without separators.
    std::string names;
    Bytes all;
    for (auto& [name, bytes] : inputs) {
        Write(name, bytes);
        names += " " + Path(name);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    for (const char* level : {"1", "10", "20"}) {
        ASSERT_EQ(Run(std::string("pack -l ") + level + " " + Path("out.pak") + names), 0) << level;
        ASSERT_EQ(Run("unpack " + Path("out.pak") + " " + Path("back")), 0) << level;
        EXPECT_EQ(Read("back"), all) << level;
        // The inputs total 321000 bytes, so the packed file must stay under 214000. The noise can
        // hardly shrink, which leaves the saving to the text.
        EXPECT_LT(Read("out.pak").size(), all.size() * 2 / 3) << level;
    }
    // One input: a stream of a fresh compressor, readable on its own.
    Write("abc", Bytes{'a', 'b', 'c'});
    ASSERT_EQ(Run("pack " + Path("abc.pak") + " " + Path("abc")), 0);
    // The casts are needed because values above 127 do not fit a signed char and would be refused
    // inside the braces.
    EXPECT_EQ(Read("abc.pak"), (Bytes{0x03, 0x00, 0x00, 0x00, char(0xDF), char(0xF1), char(0xB9), char(0xC0)}));
    ASSERT_EQ(Run("pack " + Path("one.pak") + " " + Path("a.txt")), 0);
    ASSERT_EQ(Run("unpack " + Path("one.pak") + " " + Path("one")), 0);
    EXPECT_EQ(Read("one"), inputs[0].second);
}

// A command line without an input exits with 2, while a refusal or failure over a file or a level
// exits with 1.
TEST_F(PwtoolPack, RefusesWhatWouldLoseData) {
    Write("in.txt", Text(5000));
    struct Case {
        std::string args;
        int code;
    } cases[] = {
        {"pack --help", 0},
        {"unpack --help", 0},
        {"pack " + Path("out.pak"), 2},                                   // no input
        {"pack " + Path("out.pak") + " " + Path("missing"), 1},
        {"pack " + Path("in.txt") + " " + Path("in.txt"), 1},            // OUT is an input
        {"pack -l x " + Path("out.pak") + " " + Path("in.txt"), 1},
        {"unpack " + Path("missing") + " " + Path("back"), 1},
        {"unpack " + Path("in.txt") + " " + Path("in.txt"), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.code) << c.args;
    // Two cases above name in.txt as input and output at once. Opening the output first would have
    // emptied it, so the refusal has to come before that.
    EXPECT_EQ(Read("in.txt"), Text(5000));
}

// A file that cannot be opened or created is named with the system's reason, in one line.
TEST_F(PwtoolPack, RefusalsNameTheFileAndTheReason) {
    Write("in.txt", Text(100));
    const struct {
        std::string args, line;
    } cases[] = {
        {"pack " + Path("out.pak") + " " + Path("missing"), "pwtool pack: cannot open '" + Path("missing") + "': No such file or directory\n"},
        {"pack " + Path("no/out.pak") + " " + Path("in.txt"), "pwtool pack: cannot create '" + Path("no/out.pak") + "': No such file or directory\n"},
        {"pack " + Path("out.pak") + " " + dir_.string(), "pwtool pack: cannot open '" + dir_.string() + "': Is a directory\n"},
        {"unpack " + Path("missing") + " " + Path("back"), "pwtool unpack: cannot open '" + Path("missing") + "': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool " + c.args + " 2>" + Path("err.txt");
        EXPECT_EQ((std::system(command.c_str()) >> 8) & 0xFF, 1) << c.args;
        Bytes err = Read("err.txt");
        // The whole text is compared, final line break included, so a second line or a differently
        // written path fails too.
        EXPECT_EQ(std::string(err.begin(), err.end()), c.line);
    }
}

// A level outside 1 to 20 packs as the nearest one does, and standard error says so.
TEST_F(PwtoolPack, OutOfRangeLevelsAreClampedAndTold) {
    Write("in.txt", Text(20000));
    // Each given level must yield the same bytes as the level in `used`. The last one is larger
    // than a 64-bit integer can hold, so a number that overflows while being read must still end
    // at 20, not wrap to some other level.
    const struct {
        const char* given;
        const char* used;
    } cases[] = {{"0", "1"}, {"-1", "1"}, {"99", "20"}, {"21", "20"}, {"99999999999999999999", "20"}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string("pack -l ") + c.used + " " + Path("want.pak") + " " + Path("in.txt")), 0);
        std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool pack -l " + c.given + " " + Path("got.pak") +
                              " " + Path("in.txt") + " 2>" + Path("err.txt") + " >/dev/null";
        // The raw status is compared with 0, which covers both an exit code of 0 and the absence
        // of a signal.
        EXPECT_EQ(std::system(command.c_str()), 0) << c.given;
        EXPECT_EQ(Read("got.pak"), Read("want.pak")) << c.given;
        Bytes err = Read("err.txt");
        EXPECT_NE(std::string(err.begin(), err.end()).find(std::string("clamped to ") + c.used), std::string::npos)
            << c.given;
    }
    ASSERT_EQ(std::system((std::string(PW_PROGRAM_DIR) + "/pwtool pack -l 20 " + Path("got.pak") + " " +
                           Path("in.txt") + " 2>" + Path("err.txt")).c_str()), 0);
    EXPECT_TRUE(Read("err.txt").empty());   // a level in range is not mentioned
}

TEST_F(PwtoolPack, UnpackOfACutFileFailsAndLeavesNoOutput) {
    Write("in.txt", Text(200000));
    ASSERT_EQ(Run("pack " + Path("out.pak") + " " + Path("in.txt")), 0);
    Bytes packed = Read("out.pak");
    // Half the stream is missing, so the program can find the damage after it has begun to write.
    // The absent `back` below shows that no partial result is left to be taken for a whole one.
    packed.resize(packed.size() / 2);
    Write("cut.pak", packed);
    EXPECT_EQ(Run("unpack " + Path("cut.pak") + " " + Path("back")), 1);
    EXPECT_FALSE(fsys::exists(Path("back")));
}

}  // namespace
