// The [Scenario] section: the commands of a project's setup in the order the installer engine
// runs them. Files the setup shows are packed as temporary files and named through
// "#temppath#"; the author's choices become macros and blocks conditional on them.
#include "script/generator_scenario.h"

#include <cstdio>

#include "base/text.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_schema.h"
#include "script/generator.h"

namespace {

// Folder of a root index ("INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH").
std::string RootFolder(uint32_t root, const std::string& custom) {
    // An index outside the list gives the setup folder, the same as the install root. `custom`
    // matters only for the custom root and is returned as written, even when empty.
    switch (root) {
    case root::CdRom: return "#cdrompath#";
    case root::Windows: return "#winpath#";
    case root::System: return "#syspath#";
    case root::Custom: return custom;
    default: return "#setuppath#";
    }
}

// Work folder of a work-root index: the root list with "DEFAULT PATH" (no folder) in front.
std::string WorkFolder(uint32_t work, const std::string& custom) {
    // Work-root indexes sit one above the matching root indexes because of the extra first entry,
    // hence the minus one. The default and any index above Custom give an empty folder.
    if (work > work_root::Default && work < work_root::Custom) return RootFolder(work - 1, {});
    return work == work_root::Custom ? custom : std::string();
}

std::string FontFolder(uint32_t place, const std::string& custom) {
    // Every place other than Install and Custom yields #fontpath#, a macro that Fonts() sets
    // before its first row.
    return place == font_place::Install ? "#setuppath#" : place == font_place::Custom ? custom : "#fontpath#";
}

// The position of the "1" selects one of the four bytes that the table's Flags4 step writes: mode
// 3 gives "0010", stored as 0, 0, 1, 0. Mode 1 and any unknown mode share "1000"; mode 0 sets
// none.
const char* CopyFlags(uint32_t mode) {
    switch (mode) {
    case 0: return "0000";
    case 2: return "0100";
    case 3: return "0010";
    case 4: return "0001";
    default: return "1000";
    }
}

// Unknown indexes fall back to the current user. The first three names in RegistryRootCode must
// match these letter for letter, while HKEY_USERS gets its code 3 there by matching none of them.
const char* RootKeyName(uint32_t root) {
    switch (root) {
    case registry_root::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case registry_root::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case registry_root::Users: return "HKEY_USERS";
    default: return "HKEY_CURRENT_USER";
    }
}

// A program path from a root and a file: the file itself for the custom root.
std::string RootedFile(uint32_t root, const std::string& file) {
    return root == root::Custom ? file : JoinPath(RootFolder(root, {}), file);
}

// Leaves a text alone when it already starts and ends with a quote, so it is not wrapped twice.
// The size test keeps a single quote character from counting as a pair.
std::string Quoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text;
    return "\"" + text + "\"";
}

// "%02x%02x%02x" of the three components in items first to first + 2.
std::string Colour(Object* p, uint32_t first) {
    // Large enough for unexpected values: three 32-bit numbers take at most 8 hexadecimal digits
    // each, 25 bytes with the final zero. Components 0, 128 and 255 give "0080ff", which the Rgb
    // step reads back as hexadecimal.
    char out[3 * 9 + 1];
    std::snprintf(out, sizeof out, "%02x%02x%02x", ItemDecimal(p, first), ItemDecimal(p, first + 1),
                  ItemDecimal(p, first + 2));
    return out;
}

// These three lines set the same macros as the all-users lines below, so the order in which
// Shortcuts() writes the two groups matters.
const char* kProgramsCurrentUser =
    "MacroFromRegistry=\"#progroup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Programs,#progroup#\"";
const char* kDesktopCurrentUser =
    "MacroFromRegistry=\"#desktop#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Desktop,#desktop#\"";
const char* kStartupCurrentUser =
    "MacroFromRegistry=\"#startup#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
    "CurrentVersion\\Explorer\\Shell Folders,Startup,#startup#\"";
// Each of the three macros is looked up twice, under the current user and then under the local
// machine.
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

