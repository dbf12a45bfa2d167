// The [Scenario] section: the commands of a project's setup in the order the installer engine
// runs them. Files the setup shows are packed as temporary files and named through
// "#temppath#"; the author's choices become macros and blocks conditional on them.
#include "script/generator_scenario.h"

#include <cstdio>

#include "base/text.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_items.h"
#include "script/generator.h"

namespace {

// Folder of a root index ("INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH").
std::string RootFolder(uint32_t root, const std::string& custom) {
    switch (root) {
    case 1: return "#cdrompath#";
    case 2: return "#winpath#";
    case 3: return "#syspath#";
    case 4: return custom;
    default: return "#setuppath#";
    }
}

// Work folder of a work-root index: the root list with "DEFAULT PATH" (no folder) in front.
std::string WorkFolder(uint32_t work, const std::string& custom) {
    if (work >= 1 && work <= 4) return RootFolder(work - 1, {});
    return work == 5 ? custom : std::string();
}

std::string FontFolder(uint32_t place, const std::string& custom) {
    return place == 1 ? "#setuppath#" : place == 2 ? custom : "#fontpath#";
}

const char* CopyFlags(uint32_t mode) {
    switch (mode) {
    case 0: return "0000";
    case 2: return "0100";
    case 3: return "0010";
    case 4: return "0001";
    default: return "1000";
    }
}

const char* RootKeyName(uint32_t root) {
    switch (root) {
    case 0: return "HKEY_CLASSES_ROOT";
    case 2: return "HKEY_LOCAL_MACHINE";
    case 3: return "HKEY_USERS";
    default: return "HKEY_CURRENT_USER";
    }
}

// A program path from a root and a file: the file itself for the custom root.
std::string RootedFile(uint32_t root, const std::string& file) {
    return root == 4 ? file : JoinPath(RootFolder(root, {}), file);
}

std::string Quoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text;
    return "\"" + text + "\"";
}

// "%02x%02x%02x" of the three components in items first to first + 2.
std::string Colour(Object* p, uint32_t first) {
    char out[3 * 9 + 1];
    std::snprintf(out, sizeof out, "%02x%02x%02x", ItemDecimal(p, first), ItemDecimal(p, first + 1),
                  ItemDecimal(p, first + 2));
    return out;
}

const char* kProgramsCurrentUser =
    "MacroFromRegistry=\"#progroup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Programs,#progroup#\"";
const char* kDesktopCurrentUser =
    "MacroFromRegistry=\"#desktop#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Desktop,#desktop#\"";
const char* kStartupCurrentUser =
    "MacroFromRegistry=\"#startup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Startup,#startup#\"";
const char* kAllUsersFolders[] = {
    "MacroFromRegistry=\"#progroup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Programs,#progroup#\"",
    "MacroFromRegistry=\"#progroup#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Programs,#progroup#\"",
    "MacroFromRegistry=\"#desktop#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Desktop,#desktop#\"",
    "MacroFromRegistry=\"#desktop#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Desktop,#desktop#\"",
    "MacroFromRegistry=\"#startup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Startup,#startup#\"",
    "MacroFromRegistry=\"#startup#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Common Startup,#startup#\"",
};

class Scenario {
public:
    Scenario(Object* project, ScriptText& script) : p_(project), s_(script) {}
    ScenarioOutcome Write();

private:
    std::string Text(uint32_t n) const { return ItemStr(p_, n); }
    uint32_t Number(uint32_t n) const { return ItemNumber(p_, n); }
    bool Has(uint32_t n) const { return !Text(n).empty(); }
    bool HasRows(uint32_t n) const { return ListRowCount(ItemText(p_, n)) != 0; }
    std::vector<ListRow> Rows(uint32_t n, unsigned cellCount) const {
        return ReadList(ItemText(p_, n), cellCount);
    }

