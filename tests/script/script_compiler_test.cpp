#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/app.h"
#include "platform/files.h"
#include "record_bytes.h"
#include "script/script_compiler.h"
#include "../support/keep_output.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::pair<uint32_t, Bytes>>;

// Drive C: is a fresh temporary folder for each test.
class Compiler : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folder.
        folder = fs::temp_directory_path() /
                 ("pw_script_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(folder);
        PlatformMapDrives(("C=" + folder.string()).c_str());
        AppStart("Parcelwright");
    }
    void TearDown() override {
        AppStop();
        // The output has to be kept before remove_all deletes the folder. The error_code form
        // makes a failed removal silent instead of throwing out of the teardown.
        KeepTestOutput(folder);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void WriteScript(const std::string& name, const std::string& text) {
        // Binary mode keeps the \r\n pairs as given. The temporary stream closes at the end of the
        // statement, so the text is complete on disk before the compiler opens it.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The items of a compiled file in stored order: total, count, then id, size, a reserved
    // byte and the data of each.
    Items ReadItems(const std::string& name) {
        std::string f = ReadFile(name);
        auto u32 = [&](size_t at) {
            // Each char goes through uint8_t first: where char is signed, a byte such as 0xD3
            // would otherwise widen to 0xFFFFFFD3 and spoil the higher bytes.
            return uint32_t(uint8_t(f[at])) | uint32_t(uint8_t(f[at + 1])) << 8 |
                   uint32_t(uint8_t(f[at + 2])) << 16 | uint32_t(uint8_t(f[at + 3])) << 24;
        };
        Items items;
        // A file that is absent or shorter than its two leading numbers reads as no items.
        if (f.size() < 8) return items;
        size_t at = 8;
        for (uint32_t i = 0, count = u32(4); i < count && at + 9 <= f.size(); ++i) {
            uint32_t id = u32(at), size = u32(at + 4);
            items.emplace_back(id, Bytes(f.begin() + at + 9, f.begin() + at + 9 + size));
            at += 9 + size;
        }
        // The items must end exactly at the end of the file, and the stored total leaves out the 8
        // leading bytes. One item with 2 data bytes makes 8 + 9 + 2 = 19 bytes and a total of 11.
        EXPECT_EQ(at, f.size()) << name;
        EXPECT_EQ(u32(0), f.size() - 8) << name;
        return items;
    }

    Items Compile(const std::string& text) {
        WriteScript("s.ini", text);
        EXPECT_TRUE(CompileScript("C:\\s.ini"));
        return ReadItems("s.crp");
    }

    fs::path folder;
};

// Returns the first match or null. The pointer leads into items, so it is valid only while that
// vector lives unchanged.
const Bytes* Find(const Items& items, uint32_t id) {
    for (auto& [itemId, data] : items) {
        if (itemId == id) return &data;
    }
    return nullptr;
}

// Data of a list item: the record numbers back to back, four bytes each, so 2001 is d1 07 00 00.
Bytes Numbers(std::initializer_list<uint32_t> numbers) {
    Bytes b;
    for (uint32_t n : numbers) b = b + U32LE(n);
    return b;
}

// What a project's generator writes, with the reader's rules on show: doubled quotes around a
// command, an indented command, a disabled one, a misspelt one, a comment, an entry section, an
// indented and a repeated [Options] key and a continued value.
const char kScript[] =
    "[Options]\r\n"
    "CompressLevel=11\r\n"
    "DirOutput=\"C:\\setups\\New Project\"\r\n"
    "DiskSize=1000\r\n"
    "PackOutput=1\r\n"
    "FirstDiskReserv=\r\n"
    "DllUnpacker=\"#exepath#\\resource\\brisk.dll\"\r\n"
    "IconExe=\r\n"
    "NameExe=setup.exe\r\n"
    "PrjName=My application\r\n"
    "SfxSetup=1\r\n"
    "Solid=1\r\n"
    "TypeDisks=0\r\n"
    "Languages=English.ln\r\n"
    " DateFormat=dd.mm.yyyy\r\n"
    "WaitOK=1\r\n"
    "WaitOK=0\r\n"
    "UninstallLogFile=uninstall.ini\r\n"
    "ExeUnpacker=\"#exepath#\\resource\\install.unp\"\r\n"
    "IncludeExeSize=1\r\n"
    "NotCompress=zip,\\\r\n"
    "   cab\r\n"
    "Password=\r\n"
    "[PreSetup]\r\n"
    "MacroSet=#version#,1.0\r\n"
    "[Scenario]\r\n"
    "DlgLanguage=\"\"#75#\",#76#,\"#exepath#\\lang.bmp\",0,1\"\"\r\n"
    "If=crgroup,1,#creategroup#,==,1\r\n"
    "  DlgTypes=#77#,#78#,,1,1,Group1,0,#79#\r\n"
    "Endif=crgroup\r\n"
    "\r\n"
    "Files=\"C:\\app\\*.*\",#setuppath#,1,1,1000\r\n"
    "!Files=C:\\app\\extra.dll,#setuppath#,0,1,0000\r\n"
    "files=ignored,x\r\n"
    "  ; Files=commented\r\n"
    "RegValSet=HKEY_CURRENT_USER,Software\\My,Path,0,#setuppath#,0\r\n"
    "[Group1]\r\n"
    "Types=#typ1#,1,#72#,Full\r\n"
    "Types=#typ2#,1,#73#,\"Compact, small\"\r\n"
    "[PostSetup]\r\n"
    "ShellExecute=#setuppath#\\readme.txt\r\n";

// The items kScript must give. A command's record opens with a two-byte code, low byte first, then
// 1 if the line was disabled with "!", as in 2007. Of the two WaitOK lines the first wins, so the
// fourth flag in item 4 is 1. The Group1 entries sit inside record 2004 with their texts in
// reverse order: Full, #72#, #typ1#. In 2008 the 12 is the size of "#setuppath#" with its zero
// byte. ownPath comes back as item 17, the compiled file's own path.
Items ExpectedItems(const std::string& ownPath) {
    return {
        {0, T("C:\\setups\\New Project")},
        {5, B({1, 0})},
        {15, U32LE(1)},
        {1, T("English.ln")},
        {2, T("")},
        {3, T("setup.exe")},
        {9, T("#exepath#\\resource\\install.unp")},
        {10, T("#exepath#\\resource\\brisk.dll")},
        {12, T("")},
        {13, T("zip,cab")},
        {14, T("")},
        {16, T("My application")},
        {22, T("")},
        {23, T("")},
        {24, T("")},
        {25, U32LE(0)},
        {26, U32LE(1)},
        {11, T("uninstall.ini")},
        {4, U32LE(1000) + B({0, 1, 1, 1}) + U32LE(0) + B({0, 11})},
        {2001, B({0xD3, 0x87, 0x00}) + T("#version#") + T("1.0")},
        {8, Numbers({2001})},
        {2002, B({0xDA, 0x87, 0x00, 0x01, 0x00}) + T("#75#") + T("#76#") +
                   T("#exepath#\\lang.bmp") + B({0})},
        {2003, B({0xE4, 0x87, 0x00, 0x01}) + T("crgroup") + T("#creategroup#") + B({0, 0}) +
                   T("1")},
        {2004, B({0xE0, 0x87, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00}) + T("#77#") + T("#78#") +
                   T("") + T("#79#") + B({1}) + T("Full") + T("#72#") + T("#typ1#") + B({1}) +
                   T("Compact, small") + T("#73#") + T("#typ2#")},
        {2005, B({0xE6, 0x87, 0x00}) + T("crgroup")},
        {2006, B({0xF4, 0x87, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}) +
                   T("C:\\app\\*.*") + T("#setuppath#")},
        {2007, B({0xF4, 0x87, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}) +
                   T("C:\\app\\extra.dll") + T("#setuppath#")},
        {2008, B({0xEA, 0x87, 0x00, 0x01}) + U32LE(1) + B({0}) + U32LE(12) + T("#setuppath#") +
                   T("Software\\My") + T("Path")},
        {6, Numbers({2002, 2003, 2004, 2005, 2006, 2007, 2008})},
        {2009, B({0xEE, 0x87, 0x00}) + T("#setuppath#\\readme.txt")},
        {7, Numbers({2009})},
        {2000, U32LE(2009)},
        {17, T(ownPath)},
    };
}

void ExpectItems(const Items& actual, const Items& expected) {
    // The loop indexes both lists by the expected size, so unequal sizes have to end the
    // comparison here.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << "item #" << i;
        EXPECT_EQ(Hex(actual[i].second), Hex(expected[i].second)) << "item " << expected[i].first;
    }
}