// Writes one [Scenario] section by appending to a script it does not own. The methods pass results
// to one another through members: Pictures() sets the dialog picture that later dialogs name, and
// Programs() fills the two holding texts and the asks-to-run flag. Nothing resets these, so an
// object is good for one Write(), and the calls inside it cannot be reordered freely.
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
        // Absolute means a drive letter with a backslash, or a leading double backslash; the rfind
        // from position 0 is a starts-with test. "C:notes.txt" has no backslash after the colon,
        // so it is joined to the source folder like any relative path.
        if ((path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0)
            return path;
        std::string source = Text(item::SourceFolder);
        // Without a source folder a relative path stays relative to the current folder.
        return source.empty() ? path : JoinPath(source, path);
    }
    // Only the last part of the path survives in the temporary folder, so every line that names a
    // packed file has to build its name this way.
    static std::string TempName(const std::string& path) {
        return JoinPath("#temppath#", NamePart(path));
    }
    void TempCopy(const std::string& path) { s_.Add("FilesTemp=\"%s\"", {path}); }
    // Packs a file the setup must show; false (and the path noted) when it is missing.
    bool RequiredTempCopy(uint32_t n) {
        std::string path = Resolved(Text(n));
        if (!IsExistingFile(path)) {
            // Write() passes this path on when Pictures() fails.
            missing_ = path;
            return false;
        }
        TempCopy(path);
        return true;
    }
    // The two marks differ in effect. '!' keeps the command and marks it disabled in its record,
    // while ';' turns the keyword into one the command table does not know. The mark goes before
    // the whole line, so `line` should hold a single command.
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
    // Temporary name of the dialog picture, or empty when the project has none; the dialog
    // commands then carry an empty field in its place.
    std::string dialogPicture_;
    // The pop-up flags remember which kind was opened, so that only its own close command follows.
    // asksToRun_ is set by Programs(), tested by Readme() and returned to the caller for the
    // [Group1] section.
    bool popupText_ = false, popupBitmap_ = false, asksToRun_ = false;
    // Program lines collected by Programs() and written later by Write(): early_ right after the
    // registry commands, late_ after the shortcuts.
    std::string early_, late_;
};

// Each of the two title items may hold a text or the path of a picture. If the path names an
// existing file, the picture is packed and the title stays empty; otherwise the item is used as
// plain text. For each item at most one of title and picture is therefore filled.
void Scenario::Background() {
    if (Number(item::Background) == 0) return;
    std::string title[2], picture[2];
    const uint32_t items[2] = {item::BackgroundTitle, item::BackgroundTitle2};
    for (int i = 0; i < 2; ++i) {
        std::string path = Resolved(Text(items[i]));
        if (Has(items[i]) && IsExistingFile(path)) {
            TempCopy(path);
            picture[i] = TempName(path);
        } else {
            title[i] = Text(items[i]);
        }
    }
    // The outer quotes are the one pair the script reader strips; the caption, titles and pictures
    // keep their own pairs for the Text steps to remove. The fields count from 0 as in the command
    // table: 3 to 5 are the hexadecimal colours, 11 and 12 the pictures, and the last two are
    // fixed at 10.
    s_.Add("BackgroundShow=\"\"%s\",\"%s\",\"%s\",%s,%s,%s,%i,%s,%i,%i,%s,\"%s\",\"%s\",10,10\"",
           {Text(item::Caption), title[0], title[1], Colour(p_, item::BackgroundColour1), Colour(p_, item::BackgroundColour2), Colour(p_, item::BackgroundColour3),
            Number(item::BackgroundFlag), Text(item::BackgroundFont), Number(item::BackgroundBold), Number(item::BackgroundItalic), Text(item::BackgroundFontSize), picture[0], picture[1]});
}

