// The example project built by pwtool build and read back by pwtool inspect and extract: every
// file of the build extracts to the bytes of its source, for several ways of laying out the data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "../platform/temp_drives.h"
#include "json_check.h"

namespace {

const std::string kSource = PW_SOURCE_DIR;
const std::string kProject = std::string(PW_PROGRAM_DIR) + "/../examples/demo/Hello Notes.pwj";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class BuildRoundTrip : public ::testing::Test {
protected:
    TempDrives drives;
    std::string out, err, tool;

    // A build makes its uninstaller's working copy in the program folder, so builds that run
    // side by side from one program folder spoil each other's: each test builds from its own.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::path program = drives.Host("program");
        fs::create_directories(program);
        for (const auto& e : fs::directory_iterator(PW_PROGRAM_DIR)) {
            std::string name = e.path().filename().string();
            if (name != "parcelwright" && name != "user.tvx" && name != "Projects")
                fs::copy(e.path(), program / name, fs::copy_options::recursive);
        }
        tool = (program / "pwtool").string();
    }

    // pwtool with the arguments, started in the repository as the example expects (its paths are
    // relative to the repository, so builds keep the current folder with --no-cd).
    int Run(const std::string& args) {
        std::string command = "cd " + Quote(kSource) + " && " + Quote(tool) + " " + args + " >" +
                              Quote(drives.Host("out.txt")) + " 2>" + Quote(drives.Host("err.txt"));
        int status = std::system(command.c_str());
        out = drives.Read("out.txt");
        err = drives.Read("err.txt");
        return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
    }
};

std::string SetOption(std::string script, const std::string& key, const std::string& value) {
    return std::regex_replace(script, std::regex("\n" + key + "=[^\n]*"), "\n" + key + "=" + value);
}

std::string ReadSource(const std::string& rel) {
    std::ifstream in(kSource + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(BuildRoundTrip, ExampleExtractsToItsSources) {
    ASSERT_EQ(Run("generate " + Quote(kProject) + " -o " + Quote(drives.Host("c/example.ini"))), 0)
        << err;
    const std::string script = drives.Read("c/example.ini");
    const struct {
        const char* name;
        const char* solid;
        const char* password;
        const char* sfx;
        const char* typeDisks;
        const char* diskSize;
        bool severalVolumes;
    } layouts[] = {
        {"solid, in the setup", "1", "", "1", "0", "0", false},
        {"not solid, password, volumes of 10000 bytes", "0", "secret", "0", "2", "10", true},
        {"solid, password, in the setup and volumes", "1", "pw", "1", "2", "12", true},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        std::filesystem::remove_all(drives.Host("c/out"));
        std::filesystem::remove_all(drives.Host("x"));
        std::string s = SetOption(script, "DirOutput", "C:\\out");
        s = SetOption(s, "Solid", l.solid);
        s = SetOption(s, "Password", l.password);
        s = SetOption(s, "SfxSetup", l.sfx);
        s = SetOption(s, "TypeDisks", l.typeDisks);
        s = SetOption(s, "DiskSize", l.diskSize);
        drives.Write("c/build.ini", s);
        ASSERT_EQ(Run("build --no-cd --strict " + Quote(drives.Host("c/build.ini"))), 0) << err;   // no warning
        std::string setup = Quote(drives.Host("c/out/hellonotes-setup.exe"));
        std::string password = *l.password ? std::string(" --password ") + l.password : "";

        ASSERT_EQ(Run("inspect " + setup + password + " --json"), 0) << err;
        EXPECT_TRUE(JsonIsValid(out)) << out;
        std::smatch volumes;
        ASSERT_TRUE(std::regex_search(out, volumes, std::regex("\"volumes\": (\\d+)")));
        EXPECT_EQ(std::stoi(volumes[1]) > 1, l.severalVolumes) << volumes[1];
        EXPECT_NE(out.find("\"keyword\": \"DlgProcess\""), std::string::npos);
        EXPECT_NE(out.find("\"destination\": \"#setuppath#\\\\welcome.txt\""), std::string::npos);

        ASSERT_EQ(Run("extract " + setup + password + " -o " + Quote(drives.Host("x"))), 0) << err;
        // The read-me and the licence are packed once, as temporary files for their dialogs.
        for (const char* path : {"setuppath/hellonotes.cmd", "setuppath/hellonotes.ini",
                                 "setuppath/welcome.txt", "temppath/readme.txt",
                                 "temppath/licence.txt"}) {
            std::string name = std::filesystem::path(path).filename().string();
            EXPECT_EQ(drives.Read(std::string("x/") + path), ReadSource("examples/demo/files/" + name))
                << path;
        }
    }
}

// With SOURCE_DATE_EPOCH every stamp of a build is fixed: builds at different times give the
// same setup and volumes, byte for byte (the uninstaller's working copy included).
TEST_F(BuildRoundTrip, BuildsAtDifferentTimesAreTheSameWithSourceDateEpoch) {
    ASSERT_EQ(Run("generate " + Quote(kProject) + " -o " + Quote(drives.Host("c/example.ini"))), 0)
        << err;
    std::string s = SetOption(drives.Read("c/example.ini"), "DirOutput", "C:\\out");
    s = SetOption(s, "TypeDisks", "2");
    s = SetOption(s, "DiskSize", "10");
    drives.Write("c/build.ini", s);
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    auto build = [&] {
        std::filesystem::remove_all(drives.Host("c/out"));
        EXPECT_EQ(Run("build --no-cd " + Quote(drives.Host("c/build.ini"))), 0) << err;
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(drives.Host("c/out")))
            files[e.path().filename().string()] = drives.Read("c/out/" + e.path().filename().string());
        return files;
    };
    std::map<std::string, std::string> first = build();
    // Two seconds later: the clock the build would otherwise stamp has moved on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    std::map<std::string, std::string> second = build();
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_GE(first.size(), 2u);   // the setup and its volumes
    EXPECT_TRUE(first == second);
}

// Every name the JSON listing of the example uses is described in docs/inspect-json.md, under
// the format version the document carries.
TEST_F(BuildRoundTrip, TheJsonListingIsDocumented) {
    ASSERT_EQ(Run("generate " + Quote(kProject) + " -o " + Quote(drives.Host("c/example.ini"))), 0)
        << err;
    drives.Write("c/build.ini", SetOption(SetOption(drives.Read("c/example.ini"), "DirOutput", "C:\\out"), "Password", "pw"));
    ASSERT_EQ(Run("build --no-cd " + Quote(drives.Host("c/build.ini"))), 0) << err;
    ASSERT_EQ(Run("inspect " + Quote(drives.Host("c/out/hellonotes-setup.exe")) + " --password pw --json"), 0) << err;
    const std::string doc = ReadSource("docs/inspect-json.md");
    std::smatch version;
    ASSERT_TRUE(std::regex_search(out, version, std::regex("\"formatVersion\": (\\d+)")));
    EXPECT_NE(doc.find("## Format version " + version[1].str() + "\n"), std::string::npos);

    std::set<std::string> names;
    std::regex key("\"([^\"]+)\": ");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), key); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    EXPECT_GT(names.size(), 60u);   // the example reaches the record shapes too
    for (std::string name : names) {
        while (name.back() == '\'') name.pop_back();
        // Numbered names stand for their kind: a0 is aN, entry2.e3 is entryK.eM, c1.left is cK.left.
        name = std::regex_replace(name, std::regex("^a\\d+$"), "aN");
        name = std::regex_replace(name, std::regex("^entry\\d+\\.e\\d+$"), "entryK.eM");
        name = std::regex_replace(name, std::regex("^entry\\d+\\."), "entryK.");
        name = std::regex_replace(name, std::regex("^c\\d+\\."), "cK.");
        EXPECT_TRUE(std::regex_search(doc, std::regex("`([A-Za-z\\[\\]]+\\.)?" + std::regex_replace(name, std::regex("\\."), "\\.") + "`")))
            << name << " is not in docs/inspect-json.md";
    }
}