    // A path of the project: absolute as written, else below the source folder (item 16).
    std::string Resolved(const std::string& path) const {
        if ((path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0)
            return path;
        std::string source = Text(16);
        // Without a source folder a relative path stays relative to the current folder.
        return source.empty() ? path : JoinPath(source, path);
    }
    static std::string TempName(const std::string& path) {
        return JoinPath("#temppath#", NamePart(path));
    }
    void TempCopy(const std::string& path) { s_.Add("FilesTemp=\"%s\"", {path}); }
    // Packs a file the setup must show; false (and the path noted) when it is missing.
    bool RequiredTempCopy(uint32_t n) {
        std::string path = Resolved(Text(n));
        if (!IsExistingFile(path)) {
            missing_ = path;
            return false;
        }
        TempCopy(path);
        return true;
    }
    void AddRow(const ListRow& row, const std::string& line, char disabledMark) {
        s_.Add(row.flag == kRowDisabled ? std::string(1, disabledMark) + line : line);
    }

    void Background();
    bool Pictures();
    void MacrosAndFolder();
    void Dialogs();
    void Files();
    void Fonts();
    void Programs();
    void Readme();
    void Registry();
    void Shortcuts();
    void Uninstall();

    Object* p_;
    ScriptText& s_;
    std::string missing_;
    std::string dialogPicture_;
    bool popupText_ = false, popupBitmap_ = false, asksToRun_ = false;
    std::string early_, late_;
};

void Scenario::Background() {
    if (Number(8) == 0) return;
    std::string title[2], picture[2];
    const uint32_t items[2] = {9, 10};
    for (int i = 0; i < 2; ++i) {
        std::string path = Resolved(Text(items[i]));
        if (Has(items[i]) && IsExistingFile(path)) {
            TempCopy(path);
            picture[i] = TempName(path);
        } else {
            title[i] = Text(items[i]);
        }
    }
    s_.Add("BackgroundShow=\"\"%s\",\"%s\",\"%s\",%s,%s,%s,%i,%s,%i,%i,%s,\"%s\",\"%s\",10,10\"",
           {Text(4), title[0], title[1], Colour(p_, 47), Colour(p_, 50), Colour(p_, 53),
            Number(56), Text(11), Number(12), Number(13), Text(46), picture[0], picture[1]});
}

// Steps 6 to 11: the pop-up, the dialog picture, the licence, the readme, the progress pictures.
bool Scenario::Pictures() {
    if (Has(38)) {
        std::string path = Resolved(Text(38));
        if (!IsExistingFile(path)) {
            s_.Add("PopupText=%s,\"%s\"", {Text(66), Text(38)});
            popupText_ = true;
        } else {
            TempCopy(path);
            s_.Add("PopupBitmap=%s,\"%s\"", {Text(66), TempName(path)});
            popupBitmap_ = true;
        }
    }
    if (Has(7)) {
        if (!RequiredTempCopy(7)) return false;
        dialogPicture_ = TempName(Resolved(Text(7)));
        s_.Add("MacroSet=#procbmp#,\"%s\"", {dialogPicture_});
    }
    if (Has(14) && !RequiredTempCopy(14)) return false;
    if (Has(39) && !RequiredTempCopy(39)) return false;
    if (Number(58) != 0 && HasRows(67))
        for (const ListRow& row : Rows(67, cells::Pictures))
            AddRow(row, FormatLine("FilesTemp=\"%s\"", {ListCell(row.cells, 1)}), ';');
    if (popupText_) s_.Add("PopupTextClose=1");
    if (popupBitmap_) s_.Add("PopupBitmapClose=1");
    return true;
}

void Scenario::MacrosAndFolder() {
    if (LanguageCount(ItemText(p_, 5)) > 1)
        s_.Add("DlgLanguage=\"\"%s\",#75#,\"%s\",0,1\"", {Text(4), dialogPicture_});
    s_.Add("MacroSet=\"#viewreadme#,1\"\nMacroSet=\"#runapp#,1\"");
    s_.Add("MacroSet=\"#creategroup#,1\"\nMacroSet=\"#ondesktop#,1\"\nMacroSet=\"#onstartup#,1\"");
    s_.Add("MacroSet=\"#programname#,%s\"", {Text(3)});
    s_.Add("MacroFromRegistry=\"#progfiles#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
           "CurrentVersion,ProgramFilesDir,#exepath#\"");
    if (Number(41) != 0) {
        s_.Add("MacroSet=\"#defdir#,%s\"", {Text(3)});
        s_.Add("MacroSet=\"#setuppath#,#progfiles#\\%s\"", {Text(3)});
    } else {
        s_.Add("MacroSet=\"#setuppath#,\"%s\"\"", {Text(42)});
    }
    if (Number(44) != 0)
        s_.Add("MacroFromRegistry=\"#setuppath#,HKEY_LOCAL_MACHINE,Software\\Tolvane\\Paths,%s,"
               "#setuppath#\"",
               {Text(3)});
}

void Scenario::Dialogs() {
    const char* readme = "DlgReadme=\"\"%s\",,%s,0,1,%s\"";
    std::string readmeTemp = TempName(Resolved(Text(39)));
    if (Has(39) && Number(40) != 0) s_.Add(readme, {Text(4), dialogPicture_, readmeTemp});
    if (Has(14))
        s_.Add("DlgLicense=\"\"%s\",#71#,%s,0,1,%s\"",
               {Text(4), dialogPicture_, TempName(Resolved(Text(14)))});
    if (Has(39) && Number(40) == 0) s_.Add(readme, {Text(4), dialogPicture_, readmeTemp});
    if (Number(96) == 0)
        s_.Add("DlgPath=\"\"%s\",\"%s\",\"%s\",1,%i,%i,#setuppath#\"",
               {Text(4), Text(15), dialogPicture_, Number(45), Number(43)});
    if (Number(58) != 0)
        s_.Add("DlgProcess=\"%s,%s,%s,Group0\"", {Colour(p_, 63), Colour(p_, 60), Text(4)});
}

void Scenario::Files() {
    if (!HasRows(57)) return;
    s_.Add("VersionOS=1");
    for (const ListRow& row : Rows(57, cells::Files)) {
        const std::string& c = row.cells;
        bool noLog = ListCellNumber(c, 7) == 1;
        uint32_t platform = ListCellNumber(c, 5);
        std::string folder = RootFolder(ListCellNumber(c, 2), ListCell(c, 4));
        if (noLog) s_.Add("UninstallLogOff=1");
        if (platform == 1) s_.Add("If=\"Version,1,#osvplatform#,=,1\"");
        if (platform == 2) s_.Add("If=\"Version,1,#osvplatform#,=,2\"");
        AddRow(row, FormatLine("Files=\"%s,%s,1,1,%s\"",
                               {ListCell(c, 1), folder, CopyFlags(ListCellNumber(c, 3))}), '!');
        if (ListCellNumber(c, 6) != 0)
            AddRow(row, FormatLine("DllRegisterServer=\"%s\\%s\"",
                                   {folder, NamePart(ListCell(c, 1))}), '!');
        if (noLog) s_.Add("UninstallLogOn=\"0,0\"");
        if (platform != 0) s_.Add("Endif=\"Version\"");
    }
}

void Scenario::Fonts() {
    if (!HasRows(93)) return;
    s_.Add("ControlFile=0");
    s_.Add("MacroFromRegistry=\"#fontpath#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
           "CurrentVersion\\Explorer\\Shell Folders,Fonts,#winpath#\\fonts\"");
    for (const ListRow& row : Rows(93, cells::Fonts)) {
        const std::string& c = row.cells;
        std::string folder = FontFolder(ListCellNumber(c, 3), ListCell(c, 4));
        AddRow(row, FormatLine("Files=\"%s,%s,1,1,1000\"", {ListCell(c, 1), folder}), '!');
        AddRow(row, FormatLine("FontSet=\"%s,%s,0\"",
                               {JoinPath(folder, NamePart(ListCell(c, 1))), ListCell(c, 2)}),
               '!');
    }
    s_.Add("ControlFile=1");
}

// Step 27: each program row becomes one line (ending with a line feed) of the early or the late
// holding text. Kinds other than 0 to 2 name no command and write nothing.
void Scenario::Programs() {
    if (!HasRows(77)) return;
    for (const ListRow& row : Rows(77, cells::Programs)) {
        const std::string& c = row.cells;
        std::string program = RootedFile(ListCellNumber(c, 2), ListCell(c, 3));
        std::string line;
        switch (ListCellNumber(c, 1)) {
        case 0: {
            std::string command = Quoted(program);
            if (!ListCell(c, 4).empty()) command += " " + ListCell(c, 4);
            line = FormatLine("RunProcess=\"%s,%s,\"%s\",%s\"\n",
                              {ListCell(c, 5), ListCell(c, 6), command,
                               WorkFolder(ListCellNumber(c, 8), ListCell(c, 9))});
            break;
        }
        case 1: {
            std::string call = ListCell(c, 4);
            unsigned fields = CsvFieldCount(call);
            unsigned n = (fields < 5 ? fields : 5) - 1;
            line = FormatLine("DllRun=\"%s,%s,%s,%i",
                              {program, CsvField(call, 0), ListCell(c, 6), n});
            for (unsigned k = 1; k <= n; ++k) line += "," + CsvField(call, k);
            line += "\"\n";
            break;
        }
        case 2:
            line = FormatLine("ShellExecute=\"%s\"\n", {program});
            break;
        default:
            continue;
        }
        if (row.flag == kRowDisabled) {
            line = ";" + line;
        } else if (ListCellNumber(c, 7) != 0) {
            line = "If=namerun,1,#runapp#,==,1\n" + line + "Endif=namerun\n";
            asksToRun_ = true;
        }
        (ListCellNumber(c, 10) == 0 ? late_ : early_) += line;
    }
}

// Steps 28 and 29: the choices dialog and the file shown after installation.
void Scenario::Readme() {
    // The startup choice (item 97) brings the dialog like the other choices, so it is offered.
    if ((Number(23) != 0 && Has(22)) || asksToRun_ || Has(21) || Number(73) != 0 ||
        Number(74) != 0 || Number(97) != 0)
        s_.Add("DlgTypes=\"\"%s\",\"%s\",%s,2,0,Group1,1,\"", {Text(4), Text(21), dialogPicture_});
}

void Scenario::Registry() {
    if (Number(44) != 0)
        s_.Add("RegValSet=\"HKEY_LOCAL_MACHINE,Software\\Tolvane\\Paths,%s,0,#setuppath#,0\"",
               {Text(3)});
    for (const ListRow& row : Rows(69, cells::Registry)) {
        const std::string& c = row.cells;
        AddRow(row, FormatLine("RegValSet=\"%s,%s,%s,%i,%s,%s\"",
                               {RootKeyName(ListCellNumber(c, 1)), ListCell(c, 2), ListCell(c, 3),
                                ListCellNumber(c, 4), ListCell(c, 5), ListCell(c, 6)}),
               ';');
    }
    if (Has(99) && Has(102)) {
        std::string ext = Text(99);
        ext.erase(0, ext.find_first_not_of('.') == std::string::npos ? ext.size()
                                                                     : ext.find_first_not_of('.'));
        std::string upper = ext;
        for (char& ch : ext) ch = CharLower(ch);
        for (char& ch : upper) ch = CharUpper(ch);
        std::string program = RootedFile(Number(100), Text(102));
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,.%s,,0,%sfile,0\"", {ext, ext});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\DefaultIcon,,0,%s,0,0\"", {ext, program});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\Shell\\Open\\command,,0,%s %%1,0\"",
               {ext, program});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,,0,%s file,0\"", {ext, upper});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,AlwaysShowExt,0,,0\"", {ext});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,EditFlags,2,00000000,0\"", {ext});
    }
    for (const ListRow& row : Rows(68, cells::IniEntries)) {
        const std::string& c = row.cells;
        AddRow(row, FormatLine("IniValSet=\"%s\\%s,%s,%s,%s,%s\"",
                               {RootFolder(ListCellNumber(c, 1), ListCell(c, 6)), ListCell(c, 2),
                                ListCell(c, 3), ListCell(c, 4), ListCell(c, 5), ListCell(c, 7)}),
               ';');
    }
}