// Steps 6 to 11: the pop-up, the dialog picture, the licence, the readme, the progress pictures.
bool Scenario::Pictures() {
    if (Has(item::PreparePopup)) {
        std::string path = Resolved(Text(item::PreparePopup));
        // A missing file is no error here, unlike the dialog picture below: the item is then shown
        // as text, exactly as the author wrote it and not as the resolved path.
        if (!IsExistingFile(path)) {
            s_.Add("PopupText=%s,\"%s\"", {Text(item::PopupTime), Text(item::PreparePopup)});
            popupText_ = true;
        } else {
            TempCopy(path);
            s_.Add("PopupBitmap=%s,\"%s\"", {Text(item::PopupTime), TempName(path)});
            popupBitmap_ = true;
        }
    }
    if (Has(item::DialogPicture)) {
        if (!RequiredTempCopy(item::DialogPicture)) return false;
        // Set only once the file is known to exist and has been packed, because later dialogs use
        // the name without testing it.
        dialogPicture_ = TempName(Resolved(Text(item::DialogPicture)));
        // With no outer quotes around the value, the reader finds no enclosing pair, and the
        // closing quote stays with the path.
        s_.Add("MacroSet=#procbmp#,\"%s\"", {dialogPicture_});
    }
    // Empty items are skipped, while a name that leads to no file fails the whole script. Packing
    // comes this early because the dialogs and the later OneFileCopy lines refer to the temporary
    // copies.
    if (Has(item::LicenceFile) && !RequiredTempCopy(item::LicenceFile)) return false;
    if (Has(item::ReadmeFile) && !RequiredTempCopy(item::ReadmeFile)) return false;
    if (Number(item::ProgressDialog) != 0 && HasRows(item::ProgressPictures))
        for (const ListRow& row : Rows(item::ProgressPictures, cells::Pictures))
            AddRow(row, FormatLine("FilesTemp=\"%s\"", {ListCell(row.cells, pictures_cell::File)}), ';');
    // The pop-up covers the packing of the temporary files, so it is closed only after the last
    // FilesTemp line.
    if (popupText_) s_.Add("PopupTextClose=1");
    if (popupBitmap_) s_.Add("PopupBitmapClose=1");
    return true;
}

// A language dialog is written only when there is something to choose from. The macro lines that
// follow build on each other: #progfiles# has to be set before the setup folder that uses it.
void Scenario::MacrosAndFolder() {
    if (LanguageCount(ItemText(p_, item::Languages)) > 1)
        s_.Add("DlgLanguage=\"\"%s\",#75#,\"%s\",0,1\"", {Text(item::Caption), dialogPicture_});
    // The choices all start at 1. A choice that the dialog does not offer keeps that value, so the
    // blocks testing it still run.
    s_.Add("MacroSet=\"#viewreadme#,1\"\nMacroSet=\"#runapp#,1\"");
    s_.Add("MacroSet=\"#creategroup#,1\"\nMacroSet=\"#ondesktop#,1\"\nMacroSet=\"#onstartup#,1\"");
    s_.Add("MacroSet=\"#programname#,%s\"", {Text(item::ProgramName)});
    s_.Add("MacroFromRegistry=\"#progfiles#,HKEY_LOCAL_MACHINE,Software\\Microsoft\\Windows\\"
           "CurrentVersion,ProgramFilesDir,#exepath#\"");
    if (Number(item::InstallUnderProgramFiles) != 0) {
        s_.Add("MacroSet=\"#defdir#,%s\"", {Text(item::ProgramName)});
        s_.Add("MacroSet=\"#setuppath#,#progfiles#\\%s\"", {Text(item::ProgramName)});
    } else {
        s_.Add("MacroSet=\"#setuppath#,\"%s\"\"", {Text(item::InstallFolder)});
    }
    // Comes after the default folder, as it sets #setuppath# again and passes the value so far as
    // its last field. Registry() writes the same key and value name under the same option, which
    // is what a later setup finds here.
    if (Number(item::RememberFolder) != 0)
        s_.Add("MacroFromRegistry=\"#setuppath#,HKEY_LOCAL_MACHINE,Software\\Tolvane\\Paths,%s,"
               "#setuppath#\"",
               {Text(item::ProgramName)});
}