TEST_F(Compiler, GeneratedScriptGivesEveryItemInStoredOrder) {
    ExpectItems(Compile(kScript), ExpectedItems("C:\\s.crp"));
}

TEST_F(Compiler, CompressLevelIsClamped) {
    const struct {
        const char* line;
        uint8_t level;
    } cases[] = {{"CompressLevel=0", 1}, {"", 1}, {"CompressLevel=25", 20},
                 {"CompressLevel=256", 1}, {"CompressLevel=300", 20}, {"CompressLevel=7", 7}};
    for (auto c : cases) {
        // The empty line leaves the key out altogether, which gives level 1 just as 0 does.
        Items items = Compile(std::string("[Options]\r\n") + c.line + "\r\n");
        const Bytes* block = Find(items, 4);
        // Stops before the pointer is used if item 4 is absent or not 14 bytes long; the level is
        // its last byte.
        ASSERT_TRUE(block && block->size() == 14) << c.line;
        EXPECT_EQ((*block)[13], c.level) << c.line;
    }
}

TEST_F(Compiler, SectionsShareOneRecordNumbering) {
    Items items = Compile(
        "[Scenario]\r\n"
        "DirCreate=a\r\nDirCreate=b\r\n!DirCreate=c\r\nNoSuchCommand=x\r\nDirCreate=d\r\n"
        "dircreate=e\r\nDirCreate=f\r\n"
        "[PostSetup]\r\nDirCreate=g\r\n"
        "[PreSetup]\r\nDirCreate=h\r\nDirCreate=i\r\n");
    // PreSetup is numbered first although it stands last in the text: h and i get 2001 and 2002,
    // the scenario's a, b, c, d and f get 2003 to 2007, and g gets 2008. The unknown command and
    // the lower-case dircreate use up no number.
    EXPECT_EQ(Hex(*Find(items, 8)), Hex(Numbers({2001, 2002})));
    EXPECT_EQ(Hex(*Find(items, 6)), Hex(Numbers({2003, 2004, 2005, 2006, 2007})));
    EXPECT_EQ(Hex(*Find(items, 7)), Hex(Numbers({2008})));
    // Item 2000 holds the highest record number given out.
    EXPECT_EQ(Hex(*Find(items, 2000)), Hex(U32LE(2008)));
    EXPECT_EQ(Hex(*Find(items, 2001)), Hex(B({0xD1, 0x87, 0x00}) + T("h")));
    EXPECT_EQ(Hex(*Find(items, 2005)), Hex(B({0xD1, 0x87, 0x01}) + T("c")));   // disabled, kept
    EXPECT_EQ(Hex(*Find(items, 2006)), Hex(B({0xD1, 0x87, 0x00}) + T("d")));
    EXPECT_EQ(Find(items, 2009), nullptr);
}

