// Commands that would destroy their own input, or read an input that never ends, are refused in
// one line; what they name stays as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fsys = std::filesystem;

class PwtoolInputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fsys::temp_directory_path() /
               ("pwtool_inputs_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fsys::create_directories(dir_);
    }
    void TearDown() override { fsys::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Runs in the folder; a command that waits on a pipe is ended by the timeout (exit 124).
    int Run(const std::string& args, std::string* err = nullptr, const std::string& moreDrives = "") const {
        std::string command = "cd '" + dir_.string() + "' && PARCELWRIGHT_DRIVES='C=" + dir_.string() + moreDrives +
                              "' timeout 20 " + PW_PROGRAM_DIR + "/pwtool " + args + " >/dev/null 2>err.txt";
        int status = std::system(command.c_str());
        if (err) *err = Read("err.txt");
        return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
    }

    fsys::path dir_;
};

TEST_F(PwtoolInputs, CommandsNeverDestroyTheirInput) {
    const struct {
        const char* args;
        const char* input;
    } cases[] = {
        {"pack link-to-in in.txt", "in.txt"},
        {"pack IN.TXT in.txt", "in.txt"},
        {"unpack in.txt link-to-in", "in.txt"},
        {"compile X.ini -o X.ini", "X.ini"},
        {"compile X.ini -o x.INI", "X.ini"},
        {"compile X.ini -o link-to-x", "X.ini"},
        {"compile Y.crp", "Y.crp"},
        {"generate P.pwj -o P.pwj", "P.pwj"},
        {"generate P.pwj -o p.PWJ", "P.pwj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        for (const char* name : {"in.txt", "X.ini", "Y.crp", "P.pwj"}) Write(name, std::string("the author's ") + name);
        fsys::remove(Path("link-to-in"));
        fsys::remove(Path("link-to-x"));
        fsys::create_symlink(Path("in.txt"), Path("link-to-in"));
        fsys::create_symlink(Path("X.ini"), Path("link-to-x"));
        std::string err;
        EXPECT_EQ(Run(c.args, &err), 1);
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;   // one line
        EXPECT_EQ(Read(c.input), std::string("the author's ") + c.input);
    }
}

// A pipe or a device as an input is refused at once instead of waited for or read without end.
TEST_F(PwtoolInputs, OnlyRegularFilesAreRead) {
    ASSERT_EQ(std::system(("mkfifo '" + Path("fifo") + "'").c_str()), 0);
    for (const char* args : {"pack out.bin fifo", "unpack fifo out.bin", "compile fifo -o out.crp",
                             "generate fifo", "pack out.bin /dev/zero", "inspect fifo"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 1);
        EXPECT_FALSE(fsys::exists(Path("out.bin")));
    }
}

// A path of the command line that Windows-1252 cannot write is refused, never taken for another.
TEST_F(PwtoolInputs, PathsOutsideWindows1252AreRefused) {
    fsys::create_directories(Path("\xe4\xb8\xad\xe6\x96\x87"));   // 中文
    Write("\xe4\xb8\xad\xe6\x96\x87/s.ini", "[Options]\r\n");
    for (const char* args : {"build \xe6\x97\xa5\xe6\x9c\xac/s.ini", "compile \xe6\x97\xa5\xe6\x9c\xac/s.ini",
                             "inspect \xe6\x97\xa5\xe6\x9c\xac/s.ini"}) {   // 日本
        SCOPED_TRACE(args);
        std::string err;
        EXPECT_EQ(Run(args, &err), 1);
        EXPECT_NE(err.find("Windows-1252"), std::string::npos) << err;
    }
}

// Garbage in the drive mappings is told in one line, and the good mappings still hold.
TEST_F(PwtoolInputs, DriveMappingsThatAreNoneAreTold) {
    Write("X.ini", "[Options]\r\n");
    std::string err;
    EXPECT_EQ(Run("compile X.ini -o X.crp", &err, ";junk;7=/x;;"), 0);
    EXPECT_EQ(err, "Parcelwright: warning: PARCELWRIGHT_DRIVES: \"junk\", \"7=/x\" are no mapping "
                   "(LETTER=FOLDER or LETTER=FOLDER:removable); left out\n");
    EXPECT_TRUE(fsys::exists(Path("X.crp")));
}

}  // namespace