void Scenario::Dialogs() {
    const char* readme = "DlgReadme=\"\"%s\",,%s,0,1,%s\"";
    std::string readmeTemp = TempName(Resolved(Text(item::ReadmeFile)));
    // This test and the one after the licence are opposites on ReadmeFirst, so the readme is
    // written once, before or after the licence.
    if (Has(item::ReadmeFile) && Number(item::ReadmeFirst) != 0) s_.Add(readme, {Text(item::Caption), dialogPicture_, readmeTemp});
    if (Has(item::LicenceFile))
        s_.Add("DlgLicense=\"\"%s\",#71#,%s,0,1,%s\"",
               {Text(item::Caption), dialogPicture_, TempName(Resolved(Text(item::LicenceFile)))});
    if (Has(item::ReadmeFile) && Number(item::ReadmeFirst) == 0) s_.Add(readme, {Text(item::Caption), dialogPicture_, readmeTemp});
    if (Number(item::SkipFolderDialog) == 0)
        s_.Add("DlgPath=\"\"%s\",\"%s\",\"%s\",1,%i,%i,#setuppath#\"",
               {Text(item::Caption), Text(item::FolderDialogText), dialogPicture_, Number(item::FolderDialogFirstFlag), Number(item::FolderDialogLastFlag)});
    // Group0 is the section that the generator writes after the scenario. Its header is there even
    // when the project has no pictures, so the name can be used without a test.
    if (Number(item::ProgressDialog) != 0)
        s_.Add("DlgProcess=\"%s,%s,%s,Group0\"", {Colour(p_, item::ProgressColour1), Colour(p_, item::ProgressColour2), Text(item::Caption)});
}

void Scenario::Files() {
    if (!HasRows(item::Files)) return;
    // Stands before the rows because their If lines test #osvplatform#.
    s_.Add("VersionOS=1");
    for (const ListRow& row : Rows(item::Files, cells::Files)) {
        const std::string& c = row.cells;
        bool noLog = ListCellNumber(c, files_cell::NoUninstallLog) == 1;
        uint32_t platform = ListCellNumber(c, files_cell::Platform);
        std::string folder = RootFolder(ListCellNumber(c, files_cell::Root), ListCell(c, files_cell::Folder));
        if (noLog) s_.Add("UninstallLogOff=1");
        // The values compared are the Windows platform numbers, 1 for the 9x line and 2 for NT.
        if (platform == platform::Windows9x) s_.Add("If=\"Version,1,#osvplatform#,=,1\"");
        if (platform == platform::WindowsNt) s_.Add("If=\"Version,1,#osvplatform#,=,2\"");
        // Disabled rows keep their record here, marked with '!'. The last field is the
        // four-character flag text, read by the Flags4 step of the Files row.
        AddRow(row, FormatLine("Files=\"%s,%s,1,1,%s\"",
                               {ListCell(c, files_cell::Source), folder, CopyFlags(ListCellNumber(c, files_cell::CopyMode))}), '!');
        // Registers the installed copy, so the path is the target folder plus the bare file name,
        // and the line has to follow the Files line that puts it there.
        if (ListCellNumber(c, files_cell::RegisterServer) != 0)
            AddRow(row, FormatLine("DllRegisterServer=\"%s\\%s\"",
                                   {folder, NamePart(ListCell(c, files_cell::Source))}), '!');
        if (noLog) s_.Add("UninstallLogOn=\"0,0\"");
        if (platform != platform::Any) s_.Add("Endif=\"Version\"");
    }
}

void Scenario::Fonts() {
    if (!HasRows(item::Fonts)) return;
    // Paired with the ControlFile=1 after the loop. The early return above comes before both, so
    // they are written together or not at all.
    s_.Add("ControlFile=0");
    // Must precede the rows, whose default folder is #fontpath#. The last field names the fonts
    // folder below the Windows folder.
    s_.Add("MacroFromRegistry=\"#fontpath#,HKEY_CURRENT_USER,Software\\Microsoft\\Windows\\"
           "CurrentVersion\\Explorer\\Shell Folders,Fonts,#winpath#\\fonts\"");
    for (const ListRow& row : Rows(item::Fonts, cells::Fonts)) {
        const std::string& c = row.cells;
        std::string folder = FontFolder(ListCellNumber(c, font_cell::Place), ListCell(c, font_cell::Folder));
        AddRow(row, FormatLine("Files=\"%s,%s,1,1,1000\"", {ListCell(c, font_cell::File), folder}), '!');
        // Names the font at its installed place, so it follows the Files line. Both lines carry
        // the row's disabled mark, which switches them off together.
        AddRow(row, FormatLine("FontSet=\"%s,%s,0\"",
                               {JoinPath(folder, NamePart(ListCell(c, font_cell::File))), ListCell(c, font_cell::Name)}),
               '!');
    }
    s_.Add("ControlFile=1");
}