void Scenario::Shortcuts() {
    if (!HasRows(75)) return;
    std::string group = Number(70) != 0 ? Text(3) : Text(71);
    s_.Add("If=crgroup,1,#creategroup#,==,1");
    auto currentUser = [&] {
        s_.Add(kProgramsCurrentUser);
        s_.Add(kDesktopCurrentUser);
        s_.Add(kStartupCurrentUser);
    };
    auto allUsers = [&] {
        for (const char* line : kAllUsersFolders) s_.Add(line);
    };
    if (Number(98) != 0) {
        allUsers();
        currentUser();
    } else {
        currentUser();
        allUsers();
    }
    bool anyEnabled = false;
    for (const ListRow& row : Rows(75, cells::Shortcuts)) {
        const std::string& c = row.cells;
        std::string target = RootedFile(ListCellNumber(c, 2), ListCell(c, 3));
        std::string icon = ListCell(c, 5).empty() ? "" : JoinPath(FolderPart(target), ListCell(c, 5));
        std::string work = WorkFolder(ListCellNumber(c, 7), ListCell(c, 8));
        std::string name = ListCell(c, 1), args = ListCell(c, 4), number = ListCell(c, 6);
        AddRow(row, FormatLine("Shortcut=\"#progroup#\\%s\\%s.lnk,%s,%s,%s,%s,%s\"",
                               {group, name, target, args, icon, number, work}), ';');
        if (row.flag == kRowDisabled) continue;
        anyEnabled = true;
        uint32_t places = ListCellNumber(c, 9);
        if (places == 1 || places == 3) {
            s_.Add("If=crdesk,1,#ondesktop#,==,1");
            s_.Add("Shortcut=\"#desktop#\\%s.lnk,%s,%s,%s,%s,%s\"",
                   {name, target, args, icon, number, work});
            s_.Add("Endif=crdesk");
        }
        if (places == 2 || places == 3) {
            s_.Add("If=crstart,1,#onstartup#,==,1");
            s_.Add("Shortcut=\"#startup#\\%s.lnk,%s,%s,%s,%s,%s\"",
                   {name, target, args, icon, number, work});
            s_.Add("Endif=crstart");
        }
    }
    if (anyEnabled) {
        if (Number(6) != 0 && Number(82) != 0)
            s_.Add("Shortcut=\"#progroup#\\%s\\#74#.lnk,#setuppath#\\uninstall.exe,,,0,"
                   "#setuppath#\"",
                   {group});
        if (Number(72) != 0) s_.Add("ShellExecute=\"#progroup#\\%s\"", {group});
    }
    s_.Add("Endif=crgroup");
}

