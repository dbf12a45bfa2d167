#include "script/generator.h"

#include "base/text.h"
#include "platform/files.h"
#include "project/items.h"
#include "project/list_text.h"
#include "script/generator_scenario.h"
#include "script/generator_text.h"

std::string FormatLine(const char* format, std::initializer_list<LineArg> args) {
    std::string out;
    const LineArg* next = args.begin();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        char c = *++p;
        if (!c) break;
        if ((c == 's' || c == 'i' || c == 'd') && next != args.end()) {
            const LineArg& a = *next++;
            if (c == 's')
                out += a.text ? a.text : std::to_string(a.number);
            else
                out += a.text ? std::to_string(uint32_t(DecToInt(a.text))) : std::to_string(a.number);
        } else if (c != 's' && c != 'i' && c != 'd') {
            out += c;
        }
    }
    return out;
}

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

void QuotedSetting(ScriptText& s, const char* key, const std::string& value) {
    s.Add(value.empty() ? std::string(key) + "=" : std::string(key) + "=\"" + value + "\"");
}

void WriteOptions(Object* p, bool batch, ScriptText& s) {
    s.Add("ClearFloppy=1\nDateFormat=mdy");
    uint32_t level = ItemNumber(p, 33);
    s.Add("CompressLevel=%i", {level == 0 ? 11 : level == 1 ? 7 : 4});
    QuotedSetting(s, "DirOutput", ItemStr(p, 1));
    s.Add("DiskSize=%s", {ItemStr(p, 31)});
    if (ItemNumber(p, 30) == 0) s.Add("PackOutput=1");
    s.Add("FirstDiskReserv=%s", {ItemStr(p, 32)});
    if (ItemNumber(p, 92) == 1)
        s.Add("DllUnpacker=1");
    else
        s.Add("DllUnpacker=\"#exepath#\\resource\\brisk.dll\"");
    s.Add("ExeUnpacker=\"#exepath#\\resource\\install.unp\"\nIncludeExeSize=1");
    QuotedSetting(s, "IconExe", ItemStr(p, 28));
    s.Add("NameDisk=disk%i.pak");
    s.Add("NameExe=%s", {WithExtension(ItemStr(p, 2), ".exe")});
    s.Add("PrjName=%s", {ItemStr(p, 3)});
    s.Add("NotCompress=%s", {ItemStr(p, 35)});
    s.Add("Password=%s", {ItemStr(p, 36)});
    s.Add("PassCaption=%s", {ItemStr(p, 4)});
    s.Add("PassText=%s", {ItemStr(p, 37)});
    s.Add("SfxSetup=%i", {ItemNumber(p, 29)});
    s.Add("Solid=%i", {ItemNumber(p, 34)});
    s.Add("TypeDisks=%i", {ItemNumber(p, 30)});
    s.Add("TwoBytes=0");
    s.Add("Languages=%s", {LanguageList(ItemText(p, 5))});
    s.Add(batch ? "WaitOK=0" : "WaitOK=1");
    if (ItemNumber(p, 6) != 0)
        s.Add("UninstallLogFile=%s\n", {ItemStr(p, 80)});
    else
        s.Add("UninstallLogFile=\n");
}

void WriteChoices(Object* p, bool asksToRun, ScriptText& s) {
    s.Add("[Group1]");
    if (ItemNumber(p, 23) != 0 && !ItemStr(p, 22).empty()) s.Add("Types=\"#viewreadme#,1,#72#,\"");
    if (asksToRun) s.Add("Types=\"#runapp#,1,#73#,\"");
    if (ItemNumber(p, 73) != 0) s.Add("Types=\"#creategroup#,1,#68#,\"");
    if (ItemNumber(p, 74) != 0) s.Add("Types=\"#ondesktop#,1,#70#,\"");
    if (ItemNumber(p, 97) != 0) s.Add("Types=\"#onstartup#,1,#83#,\"");
}

void WritePictures(Object* p, ScriptText& s) {
    s.Add("[Group0]");
    const char* list = ItemText(p, 67);
    if (ItemNumber(p, 58) == 0 || ListRowCount(list) == 0) return;
    for (const ListRow& row : ReadList(list, 2)) {
        std::string line = FormatLine("Image=\"%s,%s,#temppath#\\%s\"",
                                      {ListCell(row.cells, 2), ItemStr(p, 66),
                                       NamePart(ListCell(row.cells, 1))});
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
    if (!scenario.ok) return {false, {}, scenario.missing};
    s.Add("\n\n");
    WriteChoices(project, scenario.asksToRun, s);
    s.Add("\n\n");
    WritePictures(project, s);
    s.Add("\n\n");
    return {true, s.text, {}};
}