// Step 27: each program row becomes one line (ending with a line feed) of the early or the late
// holding text. Kinds other than 0 to 2 name no command and write nothing.
void Scenario::Programs() {
    if (!HasRows(item::Programs)) return;
    for (const ListRow& row : Rows(item::Programs, cells::Programs)) {
        const std::string& c = row.cells;
        // For the custom root the file cell is taken as a full path; for the others it is joined
        // to the root's folder.
        std::string program = RootedFile(ListCellNumber(c, program_cell::Root), ListCell(c, program_cell::File));
        std::string line;
        switch (ListCellNumber(c, program_cell::Kind)) {
        case program_kind::Start: {
            // Quoting the program alone keeps its arguments outside the quotes. The pattern then
            // adds a pair around the whole command, so `"C:\a.exe" /s` is written as `""C:\a.exe"
            // /s"`, and the Text step takes off just that outer pair.
            std::string command = Quoted(program);
            if (!ListCell(c, program_cell::Arguments).empty()) command += " " + ListCell(c, program_cell::Arguments);
            line = FormatLine("RunProcess=\"%s,%s,\"%s\",%s\"\n",
                              {ListCell(c, program_cell::Wait), ListCell(c, program_cell::Required), command,
                               WorkFolder(ListCellNumber(c, program_cell::WorkRoot), ListCell(c, program_cell::WorkFolder))});
            break;
        }
        case program_kind::DllCall: {
            std::string call = ListCell(c, program_cell::Arguments);
            unsigned fields = CsvFieldCount(call);
            // The first field is the function name and at most four arguments follow it.
            // "Init,a,b" has 3 fields, so n is 2 and the line ends in "Init", the required flag,
            // 2, a, b. A list of seven fields still gives n = 4, and the rest is left out.
            unsigned n = (fields < 5 ? fields : 5) - 1;
            // The pattern leaves its quote open on purpose: the loop appends the n arguments, and
            // the closing quote and line feed come after it. The count has to match them, since
            // the encoder takes that many texts.
            line = FormatLine("DllRun=\"%s,%s,%s,%i",
                              {program, CsvField(call, 0), ListCell(c, program_cell::Required), n});
            for (unsigned k = 1; k <= n; ++k) line += "," + CsvField(call, k);
            line += "\"\n";
            break;
        }
        case program_kind::Shell:
            line = FormatLine("ShellExecute=\"%s\"\n", {program});
            break;
        default:
            continue;
        }
        // The mark covers one line only, so a disabled row is left without an If block. It also
        // does not set asksToRun_, so it alone does not bring up the run choice.
        if (row.flag == kRowDisabled) {
            line = ";" + line;
        } else if (ListCellNumber(c, program_cell::Ask) != 0) {
            // `line` already ends with a line feed, so Endif starts on a line of its own. The
            // block tests #runapp#, the macro behind the run choice in [Group1].
            line = "If=namerun,1,#runapp#,==,1\n" + line + "Endif=namerun\n";
            asksToRun_ = true;
        }
        (ListCellNumber(c, program_cell::Early) == 0 ? late_ : early_) += line;
    }
}

// Steps 28 and 29: the choices dialog and the file shown after installation.
void Scenario::Readme() {
    // The startup choice (item 97) brings the dialog like the other choices, so it is offered.
    if ((Number(item::OfferViewAfterFile) != 0 && Has(item::AfterFile)) || asksToRun_ || Has(item::ChoicesText) || Number(item::OfferCreateGroup) != 0 ||
        Number(item::OfferDesktop) != 0 || Number(item::OfferStartup) != 0)
        s_.Add("DlgTypes=\"\"%s\",\"%s\",%s,2,0,Group1,1,\"", {Text(item::Caption), Text(item::ChoicesText), dialogPicture_});
}

