/*
 * Builds the complete installer script of a project as one text, section by section.
 * GenerateScript creates the text and passes it through the writers in the order the sections
 * appear. The scenario has to be written before the choices, because only its outcome tells
 * whether a program asks before it runs. Project items are read through small accessors, and
 * FormatLine fills the line patterns. A missing file found by the scenario ends the run without a
 * script.
 */
#include "script/generator.h"

#include "base/text.h"
#include "platform/files.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_schema.h"
#include "script/generator_scenario.h"
#include "script/generator_text.h"

// Expands a small printf-like pattern. Each %s, %i or %d takes the next argument whatever its
// kind: a number under %s is printed in decimal, and a text under %i or %d is converted to an
// unsigned 32-bit number first. A placeholder with no argument left is dropped from the result.
std::string FormatLine(const char* format, std::initializer_list<LineArg> args) {
    std::string out;
    const LineArg* next = args.begin();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        char c = *++p;
        // A lone percent sign at the end has no character after it; stopping here keeps the loop
        // from stepping past the terminating zero.
        if (!c) break;
        if ((c == 's' || c == 'i' || c == 'd') && next != args.end()) {
            const LineArg& a = *next++;
            if (c == 's')
                out += a.text ? a.text : std::to_string(a.number);
            else
                out += a.text ? std::to_string(uint32_t(DecToInt(a.text))) : std::to_string(a.number);
        } else if (c != 's' && c != 'i' && c != 'd') {
            // Any other character after the percent sign is kept on its own, so "%%1" becomes
            // "%1".
            out += c;
        }
    }
    return out;
}

// True only for a file: an empty path, a negative attribute result and a folder all give false.
bool IsExistingFile(const std::string& path) {
    if (path.empty()) return false;
    int64_t attributes = PlatformGetAttributes(path.c_str());
    return attributes >= 0 && !(attributes & win_attr::Directory);
}

std::string ItemStr(Object* project, uint32_t n) { return ItemTextOr(project, n); }

uint32_t ItemDecimal(Object* project, uint32_t n) {
    return uint32_t(DecToInt(ItemTextOr(project, n)));
}