void Scenario::Uninstall() {
    if (Number(6) == 0) return;
    if (Has(84)) {
        std::string program = Quoted(RootedFile(Number(83), Text(84)));
        if (Has(85)) program += " " + Text(85);
        s_.Add("UninstallLogAdd=\"E0,%s\"", {program});
    }
    s_.Add("UninstallLogOff=1");
}

ScenarioOutcome Scenario::Write() {
    if (Number(6) != 0) s_.Add("UninstallLogOn=\"0,0\"");
    if (Number(94) != 0) s_.Add("MacroSet=#fixedfont#,1");
    if (Number(95) != 0) s_.Add("MacroSet=#horscroll#,1");
    if (Has(87)) s_.Add("CloseApp=%i,\"%s\"", {Number(86), Text(87)});
    if (Has(90) && Has(89))
        s_.Add("CheckUsing=%i,\"%s\",\"%s\",%i", {Number(88), Text(89), Text(90), Number(91)});
    Background();
    if (!Pictures()) return {false, false, missing_};
    MacrosAndFolder();
    Dialogs();
    Files();
    Fonts();
    if (Has(16)) s_.Add("Files=\"%s,#setuppath#,1,1,1000\"", {JoinPath(Text(16), "*.*")});
    if (Number(6) != 0)
        s_.Add("UninstallSet=\"uninstall.exe,%s,%s\"",
               {Number(78) != 0 ? Text(3) : Text(79), Text(81)});
    const char* oneFile = "OneFileCopy=\"%s,#setuppath#\\%s,1000\"";
    if (Has(14)) {
        std::string path = Resolved(Text(14));
        s_.Add(oneFile, {TempName(path), NamePart(path)});
    }
    if (Has(39)) {
        std::string path = Resolved(Text(39));
        s_.Add(oneFile, {TempName(path), NamePart(path)});
    }
    if (Number(58) != 0) s_.Add("EndProcess=%i", {Number(59) == 0 ? 1 : 0});
    Programs();
    Readme();
    if (Has(22)) {
        std::string path = Resolved(Text(22));
        if (!IsExistingFile(path)) return {false, false, path};
        s_.Add("ControlFile=0");
        s_.Add("Files=\"%s,#setuppath#,1,1,1000\"", {path});
        s_.Add("ControlFile=1");
        if (Number(76) == 0) {
            s_.Add("If=nameread,1,#viewreadme#,==,1");
            s_.Add("DlgReadme=\"\"%s\",,%s,2,1,#setuppath#\\%s\"",
                   {Text(4), dialogPicture_, NamePart(path)});
            s_.Add("Endif=nameread");
        }
    }
    Registry();
    s_.Add(early_);
    if (Number(8) != 0) s_.Add("BackgroundClose=0");
    Shortcuts();
    if (Has(22) && Number(76) != 0) {
        s_.Add("If=nameread,1,#viewreadme#,==,1");
        s_.Add("ShellExecute=\"#setuppath#\\%s\"", {NamePart(Resolved(Text(22)))});
        s_.Add("Endif=nameread");
    }
    s_.Add(late_);
    Uninstall();
    return {true, asksToRun_, {}};
}

}  // namespace

ScenarioOutcome WriteScenario(Object* project, ScriptText& script) {
    return Scenario(project, script).Write();
}
