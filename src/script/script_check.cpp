#include "script/script_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/app.h"
#include "base/text.h"
#include "core/ini_file.h"
#include "core/str.h"
#include "platform/files.h"
#include "script/command_table.h"
#include "script/script_args.h"

namespace {

const char* const kCommandSections[] = {"PreSetup", "Scenario", "PostSetup"};

// Every key the compiler reads from [Options]; the numbers are read as decimal.
struct OptionKey {
    const char* key;
    bool number;
};
const OptionKey kOptionKeys[] = {
    {"DirOutput", false},      {"ClearFloppy", true},      {"DiskSize", true},
    {"TypeDisks", true},       {"FirstDiskReserv", true},  {"IncludeExeSize", true},
    {"SfxSetup", true},        {"WaitOK", true},           {"CompressLevel", true},
    {"Solid", true},           {"Languages", false},       {"NameDisk", false},
    {"NameExe", false},        {"ExeUnpacker", false},     {"DllUnpacker", false},
    {"DateFormat", false},     {"NotCompress", false},     {"IconExe", false},
    {"PrjName", false},        {"Password", false},        {"PassCaption", false},
    {"PassText", false},       {"TwoBytes", true},         {"PackOutput", true},
    {"UninstallLogFile", false},
};

const char* const kRootTexts[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS"};

std::string Piece(ArgText a) { return std::string(a.text, a.length); }

// Whether two words differ by at most one typo: one byte replaced, added, dropped, or two
// neighbours swapped ("Filse" and "Files").
bool OneTypoApart(const char* a, const char* b) {
    size_t n = std::strlen(a), m = std::strlen(b);
    if (n > m + 1 || m > n + 1) return false;
    size_t i = 0;
    while (i < n && i < m && a[i] == b[i]) ++i;
    if (i == n && i == m) return true;
    if (n == m) {
        if (!std::strcmp(a + i + 1, b + i + 1)) return true;
        return i + 1 < n && a[i] == b[i + 1] && a[i + 1] == b[i] && !std::strcmp(a + i + 2, b + i + 2);
    }
    return n > m ? !std::strcmp(a + i + 1, b + i) : !std::strcmp(a + i, b + i + 1);
}

// The word of `words` that the text was probably meant to be: the same without letter case or
// blanks at its ends, else one typo away; "" when none is.
std::string Suggestion(const std::string& text, const std::vector<const char*>& words) {
    size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    std::string bare = from == std::string::npos ? "" : text.substr(from, to - from + 1);
    for (const char* w : words)
        if (TextCompareNoCase(bare.c_str(), w) == 0) return w;
    for (const char* w : words)
        if (OneTypoApart(bare.c_str(), w)) return w;
    return "";
}

std::vector<const char*> Keywords() {
    std::vector<const char*> words;
    for (const CommandInfo* i = CommandTable(); i->keyword; ++i) words.push_back(i->keyword);
    return words;
}

std::vector<const char*> SectionNames() {
    std::vector<const char*> words{"Options"};
    words.insert(words.end(), std::begin(kCommandSections), std::end(kCommandSections));
    return words;
}

std::vector<const char*> OptionNames() {
    std::vector<const char*> words;
    for (const OptionKey& o : kOptionKeys) words.push_back(o.key);
    return words;
}

std::string DidYouMean(const std::string& suggestion) {
    return suggestion.empty() ? "" : " (did you mean '" + suggestion + "'?)";
}

struct Check {
    const ScriptCheckOptions& options;
    std::vector<ScriptWarning> warnings;
    uint32_t line = 0;                  // of the line being checked

    void Warn(const std::string& message) { warnings.push_back({line, message}); }
    void WarnAt(uint32_t at, const std::string& message) { warnings.push_back({at, message}); }
};

// A decimal number as the readers take it: optional "-", digits, nothing after them. An empty
// argument is a number left out, which reads as 0 by design.
void CheckNumber(Check& c, ArgText a, const std::string& what) {
    if (a.length == 0) return;
    uint32_t i = a.text[0] == '-' ? 1 : 0, digits = i;
    while (i < a.length && a.text[i] >= '0' && a.text[i] <= '9') ++i;
    std::string text = Piece(a);
    if (i == digits)
        c.Warn(what + " is '" + text + "', not a number; it reads as 0");
    else if (i < a.length)
        c.Warn(what + " is '" + text + "', a number with trailing text; it reads as " +
               std::string(a.text, i));
}

void CheckRoot(Check& c, ArgText a) {
    for (const char* root : kRootTexts)
        if (ArgEquals(a, root)) return;
    std::string text = Piece(a);
    c.Warn("registry root '" + text + "' is none of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, "
           "HKEY_LOCAL_MACHINE, HKEY_USERS; it becomes HKEY_USERS (code 3)" +
           DidYouMean(Suggestion(text, {std::begin(kRootTexts), std::end(kRootTexts)})));
}

void CheckFlags(Check& c, ArgText a, const char* keyword) {
    for (uint32_t i = 0; i < a.length && i < 4; ++i)
        if (a.text[i] != '0' && a.text[i] != '1') {
            c.Warn(std::string("copy flags '") + Piece(a) + "' of " + keyword +
                   " hold characters other than 0 and 1; those count as 0");
            return;
        }
}

// A quoted stretch that never closes takes every later comma into the same argument.
void CheckQuotes(Check& c, const ArgList& args) {
    if (args.QuoteLeftOpen()) c.Warn("a quoted argument never closes: the commas after its opening quote separate nothing");
}

std::string ArgumentName(uint32_t n, const char* keyword) {
    return "argument " + std::to_string(n + 1) + " of " + keyword;
}

void CheckArguments(Check& c, const CommandInfo& command, const ArgList& args) {
    const char* keyword = command.keyword;
    for (int i = 0; i < kMaxSteps && command.layout[i].step != Step::End; ++i) {
        LayoutStep s = command.layout[i];
        switch (s.step) {
        case Step::U8:
        case Step::U16:
        case Step::U32:
        case Step::U16Low8:
        case Step::DllArguments: CheckNumber(c, args.Arg(s.arg), ArgumentName(s.arg, keyword)); break;
        case Step::DeleteDepth:
            if (args.Count() == 3) CheckNumber(c, args.Arg(2), ArgumentName(2, keyword));
            break;
        case Step::Conditions: CheckNumber(c, args.Arg(1), ArgumentName(1, keyword)); break;
        case Step::Root: CheckRoot(c, args.Arg(s.arg)); break;
        case Step::Flags4: CheckFlags(c, args.Arg(s.arg), keyword); break;
        case Step::RegistryValue:
            CheckRoot(c, args.Arg(0));
            CheckNumber(c, args.Arg(3), ArgumentName(3, keyword));
            if (ArgDecimal(args.Arg(3)) == 1) CheckNumber(c, args.Arg(4), ArgumentName(4, keyword));
            CheckNumber(c, args.Arg(5), ArgumentName(5, keyword));
            break;
        default: break;
        }
    }
}

// A name and the line it was met on: an open If block, an option key set before.
struct NamedLine {
    std::string name;
    uint32_t line;
};

struct SectionWalk {
    Check* check;
    bool options;
    uint32_t previousLine;          // the last line visited, and whether it went on
    bool previousContinues;
    std::vector<NamedLine> blocks;   // open If blocks, innermost last
    std::vector<NamedLine> keys;     // [Options] keys set so far
};

void CheckBlock(SectionWalk& w, const char* keyword, const ArgList& args) {
    Check& c = *w.check;
    std::string name = Piece(Unquoted(args.Arg(0)));
    if (!std::strcmp(keyword, "If")) {
        w.blocks.push_back({name, c.line});
        return;
    }
    if (w.blocks.empty()) {
        c.Warn(std::string(keyword) + " '" + name + "' without If");
        return;
    }
    const NamedLine& open = w.blocks.back();
    if (TextCompareNoCase(open.name.c_str(), name.c_str()) != 0)
        c.Warn(std::string(keyword) + " '" + name + "' does not name the open block '" + open.name +
               "' of line " + std::to_string(open.line) + "; the build stops there");
    if (!std::strcmp(keyword, "Endif")) w.blocks.pop_back();
}

void CheckCommand(SectionWalk& w, const char* key, const char* value, bool continuation) {
    Check& c = *w.check;
    const char* keyword = key;
    while (*keyword == ' ') ++keyword;
    bool disabled = *keyword == '!';
    if (disabled) ++keyword;
    const CommandInfo* command = FindCommand(keyword);
    // A continuation line is visited as a line of its own; only a keyword makes it a command.
    if (command && continuation)
        c.Warn("this continued line starts with the command '" + std::string(command->keyword) +
               "', so it is also compiled as a command of its own");
    if (!command) {
        if (continuation) return;
        std::string suggestion = Suggestion(keyword, Keywords());
        c.Warn("unknown command '" + std::string(keyword) + "'" + DidYouMean(suggestion) + "; the line is skipped");
        return;
    }
    ArgList args = MakeArgList(value);
    while (args.length > 0 && args.text[args.length - 1] == ' ') --args.length;
    CheckQuotes(c, args);
    CheckArguments(c, *command, args);
    // A disabled command is not carried out, so it opens and closes no block.
    if (!disabled && (command->opcode == opcode::If || command->opcode == opcode::Elseif ||
                      command->opcode == opcode::Endif))
        CheckBlock(w, command->keyword, args);
}

void CheckLanguages(Check& c, const char* value) {
    if (!c.options.languageExists) return;
    ArgList list = MakeArgList(value);
    for (uint32_t i = 0; i < list.Count(); ++i) {
        std::string name = Piece(Unquoted(list.Arg(i)));
        if (!name.empty() && !c.options.languageExists(c.options.context, name.c_str()))
            c.Warn("language file '" + name + "' does not exist");
    }
}

void CheckOption(SectionWalk& w, const char* key, const char* value) {
    Check& c = *w.check;
    for (const OptionKey& o : kOptionKeys) {
        if (std::strcmp(key, o.key) != 0) continue;
        // The first line of a key is the setting.
        for (const NamedLine& seen : w.keys)
            if (seen.name == key) {
                c.Warn(std::string(key) + " is set on line " + std::to_string(seen.line) + " already; this line is ignored");
                return;
            }
        w.keys.push_back({key, c.line});
        if (o.number) CheckNumber(c, ArgText{value, uint32_t(std::strlen(value))}, o.key);
        if (!std::strcmp(key, "Languages")) CheckLanguages(c, value);
        return;
    }
    std::string suggestion = Suggestion(key, OptionNames());
    c.Warn("unknown option '" + std::string(key) + "'" + DidYouMean(suggestion) + "; it is ignored");
}

uintptr_t CheckLine(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    SectionWalk& w = *reinterpret_cast<SectionWalk*>(s->user);
    Check& c = *w.check;
    c.line = r->number;
    bool continuation = w.previousContinues && w.previousLine + 1 == r->number;
    w.previousLine = r->number;
    w.previousContinues = r->length > 0 && r->start[r->length - 1] == '\\';
    if (!std::memchr(r->start, '=', r->length)) {
        if (!continuation)
            c.Warn(w.options ? "line without '=': it is no setting" : "line without '=': it is no command and is skipped");
        return 0;
    }
    if (continuation && w.options) return 0;
    if (w.options)
        CheckOption(w, StrText(s->key), StrText(s->value));
    else
        CheckCommand(w, StrText(s->key), StrText(s->value), continuation);
    return 0;
}

void CheckSection(Check& c, IniFile* ini, const char* section, bool options) {
    SectionWalk w{&c, options, 0, false, {}, {}};
    IniSelect(ini, section);
    IniWalkSection(ini, CheckLine, U(&w), kWantKey | kWantValue);
    for (const NamedLine& b : w.blocks) c.WarnAt(b.line, "If '" + b.name + "' has no Endif");
}

// Header lines: one without "]" opens no section (its lines belong to none), and a second
// header of a section is never read, since a section starts at its first header.
void CheckHeaders(Check& c, const char* text) {
    std::vector<std::string> seen;
    uint32_t number = 1;
    for (const char* p = text; *p; ++number) {
        const char* end = p + std::strcspn(p, "\r\n");
        if (*p == '[') {
            const char* close = static_cast<const char*>(std::memchr(p, ']', size_t(end - p)));
            c.line = number;
            if (!close) {
                c.Warn("section header without ']': it opens no section");
            } else {
                std::string name(p + 1, close);
                for (const std::string& s : seen)
                    if (s == name) c.Warn("second [" + name + "] header: only the lines after the first one are read");
                seen.push_back(name);
                // Other names are entry sections; one that nearly names a section of the script is
                // never read, with all its lines.
                std::string meant = Suggestion(name, SectionNames());
                if (!meant.empty() && meant != name)
                    c.Warn("section [" + name + "] is not read (did you mean [" + meant + "]?)");
            }
        }
        // "\r\n" ends one line, a lone "\r" or "\n" too.
        p = end + (end[0] == '\r' && end[1] == '\n' ? 2 : *end ? 1 : 0);
    }
}

}  // namespace

std::vector<ScriptWarning> CheckScriptText(const char* text, const ScriptCheckOptions& options) {
    Check c{options, {}};
    CheckHeaders(c, text);
    IniFile* ini = IniFileCreate(AppObject(), text);
    CheckSection(c, ini, "Options", true);
    for (const char* section : kCommandSections) CheckSection(c, ini, section, false);
    ObjDestroy(ini);
    // In line order; on one line the header pass comes first.
    std::stable_sort(c.warnings.begin(), c.warnings.end(),
                     [](const ScriptWarning& a, const ScriptWarning& b) { return a.line < b.line; });
    return c.warnings;
}

bool CheckScriptFile(const char* path, const ScriptCheckOptions& options, std::vector<ScriptWarning>& warnings) {
    warnings.clear();
    FileHandle h = PlatformOpen(path, open_mode::ReadOnly);
    if (h == kNoFile) return false;
    std::string text;
    char chunk[65536];
    int64_t n;
    while ((n = PlatformRead(h, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
    PlatformClose(h);
    if (n < 0) return false;
    // The script readers stop at a zero byte, so the check does too.
    warnings = CheckScriptText(text.c_str(), options);
    return true;
}

std::string WarningLine(const char* file, const ScriptWarning& w) {
    return std::string(file) + ":" + std::to_string(w.line) + ": warning: " + w.message;
}