// Damaged copies of a built setup are refused with the reason, in one line.
TEST_F(BuildRoundTrip, DamagedCopiesAreRefused) {
    ASSERT_EQ(Run("generate " + Quote(kProject) + " -o " + Quote(drives.Host("c/example.ini"))), 0)
        << err;
    std::string s = SetOption(drives.Read("c/example.ini"), "DirOutput", "C:\\built");
    s = SetOption(s, "Password", "secret");
    s = SetOption(s, "SfxSetup", "0");
    s = SetOption(s, "TypeDisks", "2");
    s = SetOption(s, "DiskSize", "10");
    drives.Write("c/build.ini", s);
    ASSERT_EQ(Run("build --no-cd " + Quote(drives.Host("c/build.ini"))), 0) << err;
    namespace fs = std::filesystem;
    auto flip = [](const std::string& path, uintmax_t at) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(std::streamoff(at));
        char c = char(f.get() ^ 0xFF);
        f.seekp(std::streamoff(at));
        f.put(c);
    };
    const struct {
        const char* name;
        std::function<void(const std::string& folder)> damage;
        const char* password;
        const char* expected;   // "" when any reason will do
    } cases[] = {
        {"cut short",
         [](const std::string& d) { fs::resize_file(d + "/disk2.pak", fs::file_size(d + "/disk2.pak") - 100); },
         "secret", "size field says"},
        {"a volume missing", [](const std::string& d) { fs::remove(d + "/disk2.pak"); }, "secret",
         "volume 2 of"},
        {"wrong password", [](const std::string&) {}, "secreT", "wrong password"},
        {"no password", [](const std::string&) {}, nullptr, "protected by a password"},
        // The first volume shares its disk with the setup executable: with a large engine it
        // holds no data, and the stream starts in the second.
        {"first data byte flipped",
         [&](const std::string& d) {
             if (fs::file_size(d + "/disk1.pak") > 20) flip(d + "/disk1.pak", 20);
             else flip(d + "/disk2.pak", 4);
         },
         "secret", ""},
        {"header total flipped", [&](const std::string& d) { flip(d + "/disk1.pak", 8); }, "secret",
         "unpacked bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(drives.Host("c/out"));
        fs::copy(drives.Host("c/built"), drives.Host("c/out"));
        c.damage(drives.Host("c/out"));
        std::string password = c.password ? std::string(" --password ") + c.password : "";
        EXPECT_EQ(Run("inspect " + Quote(drives.Host("c/out/hellonotes-setup.exe")) + password), 1);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

}  // namespace