// Writes the registry values and then the INI entries. An empty list simply gives no lines, so no
// test for rows is needed.
void Scenario::Registry() {
    if (Number(item::RememberFolder) != 0)
        s_.Add("RegValSet=\"HKEY_LOCAL_MACHINE,Software\\Tolvane\\Paths,%s,0,#setuppath#,0\"",
               {Text(item::ProgramName)});
    for (const ListRow& row : Rows(item::Registry, cells::Registry)) {
        const std::string& c = row.cells;
        AddRow(row, FormatLine("RegValSet=\"%s,%s,%s,%i,%s,%s\"",
                               {RootKeyName(ListCellNumber(c, registry_cell::RootKey)), ListCell(c, registry_cell::KeyPath), ListCell(c, registry_cell::ValueName),
                                ListCellNumber(c, registry_cell::Type), ListCell(c, registry_cell::Data), ListCell(c, registry_cell::Flag)}),
               ';');
    }
    // Both the extension and the program are required; with either one missing, no association
    // line is written.
    if (Has(item::AssociationExtension) && Has(item::AssociationProgram)) {
        std::string ext = Text(item::AssociationExtension);
        // Removes all leading dots, because the patterns add their own. A text made only of dots
        // becomes empty.
        ext.erase(0, ext.find_first_not_of('.') == std::string::npos ? ext.size()
                                                                     : ext.find_first_not_of('.'));
        // Copied before the case is changed: ".Txt" gives ext "txt" for the keys and upper "TXT"
        // for the description, so the lines name .txt, txtfile and "TXT file".
        std::string upper = ext;
        for (char& ch : ext) ch = CharLower(ch);
        for (char& ch : upper) ch = CharUpper(ch);
        std::string program = RootedFile(Number(item::AssociationRoot), Text(item::AssociationProgram));
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,.%s,,0,%sfile,0\"", {ext, ext});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\DefaultIcon,,0,%s,0,0\"", {ext, program});
        // The doubled percent sign comes out as a single one, leaving %1, the place where Windows
        // puts the opened file's path.
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\Shell\\Open\\command,,0,%s %%1,0\"",
               {ext, program});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,,0,%s file,0\"", {ext, upper});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,AlwaysShowExt,0,,0\"", {ext});
        s_.Add("RegValSet=\"HKEY_CLASSES_ROOT,%sfile\\,EditFlags,2,00000000,0\"", {ext});
    }
    for (const ListRow& row : Rows(item::IniEntries, cells::IniEntries)) {
        const std::string& c = row.cells;
        // Folder and file name form a single field, so the flag lands in field 4, where the
        // IniValSet row looks for it.
        AddRow(row, FormatLine("IniValSet=\"%s\\%s,%s,%s,%s,%s\"",
                               {RootFolder(ListCellNumber(c, ini_cell::Root), ListCell(c, ini_cell::Folder)), ListCell(c, ini_cell::FileName),
                                ListCell(c, ini_cell::Section), ListCell(c, ini_cell::Key), ListCell(c, ini_cell::Value), ListCell(c, ini_cell::Flag)}),
               ';');
    }
}