namespace {

// Splits the comma list and drops empty fields, so "German,,French" gives two names. LanguageList
// and LanguageCount both go through here and so agree on what counts as a name.
std::vector<std::string> LanguageNames(const char* names) {
    std::vector<std::string> out;
    std::string all = names ? names : "";
    unsigned count = CsvFieldCount(all);
    for (unsigned i = 0; i < count; ++i) {
        std::string name = CsvField(all, i);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

// An empty value is written as a bare `key=`, without a pair of quotes.
void QuotedSetting(ScriptText& s, const char* key, const std::string& value) {
    s.Add(value.empty() ? std::string(key) + "=" : std::string(key) + "=\"" + value + "\"");
}

void WriteOptions(Object* p, bool batch, ScriptText& s) {
    s.Add("ClearFloppy=1\nDateFormat=mdy");
    uint32_t level = ItemNumber(p, item::Compression);
    // Levels other than Best and Normal fall through to the fast level.
    s.Add("CompressLevel=%i", {level == compression::Best     ? compression::kBestLevel
                               : level == compression::Normal ? compression::kNormalLevel
                                                              : compression::kFastLevel});
    QuotedSetting(s, "DirOutput", ItemStr(p, item::OutputFolder));
    s.Add("DiskSize=%s", {ItemStr(p, item::DiskSize)});
    if (ItemNumber(p, item::Media) == media::Single) s.Add("PackOutput=1");
    s.Add("FirstDiskReserv=%s", {ItemStr(p, item::FirstDiskReserve)});
    if (ItemNumber(p, item::EngineModule) == 1)
        s.Add("DllUnpacker=1");
    else
        s.Add("DllUnpacker=\"#exepath#\\resource\\brisk.dll\"");
    s.Add("ExeUnpacker=\"#exepath#\\resource\\install.unp\"\nIncludeExeSize=1");
    QuotedSetting(s, "IconExe", ItemStr(p, item::SetupIcon));
    s.Add("NameDisk=disk%i.pak");
    s.Add("NameExe=%s", {WithExtension(ItemStr(p, item::SetupName), ".exe")});
    s.Add("PrjName=%s", {ItemStr(p, item::ProgramName)});
    s.Add("NotCompress=%s", {ItemStr(p, item::NotCompress)});
    s.Add("Password=%s", {ItemStr(p, item::Password)});
    s.Add("PassCaption=%s", {ItemStr(p, item::Caption)});
    s.Add("PassText=%s", {ItemStr(p, item::PasswordText)});
    s.Add("SfxSetup=%i", {ItemNumber(p, item::SfxSetup)});
    s.Add("Solid=%i", {ItemNumber(p, item::Solid)});
    s.Add("TypeDisks=%i", {ItemNumber(p, item::Media)});
    s.Add("TwoBytes=0");
    s.Add("Languages=%s", {LanguageList(ItemText(p, item::Languages))});
    s.Add(batch ? "WaitOK=0" : "WaitOK=1");
    if (ItemNumber(p, item::Uninstall) != 0)
        s.Add("UninstallLogFile=%s\n", {ItemStr(p, item::UninstallLog)});
    else
        s.Add("UninstallLogFile=\n");
}

// The section header is written even with no choice to offer, because the DlgTypes command names
// Group1.
void WriteChoices(Object* p, bool asksToRun, ScriptText& s) {
    s.Add("[Group1]");
    if (ItemNumber(p, item::OfferViewAfterFile) != 0 && !ItemStr(p, item::AfterFile).empty()) s.Add("Types=\"#viewreadme#,1,#72#,\"");
    if (asksToRun) s.Add("Types=\"#runapp#,1,#73#,\"");
    if (ItemNumber(p, item::OfferCreateGroup) != 0) s.Add("Types=\"#creategroup#,1,#68#,\"");
    if (ItemNumber(p, item::OfferDesktop) != 0) s.Add("Types=\"#ondesktop#,1,#70#,\"");
    if (ItemNumber(p, item::OfferStartup) != 0) s.Add("Types=\"#onstartup#,1,#83#,\"");
}

void WritePictures(Object* p, ScriptText& s) {
    s.Add("[Group0]");
    const char* list = ItemText(p, item::ProgressPictures);
    if (ItemNumber(p, item::ProgressDialog) == 0 || ListRowCount(list) == 0) return;
    for (const ListRow& row : ReadList(list, cells::Pictures)) {
        std::string line = FormatLine("Image=\"%s,%s,#temppath#\\%s\"",
                                      {ListCell(row.cells, pictures_cell::Percent), ItemStr(p, item::PopupTime),
                                       NamePart(ListCell(row.cells, pictures_cell::File))});
        // Scenario::Pictures puts the same mark before the FilesTemp line of a disabled row, so a
        // picture's entry and its file are switched off together.
        s.Add(row.flag == kRowDisabled ? ";" + line : line);
    }
}

}  // namespace

std::string LanguageList(const char* names) {
    // Joined rather than appended name by name, so an English name at the end leaves no empty
    // entry behind.
    std::string list;
    bool english = false;
    std::vector<std::string> all = LanguageNames(names);
    for (size_t i = 0; i < all.size(); ++i) {
        // English in first place is left where it stands and keeps its spelling; further back it
        // is taken out and put in front afterwards. "German,English,French" becomes
        // "english.ln,German.ln,French.ln", while "English,German" becomes "English.ln,German.ln".
        if (i > 0 && TextCompareNoCase(all[i].c_str(), "english") == 0) {
            english = true;
            continue;
        }
        if (!list.empty()) list += ",";
        list += all[i] + ".ln";
    }
    if (english) list = list.empty() ? "english.ln" : "english.ln," + list;
    return list;
}

unsigned LanguageCount(const char* names) { return unsigned(LanguageNames(names).size()); }

GenerateResult GenerateScript(Object* project, bool batch) {
    ScriptText s;
    s.Add("[Options]\n");
    WriteOptions(project, batch, s);
    s.Add("[PreSetup]\n\n[PostSetup]\n\n[Scenario]\n");
    ScenarioOutcome scenario = WriteScenario(project, s);
    // The scenario may already have added lines by now; they are dropped with `s`, and the caller
    // gets only the path.
    if (!scenario.ok) return {false, {}, scenario.missing};
    s.Add("\n\n");
    WriteChoices(project, scenario.asksToRun, s);
    s.Add("\n\n");
    WritePictures(project, s);
    s.Add("\n\n");
    return {true, s.text, {}};
}
