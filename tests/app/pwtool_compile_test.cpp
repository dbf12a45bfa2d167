// pwtool compile and its script check, run as authors and CI run it: every mistake the compiler
// passes over draws one "FILE:LINE: warning:" line, --strict refuses the script, and the compiled
// bytes stay what the compiler makes of the script without the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"

namespace {

using Lines = std::vector<std::string>;

// A script that draws no warning; a case adds its lines to [Options] or [Scenario].
std::string Script(const Lines& options, const Lines& scenario) {
    std::string s = "[Options]\r\nCompressLevel=5\r\nNameExe=setup.exe\r\n";
    for (const std::string& l : options) s += l + "\r\n";
    s += "[Scenario]\r\nMacroSet=#a#,1\r\nFiles=a.txt,#setuppath#,1,1,0000\r\n";
    for (const std::string& l : scenario) s += l + "\r\n";
    return s;
}

// Line number of a case's first own line: options from line 4, scenario lines three lines after.
constexpr int kFirstOption = 4;
int FirstScenarioLine(const Lines& options) { return 7 + int(options.size()); }

class PwtoolCompile : public ::testing::Test {
protected:
    TempDrives drives;
    std::string err;

    int Run(const std::string& args) {
        std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool " + args + " 2>" + drives.Host("err.txt");
        int status = std::system(command.c_str());
        err = drives.Read("err.txt");
        return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(drives.Host(rel)); }
};

TEST_F(PwtoolCompile, EachMistakeWarnsOnceAndStrictRefusesIt) {
    struct Case {
        const char* name;
        Lines options, scenario;
        int lineOffset;           // of the warned line among the case's own lines
        const char* message;      // the warning after "FILE:LINE: warning: "
        // The same script without the mistake, which compiles to the same bytes (none when no
        // script without the warning says the same).
        std::optional<std::pair<Lines, Lines>> same;
    };
    const Case cases[] = {
        {"misspelt keyword", {}, {"Filse=b.txt,#setuppath#,1,1,0000"}, 0,
         "unknown command 'Filse' (did you mean 'Files'?); the line is skipped", {{{}, {}}}},
        {"keyword in other case", {}, {"macroset=#b#,2"}, 0,
         "unknown command 'macroset' (did you mean 'MacroSet'?); the line is skipped", {{{}, {}}}},
        {"blank before =", {}, {"MacroSet =#b#,2"}, 0,
         "unknown command 'MacroSet ' (did you mean 'MacroSet'?); the line is skipped", {{{}, {}}}},
        {"command without =", {}, {"MacroSet #b#"}, 0,
         "line without '=': it is no command and is skipped", {{{}, {}}}},
        {"header without ]", {}, {"[PostSetup", "MacroSet=#b#,2"}, 0,
         "section header without ']': it opens no section", {{{}, {}}}},
        {"section name in other case", {}, {"[scenario]", "MacroSet=#b#,2"}, 0,
         "section [scenario] is not read (did you mean [Scenario]?)", {{{}, {}}}},
        {"continued line that is a command", {}, {"MacroSet=#b#,\\", "MacroSet=#c#,3"}, 1,
         "this continued line starts with the command 'MacroSet', so it is also compiled as a command of its own",
         std::nullopt},
        {"unknown option", {"CompresLevel=9"}, {}, 0,
         "unknown option 'CompresLevel' (did you mean 'CompressLevel'?); it is ignored", {{{}, {}}}},
        {"indented option", {" Solid=1"}, {}, 0,
         "unknown option ' Solid' (did you mean 'Solid'?); it is ignored", {{{}, {}}}},
        {"option number with text", {"DiskSize=10k"}, {}, 0,
         "DiskSize is '10k', a number with trailing text; it reads as 10", {{{"DiskSize=10"}, {}}}},
        {"registry root", {}, {"RegDelete=HKEY_LOCAL_MACHIN,Software\\x,v"}, 0,
         "registry root 'HKEY_LOCAL_MACHIN' is none of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, "
         "HKEY_LOCAL_MACHINE, HKEY_USERS; it becomes HKEY_USERS (code 3) (did you mean 'HKEY_LOCAL_MACHINE'?)",
         {{{}, {"RegDelete=HKEY_USERS,Software\\x,v"}}}},
        {"copy flags", {}, {"Files=b.txt,#setuppath#,1,1,1x0"}, 0,
         "copy flags '1x0' of Files hold characters other than 0 and 1; those count as 0",
         {{{}, {"Files=b.txt,#setuppath#,1,1,1000"}}}},
        {"number with text", {}, {"Files=b.txt,#setuppath#,1,1x,0000"}, 0,
         "argument 4 of Files is '1x', a number with trailing text; it reads as 1",
         {{{}, {"Files=b.txt,#setuppath#,1,1,0000"}}}},
        {"not a number", {}, {"Reboot=yes"}, 0, "argument 1 of Reboot is 'yes', not a number; it reads as 0",
         {{{}, {"Reboot=0"}}}},
        {"quote never closes", {}, {"MacroSet=\"#b#,2"}, 0,
         "a quoted argument never closes: the commas after its opening quote separate nothing", std::nullopt},
        {"If without Endif", {}, {"If=blk,1,#a#,==,1", "MacroSet=#b#,2"}, 0, "If 'blk' has no Endif", std::nullopt},
        {"Endif without If", {}, {"Endif=blk"}, 0, "Endif 'blk' without If", std::nullopt},
        {"Elseif without If", {}, {"Elseif=blk"}, 0, "Elseif 'blk' without If", std::nullopt},
        {"Endif of another block", {}, {"If=one,1,#a#,==,1", "Endif=two"}, 1,
         "Endif 'two' does not name the open block 'one' of line 7; the build stops there", std::nullopt},
        {"missing language file", {"Languages=English.ln,Klingon.ln"}, {}, 0,
         "language file 'Klingon.ln' does not exist", std::nullopt},
        {"option set twice", {"Solid=1", "Solid=0"}, {}, 1,
         "Solid is set on line 4 already; this line is ignored", {{{"Solid=1"}, {}}}},
    };
    // The base script and well-formed blocks, a disabled command and a continued line draw nothing.
    drives.Write("c/clean.ini", Script({"Languages=english.ln,German.ln"}, {"If=blk,1,#a#,==,1", "Elseif=BLK", "!Endif=x", "Endif=blk",
                                            "MacroSet=#c#,\\", "  tail"}));
    ASSERT_EQ(Run("compile " + drives.Host("c/clean.ini") + " --strict"), 0) << err;
    EXPECT_EQ(err, "");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.Write("c/bad.ini", Script(c.options, c.scenario));
        std::filesystem::remove(drives.Host("c/out.crp"));
        ASSERT_EQ(Run("compile " + drives.Host("c/bad.ini") + " -o " + drives.Host("c/out.crp") + " --strict"), 1);
        EXPECT_FALSE(Exists("c/out.crp"));

        ASSERT_EQ(Run("compile " + drives.Host("c/bad.ini") + " -o " + drives.Host("c/out.crp")), 0);
        int line = (c.options.empty() ? FirstScenarioLine(c.options) : kFirstOption) + c.lineOffset;
        EXPECT_EQ(err, drives.Host("c/bad.ini") + ":" + std::to_string(line) + ": warning: " + c.message + "\n");
        if (!c.same) continue;
        std::string compiled = drives.Read("c/out.crp");
        drives.Write("c/bad.ini", Script(c.same->first, c.same->second));
        ASSERT_EQ(Run("compile " + drives.Host("c/bad.ini") + " -o " + drives.Host("c/out.crp") + " --strict"), 0) << err;
        EXPECT_EQ(drives.Read("c/out.crp"), compiled);
    }
}

// An output that cannot be written is named with the system's reason, in one line.
TEST_F(PwtoolCompile, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    drives.Write("c/ok.ini", Script({}, {}));
    EXPECT_EQ(Run("compile " + drives.Host("c/ok.ini") + " -o " + drives.Host("c/no/ok.crp")), 1);
    EXPECT_EQ(err, "pwtool compile: cannot write C:\\no\\ok.crp: No such file or directory\n");
}

}  // namespace
