// Real builds of scripts with build-time actions and imports, read back from the setup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/build_script.h"
#include "fake_build.h"
#include "platform/registry.h"
#include "reader_lines.h"
#include "setup_fixture.h"

namespace {

uint16_t Code(const Decoded& d) { return d.record.size() >= 2 ? uint16_t(d.record[0] | d.record[1] << 8) : 0; }
// The text starts at byte 34 and runs to its NUL, which holds for Files records only, so callers
// sort records by code first.
std::string Destination(const Decoded& d) { return reinterpret_cast<const char*>(d.record.data() + 34); }
Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
bool ReadOnly(const char* path) { return PlatformGetAttributes(path) & win_attr::ReadOnly; }

// Ends with a line break so that sections can be appended directly. The UninstallLogFile line is
// what leads to the #uninstallogfile# record and to the name appended to the uninstaller, both
// expected below.
const char kOptions[] =
    "[Options]\r\nDirOutput=C:\\out\r\nNameDisk=disk%i.pak\r\nNameExe=setup.exe\r\n"
    "Languages=english.ln\r\nExeUnpacker=#exepath#\\resource\\install.unp\r\nDllUnpacker=0\r\n"
    "SfxSetup=1\r\nCompressLevel=10\r\nUninstallLogFile=install.log\r\n";

TEST(BuildImports, EveryActionAndImportOfAScript) {
    Machine m;
    m.Write("C:\\data\\files\\a.txt", std::string("first file"));
    m.Write("C:\\data\\files\\sub\\b.txt", std::string("second file"));
    // One dword, 0x1f, and one key without values. The empty key must still yield a record, with
    // an empty value name.
    m.Write("C:\\data\\app.reg", std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Reg]\r\n"
                                             "\"n\"=dword:0000001f\r\n[HKEY_LOCAL_MACHINE\\Software\\Empty]\r\n"));
    m.Write("C:\\data\\app.ini", std::string("[S]\r\nk=v\r\n"));
    m.Write("C:\\data\\registry.reg", std::string("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"v\"=\"1\"\r\n"
                                                  "[HKEY_CURRENT_USER\\Software\\App\\Sub]\r\n\"w\"=hex:02\r\n"));
    // Has to exist beforehand, or the later check that FilesDelete removed it would prove nothing.
    m.Write("C:\\stage\\old.tmp", std::string("x"));
    // A desktop handler of our own that notes what it was asked to open.
    m.Write("C:\\bin\\xdg-open", "#!/bin/sh\necho \"$1\" > " + m.Host("C:\\stage") + "/opened.txt\n");
    // Without the execute bit a search along PATH would pass over this script.
    std::filesystem::permissions(m.Host("C:\\bin\\xdg-open"), std::filesystem::perms::owner_all);
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned. An unset PATH becomes an empty one.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Placed in front, so this xdg-open is found before an installed one.
    setenv("PATH", (m.Host("C:\\bin") + ":" + path).c_str(), 1);
    PlatformRegistryUseFile(m.Host("C:\\data\\registry.reg"));
    // The [PreSetup] lines depend on their order: one.txt is copied, moved into made, renamed to
    // two.txt and only then given its attribute. The PostSetup lines need the finished setup and
    // the answer stored in #answer#.
    m.Write("C:\\work\\setup.ini",
            std::string(kOptions) +
                "[PreSetup]\r\n"
                "MacroSet=#src#,C:\\data\r\n"
                "DirCreate=C:\\stage\\made\r\n"
                "OneFileCopy=#src#\\files\\a.txt,C:\\stage\\one.txt,1000\r\n"
                "FilesCopy=#src#\\files\\*.txt,C:\\stage\\flat,1000\r\n"
                "FilesDelete=0,C:\\stage\\*.tmp,1\r\n"
                "FileMove=C:\\stage\\one.txt,C:\\stage\\made\r\n"
                "FileRename=C:\\stage\\made\\one.txt,two.txt\r\n"
                "FilesSetAttrib=1,C:\\stage\\made\\*.*\r\n"
                "RunProcess=1,1,sh -c \"echo ran > ran.txt\",C:\\stage\r\n"
                "Message=#answer#,,Go on?,1\r\n"
                "ShellExecute=C:\\stage\\readme.txt\r\n"
                // The handler is not waited for; this waits for its note (10 seconds at most).
                "RunProcess=1,1,sh -c \"i=0; while [ ! -s opened.txt ] && [ $i -lt 200 ]; do sleep 0.05; "
                "i=$((i+1)); done\",C:\\stage\r\n"
                "!DirCreate=C:\\stage\\disabled\r\n"
                "[Scenario]\r\n"
                "Files=#src#\\files\\*.txt,#setuppath#,0,1,1000\r\n"
                "RegImportFromFile=#src#\\app.reg,1\r\n"
                "RegImportFromReg=HKEY_CURRENT_USER,Software\\App,Software\\Copy,2\r\n"
                "IniImportFromFile=#src#\\app.ini,#winpath#\\app.ini,3\r\n"
                "RegValSet=HKEY_LOCAL_MACHINE,Software\\M,List,3,a|#b|#c,4\r\n"
                "UninstallSet=uninst.exe,My App,\r\n"
                "[PostSetup]\r\n"
                "OneFileCopy=#outputpath#\\setup.exe,C:\\release\\setup.exe,1000\r\n"
                "DirCreate=C:\\answers\\#answer#\r\n");
    BuildOutcome outcome = BuildScript("C:\\work\\setup.ini");
    // Restored before the first ASSERT, which would leave the function and carry the changed
    // registry file and PATH into other tests.
    PlatformRegistryUseFile("");
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(outcome.end, BuildEnd::Done);

    // What the build-time actions did on the build machine.
    EXPECT_EQ(m.Read("C:\\stage\\made\\two.txt"), BytesOf("first file"));
    EXPECT_TRUE(ReadOnly("C:\\stage\\made\\two.txt"));
    // b.txt lies in files\sub but arrives directly in flat: the copy descends into subfolders and
    // drops their names.
    EXPECT_EQ(m.Read("C:\\stage\\flat\\b.txt"), BytesOf("second file"));
    EXPECT_FALSE(m.Exists("C:\\stage\\old.tmp"));
    EXPECT_EQ(m.Read("C:\\stage\\ran.txt"), BytesOf("ran\n"));
    EXPECT_EQ(m.Read("C:\\stage\\opened.txt"), BytesOf(m.Host("C:\\stage") + "/readme.txt\n"));
    EXPECT_FALSE(m.Exists("C:\\stage\\disabled"));
    EXPECT_TRUE(m.Exists("C:\\answers\\no"));   // unattended, the question is answered No
    // Equal bytes show that [PostSetup] ran once the setup was complete under its final name.
    EXPECT_EQ(m.Read("C:\\release\\setup.exe"), m.Read("C:\\out\\setup.exe"));

    SetupImage img = m.Decode(ScriptPlan{});
    ASSERT_TRUE(img.ok);
    std::vector<Bytes> records;
    // Points into img.records, so img must stay alive and unchanged while these are used.
    std::vector<const Decoded*> files;
    for (const Decoded& d : img.records) {
        if (Code(d) == opcode::Files) files.push_back(&d);
        else records.push_back(d.record);
    }
    const std::string uninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App";
    // Roots 1 and 2 are HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. The subkey Sub comes before the
    // value of the key itself. The script's type 3 with a|#b|#c becomes registry type 7: three
    // NUL-ended strings and a closing NUL, 7 bytes.
    std::vector<Bytes> expected = {
        Rec(opcode::MacroSet).text("#uninstallogfile#").text("#setuppath#\\install.log").b,
        ValueRec(1, 4, 1, {0x1f, 0, 0, 0}, "Software\\Reg", "n"),
        ValueRec(2, 1, 1, {0}, "Software\\Empty", ""),
        ValueRec(1, 3, 2, {2}, "Software\\Copy\\Sub", "w"),
        ValueRec(1, 1, 2, TextData("1"), "Software\\Copy", "v"),
        Rec(opcode::IniValSet).u8(3).text("#winpath#\\app.ini").text("S").text("k").text("v").b,
        ValueRec(2, 7, 4, {'a', 0, 'b', 0, 'c', 0, 0}, "Software\\M", "List"),
        Rec(opcode::UninstallLogAdd).u8('A').u32(10).text("My App").b,
        ValueRec(2, 1, 0, TextData("My App"), uninstallKey, "DisplayName"),
        ValueRec(2, 1, 0, TextData("#setuppath#\\uninst.exe"), uninstallKey, "UninstallString"),
        Rec(opcode::EndOfList).b,
    };
    EXPECT_EQ(records, expected);

    // The later Files source saw the [PreSetup] macro; the uninstaller comes last, with the
    // log file's name appended.
    ASSERT_EQ(files.size(), 2u);
    // Only two files are packed, so this Files line, unlike FilesCopy above, did not descend into
    // sub.
    EXPECT_EQ(Destination(*files[0]), "#setuppath#\\a.txt");
    EXPECT_EQ(files[0]->contents, BytesOf("first file"));
    EXPECT_EQ(Destination(*files[1]), "#setuppath#\\uninst.exe");
    EXPECT_EQ(files[1]->contents, BytesOf(std::string("placeholder uninstaller") + "install.log" + '\0'));
    EXPECT_FALSE(m.Exists("C:\\prog\\resource\\uninst.exe"));

    // The setup reader, which shares no writing code with the builder, reads the same.
    const std::string key = "key=" + uninstallKey;
    std::vector<std::string> lines = {
        "MacroSet a0=#uninstallogfile# a1=#setuppath#\\install.log",
        "File #setuppath#\\a.txt 10",
        "RegValSet root=1 type=4 option=1 length=4 data=31 key=Software\\Reg name=n",
        "RegValSet root=2 type=1 option=1 length=1 data= key=Software\\Empty name=",
        "RegValSet root=1 type=3 option=2 length=1 data=02 key=Software\\Copy\\Sub name=w",
        "RegValSet root=1 type=1 option=2 length=2 data=1 key=Software\\Copy name=v",
        "IniValSet a4=3 a0=#winpath#\\app.ini a1=S a2=k a3=v",
        "RegValSet root=2 type=7 option=4 length=7 data=61006200630000 key=Software\\M name=List",
        "UninstallLogAdd kind=A number=10 text=My App",
        "RegValSet root=2 type=1 option=0 length=7 data=My App " + key + " name=DisplayName",
        "RegValSet root=2 type=1 option=0 length=23 data=#setuppath#\\uninst.exe " + key + " name=UninstallString",
        "File #setuppath#\\uninst.exe 35",
        "End",
    };
    EXPECT_EQ(ReaderLines("C:\\out\\setup.exe"), lines);
}

}  // namespace