// Everything written here lies inside the crgroup block, so the desktop and startup shortcuts also
// depend on the program group choice, besides their own. With no rows, not even the folder lookups
// are written.
void Scenario::Shortcuts() {
    if (!HasRows(item::Shortcuts)) return;
    std::string group = Number(item::GroupByProgramName) != 0 ? Text(item::ProgramName) : Text(item::GroupName);
    s_.Add("If=crgroup,1,#creategroup#,==,1");
    auto currentUser = [&] {
        s_.Add(kProgramsCurrentUser);
        s_.Add(kDesktopCurrentUser);
        s_.Add(kStartupCurrentUser);
    };
    auto allUsers = [&] {
        for (const char* line : kAllUsersFolders) s_.Add(line);
    };
    // Both groups set the same three macros, so this option decides which lookup comes last.
    if (Number(item::AllUsersFirst) != 0) {
        allUsers();
        currentUser();
    } else {
        currentUser();
        allUsers();
    }
    // Tells whether any enabled row was seen; the uninstall shortcut and the opening of the group
    // are left out when every row is disabled.
    bool anyEnabled = false;
    for (const ListRow& row : Rows(item::Shortcuts, cells::Shortcuts)) {
        const std::string& c = row.cells;
        std::string target = RootedFile(ListCellNumber(c, shortcut_cell::Root), ListCell(c, shortcut_cell::Target));
        // The icon is looked for beside the target file, so its cell holds a name relative to that
        // folder. An empty cell stays empty rather than turning into the folder.
        std::string icon = ListCell(c, shortcut_cell::Icon).empty() ? "" : JoinPath(FolderPart(target), ListCell(c, shortcut_cell::Icon));
        std::string work = WorkFolder(ListCellNumber(c, shortcut_cell::WorkRoot), ListCell(c, shortcut_cell::WorkFolder));
        std::string name = ListCell(c, shortcut_cell::Name), args = ListCell(c, shortcut_cell::Arguments), number = ListCell(c, shortcut_cell::IconNumber);
        // Each row gets its line in the program group whatever its places say; desktop and startup
        // only add further copies.
        AddRow(row, FormatLine("Shortcut=\"#progroup#\\%s\\%s.lnk,%s,%s,%s,%s,%s\"",
                               {group, name, target, args, icon, number, work}), ';');
        // The disabled row has been written with its mark; its extra copies are not written at
        // all.
        if (row.flag == kRowDisabled) continue;
        anyEnabled = true;
        uint32_t places = ListCellNumber(c, shortcut_cell::Places);
        if (places == places::Desktop || places == places::Both) {
            s_.Add("If=crdesk,1,#ondesktop#,==,1");
            s_.Add("Shortcut=\"#desktop#\\%s.lnk,%s,%s,%s,%s,%s\"",
                   {name, target, args, icon, number, work});
            s_.Add("Endif=crdesk");
        }
        if (places == places::Startup || places == places::Both) {
            s_.Add("If=crstart,1,#onstartup#,==,1");
            s_.Add("Shortcut=\"#startup#\\%s.lnk,%s,%s,%s,%s,%s\"",
                   {name, target, args, icon, number, work});
            s_.Add("Endif=crstart");
        }
    }
    if (anyEnabled) {
        // Needs both options: the shortcut points to uninstall.exe in the setup folder, which
        // Write() names in UninstallSet only when uninstalling is enabled.
        if (Number(item::Uninstall) != 0 && Number(item::UninstallShortcut) != 0)
            s_.Add("Shortcut=\"#progroup#\\%s\\#74#.lnk,#setuppath#\\uninstall.exe,,,0,"
                   "#setuppath#\"",
                   {group});
        if (Number(item::OpenGroup) != 0) s_.Add("ShellExecute=\"#progroup#\\%s\"", {group});
    }
    s_.Add("Endif=crgroup");
}

// Ends the logging that Write() switches on under the same option, so it has to stay the last step
// of the scenario.
void Scenario::Uninstall() {
    if (Number(item::Uninstall) == 0) return;
    if (Has(item::UninstallRunFile)) {
        std::string program = Quoted(RootedFile(Number(item::UninstallRunRoot), Text(item::UninstallRunFile)));
        if (Has(item::UninstallRunArguments)) program += " " + Text(item::UninstallRunArguments);
        // The table reads "E0" as the letter E and the number 0, then takes everything after the
        // first comma as one text. Commas inside the command therefore do no harm.
        s_.Add("UninstallLogAdd=\"E0,%s\"", {program});
    }
    s_.Add("UninstallLogOff=1");
}

