/*
 * Feeds single script lines to the importers for registry files, registry keys, INI files and the
 * uninstaller, and compares the records they write byte for byte. A test puts its input on
 * temporary drives, has FakeBuild compile one key and value into a record, and passes that record
 * with the fake build host to the importer. Results collect in fake.records in the order written,
 * so the expected lists also fix that order. The uninstaller tests also capture the packed working
 * copy while it still exists. JoinKeyPath and RewriteMultiString are checked directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "builder/imports.h"
#include "core/app.h"
#include "fake_build.h"
#include "platform/registry.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppStart("Parcelwright");
        MacroClear(fake.macros());
    }
    void TearDown() override {
        PlatformRegistryUseFile("");
        AppStop();
    }
    // The view points into the local r, so the importer can use the record only until it returns.
    void Run(void (*import)(const BuildHost&, RecordView), const char* key, const char* value) {
        Bytes r = FakeBuild::Compile(key, value);
        import(fake.Host(), RecordView{r.data(), r.size()});
    }

    // Members are destroyed in reverse order, so the drives outlive the fake build that reads from
    // them.
    TempDrives drives;
    FakeBuild fake;
};

// A missing separator is added and a doubled one is reduced, but a longer run is not collapsed:
// three backslashes meeting at the join come out as two. An empty left part still gets the
// separator in front of the right one.
TEST(ImportPaths, JoinKeepsOneBackslash) {
    struct Case {
        const char *left, *right, *joined;
    } cases[] = {
        {"Software\\App", "Sub", "Software\\App\\Sub"},
        {"Software\\App\\", "Sub", "Software\\App\\Sub"},
        {"Software\\App", "\\Sub", "Software\\App\\Sub"},
        {"Software\\App\\", "\\\\Sub", "Software\\App\\\\Sub"},
        {"", "Sub", "\\Sub"},
    };
    for (const Case& c : cases) {
        char out[64];
        JoinKeyPath(out, sizeof out, c.left, c.right);
        EXPECT_STREQ(out, c.joined) << c.left << " + " << c.right;
    }
}

// Records follow the order of the lines in the file. Both the quoted and the bare @ name the
// unnamed default value, a backslash at the line end continues the hex list, and a section without
// values still yields one empty text value so that its key gets created. A section holding only a
// root gives an empty key path.
TEST_F(ImportTest, RegFileValuesOfEveryKind) {
    drives.Write("c/in/app.reg",
                 "REGEDIT4\r\n"
                 "\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                 "\"@\"=\"x\"\r\n"
                 "@=\"y\"\r\n"
                 "\"Count\"=dword:0000001f\r\n"
                 "\"Bin\"=hex:01,02,ff\r\n"
                 "\"Exp\"=hex(2):41,00\r\n"
                 "\"Say \\\"hi\\\"\"=\"C:\\\\dir\\\\\"\r\n"
                 "\"Long\"=hex:0a,0b,\\\r\n"
                 "  0c,0d\r\n"
                 "\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Empty]\r\n"
                 "\r\n"
                 "[HKEY_USERS\\.DEFAULT\\Small]\r\n"
                 "\"n\"=dword:7\r\n"
                 "[HKEY_CLASSES_ROOT]\r\n"
                 "\"t\"=\"\"\r\n");
    DefineMacro(fake.macros(), "#in#", "C:\\in");
    // The importer expands #in# to find the file, and the 4 after the comma turns up as the third
    // argument of every expected ValueRec.
    Run(ImportRegFile, "RegImportFromFile", "#in#\\app.reg,4");
    const char key[] = "Software\\Test";
    // The first number is the root: 0 for HKEY_CLASSES_ROOT, 1 for HKEY_CURRENT_USER, 2 for
    // HKEY_LOCAL_MACHINE, 3 for HKEY_USERS. The second is the value type; hex(2) data arrives as
    // plain binary, type 3. A dword is stored low byte first, so 0000001f becomes 1f 00 00 00.
    std::vector<Bytes> expected = {
        ValueRec(1, 1, 4, TextData("x"), key, ""),
        ValueRec(1, 1, 4, TextData("y"), key, ""),
        ValueRec(1, 4, 4, {0x1f, 0, 0, 0}, key, "Count"),
        ValueRec(1, 3, 4, {0x01, 0x02, 0xff}, key, "Bin"),
        ValueRec(1, 3, 4, {0x41, 0x00}, key, "Exp"),
        ValueRec(1, 1, 4, TextData("C:\\dir\\"), key, "Say \"hi\""),
        ValueRec(1, 3, 4, {0x0a, 0x0b, 0x0c, 0x0d}, key, "Long"),
        ValueRec(2, 1, 4, TextData(""), "Software\\Empty", ""),
        ValueRec(3, 4, 4, {7, 0, 0, 0}, ".DEFAULT\\Small", "n"),
        ValueRec(0, 1, 4, TextData(""), "", "t"),
    };
    EXPECT_EQ(fake.records, expected);
}

TEST_F(ImportTest, RegFileOfVersion5InUtf16) {
    // The text is held in single bytes as in Windows-1252, where 0x80 is the euro sign; the same
    // bytes must come back in the record.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"Caf\xE9\"=\"\x80\"\r\n";
    // FF FE is the byte order mark of little-endian UTF-16, hence the low byte first in the loop.
    std::string raw = "\xFF\xFE";
    for (char c : text) {
        // Only 0x80 changes its number, to U+20AC. The casts matter where char is signed: without
        // them 0xE9 would widen to 0xFFE9.
        uint16_t unit = uint8_t(c) == 0xE9 ? 0xE9 : uint8_t(c) == 0x80 ? 0x20AC : uint8_t(c);
        raw += char(unit & 0xFF);
        raw += char(unit >> 8);
    }
    drives.Write("c/v5.reg", raw);
    Run(ImportRegFile, "RegImportFromFile", "C:\\v5.reg,0");
    EXPECT_EQ(fake.records, std::vector<Bytes>{ValueRec(1, 1, 0, TextData("\x80"), "K", "Caf\xE9")});
}

TEST_F(ImportTest, RegFileWithNoSectionsWritesNothing) {
    drives.Write("c/empty.reg", "");
    drives.Write("c/header.reg", "REGEDIT4\r\n\r\n");
    Run(ImportRegFile, "RegImportFromFile", "C:\\empty.reg,0");
    Run(ImportRegFile, "RegImportFromFile", "C:\\header.reg,0");
    EXPECT_TRUE(fake.records.empty());
}

TEST_F(ImportTest, RegFileBinaryValueOverTheLimitEndsTheProgram) {
    // In this style the child process runs the test again from its start, so it writes its own
    // big.reg before the import.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string hex = "REGEDIT4\r\n[HKEY_CURRENT_USER\\Big]\r\n\"b\"=hex:";
    // Builds a list of 9501 zero bytes; only the first goes without a comma in front.
    for (int i = 0; i < 9501; ++i) hex += i ? ",00" : "00";
    drives.Write("c/big.reg", hex + "\r\n");
    EXPECT_EXIT(Run(ImportRegFile, "RegImportFromFile", "C:\\big.reg,0"), ::testing::ExitedWithCode(1),
                "Too much size registry key");
}

// The walk goes down first: a key's subkeys are written before its own values, so Deep comes
// before A, and Top of the starting key comes last. The type read from the registry is kept, here
// 7 for the hex(7) value. The key of the same name under HKEY_LOCAL_MACHINE must not leak in.
TEST_F(ImportTest, RegistryKeyTreeSubkeysBeforeValues) {
    drives.Write("registry.reg",
                 "REGEDIT4\r\n"
                 "[HKEY_CURRENT_USER\\Software\\App]\r\n"
                 "\"Top\"=\"t\"\r\n"
                 "[HKEY_CURRENT_USER\\Software\\App\\A]\r\n"
                 "\"a\"=dword:00000001\r\n"
                 "[HKEY_CURRENT_USER\\Software\\App\\A\\Deep]\r\n"
                 "\"d\"=\"deep\"\r\n"
                 "[HKEY_CURRENT_USER\\Software\\App\\B]\r\n"
                 "\"b\"=hex(7):61,00,00,00\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\App]\r\n"
                 "\"m\"=\"machine\"\r\n");
    PlatformRegistryUseFile(drives.Host("registry.reg"));

    // The backslashes at the end of both key names must not reach the records, where the paths
    // read Software\Copy\A and not Software\Copy\\A.
    Run(ImportRegistryKey, "RegImportFromReg", "HKEY_CURRENT_USER,Software\\App\\,Software\\Copy\\,5");
    std::vector<Bytes> expected = {
        ValueRec(1, 1, 5, TextData("deep"), "Software\\Copy\\A\\Deep", "d"),
        ValueRec(1, 4, 5, {1, 0, 0, 0}, "Software\\Copy\\A", "a"),
        ValueRec(1, 7, 5, {0x61, 0, 0, 0}, "Software\\Copy\\B", "b"),
        ValueRec(1, 1, 5, TextData("t"), "Software\\Copy", "Top"),
    };
    EXPECT_EQ(fake.records, expected);

    // Without a destination the source key names the copy; a missing key writes nothing.
    fake.records.clear();
    Run(ImportRegistryKey, "RegImportFromReg", "HKEY_LOCAL_MACHINE,Software\\App,,0");
    Run(ImportRegistryKey, "RegImportFromReg", "HKEY_LOCAL_MACHINE,Software\\Missing,Software\\X,0");
    EXPECT_EQ(fake.records, std::vector<Bytes>{ValueRec(2, 1, 0, TextData("machine"), "Software\\App", "m")});
}

TEST_F(ImportTest, RegistryRootCodeAboveUsersReadsTheCurrentUser) {
    drives.Write("registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"1\"\r\n");
    PlatformRegistryUseFile(drives.Host("registry.reg"));
    Bytes r = FakeBuild::Compile("RegImportFromReg", "HKEY_CURRENT_USER,K,K,0");
    // Byte 3 is the first after the three-byte record header and holds the root code. It is
    // patched by hand to 9; the import then reads the current user's key yet writes the 9 on
    // unchanged.
    r[3] = 9;
    ImportRegistryKey(fake.Host(), RecordView{r.data(), r.size()});
    EXPECT_EQ(fake.records, std::vector<Bytes>{ValueRec(9, 1, 0, TextData("1"), "K", "v")});
}

// Keys compare without case, so A loses to the earlier a. Blanks around names and values go, then
// one pair of single or double quotes, which is how the blanks inside " two " survive. A missing
// source file adds no record.
TEST_F(ImportTest, IniFileEveryKeyOfEverySection) {
    drives.Write("c/src/app.ini",
                 "[First]\r\n"
                 "a=1\r\n"
                 "  B = \" two \" \r\n"
                 "A=ignored: the first of equal keys wins\r\n"
                 "[Second]\r\n"
                 "c='3'\r\n");
    DefineMacro(fake.macros(), "#src#", "C:\\src");
    DefineMacro(fake.macros(), "#winpath#", "C:\\Windows");
    Run(ImportIniFile, "IniImportFromFile", "#src#\\app.ini,#winpath#\\app.ini,2");
    Run(ImportIniFile, "IniImportFromFile", "#src#\\missing.ini,#winpath#\\x.ini,2");
    // The source path is expanded to open the file, but the destination keeps #winpath# as written
    // even though the macro is defined.
    auto value = [](const char* section, const char* key, const char* v) {
        return Rec(34791).u8(2).text("#winpath#\\app.ini").text(section).text(key).text(v).b;
    };
    std::vector<Bytes> expected = {value("First", "a", "1"), value("First", "B", " two "),
                                   value("Second", "c", "3")};
    EXPECT_EQ(fake.records, expected);
}

// The pair |# is the separator and becomes one zero byte, while a lone | or # is kept as text. Two
// more zeros close the list: a|#b|#c gives a 0 b 0 c 0 0, and a separator at the very end
// therefore leaves three.
TEST(MultiString, SeparatorsBecomeZeroBytes) {
    struct Case {
        const char* data;
        Bytes expected;
    } cases[] = {
        {"a|#b|#c", {'a', 0, 'b', 0, 'c', 0, 0}},
        {"", {0, 0}},
        {"x|y#|#", {'x', '|', 'y', '#', 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes r = FakeBuild::Compile("RegValSet", (std::string("HKEY_LOCAL_MACHINE,Software\\M,List,3,") + c.data + ",1").c_str());
        auto* w = MemNew<RecordWriter>();
        RewriteMultiString(w, RecordView{r.data(), r.size()});
        // EXPECT rather than ASSERT, since an early return would skip MemFree.
        EXPECT_TRUE(w->ok);
        EXPECT_EQ(Bytes(w->bytes, w->bytes + w->length), ValueRec(2, 7, 1, c.expected, "Software\\M", "List")) << c.data;
        MemFree(w);
    }
}

// An icon file with two images, the second larger.
std::string TwoImageIcon() {
    // Icon file header: a reserved zero, type 1, and a count of two images, each a little-endian
    // 16-bit number.
    std::string icon = {0, 0, 1, 0, 2, 0};
    auto entry = [&](uint32_t size, uint32_t offset) {
        std::string e(16, 0);
        // An entry is 16 bytes with the image size at 8 and its file offset at 12, both low byte
        // first; the dimensions stay zero.
        for (int i = 0; i < 4; ++i) e[8 + i] = char(size >> 8 * i), e[12 + i] = char(offset >> 8 * i);
        icon += e;
    };
    // The images start after the header and two entries, 6 + 2 * 16 = 38; the first is 3 bytes
    // long, so the second starts at 41.
    entry(3, 38);
    entry(5, 41);
    return icon + "sml" + "LARGE";
}

class UninstallerTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        drives.Write("c/prog/uninstall.exe", "STUB");
        drives.Write("c/icons/app.ico", TwoImageIcon());
        DefineMacro(fake.macros(), "#exepath#", "C:\\prog");
        DefineMacro(fake.macros(), "#name#", "My App");
        // The working copy is gone once the import returns, so its path and contents must be taken
        // while it is being packed.
        fake.onPack = [this](const Bytes& files) {
            // The source path follows the three-byte header and seven bytes of fields, as
            // FilesRecord lays them out.
            source = reinterpret_cast<const char*>(files.data()) + 10;
            std::string host;
            ASSERT_TRUE(PlatformHostPath(source.c_str(), host)) << source;
            std::ifstream in(host, std::ios::binary);
            copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
    }
    // The packed record with the working copy's path in place of the source.
    Bytes FilesRecord(const char* destination) const {
        // Uses the path caught during packing, so this comparison proves the other fields;
        // ExpectOwnWorkingFolder checks the path itself.
        return Rec(34804).u8(0).u8(1).bytes({1, 0, 0, 0}).u8(0).text(source.c_str()).text(destination).b;
    }
    // Every build makes its working copy in a folder of its own below the temporary folder, so
    // builds running at once never share it, and removes it again.
    void ExpectOwnWorkingFolder(const char* name) const {
        std::string temp = PlatformTempDir();
        ASSERT_EQ(source.compare(0, temp.size(), temp), 0) << source;
        std::string rest = source.substr(temp.size());
        EXPECT_EQ(rest.substr(rest.find('\\') + 1), name);
        // A negative result means there is nothing at the path: the copy and its folder must both
        // be gone.
        EXPECT_LT(PlatformGetAttributes(source.c_str()), 0);
        EXPECT_LT(PlatformGetAttributes(FolderPart(source).c_str()), 0);
    }
    std::string source;   // the working copy's path
    std::string copy;     // the working copy as it was packed
};

TEST_F(UninstallerTest, BareNameInstallsIntoTheSetupFolder) {
    fake.SetText(11, "#setuppath#\\logs\\install.log");
    Run(RegisterUninstaller, "UninstallSet", "uninst.exe,#name#,C:\\icons\\app.ico");
    std::vector<Bytes> expected = {
        Rec(34801).u8('A').u32(10).text("My App").b,
        ValueRec(2, 1, 0, TextData("My App"), std::string(kUninstallKey) + "My App", "DisplayName"),
        ValueRec(2, 1, 0, TextData("#setuppath#\\uninst.exe"), std::string(kUninstallKey) + "My App",
                   "UninstallString"),
    };
    EXPECT_EQ(fake.records, expected);
    EXPECT_EQ(fake.packed, std::vector<Bytes>{FilesRecord("#setuppath#")});
    // The larger image is chosen, and its data lands at offset 16888; the four-byte stub is padded
    // with zeros up to there.
    std::string stubWithIcon = "STUB" + std::string(16888 - 4, '\0') + "LARGE";
    // Only the name part of the log path is appended, with its closing zero.
    EXPECT_EQ(copy, stubWithIcon + "install.log" + std::string(1, '\0'));
    ExpectOwnWorkingFolder("uninst.exe");
}

TEST_F(UninstallerTest, PathWithFolderStaysAsWritten) {
    Run(RegisterUninstaller, "UninstallSet", "#setuppath#\\bin\\remove.exe,#name#,");
    // ASSERT, because records[2] is read next.
    ASSERT_EQ(fake.records.size(), 3u);
    EXPECT_EQ(fake.records[2], ValueRec(2, 1, 0, TextData("#setuppath#\\bin\\remove.exe"),
                                          std::string(kUninstallKey) + "My App", "UninstallString"));
    // The packed destination is the folder part of the written path, without the file name or a
    // closing backslash.
    EXPECT_EQ(fake.packed, std::vector<Bytes>{FilesRecord("#setuppath#\\bin")});
    ExpectOwnWorkingFolder("remove.exe");
    EXPECT_EQ(copy, "STUB");   // no icon, no log file
}

TEST_F(UninstallerTest, MissingProgramNameEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The field in the line is filled and becomes empty only through expansion, so the check has
    // to look at the expanded name.
    DefineMacro(fake.macros(), "#empty#", "");
    EXPECT_EXIT(Run(RegisterUninstaller, "UninstallSet", "uninst.exe,#empty#,"), ::testing::ExitedWithCode(1),
                "Fill in program name for uninstall in UninstallSet");
}

}  // namespace