TEST_F(Compiler, MissingSectionsGiveEmptyLists) {
    Items items = Compile("[Scenario]\r\nDirCreate=a\r\n");
    // A section that is not in the script still has its list item, with no data.
    EXPECT_EQ(Hex(*Find(items, 8)), "");
    EXPECT_EQ(Hex(*Find(items, 6)), Hex(Numbers({2001})));
    EXPECT_EQ(Hex(*Find(items, 7)), "");
    EXPECT_EQ(Hex(*Find(items, 2000)), Hex(U32LE(2001)));
    // An unset DirOutput is stored as an empty text, which is one zero byte and not an item
    // without data.
    EXPECT_EQ(Hex(*Find(items, 0)), "00");

    // Headers are exact: lower case or a leading blank open no section.
    items = Compile("[scenario]\r\nDirCreate=a\r\n [Scenario]\r\nDirCreate=b\r\n");
    EXPECT_EQ(Hex(*Find(items, 6)), "");
    // Text after the closing bracket does not stop the header from opening its section.
    items = Compile("[Scenario] commands\r\nDirCreate=a\r\n[PostSetup]\r\n");
    EXPECT_EQ(Hex(*Find(items, 6)), Hex(Numbers({2001})));
}

TEST_F(Compiler, ContinuationLinesAreAlsoLinesOfTheirOwn) {
    Items items = Compile(
        "[Scenario]\r\n"
        "DirCreate=#setuppath#\\logs\\\r\n"
        "   RegDelete=HKEY_USERS,K,V\r\n"
        "ShellExecute=\"a \\\r\n"
        "y\r\n");
    // The next line is joined on without its leading blanks, and the first comma then ends the
    // folder name, so K and V are dropped here.
    EXPECT_EQ(Hex(*Find(items, 2001)),
              Hex(B({0xD1, 0x87, 0x00}) + T("#setuppath#\\logsRegDelete=HKEY_USERS")));
    // The same continuation line is compiled again as a command of its own, with 3 standing for
    // HKEY_USERS.
    EXPECT_EQ(Hex(*Find(items, 2002)), Hex(B({0xE9, 0x87, 0x00, 0x03}) + T("K") + T("V")));
    // The blank before the backslash survives the joining, and so does the quote that is never
    // closed. The line "y" by itself is no command and gets no record.
    EXPECT_EQ(Hex(*Find(items, 2003)), Hex(B({0xEE, 0x87, 0x00}) + T("\"a y")));
    EXPECT_EQ(Hex(*Find(items, 6)), Hex(Numbers({2001, 2002, 2003})));
}