// Runs the steps in the order the commands must appear in the script. Failure leaves the lines
// added so far in the script, so the caller has to discard the text when `ok` is false.
ScenarioOutcome Scenario::Write() {
    if (Number(item::Uninstall) != 0) s_.Add("UninstallLogOn=\"0,0\"");
    if (Number(item::FixedFont) != 0) s_.Add("MacroSet=#fixedfont#,1");
    if (Number(item::HorizontalScroll) != 0) s_.Add("MacroSet=#horscroll#,1");
    if (Has(item::CloseApp)) s_.Add("CloseApp=%i,\"%s\"", {Number(item::CloseAppOption), Text(item::CloseApp)});
    // Both texts are needed for this command; one alone writes nothing.
    if (Has(item::InUseText2) && Has(item::InUseText1))
        s_.Add("CheckUsing=%i,\"%s\",\"%s\",%i", {Number(item::InUseOption), Text(item::InUseText1), Text(item::InUseText2), Number(item::InUseLastOption)});
    Background();
    if (!Pictures()) return {false, false, missing_};
    MacrosAndFolder();
    Dialogs();
    Files();
    Fonts();
    // Takes in the whole source folder after the listed files and fonts.
    if (Has(item::SourceFolder)) s_.Add("Files=\"%s,#setuppath#,1,1,1000\"", {JoinPath(Text(item::SourceFolder), "*.*")});
    if (Number(item::Uninstall) != 0)
        s_.Add("UninstallSet=\"uninstall.exe,%s,%s\"",
               {Number(item::UninstallByProgramName) != 0 ? Text(item::ProgramName) : Text(item::UninstallName), Text(item::UninstallIcon)});
    // Copies from the temporary folder into the setup folder, so it relies on Pictures() having
    // packed the same files earlier and on the same resolved path for both names.
    const char* oneFile = "OneFileCopy=\"%s,#setuppath#\\%s,1000\"";
    if (Has(item::LicenceFile)) {
        std::string path = Resolved(Text(item::LicenceFile));
        s_.Add(oneFile, {TempName(path), NamePart(path)});
    }
    if (Has(item::ReadmeFile)) {
        std::string path = Resolved(Text(item::ReadmeFile));
        s_.Add(oneFile, {TempName(path), NamePart(path)});
    }
    // The stored option is turned round: 0 writes 1, and any other value writes 0.
    if (Number(item::ProgressDialog) != 0) s_.Add("EndProcess=%i", {Number(item::ProgressEndOption) == 0 ? 1 : 0});
    // Has to run before Readme(), which brings up the choices dialog when a program asks to be
    // run. It writes nothing to the script itself; its lines wait in early_ and late_.
    Programs();
    Readme();
    if (Has(item::AfterFile)) {
        std::string path = Resolved(Text(item::AfterFile));
        // Returned directly, without going through missing_, which belongs to the check in
        // Pictures().
        if (!IsExistingFile(path)) return {false, false, path};
        s_.Add("ControlFile=0");
        s_.Add("Files=\"%s,#setuppath#,1,1,1000\"", {path});
        s_.Add("ControlFile=1");
        // The file is shown in one of two ways: here in a readme dialog, or by ShellExecute after
        // the shortcuts. Both test #viewreadme# and name the copy in the setup folder, so the
        // Files line has to come first.
        if (Number(item::OpenAfterFile) == 0) {
            s_.Add("If=nameread,1,#viewreadme#,==,1");
            s_.Add("DlgReadme=\"\"%s\",,%s,2,1,#setuppath#\\%s\"",
                   {Text(item::Caption), dialogPicture_, NamePart(path)});
            s_.Add("Endif=nameread");
        }
    }
    Registry();
    // Early programs run once files and registry values are in place but before the background
    // closes and the shortcuts are made.
    s_.Add(early_);
    if (Number(item::Background) != 0) s_.Add("BackgroundClose=0");
    Shortcuts();
    if (Has(item::AfterFile) && Number(item::OpenAfterFile) != 0) {
        s_.Add("If=nameread,1,#viewreadme#,==,1");
        s_.Add("ShellExecute=\"#setuppath#\\%s\"", {NamePart(Resolved(Text(item::AfterFile)))});
        s_.Add("Endif=nameread");
    }
    // Held back to this point so that these programs start after the shortcuts and after the file
    // has been opened.
    s_.Add(late_);
    Uninstall();
    return {true, asksToRun_, {}};
}

}  // namespace

// The Scenario object lives only for this call; what remains is the text added to `script` and the
// returned outcome.
ScenarioOutcome WriteScenario(Object* project, ScriptText& script) {
    return Scenario(project, script).Write();
}
