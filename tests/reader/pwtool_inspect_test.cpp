// pwtool inspect and extract, run as authors and CI run them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../platform/temp_drives.h"
#include "json_check.h"
#include "setup_fixture.h"

namespace {

// Runs the pwtool program through the shell on a setup that SetUp assembles afresh for each test,
// protected by a password and with its data outside the executable. Run returns the exit code and
// leaves the two output streams in out and err. The tests search these for listing entries and
// failure reasons, and compare an extracted file with the bytes that went in.
class PwtoolInspect : public ::testing::Test {
protected:
    TempDrives drives;
    std::string setup;

    void SetUp() override {
        std::filesystem::create_directories(drives.Host("c/out"));
        FixtureSetup s;
        s.password = "open sesame";
        s.sfx = false;
        s.volumeLimit = 3000;
        // The length 6 is spelled out because the text holds zero bytes: #a#, zero, b, zero. The
        // plain listing shows the two pieces as a0 and a1.
        s.AddRecord(Frame(opcode::MacroSet) + BytesOf(std::string("#a#\0b\0", 6)));
        s.AddFile({"#setuppath#\\bin\\a.dll", TextLike(20000, 9)});
        WriteFixture(s, drives.Host("c/out"));
        setup = drives.Host("c/out/setup.exe");
    }
    // Exit code of pwtool with the arguments; its output and errors land in out and err.
    int Run(const std::string& args) {
        // "NOZ " first: without the host root's drive Z:, so host paths outside C: lie on none.
        std::string env = args.compare(0, 4, "NOZ ") == 0 ? "PARCELWRIGHT_DRIVES=\"$PARCELWRIGHT_DRIVES;Z=\" " : "";
        // The line goes through a shell, so a password with a space needs quotes from the caller.
        // The 4 characters of the NOZ prefix are cut off before pwtool sees its arguments.
        std::string command = env + PW_PROGRAM_DIR + "/pwtool " + args.substr(env.empty() ? 0 : 4) + " >" +
                              drives.Host("out.txt") + " 2>" + drives.Host("err.txt");
        int status = std::system(command.c_str());
        out = drives.Read("out.txt");
        err = drives.Read("err.txt");
        return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
    }
    std::string out, err;
};

TEST_F(PwtoolInspect, JsonListsRecordsAndFiles) {
    ASSERT_EQ(Run("inspect " + setup + " --password 'open sesame' --json"), 0) << err;
    EXPECT_TRUE(JsonIsValid(out)) << out;
    EXPECT_NE(out.find("\"keyword\": \"MacroSet\""), std::string::npos);
    EXPECT_NE(out.find("\"destination\": \"#setuppath#\\\\bin\\\\a.dll\""), std::string::npos);
    ASSERT_EQ(Run("inspect " + setup + " --password 'open sesame'"), 0) << err;
    EXPECT_NE(out.find("MacroSet a0=\"#a#\" a1=\"b\""), std::string::npos) << out;
}

TEST_F(PwtoolInspect, ExtractWritesTheFiles) {
    ASSERT_EQ(Run("extract " + setup + " -o " + drives.Host("x") + " --password 'open sesame'"), 0)
        << err;
    // The same size and seed as in SetUp give the same bytes, so change both places together.
    std::string expected(reinterpret_cast<const char*>(TextLike(20000, 9).data()), 20000);
    EXPECT_EQ(drives.Read("x/setuppath/bin/a.dll"), expected);
}

TEST_F(PwtoolInspect, FailsWithOneLine) {
    const struct {
        const char* args;
        int code;
        const char* message;
    } cases[] = {
        {"inspect SETUP --password wrong", 1, "wrong password"},
        {"inspect SETUP", 1, "protected by a password"},
        {"inspect missing.exe", 1, "cannot open"},
        {"extract SETUP --password x", 2, "no output folder"},
        {"inspect", 2, "no SETUP"},
        {"NOZ extract SETUP -o /nowhere/x --password 'open sesame'", 1, "/nowhere/x lies on no mapped drive"},
        {"NOZ inspect /nowhere/setup.exe", 1, "/nowhere/setup.exe lies on no mapped drive"},
    };
    for (const auto& c : cases) {
        std::string args = c.args;
        if (size_t at = args.find("SETUP"); at != std::string::npos) args.replace(at, 5, setup);
        EXPECT_EQ(Run(args), c.code) << args;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Exit code 2, for an incomplete command line, is not held to one line here. For code 1
        // the first line break must be the last character.
        if (c.code == 1) {
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        }
    }
}

}  // namespace