TEST_F(Compiler, CompiledFileGoesBesideTheScriptOrWhereAsked) {
    // The dot in the folder name shows that the extension is replaced in the file name and not at
    // the first dot of the path.
    fs::create_directories(folder / "work" / "my.dir");
    WriteScript("work/my.dir/setup.ini", "[Scenario]\r\n");
    ASSERT_TRUE(CompileScript("C:\\work\\my.dir\\setup.ini"));
    EXPECT_EQ(Hex(*Find(ReadItems("work/my.dir/setup.crp"), 17)),
              Hex(T("C:\\work\\my.dir\\setup.crp")));

    ASSERT_TRUE(CompileScript("C:\\work\\my.dir\\setup.ini", "C:\\out.bin"));
    EXPECT_EQ(Hex(*Find(ReadItems("out.bin"), 17)), Hex(T("C:\\out.bin")));
    // The target's folder is not created on demand; the compile returns false.
    EXPECT_FALSE(CompileScript("C:\\work\\my.dir\\setup.ini", "C:\\missing\\out.crp"));
}

TEST_F(Compiler, RecordsTheFormatsCannotHoldStopBeforeAnythingIsWritten) {
    const struct {
        std::string line;
        const char* message;
    } cases[] = {
        {"RegValSet=HKEY_USERS,K,V,0," + std::string(9500, 'd') + ",0",
         "Too much size registry key. \nPress any key..."},
        {"DirCreate=" + std::string(10000, 'd'), "needs more than 10000 bytes"},
    };
    for (const auto& c : cases) {
        WriteScript("big.ini", "[Scenario]\r\nDirCreate=a\r\n" + c.line + "\r\n");
        // The compiler ends the process with code 1, so the call runs in a child process and its
        // error output is matched against the message as a regular expression. The valid
        // DirCreate=a before the long line gives the compiler something it could have written too
        // early.
        EXPECT_EXIT(CompileScript("C:\\big.ini"), ::testing::ExitedWithCode(1), c.message);
        // The child works on the same folder, so a file it had started would show up here.
        EXPECT_FALSE(fs::exists(folder / "big.crp"));
    }
}

TEST_F(Compiler, PwtoolCompileThenItemsListsTheItems) {
    WriteScript("gen.ini", kScript);
    auto pwtool = [&](const std::string& args) {
        return std::system((std::string(PW_PROGRAM_DIR) + "/pwtool " + args).c_str());
    };
    // Host paths in single quotes, so that the shell passes each one on as a single argument.
    auto quoted = [&](const char* name) { return "'" + (folder / name).string() + "'"; };
    ASSERT_EQ(pwtool("compile " + quoted("gen.ini") + " -o " + quoted("gen.crp")), 0);
    ASSERT_EQ(pwtool("items " + quoted("gen.crp") + " > " + quoted("items.txt")), 0);

    std::string expected;
    // The tool is given a host path, yet the path stored in item 17 is expected in its drive form.
    for (auto& [id, data] : ExpectedItems("C:\\gen.crp")) {
        std::string hex = Hex(data);
        // The tool prints the id, the size and the hex digits without blanks: item 5 is the line
        // "5 2 0100".
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        expected += std::to_string(id) + " " + std::to_string(data.size()) + " " + hex + "\n";
    }
    EXPECT_EQ(ReadFile("items.txt"), expected);
    EXPECT_NE(pwtool("compile " + quoted("none.ini") + " 2>/dev/null"), 0);
}

}  // namespace
