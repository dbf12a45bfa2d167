/*
 * Checks the script text that GenerateScript makes from the items of a project. The fixture gives
 * each test a freshly filled project; the test changes some items, generates through ScriptLines,
 * which also runs the script check, and looks for runs of neighbouring lines with HasRun. One test
 * compares a complete script byte for byte, and another compiles the script and looks at the
 * records that come out. List items are set as one text that starts with the number of rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/project_items.h"
#include "core/ini_file.h"
#include "script/command_table.h"
#include "script/generator.h"
#include "script/script_check.h"
#include "script/script_compiler.h"

namespace {

// The caller owns the store and has to release it with ObjDestroy.
Object* NewStore() { return StoreCreate(AppObject()); }

// The script's lines: the reader ends a line at a carriage return, a line feed or both.
std::vector<std::string> Lines(const std::string& script) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c == '\r' || c == '\n') {
            // A carriage return swallows the line feed after it, so the pair ends one line only. A
            // lone line feed followed by such a pair still ends two, which gives the blank lines
            // of the generated script.
            if (c == '\r' && i + 1 < script.size() && script[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The rest is stored even when empty: a script that ends in a line break yields a last empty
    // line, and an empty script yields one empty line.
    lines.push_back(line);
    return lines;
}

// Whether `part` occurs in `lines` as consecutive lines.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& part) {
    // The bound is written as a sum because the sizes are unsigned; lines.size() - part.size()
    // would wrap to a huge number when the part is longer than the script.
    for (size_t i = 0; i + part.size() <= lines.size(); ++i) {
        size_t k = 0;
        while (k < part.size() && lines[i + k] == part[k]) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

// Puts a carriage return and line feed between the texts but not after the last one. A text may
// hold lone line feeds of its own, which stay as they are.
std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? "\r\n" : "") + texts[i];
    return out;
}

// The test framework builds a new fixture object for each test, so no item set in one test reaches
// the next.
class Generator : public ::testing::Test {
protected:
    void SetUp() override { FillNewProject(project); }
    void TearDown() override { ObjDestroy(project); }
    // Every generated script passes the script check: a warning there is a generator fault.
    std::vector<std::string> ScriptLines() {
        // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a
        // function that returns one. After a failure the script is still split, so the caller's
        // checks run and fail too.
        GenerateResult r = GenerateScript(project, false);
        EXPECT_TRUE(r.ok) << r.missing;
        // Each warning becomes a failure of its own that shows the warning line, so a single run
        // lists them all.
        for (const ScriptWarning& w : CheckScriptText(r.script.c_str(), ScriptCheckOptions{}))
            ADD_FAILURE() << WarningLine("generated", w);
        return Lines(r.script);
    }
    Object* project = NewStore();
};

TEST_F(Generator, NewProjectScript) {
    const std::vector<std::string> expected = {
        "[Options]\n",
        "ClearFloppy=1\nDateFormat=mdy",
        "CompressLevel=11",
        "DirOutput=\"C:\\setups\\New Project\"",
        "DiskSize=1000",
        "PackOutput=1",
        "FirstDiskReserv=",
        "DllUnpacker=\"#exepath#\\resource\\brisk.dll\"",
        "ExeUnpacker=\"#exepath#\\resource\\install.unp\"\nIncludeExeSize=1",
        "IconExe=",
        "NameDisk=disk%i.pak",
        "NameExe=setup.exe",
        "PrjName=My application",
        "NotCompress=zip,arj,rar,jpg",
        "Password=",
        "PassCaption=Installing My Application",
        "PassText=",
        "SfxSetup=1",
        "Solid=1",
        "TypeDisks=0",
        "TwoBytes=0",
        "Languages=English.ln",
        "WaitOK=1",
        "UninstallLogFile=uninstall.ini\n",
        "[PreSetup]\n\n[PostSetup]\n\n[Scenario]\n",
        "UninstallLogOn=\"0,0\"",
        "MacroSet=\"#viewreadme#,1\"\nMacroSet=\"#runapp#,1\"",
        "MacroSet=\"#creategroup#,1\"\nMacroSet=\"#ondesktop#,1\"\nMacroSet=\"#onstartup#,1\"",
        "MacroSet=\"#programname#,My application\"",
        "MacroFromRegistry=\"#progfiles#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
        "CurrentVersion,ProgramFilesDir,#exepath#\"",
        "MacroSet=\"#defdir#,My application\"",
        "MacroSet=\"#setuppath#,#progfiles#\\My application\"",
        "DlgPath=\"\"Installing My Application\",\"\",\"\",1,0,0,#setuppath#\"",
        "DlgProcess=\"000099,eeeeee,Installing My Application,Group0\"",
        "UninstallSet=\"uninstall.exe,My application,\"",
        "EndProcess=1",
        "",
        "",
        "UninstallLogOff=1",
        "\n\n",
        "[Group1]",
        "\n\n",
        "[Group0]",
        "\n\n",
    };
    // Compares the raw text instead of split lines, so the order of the lines and the mix of lone
    // line feeds and full line ends are pinned as well.
    GenerateResult r = GenerateScript(project, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.script, Joined(expected));
    // The second argument of GenerateScript decides WaitOK: false gives 1 in the text above, true
    // gives 0.
    EXPECT_TRUE(HasRun(Lines(GenerateScript(project, true).script), {"WaitOK=0"}));
}

// An extension is added to the setup name or replaced by .exe, and a dot in the folder part, as in
// out.dir\inst, does not count as one. An empty output folder leaves the option without a value
// and without quotes.
TEST_F(Generator, OptionForms) {
    struct Case {
        uint16_t item;
        const char* value;
        const char* line;
    } cases[] = {
        {item::SetupName, "setup", "NameExe=setup.exe"},
        {item::SetupName, "inst.com", "NameExe=inst.exe"},
        {item::SetupName, "out.dir\\inst", "NameExe=out.dir\\inst.exe"},
        {item::OutputFolder, "", "DirOutput="},
    };
    for (const Case& c : cases) {
        FillNewProject(project);
        SetItemText(project, c.item, c.value);
        EXPECT_TRUE(HasRun(ScriptLines(), {c.line})) << c.line;
    }
    // Choices are translated, not copied: compression 2 becomes level 4. Switching uninstall off
    // must both empty the log file name and drop the closing UninstallLogOff line.
    SetItemNumber(project, item::Compression, 2);
    SetItemNumber(project, item::Media, 1);
    SetItemNumber(project, item::EngineModule, 1);
    SetItemNumber(project, item::Uninstall, 0);
    std::vector<std::string> lines = ScriptLines();
    EXPECT_TRUE(HasRun(lines, {"CompressLevel=4"}));
    EXPECT_FALSE(HasRun(lines, {"PackOutput=1"}));
    EXPECT_TRUE(HasRun(lines, {"DllUnpacker=1"}));
    EXPECT_TRUE(HasRun(lines, {"UninstallLogFile=", ""}));
    EXPECT_FALSE(HasRun(lines, {"UninstallLogOff=1"}));
}

// English is found whatever its case and moved to the front, where it is written in lower case. If
// it already stands first, it keeps its spelling, as "English,German" shows. The other languages
// keep their order, and the count covers the names given.
TEST(LanguageList, EnglishGoesFirst) {
    struct Case {
        const char* names;
        const char* list;
        unsigned count;
    } cases[] = {
        {"English", "English.ln", 1},
        {"German,English,French", "english.ln,German.ln,French.ln", 3},
        {"german,ENGLISH", "english.ln,german.ln", 2},
        {"English,German", "English.ln,German.ln", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageList(c.names), c.list) << c.names;
        EXPECT_EQ(LanguageCount(c.names), c.count) << c.names;
    }
}

TEST_F(Generator, FileRows) {
    // A row holds the disabled flag, file name, target place, overwrite rule, own folder,
    // platform, registration flag and a flag that keeps the file out of the uninstall log. Place 4
    // uses the own folder C:\Custom, while 0, 2 and 3 give #setuppath#, #winpath# and #syspath#.
    SetItemText(project, item::Files,
                "4,\"0,\"app.exe\",4,1,\"C:\\Custom\",0,0,0\","
                "\"0,\"data\\*.*\",0,9,\"\",1,0,1\","
                "\"1,\"old.dll\",3,2,\"\",2,1,0\","
                "\"0,\"plain.txt\",2,0,\"\",0,0,0\"");
    std::vector<std::string> lines = ScriptLines();
    // The overwrite rules 1, 2 and 0 become 1000, 0100 and 0000, and the unknown 9 falls back to
    // 1000. The unlogged file switches the log off and on again inside its platform block. In the
    // disabled row "!" marks the copy and the registration but not If and Endif, so the block
    // stays balanced. Registration follows the copy because the file has to be in place first.
    EXPECT_TRUE(HasRun(lines, {"VersionOS=1", "Files=\"app.exe,C:\\Custom,1,1,1000\"",
                               "UninstallLogOff=1", "If=\"Version,1,#osvplatform#,=,1\"",
                               "Files=\"data\\*.*,#setuppath#,1,1,1000\"", "UninstallLogOn=\"0,0\"",
                               "Endif=\"Version\"", "If=\"Version,1,#osvplatform#,=,2\"",
                               "!Files=\"old.dll,#syspath#,1,1,0100\"",
                               "!DllRegisterServer=\"#syspath#\\old.dll\"", "Endif=\"Version\"",
                               "Files=\"plain.txt,#winpath#,1,1,0000\""}));
}

// Opcode and disabled flag of every [Scenario] record of the compiled script.
std::vector<std::pair<uint16_t, uint8_t>> CompiledScenario(const std::string& script) {
    IniFile* ini = IniFileCreate(AppObject(), script.c_str());
    ItemStore* compiled = StoreCreate(AppObject());
    // Compiles into a store of its own, where each record becomes an item that can be found by its
    // number.
    CompileInto(ini, compiled, "C:\\temp.crp");
    std::vector<std::pair<uint16_t, uint8_t>> records;
    // The list item is a row of four-byte item numbers, low byte first, in scenario order. If it
    // was not stored, the pointer is null and the loop does not run.
    const uint8_t* list = StoreFind(compiled, crp::ScenarioList);
    for (uint32_t i = 0; list && i < StoreItemSize(compiled, crp::ScenarioList) / 4; ++i) {
        // The top byte is widened to unsigned before the shift; as a plain int, a value of 128 or
        // more would be shifted into the sign bit.
        uint32_t number = list[4 * i] | list[4 * i + 1] << 8 | list[4 * i + 2] << 16 | uint32_t(list[4 * i + 3]) << 24;
        const uint8_t* r = StoreFind(compiled, number);
        // Copies the opcode and the flag out of the record, so nothing points into the store once
        // it is destroyed below.
        if (r) records.push_back({uint16_t(r[0] | r[1] << 8), r[2]});
    }
    ObjDestroy(compiled);
    ObjDestroy(ini);
    return records;
}

// Follows a disabled row through generator and compiler. A file row is written with "!" and still
// gives a record, with flag 1; a registry row is written as a comment and gives none.
TEST_F(Generator, DisabledRowsCompileAsDisabledRecordsOrNothing) {
    AppStart("Parcelwright");
    SetItemText(project, item::Files, "2,\"1,\"off.exe\",0,0,\"\",0,0,0\",\"0,\"on.exe\",0,0,\"\",0,0,0\"");
    SetItemText(project, item::Registry, "2,\"1,1,\"Software\\A\",\"v\",0,\"x\",0\",\"0,1,\"Software\\B\",\"w\",0,\"y\",0\"");
    GenerateResult r = GenerateScript(project, false);
    ASSERT_TRUE(r.ok);
    std::vector<std::pair<uint16_t, uint8_t>> files, registry;
    for (auto record : CompiledScenario(r.script)) {
        if (record.first == opcode::Files) files.push_back(record);
        if (record.first == opcode::RegValSet) registry.push_back(record);
    }
    // The sizes are checked with ASSERT because the lines after them index the lists. The records
    // come in row order, off.exe before on.exe.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].second, 1);
    EXPECT_EQ(files[1].second, 0);
    ASSERT_EQ(registry.size(), 1u);   // the disabled row is a comment
    EXPECT_EQ(registry[0].second, 0);
    AppStop();
}

// Disabled registry and ini rows get ";" and vanish as comments, while disabled font rows get "!"
// on both of their commands and stay commands.
TEST_F(Generator, DisabledRegistryIniAndFontRows) {
    SetItemText(project, item::Registry, "2,\"1,2,\"Software\\A\",\"v\",1,\"7\",0\",\"0,0,\".a\",\"\",0,\"x\",1\"");
    SetItemText(project, item::IniEntries, "1,\"1,4,\"app.ini\",\"S\",\"k\",\"v\",\"C:\\cfg\",2\"");
    SetItemText(project, item::Fonts, "2,\"0,\"f.ttf\",\"F\",0,\"\"\",\"1,\"g.ttf\",\"G\",2,\"C:\\g\"\"");
    std::vector<std::string> lines = ScriptLines();
    EXPECT_TRUE(HasRun(lines, {";RegValSet=\"HKEY_LOCAL_MACHINE,Software\\A,v,1,7,0\"",
                               "RegValSet=\"HKEY_CLASSES_ROOT,.a,,0,x,1\""}));
    // Place 4 takes the row's own folder and joins it to the file name with a backslash, giving
    // C:\cfg\app.ini.
    EXPECT_TRUE(HasRun(lines, {";IniValSet=\"C:\\cfg\\app.ini,S,k,v,2\""}));
    // The font rows share one frame: ControlFile is set to 0 before them and back to 1 after them,
    // and #fontpath# is read from the registry before the first row uses it. Its fallback is the
    // fonts folder under #winpath#. The second row names its own folder and does not use the
    // macro.
    EXPECT_TRUE(HasRun(lines,
                       {"ControlFile=0",
                        "MacroFromRegistry=\"#fontpath#,HKEY_CURRENT_USER,Software\\Microsoft\\"
                        "Windows\\CurrentVersion\\Explorer\\Shell Folders,Fonts,#winpath#\\fonts\"",
                        "Files=\"f.ttf,#fontpath#,1,1,1000\"", "FontSet=\"#fontpath#\\f.ttf,F,0\"",
                        "!Files=\"g.ttf,C:\\g,1,1,1000\"", "!FontSet=\"C:\\g\\g.ttf,G,0\"",
                        "ControlFile=1"}));
}

TEST_F(Generator, ShortcutPlaces) {
    // The last number of a row chooses the extra places: 3 gives Demo a desktop and a startup
    // shortcut, 0 leaves Notes in the program group alone. Notes also shows place 4 for the target
    // and 5 for the working folder, both taken as written.
    SetItemText(project, item::Shortcuts,
                "2,\"0,\"Demo\",0,\"demo.exe\",\"-x\",\"demo.ico\",0,1,\"\",3\","
                "\"0,\"Notes\",4,\"C:\\n\\notes.txt\",\"\",\"\",1,5,\"C:\\w\",0\"");
    std::vector<std::string> lines = ScriptLines();
    // The desktop and startup shortcuts stand in If blocks of their own, so the user's choice at
    // setup time decides on them. The uninstaller's shortcut and the opening of the group follow
    // the rows, still inside the group's block.
    EXPECT_TRUE(HasRun(
        lines,
        {"Shortcut=\"#progroup#\\My application\\Demo.lnk,#setuppath#\\demo.exe,-x,"
         "#setuppath#\\demo.ico,0,#setuppath#\"",
         "If=crdesk,1,#ondesktop#,==,1",
         "Shortcut=\"#desktop#\\Demo.lnk,#setuppath#\\demo.exe,-x,#setuppath#\\demo.ico,0,"
         "#setuppath#\"",
         "Endif=crdesk", "If=crstart,1,#onstartup#,==,1",
         "Shortcut=\"#startup#\\Demo.lnk,#setuppath#\\demo.exe,-x,#setuppath#\\demo.ico,0,"
         "#setuppath#\"",
         "Endif=crstart",
         "Shortcut=\"#progroup#\\My application\\Notes.lnk,C:\\n\\notes.txt,,,1,C:\\w\"",
         "Shortcut=\"#progroup#\\My application\\#74#.lnk,#setuppath#\\uninstall.exe,,,0,"
         "#setuppath#\"",
         "ShellExecute=\"#progroup#\\My application\"", "Endif=crgroup"}));
    EXPECT_TRUE(HasRun(lines, {"If=crgroup,1,#creategroup#,==,1"}));
}

TEST_F(Generator, ProgramRows) {
    // The second number of a row is its kind: 1 calls a function in a DLL, 0 runs a program, 2
    // opens a document, and 7 is unknown. The last number puts the row early or late in the
    // scenario.
    SetItemText(project, item::Programs,
                "4,\"0,1,0,\"setup.dll\",\"Init,a,b,c,d,e,f\",0,3,0,0,\"\",1\","
                "\"0,0,0,\"run.exe\",\"-q\",1,0,1,1,\"\",0\","
                "\"1,2,0,\"readme.txt\",\"\",0,0,1,0,\"\",0\","
                "\"0,7,0,\"odd.exe\",\"\",0,0,0,0,\"\",0\"");
    std::vector<std::string> lines = ScriptLines();
    // Early holding text before the shortcuts, late one after them.
    EXPECT_TRUE(HasRun(lines, {"DllRun=\"#setuppath#\\setup.dll,Init,3,4,a,b,c,d\"", ""}));
    // A start that is offered to the user is wrapped in a test of #runapp#. The program path has
    // quotes of its own inside the command line, with the arguments outside them. The disabled
    // document row remains as a comment.
    EXPECT_TRUE(HasRun(lines, {"If=namerun,1,#runapp#,==,1",
                               "RunProcess=\"1,0,\"\"#setuppath#\\run.exe\" -q\",#setuppath#\"",
                               "Endif=namerun", ";ShellExecute=\"#setuppath#\\readme.txt\"", "",
                               "UninstallLogOff=1"}));
    // A row of unknown kind must leave no trace in the script, not even a comment.
    for (const std::string& line : lines) EXPECT_EQ(line.find("odd.exe"), std::string::npos);
    // The offered start needs an entry in Group1 and a DlgTypes line that shows this group;
    // without them the user could not change #runapp#.
    EXPECT_TRUE(HasRun(lines, {"[Group1]", "Types=\"#runapp#,1,#73#,\""}));
    EXPECT_TRUE(HasRun(lines, {"DlgTypes=\"\"Installing My Application\",\"\",,2,0,Group1,1,\""}));
}

// The new project's script has an empty Group1 and no DlgTypes line. This one option, without any
// shortcut row, must bring both the entry and the dialog.
TEST_F(Generator, StartupChoiceAloneBringsTheChoicesDialog) {
    SetItemNumber(project, item::OfferStartup, 1);
    std::vector<std::string> lines = ScriptLines();
    EXPECT_TRUE(HasRun(lines, {"DlgTypes=\"\"Installing My Application\",\"\",,2,0,Group1,1,\""}));
    EXPECT_TRUE(HasRun(lines, {"[Group1]", "Types=\"#onstartup#,1,#83#,\""}));
}

TEST_F(Generator, BackgroundPictureAndTitle) {
    TempDrives drives;
    // The path below the temporary drives stands for C:\src\back.bmp, which is how the project
    // names the file.
    drives.Write("c/src/back.bmp", "BM");
    SetItemText(project, item::SourceFolder, "C:\\src");
    SetItemNumber(project, item::Background, 1);
    SetItemText(project, item::BackgroundTitle, "back.bmp");
    SetItemText(project, item::BackgroundTitle2, "Welcome");
    std::vector<std::string> lines = ScriptLines();
    // The picture is unpacked to #temppath# before the command that shows it from there; in the
    // other order it would not exist yet.
    EXPECT_TRUE(HasRun(lines, {"FilesTemp=\"C:\\src\\back.bmp\"",
                               "BackgroundShow=\"\"Installing My Application\",\"\",\"Welcome\","
                               "0000ff,ffffff,888888,0,Times,0,0,10,\"#temppath#\\back.bmp\",\"\","
                               "10,10\""}));
    EXPECT_TRUE(HasRun(lines, {"", "BackgroundClose=0"}));
    // The project has no file rows here, so setting the source folder alone makes the generator
    // pack its whole contents.
    EXPECT_TRUE(HasRun(lines, {"Files=\"C:\\src\\*.*,#setuppath#,1,1,1000\""}));
}

TEST_F(Generator, ShownFilesArePackedOrStopTheBuild) {
    TempDrives drives;
    drives.Write("c/src/licence.txt", "L");
    drives.Write("c/src/readme.txt", "R");
    SetItemText(project, item::SourceFolder, "C:\\src");
    // The licence is named relative to the source folder and the readme by its full path; both
    // have to lead to the same folder.
    SetItemText(project, item::LicenceFile, "licence.txt");
    SetItemText(project, item::ReadmeFile, "C:\\src\\readme.txt");
    std::vector<std::string> lines = ScriptLines();
    // A shown file passes three stages: it is packed for the temporary folder, shown by its dialog
    // from there, and copied to #setuppath#.
    EXPECT_TRUE(HasRun(lines, {"FilesTemp=\"C:\\src\\licence.txt\"",
                               "FilesTemp=\"C:\\src\\readme.txt\""}));
    EXPECT_TRUE(HasRun(lines, {"DlgLicense=\"\"Installing My Application\",#71#,,0,1,"
                               "#temppath#\\licence.txt\"",
                               "DlgReadme=\"\"Installing My Application\",,,0,1,"
                               "#temppath#\\readme.txt\""}));
    EXPECT_TRUE(HasRun(lines, {"OneFileCopy=\"#temppath#\\licence.txt,#setuppath#\\licence.txt,1000\"",
                               "OneFileCopy=\"#temppath#\\readme.txt,#setuppath#\\readme.txt,1000\""}));

    SetItemText(project, item::LicenceFile, "gone.txt");
    // Calls GenerateScript directly, since ScriptLines would report the expected refusal as a
    // failure. The result carries no partial script and names the missing file by its full path,
    // built from the source folder and gone.txt.
    GenerateResult r = GenerateScript(project, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.script.empty());
    EXPECT_EQ(r.missing, "C:\\src\\gone.txt");
}

}  // namespace
