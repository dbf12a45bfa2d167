// pwtool build as authors and CI run it: relative paths from the script's folder, macros given
// with -D, and the author's mistakes told in one line with the file, the system's reason and the
// script line, never as the fatal report of an internal fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "setup_fixture.h"

namespace {

// A script in C:\work whose paths are relative to that folder; `options` lines replace the
// default lines of their keys.
std::string Script(const std::string& options, const std::string& scenario) {
    std::string text = "[Options]\r\n" + options;
    for (const char* line : {"DirOutput=out", "NameDisk=disk%i.pak", "NameExe=setup.exe",
                             "ExeUnpacker=#exepath#\\resource\\install.unp", "SfxSetup=1"}) {
        std::string key = std::string(line).substr(0, std::string(line).find('=') + 1);
        if (("\n" + options).find("\n" + key) == std::string::npos) text += std::string(line) + "\r\n";
    }
    return text + "[Scenario]\r\n" + scenario;
}

struct ToolRun {
    int code;
    std::string err;
};

// pwtool build started in `folder` (a C: path) with its error output kept.
ToolRun Pwtool(const Machine& m, const std::string& folder, const std::string& args) {
    std::string err = m.Host("C:\\err.txt");
    std::string command = "cd '" + m.Host(folder) + "' && " + PW_PROGRAM_DIR + "/pwtool build " + args + " 2>'" + err + "'";
    int status = std::system(command.c_str());
    Bytes text = m.Read("C:\\err.txt");
    return {(status & 0x7F) ? -1 : (status >> 8) & 0xFF, std::string(text.begin(), text.end())};
}

TEST(PwtoolBuild, RelativePathsComeFromTheScriptsFolderAndMacrosFromTheCommandLine) {
    Machine m;
    m.Write("C:\\work\\files\\a.txt", Text(500));
    m.Write("C:\\work\\setup.ini", Script("Languages=english.ln\r\n", "Files=files\\a.txt,#setuppath#,0,1,0000\r\n"));
    ToolRun r = Pwtool(m, "C:\\", m.Host("C:\\work\\setup.ini"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(m.Exists("C:\\work\\out\\setup.exe"));

    // -D defines a macro before anything is expanded, the output folder included.
    m.Write("C:\\work\\setup.ini", Script("DirOutput=#where#\r\nLanguages=english.ln\r\n", "Files=files\\#name#,#setuppath#,0,1,0000\r\n"));
    r = Pwtool(m, "C:\\", m.Host("C:\\work\\setup.ini") + " -D where=given -D#name#=a.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(m.Exists("C:\\work\\given\\setup.exe"));

    // --no-cd keeps the current folder for callers that start the build where the files are.
    r = Pwtool(m, "C:\\work\\files", "--no-cd ../setup.ini -D where=kept -D name=a.txt");
    EXPECT_EQ(r.code, 1);   // files\a.txt is not there from C:\work\files
    EXPECT_NE(r.err.find("No file was found for files\\a.txt"), std::string::npos) << r.err;
    std::filesystem::create_directories(m.Host("C:\\work\\files\\files"));
    m.Write("C:\\work\\files\\files\\a.txt", Text(10));
    r = Pwtool(m, "C:\\work\\files", "--no-cd ../setup.ini -D where=kept -D name=a.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(m.Exists("C:\\work\\files\\kept\\setup.exe"));
}

TEST(PwtoolBuild, MistakesOfTheAuthorEndWithTheFileAndTheReason) {
    struct Case {
        const char* name;
        std::string options, scenario;
        const char* args;
        std::string expected;   // the line on standard error that tells what went wrong
    };
    const std::string kFiles = "Files=a.txt,#setuppath#,0,1,0000\r\n";
    const Case cases[] = {
        {"missing icon", "Languages=english.ln\r\nIconExe=none.ico\r\n", kFiles, "",
         "Parcelwright: The file none.ico cannot be opened: No such file or directory.\n"},
        {"missing stub", "Languages=english.ln\r\nExeUnpacker=none.unp\r\n", kFiles, "",
         "Parcelwright: The file none.unp cannot be opened: No such file or directory.\n"},
        {"output folder below a file", "Languages=english.ln\r\nDirOutput=a.txt\\out\r\n", kFiles, "",
         "Parcelwright: The folder C:\\work\\a.txt\\out could not be created: Not a directory.\n"},
        {"output folder on a drive without a folder", "Languages=english.ln\r\nDirOutput=Q:\\out\r\n", kFiles, "",
         "Parcelwright: The folder Q:\\out could not be created: No such device.\n"},
        {"missing language file", "Languages=english.ln,none.ln\r\n", kFiles, "-q",
         "cannot be opened: No such file or directory.\n"},
        {"unreadable source", "Languages=english.ln\r\n", kFiles + "Files=gone*.txt,#setuppath#,0,1,0000\r\n", "",
         "Parcelwright: setup.ini:10: The file C:\\work\\gone.txt cannot be opened: No such file or directory.\n"},
        {"missing source", "Languages=english.ln\r\n", kFiles + "Files=none.txt,#setuppath#,0,1,0000\r\n", "",
         "Parcelwright: setup.ini:10: No file was found for none.txt.\n"},
        {"missing source answered no", "Languages=english.ln\r\n", kFiles + "Files=none.txt,#setuppath#,0,1,0000\r\n",
         "--no", "pwtool build: stopped by the answer No; the setup was not written\n"},
        {"strict", "Languages=english.ln\r\n", kFiles + "Filse=x\r\n", "--strict",
         "setup.ini:10: warning: unknown command 'Filse' (did you mean 'Files'?); the line is skipped\n"
         "pwtool build: 1 warning with --strict: nothing built\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Write("C:\\work\\a.txt", Text(100));
        std::filesystem::create_symlink(m.root + "/nowhere", m.root + "/work/gone.txt");
        m.Write("C:\\work\\setup.ini", Script(c.options, c.scenario));
        ToolRun r = Pwtool(m, "C:\\work", std::string("setup.ini ") + c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("system error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("cancelled"), std::string::npos) << r.err;
        EXPECT_FALSE(m.Exists("C:\\work\\out\\setup.exe"));
    }
}

}  // namespace
