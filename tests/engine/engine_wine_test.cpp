// The installer engine under wine: built setups installed silently, checked file by file and in
// the registry, and removed again by their uninstaller.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "wine_box.h"

namespace {

// The folder with pwtool, set when the tests are compiled.
const fs::path kProgram = PW_PROGRAM_DIR;

void WriteText(const fs::path& p, const std::string& text) {
    // The stream is a temporary object, so the file is closed at the end of this statement and can
    // be read by the next call. Binary mode keeps line breaks as given.
    std::ofstream(p, std::ios::binary) << text;
}

// Random bytes that do not compress, so a small setup still spans volumes.
std::string Noise(size_t n, uint32_t seed) {
    // A linear congruential generator: the same seed gives the same bytes in each run. The byte is
    // taken from bit 16 upwards because the low bits of such a generator repeat after a short
    // period.
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return s;
}

// An installer script: the options every test shares, then the test's own.
std::string Script(const std::string& options, const std::string& scenario) {
    // The test's options follow the shared ones inside [Options], and the scenario closes the
    // script, so a scenario can bring further sections after its commands. Two tests replace a
    // shared line in the finished text, so these lines must keep their exact wording.
    return "[Options]\nDirOutput=out\nNameExe=setup.exe\nNameDisk=disk%i.pak\n"
           "ExeUnpacker=#exepath#\\resource\\install.unp\nDllUnpacker=0\nSfxSetup=1\nSolid=1\n"
           "CompressLevel=5\nLanguages=English.ln\nUninstallLogFile=uninstall.ini\n" +
           options + "\n[Scenario]\n" + scenario;
}

int BuildSetup(const fs::path& dir, const std::string& script) {
    // The command runs inside the test's folder, so the script's relative names, such as out and
    // the payload files, are found there. The result is the exit code of the shell, and what the
    // tool printed stays in build.txt for the failure message.
    WriteText(dir / "setup.ini", script);
    return Shell("cd " + Quote(dir.string()) + " && " + Quote((kProgram / "pwtool").string()) + " build setup.ini" +
                 " >" + Quote((dir / "build.txt").string()) + " 2>&1");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave just the helper and the test would go on.
#define NEED_WINE(box)                                                          \
    if (!(box).ready()) GTEST_SKIP() << "wine cannot run here (no prefix made)"

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The private temporary folders of setups ("pw" and eight hexadecimal digits) and of
// uninstallers ("pwu" and eight) still there.
int TemporaryFoldersLeft(const WineBox& box) {
    int left = 0;
    std::error_code ec;
    // With the error code, a user without one of the two folders gives an empty loop instead of an
    // exception.
    for (const auto& user : fs::directory_iterator(box.C("C:\\users"), ec))
        for (const char* temp : {"Temp", "AppData/Local/Temp"})
            for (const auto& e : fs::directory_iterator(user.path() / temp, ec)) {
                const std::string name = e.path().filename().string();
                // The position where the digits start: 2 after "pw", 3 after "pwu".
                const size_t digits = name.rfind("pwu", 0) == 0 ? 3 : 2;
                // Eight digits and ".tmp" make 12 characters after the prefix, so a setup's folder
                // name is 14 long and an uninstaller's 15. The length is tested before the digit
                // is read, which keeps the index inside the name.
                left += name.rfind("pw", 0) == 0 && name.size() == digits + 12 &&
                        name.find(".tmp") == digits + 8 && std::isxdigit(static_cast<unsigned char>(name[digits]));
            }
    return left;
}

// A shortcut names its target in the system's code page or in UTF-16.
bool PointsAt(const fs::path& link, const std::string& target) {
    std::string bytes = ReadBytes(link), wide;
    // Puts a zero byte after each character, which is UTF-16 in little-endian order as long as the
    // target is plain ASCII.
    for (char c : target) wide += std::string(1, c) + '\0';
    return Contains(bytes, target) || Contains(bytes, wide);
}

TEST(EngineUnderWine, ExampleInstallsByteForByteAndItsUninstallerRemovesItAll) {
    WineBox box("example");
    NEED_WINE(box);
    const fs::path example = fs::path(PW_BINARY_DIR) / "examples" / "demo";
    // The project's script, built into a folder of this test's own (other tests build the
    // project into its usual folder at the same time), from the repository as the README does.
    const fs::path dir = WorkFolder("example");
    const std::string pwtool = Quote((kProgram / "pwtool").string());
    // On the terminal even under a display: a build dialog would wait for its OK.
    const std::string fromSource = "cd " + Quote(PW_SOURCE_DIR) + " && PARCELWRIGHT_DISPLAY=headless " + pwtool;
    // Turns the project into a script first; the script can then be given another output folder
    // before the setup is built.
    ASSERT_EQ(Shell(fromSource + " generate " + Quote((example / "Hello Notes.pwj").string()) +
                    " -o " + Quote((dir / "example.ini").string())), 0);
    std::string script = ReadBytes(dir / "example.ini");
    // Wine shows the host's root folder as drive Z, so the output folder can be written as a
    // Windows path, with backslashes.
    std::string out = "Z:" + (dir / "out").string();
    for (char& c : out)
        if (c == '/') c = '\\';
    size_t at = script.find("DirOutput=");
    ASSERT_NE(at, std::string::npos);
    // Replaces the whole line up to its line break, whatever folder the project had named.
    script.replace(at, script.find('\n', at) - at, "DirOutput=" + out);
    WriteText(dir / "example.ini", script);
    // The script now lies outside the repository; --no-cd goes with the change of folder in
    // fromSource, so the build works from the repository.
    ASSERT_EQ(Shell(fromSource + " build --no-cd " +
                    Quote((dir / "example.ini").string()) + " >" + Quote((dir / "build.txt").string()) + " 2>&1"), 0)
        << ReadBytes(dir / "build.txt");
    fs::copy_file(dir / "out" / "hellonotes-setup.exe", box.C("C:\\hellonotes-setup.exe"));
    ASSERT_EQ(box.Run({"C:\\hellonotes-setup.exe", "/S", "/LOG=C:\\install.log",
                       "/D=C:\\Program Files\\Hello Notes"}), 0)
        << ReadBytes(box.C("C:\\install.log"));
    // Settle stands between a run and the first look at its files and registry values, here and
    // after the uninstaller.
    box.Settle();

    const std::string app = "C:\\Program Files\\Hello Notes\\";
    const fs::path files = fs::path(PW_SOURCE_DIR) / "examples" / "demo" / "files";
    for (const char* name : {"hellonotes.exe", "welcome.txt", "readme.txt", "licence.txt"}) {
        // Some of the files come from the repository and the others were made in the build folder,
        // so the source is looked up in both.
        fs::path source = fs::exists(files / name) ? files / name : example / name;
        EXPECT_EQ(ReadBytes(box.C(app + name)), ReadBytes(source)) << name;
    }
    EXPECT_TRUE(Contains(ReadBytes(box.C(app + "hellonotes.ini")), "Notes=notes.txt"));
    EXPECT_EQ(ReadBytes(box.C("C:\\windows\\Fonts\\DemoSans.ttf")), ReadBytes(example / "DemoSans.ttf"));
    EXPECT_TRUE(Contains(box.Query("HKCU\\Software\\Hello Notes", "Version"), "1.2"));
    EXPECT_TRUE(Contains(box.Query("HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", "Demo Sans"),
                         "DemoSans.ttf"));
    // The engine's entry is looked for under Wow6432Node, where 64-bit Windows keeps the
    // machine-wide keys of 32-bit programs.
    const std::string entry = "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hello Notes";
    EXPECT_TRUE(Contains(box.Query(entry, "DisplayName"), "Hello Notes"));
    EXPECT_TRUE(Contains(box.Query(entry, "UninstallString"), app + "uninstall.exe"));
    EXPECT_TRUE(Contains(box.Query(entry, "QuietUninstallString"), "/S"));
    const std::string menu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Hello Notes\\";
    // Both shortcuts to the program and the one to the uninstaller lie in the folders shared by
    // all users.
    EXPECT_TRUE(PointsAt(box.C(menu + "Hello Notes.lnk"), app + "hellonotes.exe"));
    EXPECT_TRUE(PointsAt(box.C("C:\\users\\Public\\Desktop\\Hello Notes.lnk"), app + "hellonotes.exe"));
    EXPECT_TRUE(PointsAt(box.C(menu + "Uninstall.lnk"), app + "uninstall.exe"));

    // A file the user put into the program folder stays; everything the setup made goes.
    WriteText(box.C(app + "my notes.txt"), "mine");
    // Run without a folder argument: the uninstaller has to learn from its log what to remove.
    ASSERT_EQ(box.Run({app + "uninstall.exe", "/S"}), 0);
    box.Settle();
    EXPECT_EQ(ReadBytes(box.C(app + "my notes.txt")), "mine");
    // The list includes hellonotes.ini and the uninstaller with its own log, not just the files
    // that were copied.
    for (const char* name : {"hellonotes.exe", "hellonotes.ini", "welcome.txt", "uninstall.exe", "uninstall.ini"})
        EXPECT_FALSE(fs::exists(box.C(app + name))) << name;
    EXPECT_FALSE(fs::exists(box.C(menu)));
    EXPECT_FALSE(fs::exists(box.C("C:\\users\\Public\\Desktop\\Hello Notes.lnk")));
    EXPECT_FALSE(fs::exists(box.C("C:\\windows\\Fonts\\DemoSans.ttf")));
    // An empty answer means that the value is gone.
    EXPECT_EQ(box.Query("HKCU\\Software\\Hello Notes", "Version"), "");
    EXPECT_EQ(box.Query(entry, "DisplayName"), "");
}

TEST(EngineUnderWine, PasswordSetupRefusesAWrongPasswordAndInstallsWithTheRightOne) {
    WineBox box("password");
    NEED_WINE(box);
    fs::path dir = WorkFolder("password");
    WriteText(dir / "payload.txt", "secret payload");
    // The setup folder is fixed in the script, so the runs below need no /D and the same folder
    // can be looked for after each of them.
    ASSERT_EQ(BuildSetup(dir, Script("Password=open sesame\nTypeDisks=0",
                                     "MacroSet=#setuppath#,C:\\Locked\nFiles=payload.txt,#setuppath#,0,1,0000\n")), 0)
        << ReadBytes(dir / "build.txt");
    fs::copy_file(dir / "out" / "setup.exe", box.C("C:\\setup.exe"));
    // The order matters: both refused runs come first, because the folder has to be missing after
    // them and exists once the right password was given. The second password differs in the case
    // of its last letter alone.
    struct Case {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{"C:\\setup.exe", "/S"}, 2},
        {{"C:\\setup.exe", "/S", "/PASSWORD=open sesamE"}, 2},
        {{"C:\\setup.exe", "/S", "/PASSWORD=open sesame"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Run(c.args), c.exit) << c.args.back();
        box.Settle();
        EXPECT_EQ(fs::exists(box.C("C:\\Locked")), c.exit == 0) << c.args.back();
    }
    EXPECT_EQ(ReadBytes(box.C("C:\\Locked\\payload.txt")), "secret payload");
}

TEST(EngineUnderWine, SetupInVolumesInstallsFromItsVolumeFilesAndACutOneWritesNothing) {
    WineBox box("volumes");
    NEED_WINE(box);
    fs::path dir = WorkFolder("volumes");
    // Built from a fixed seed, so the same content can be compared after the install. It has to be
    // large enough to reach a third volume.
    const std::string big = Noise(250000, 7);
    WriteText(dir / "big.bin", big);
    WriteText(dir / "small.txt", "small");
    ASSERT_EQ(BuildSetup(dir, Script("TypeDisks=2\nDiskSize=100\nSolid=0",
                                     "MacroSet=#setuppath#,#progfiles#\\Spanned\n"
                                     "Files=big.bin,#setuppath#,0,1,0000\nFiles=small.txt,#setuppath#\\sub,0,1,0000\n")),
              0) << ReadBytes(dir / "build.txt");
    // The rest of the test takes this volume away and cuts it, so it stops here if the setup came
    // out smaller.
    ASSERT_TRUE(fs::exists(dir / "out" / "disk3.pak"));
    fs::create_directories(box.C("C:\\media"));
    // The setup and its volumes go into one folder together.
    for (const auto& e : fs::directory_iterator(dir / "out")) fs::copy_file(e.path(), box.C("C:\\media\\" + e.path().filename().string()));

    // A volume missing or cut short: the setup stops with exit code 2 and writes nothing.
    fs::path last = box.C("C:\\media\\disk3.pak");
    // Kept in memory so the volume can be cut short and later put back whole.
    std::string lastBytes = ReadBytes(last);
    fs::remove(last);
    EXPECT_EQ(box.Run({"C:\\media\\setup.exe", "/S", "/D=C:\\Spanned Folder"}), 2);
    // Ten missing bytes at the very end are enough to be refused, although the volume is there and
    // begins correctly.
    WriteText(last, lastBytes.substr(0, lastBytes.size() - 10));
    EXPECT_EQ(box.Run({"C:\\media\\setup.exe", "/S", "/D=C:\\Spanned Folder"}), 2);
    box.Settle();
    // Both files are looked for: big.bin goes straight into the folder, and sub would be made for
    // the small one.
    EXPECT_FALSE(fs::exists(box.C("C:\\Spanned Folder\\sub")));
    EXPECT_FALSE(fs::exists(box.C("C:\\Spanned Folder\\big.bin")));

    WriteText(last, lastBytes);
    // The same folder as in the refused runs, so these must not have left anything that stands in
    // the way. It also shows that /D wins over the folder set in the script.
    EXPECT_EQ(box.Run({"C:\\media\\setup.exe", "/S", "/D=C:\\Spanned Folder"}), 0);
    box.Settle();
    EXPECT_EQ(ReadBytes(box.C("C:\\Spanned Folder\\big.bin")), big);
    EXPECT_EQ(ReadBytes(box.C("C:\\Spanned Folder\\sub\\small.txt")), "small");
}

TEST(EngineUnderWine, CutSetupAndEscapingDestinationStopWithExitCode2) {
    WineBox box("refused");
    NEED_WINE(box);
    fs::path dir = WorkFolder("refused");
    WriteText(dir / "a.txt", "a");
    WriteText(dir / "b.txt", "b");
    // Building succeeds even though b.txt climbs out of the setup folder; the refusal is expected
    // from the engine when it installs.
    ASSERT_EQ(BuildSetup(dir, Script("TypeDisks=0", "MacroSet=#setuppath#,C:\\Target\n"
                                                    "Files=a.txt,#setuppath#,0,1,0000\n"
                                                    "Files=b.txt,#setuppath#\\..\\Escaped,0,1,0000\n")), 0);
    std::string setup = ReadBytes(dir / "out" / "setup.exe");
    // Three bytes less at the end must be enough for the setup to be refused.
    WriteText(box.C("C:\\cut.exe"), setup.substr(0, setup.size() - 3));
    fs::copy_file(dir / "out" / "setup.exe", box.C("C:\\escape.exe"));
    EXPECT_EQ(box.Run({"C:\\cut.exe", "/S"}), 2);
    box.Settle();
    // Has to be checked before the next setup runs, since that one names the same folder.
    EXPECT_FALSE(fs::exists(box.C("C:\\Target")));
    EXPECT_EQ(box.Run({"C:\\escape.exe", "/S", "/LOG=C:\\escape.log"}), 2);
    box.Settle();
    EXPECT_TRUE(Contains(ReadBytes(box.C("C:\\escape.log")), "leaves its folder"));
    // C:\\Target\\..\\Escaped would end up here.
    EXPECT_FALSE(fs::exists(box.C("C:\\Escaped")));
}

// Every keyword of the command table in one script, in silent mode: the install runs to its
// end, and what the text and file operations produced is written where the test can read it.
TEST(EngineUnderWine, ScriptWithEveryCommandRunsToItsEnd) {
    WineBox box("every");
    NEED_WINE(box);
    fs::path dir = WorkFolder("every");
    // The files the commands below work on. old.tmp is there to be deleted, deep\\two.txt to show
    // that subfolders are taken along, and template.txt holds a macro for ReplaceInFile to fill
    // in.
    WriteText(dir / "a.txt", "a");
    WriteText(dir / "lic.txt", "licence");
    WriteText(dir / "template.txt", "installed in #setuppath#");
    fs::create_directories(dir / "data" / "deep");
    WriteText(dir / "data" / "one.txt", "one");
    WriteText(dir / "data" / "old.tmp", "old");
    WriteText(dir / "data" / "deep" / "two.txt", "two");
    WriteText(dir / "import.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\PwEvery\\Imported]\r\n\"Name\"=\"value\"\r\n");
    WriteText(dir / "src.ini", "[S]\r\nK=V\r\n");
    fs::copy_file(fs::path(PW_BINARY_DIR) / "examples" / "demo" / "DemoSans.ttf", dir / "every.ttf");
    // The commands build on each other, so their order counts. A copy of a.txt is moved and then
    // renamed, and #ini# is read before LowerUpper changes #x#. In the If blocks a SetupBreak
    // stands in the branch that must not run: taken by mistake, it would end the setup with
    // another exit code. The [Types1], [Options1] and [Proc1] sections at the end belong to the
    // dialogs that name them.
    const std::string scenario =
        "UninstallLogOn=0,0\n"
        "BackgroundShow=\"Setup,Title,Sub,000080,0000ff,ffffff,0,Arial,1,0,20,,,10,10\"\n"
        "BackgroundClose=0\n"
        "PopupText=1,Working\nPopupTextClose=\nPopupBitmap=1,#temppath#\\lic.txt\nPopupBitmapClose=\n"
        "FilesTemp=lic.txt\n"
        "DlgLanguage=\"Caption,Text,,0,1\"\n"
        "DlgLicense=\"Caption,Text,,0,1,#temppath#\\lic.txt\"\n"
        "DlgReadme=\"Caption,Text,,0,1,#temppath#\\lic.txt\"\n"
        "DlgText=\"Caption,Text,,0,1\"\n"
        "DlgPath=\"Caption,Text,,1,0,0,#setuppath#\"\n"
        "DlgTypes=\"Caption,Text,,2,0,Types1,1,\"\n"
        "DlgOptions=\"Caption,Text,,,0,1,Options1\"\n"
        "DlgCustomBtn=a,b,c\n"
        "DlgProcess=\"000099,eeeeee,Installing,Proc1\"\n"
        "Files=a.txt,#setuppath#,0,1,0000\nFiles=template.txt,#setuppath#,0,1,0000\n"
        "Files=data\\*.*,#setuppath#\\data,1,1,0000\n"
        "Files=every.ttf,#fontpath#,0,1,1000\n"
        "EndProcess=1\nVersionOS=1\n"
        "MacroSet=#x#,Hello World\n"
        "MacroFromRegistry=#pf#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\CurrentVersion,ProgramFilesDir,none\n"
        "MacroEnvironment=#win#,windir,none\n"
        "Message=#answer#,,Go on?,1\n"
        "If=q,1,#answer#,==,yes\nDirCreate=#setuppath#\\made\nElseif=q\nSetupBreak=\nEndif=q\n"
        "If=never,2,1,==,2,or,#x#,n==,Hello World\nSetupBreak=\nEndif=never\n"
        "OneFileCopy=#setuppath#\\a.txt,#setuppath#\\copy\\a.txt,1000\n"
        "FilesCopy=#setuppath#\\data\\*.txt,#setuppath#\\copies,1000\n"
        "FileMove=#setuppath#\\copy\\a.txt,#setuppath#\\moved\n"
        "FileRename=#setuppath#\\moved\\a.txt,renamed.txt\n"
        "FilesSetAttrib=1,#setuppath#\\copies\\*.txt\n"
        "FilesDelete=0,#setuppath#\\data\\*.tmp,1\n"
        "ReplaceInFile=#setuppath#\\template.txt\n"
        "IniValSet=#setuppath#\\conf.ini,Main,Key,#x#,0\n"
        "MacroFromIni=#ini#,#setuppath#\\conf.ini,Main,Key,fallback\n"
        "RegValSet=HKEY_CURRENT_USER,Software\\PwEvery,Text,0,#x#,0\n"
        "RegValSet=HKEY_CURRENT_USER,Software\\PwEvery,Number,1,42,0\n"
        "RegValSet=HKEY_CURRENT_USER,Software\\PwEvery,Binary,2,0102ff,0\n"
        "RegValSet=HKEY_CURRENT_USER,Software\\PwEvery,Multi,3,a|#b|#c,0\n"
        "RegValSet=HKEY_CURRENT_USER,Software\\PwEvery\\Gone,Value,0,x,0\n"
        "RegDelete=HKEY_CURRENT_USER,Software\\PwEvery\\Gone,\n"
        "RegImportFromFile=import.reg,0\n"
        "RegImportFromReg=HKEY_CURRENT_USER,Software\\Nothing,Software\\PwEvery\\Copy,0\n"
        "IniImportFromFile=src.ini,#setuppath#\\imported.ini,0\n"
        "Shortcut=#setuppath#\\a.lnk,#setuppath#\\a.txt,,,0,#setuppath#\n"
        "ShellExecute=#setuppath#\\a.txt\n"
        "RunProcess=1,1,#syspath#\\cmd.exe /c exit 0,#setuppath#\n"
        "FontSet=#fontpath#\\every.ttf,Pw Every,0\n"
        "SharedFile=#setuppath#\\a.txt\n"
        "DllRegisterServer=#setuppath#\\none.dll\n"
        "DllRun=kernel32.dll,lstrlenA,0,1,hello\n"
        "CustomDll=kernel32.dll,lstrlenA,0,0\n"
        "CheckUsing=0,#setuppath#\\a.txt,In use,0\n"
        "CloseApp=0,No Such Window\n"
        "MacroSet=#p#,C:\\dir\nAddSlash=#p#\nMacroSet=#q#,#p#\nDelSlash=#q#\n"
        "LowerUpper=1,#x#\nGetSubstr=#sub#,0,5,#x#\n"
        "MacroSet=#file#,C:\\dir\\name.ext\nModifyFileName=2,#file#\n"
        "FileInfo=#syspath#\\kernel32.dll,#ver#\n"
        "IniValSet=#setuppath#\\results.ini,R,values,#p#|#q#|#x#|#sub#|#file#|#ini#|#t1#|#o1#,0\n"
        "IniValSet=#setuppath#\\results.ini,R,version,#ver#,0\n"
        "Reboot=0\n"
        "UninstallLogAdd=\"E0,cmd /c exit 0\"\n"
        "UninstallSet=uninstall.exe,Pw Every,\n"
        "ControlFile=1\n"
        "UninstallLogOff=1\n"
        "\n[Types1]\nTypes=\"#t1#,1,Text,\"\n[Options1]\nCheck=\"#o1#,0,Text,\"\n[Proc1]\n";
    // The log kept in a folder of its own: the uninstaller reads the copy beside itself.
    std::string script = Script("TypeDisks=0", scenario);
    // 30 is the length of the text being replaced, 17 for the key with its equals sign and 13 for
    // the file name.
    script.replace(script.find("UninstallLogFile=uninstall.ini"), 30, "UninstallLogFile=C:\\Logs\\Every\\every.log");
    ASSERT_EQ(BuildSetup(dir, script), 0) << ReadBytes(dir / "build.txt");
    fs::copy_file(dir / "out" / "setup.exe", box.C("C:\\every.exe"));
    // The scenario sets no setup folder, so /D alone decides it. Exit code 0 also shows that
    // neither SetupBreak was reached.
    ASSERT_EQ(box.Run({"C:\\every.exe", "/S", "/LOG=C:\\every.log", "/D=C:\\Every Thing"}), 0)
        << ReadBytes(box.C("C:\\every.log"));
    box.Settle();
    const std::string log = ReadBytes(box.C("C:\\every.log"));
    // Looks for a line that consists of this word alone, so a longer message containing it does
    // not count.
    EXPECT_TRUE(Contains(log, "\r\ninstalled\r\n")) << log;
    EXPECT_EQ(TemporaryFoldersLeft(box), 0);
    // The log exists twice, in the folder the script names and beside the uninstaller, and both
    // copies must be equal.
    EXPECT_EQ(ReadBytes(box.C("C:\\Logs\\Every\\every.log")), ReadBytes(box.C("C:\\Every Thing\\every.log")));
    const std::string app = "C:\\Every Thing\\";
    const std::string results = ReadBytes(box.C(app + "results.ini"));
    // The values in order: #p# with its slash added, #q# with it removed, #x# in capitals, its
    // first five letters, the bare file name, the ini value from before the change to capitals,
    // and the choices preset in Types1 and Options1.
    EXPECT_TRUE(Contains(results, "values=C:\\dir\\|C:\\dir|HELLO WORLD|HELLO|name|Hello World|1|0")) << results;
    // An empty version would leave the line break right behind the equals sign.
    EXPECT_FALSE(Contains(results, "version=\r\n")) << results;
    EXPECT_EQ(ReadBytes(box.C(app + "template.txt")), "installed in C:\\Every Thing");
    // The end of the chain of copy, move and rename.
    EXPECT_EQ(ReadBytes(box.C(app + "moved\\renamed.txt")), "a");
    EXPECT_EQ(ReadBytes(box.C(app + "copies\\one.txt")), "one");
    EXPECT_EQ(ReadBytes(box.C(app + "data\\deep\\two.txt")), "two");
    EXPECT_FALSE(fs::exists(box.C(app + "data\\old.tmp")));
    EXPECT_TRUE(fs::exists(box.C(app + "made")));
    EXPECT_TRUE(Contains(ReadBytes(box.C(app + "imported.ini")), "K=V"));
    // 42 was written as a number and is shown in hexadecimal.
    EXPECT_TRUE(Contains(box.Query("HKCU\\Software\\PwEvery", "Number"), "0x2a"));
    EXPECT_TRUE(Contains(box.Query("HKCU\\Software\\PwEvery\\Imported", "Name"), "value"));
    // The value was set and its key deleted within the same script.
    EXPECT_EQ(box.Query("HKCU\\Software\\PwEvery\\Gone", "Value"), "");

    ASSERT_EQ(box.Run({app + "uninstall.exe", "/S"}), 0);
    box.Settle();
    // The whole folder has to go, including what the commands copied, renamed or wrote into it.
    EXPECT_FALSE(fs::exists(box.C(app))) << "left behind in the program folder";
    // The log's folders were made by the setup, so the outer one has to disappear as well.
    EXPECT_FALSE(fs::exists(box.C("C:\\Logs")));
    EXPECT_EQ(TemporaryFoldersLeft(box), 0);
    EXPECT_EQ(box.Query("HKCU\\Software\\PwEvery", "Number"), "");
}

// The exit codes as unattended installs read them, and the module without windows, which
// installs silently without /S.
TEST(EngineUnderWine, ExitCodesTellInstalledCancelledRestartAndFailed) {
    WineBox box("exits");
    NEED_WINE(box);
    // The written column is true in all rows: a.txt comes before the row's own commands, and
    // neither a stop nor a failure takes it back. A required program that ends with 5 gives the
    // setup's own code 2, and an unknown macro leaves a destination that is not a full path.
    const struct {
        const char* name;
        const char* options;
        const char* scenario;
        std::vector<std::string> args;
        int exit;
        bool written;    // the file before the end of the scenario
    } cases[] = {
        {"restart", "DllUnpacker=0", "Reboot=1\n", {"/S"}, 3, true},
        {"break", "DllUnpacker=0", "SetupBreak=\nFiles=b.txt,#setuppath#\\after,0,1,0000\n", {"/S"}, 1, true},
        {"quiet module", "DllUnpacker=1", "", {}, 0, true},
        {"required program fails", "DllUnpacker=1", "RunProcess=1,1,#syspath#\\cmd.exe /c exit 5,\n", {}, 2, true},
        {"unknown macro folder", "DllUnpacker=0", "Files=b.txt,#nowhere#,0,1,0000\n", {"/S"}, 2, true},
    };
    for (const auto& c : cases) {
        // Adds the row's name to failures inside the loop.
        SCOPED_TRACE(c.name);
        fs::path dir = WorkFolder(std::string("exits-") + c.name);
        WriteText(dir / "a.txt", "a");
        WriteText(dir / "b.txt", "b");
        // A folder of its own for each row, as all rows share one box and would otherwise find
        // each other's files.
        const std::string target = std::string("C:\\Exit ") + c.name;
        std::string script = Script("TypeDisks=0", "MacroSet=#setuppath#," + target + "\nFiles=a.txt,#setuppath#,0,1,0000\n" + c.scenario);
        // The module choice replaces the common one.
        script.replace(script.find("DllUnpacker=0"), 13, c.options);
        ASSERT_EQ(BuildSetup(dir, script), 0) << ReadBytes(dir / "build.txt");
        const std::string exe = std::string("C:\\exit-") + c.name + ".exe";
        fs::copy_file(dir / "out" / "setup.exe", box.C(exe));
        // The program comes first, then the row's arguments; two rows have none and must still
        // install without asking.
        std::vector<std::string> args{exe};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(box.Run(args), c.exit);
        box.Settle();
        EXPECT_EQ(fs::exists(box.C(target + "\\a.txt")), c.written);
        // Belongs to the row with SetupBreak, whose second file comes after the stop and must not
        // be installed.
        EXPECT_FALSE(fs::exists(box.C(target + "\\after")));
    }
}

}  // namespace
