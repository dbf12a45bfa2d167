// Carrying out one record of the scenario part. docs/engine.md lists what every keyword does.
#include <cctype>
#include <cstdlib>

#include "engine/core/installer.h"
#include "engine/core/records_files.h"
#include "engine/win32/system.h"
#include "script/command_table.h"

namespace {

// Carries out one decoded record at a time. ExecuteRecord picks the work by opcode, and the
// handlers fetch their fields by name through TextOf and NumberOf, expand the macros in them and
// call the system layer. Places to be written pass through Destination first, so a refused path
// ends the record before anything is touched. Steps that the uninstaller must undo are recorded
// with Remember, and Note writes the readable trace. A false result ends the run in RunRecords.
const std::string kEmpty;
// Kept in lower case because Registry compares it with the lowered key.
constexpr const char* kUninstallKey = "software\\microsoft\\windows\\currentversion\\uninstall\\";

// The result points into the record's own text and lives only as long as the record. A field that
// is missing or not exactly four bytes long gives four zero flags.
const uint8_t* FlagsOf(const DecodedRecord& r, const char* name) {
    static const uint8_t none[4] = {0, 0, 0, 0};
    const std::string& t = TextOf(r, name);
    return t.size() == 4 ? reinterpret_cast<const uint8_t*>(t.data()) : none;
}

// Accepts digits with an optional leading minus. An empty text, a lone "-", "+5" and "1.5" are all
// texts to Compare.
bool IsNumber(const std::string& t) {
    if (t.empty()) return false;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// Compares as numbers when both sides are numbers, else as texts without case.
int Compare(const std::string& a, const std::string& b) {
    // "10" against "9" is greater as numbers but would be less as texts. "1.10" against "1.9" is
    // compared as text, so there it is less.
    if (IsNumber(a) && IsNumber(b)) {
        long long x = std::atoll(a.c_str()), y = std::atoll(b.c_str());
        return x < y ? -1 : x > y;
    }
    std::string la = Lower(a), lb = Lower(b);
    return la < lb ? -1 : la > lb;
}

// c is the sign that Compare returned. Code 0 and every code not listed mean equality.
bool Holds(int op, int c) {
    switch (op) {
    case 1:  return c < 0;
    case 2:  return c > 0;
    case 3:  return c != 0;
    case 4:  return c <= 0;
    case 5:  return c >= 0;
    default: return c == 0;
    }
}

// A macro's value, empty when it is not defined.
std::string ValueOf(const Installer& inst, const std::string& name) {
    const std::string* v = MacroFind(inst.macros, name);
    return v ? *v : std::string();
}

bool Registry(Installer& inst, const DecodedRecord& r) {
    const uint8_t root = uint8_t(NumberOf(r, "root"));
    const uint32_t type = uint32_t(NumberOf(r, "type"));
    const std::string key = Expand(inst, TextOf(r, "key"));
    const std::string name = Expand(inst, TextOf(r, "name"));
    std::string data;
    // The kind of the data field decides the bytes: a number becomes four bytes, a text is
    // expanded and gets its terminating zero, and other data is written as it stands, except that
    // type 7, a list of strings, is expanded first.
    for (const RecordField& f : r.fields)
        if (f.name == "data") {
            if (f.kind == RecordField::Kind::Number) {
                uint32_t v = uint32_t(f.number);
                data.assign(reinterpret_cast<const char*>(&v), 4);
            } else if (f.kind == RecordField::Kind::Text) {
                data = Expand(inst, f.text) + std::string(1, '\0');
            } else {
                data = type == 7 ? Expand(inst, f.text) : f.text;
            }
        }
    if (type == 0) return Stop(inst, "a registry value of " + key + " has no type");
    if (!WriteRegistry(inst, root, key, name, type, data, NumberOf(r, "option") & 1)) return false;
    // The uninstaller's registration: the quiet form and the icon go with its command.
    std::string lower = Lower(key);
    if (root == 2 && lower.rfind(kUninstallKey, 0) == 0 && Lower(name) == "uninstallstring") {
        // data ends in a zero byte; going through c_str() drops it, so the path can be quoted and
        // extended.
        std::string path = data.c_str();
        // WriteUninstallLog compares this path's folder with the log's to decide whether a copy is
        // needed beside the uninstaller.
        inst.uninstaller = path;
        std::string quoted = "\"" + path + "\"";
        return WriteRegistry(inst, root, key, "UninstallString", 1, quoted + '\0', false) &&
               WriteRegistry(inst, root, key, "QuietUninstallString", 1, quoted + " /S" + '\0', false) &&
               WriteRegistry(inst, root, key, "DisplayIcon", 1, path + '\0', false);
    }
    return true;
}

bool Shortcut(Installer& inst, const DecodedRecord& r) {
    std::string link;
    if (!Destination(inst, TextOf(r, "a0"), link)) return false;
    // Destination returned a cleaned full path, so a backslash is present and cut is valid.
    size_t cut = link.find_last_of('\\');
    if (!MakeFoldersLogged(inst, link.substr(0, cut))) return false;
    const std::string target = Expand(inst, TextOf(r, "a1"));
    if (!sys::MakeShortcut(link, target, Expand(inst, TextOf(r, "a2")), Expand(inst, TextOf(r, "a3")),
                           int(NumberOf(r, "a4")), Expand(inst, TextOf(r, "a5"))))
        return Stop(inst, "the shortcut " + link + " cannot be made");
    Note(inst, "shortcut " + link + " -> " + target);
    Remember(inst, {"file", link});
    return true;
}

bool Ini(Installer& inst, const DecodedRecord& r) {
    std::string file;
    if (!Destination(inst, TextOf(r, "a0"), file)) return false;
    const std::string section = Expand(inst, TextOf(r, "a1")), key = Expand(inst, TextOf(r, "a2"));
    // Asked before IniSet, which may create the file; afterwards nobody could tell whether it was
    // there already.
    const bool existed = sys::Exists(file);
    if (!existed && !MakeFoldersLogged(inst, file.substr(0, file.find_last_of('\\')))) return false;
    if (!sys::IniSet(file, section, key, Expand(inst, TextOf(r, "a3"))))
        return Stop(inst, "the INI file " + file + " cannot be written");
    Note(inst, "ini " + file + " [" + section + "] " + key);
    // Bit 0 of a4 keeps the single value out of the uninstall log. A file that did not exist
    // before is logged as a file in any case.
    if (!(NumberOf(r, "a4") & 1)) Remember(inst, {"ini", file, section, key});
    if (!existed) Remember(inst, {"file", file});
    return true;
}

// A required program is waited for even when a0 does not ask for it, because its exit code decides
// whether the install goes on. Without required, the code is only noted.
bool Run(Installer& inst, const DecodedRecord& r) {
    const bool wait = NumberOf(r, "a0") != 0, required = NumberOf(r, "a1") != 0;
    const std::string line = Expand(inst, TextOf(r, "a2"));
    // Silent runs start only what the install needs; the rest is for a user to look at.
    if (Silent(inst) && !required) {
        Note(inst, "not run (silent) " + line);
        return true;
    }
    int code = sys::Run(line, Expand(inst, TextOf(r, "a3")), wait || required,
                        [](void* context) { Pause(*static_cast<Installer*>(context), 50); }, &inst);
    Note(inst, "run " + line + " -> " + std::to_string(code));
    if (required && code != 0) return Stop(inst, "the program " + line + " failed (" + std::to_string(code) + ")");
    return true;
}

bool Ask(Installer& inst, const DecodedRecord& r) {
    const int type = int(NumberOf(r, "a3"));
    const std::string text = Expand(inst, TextOf(r, "a2"));
    std::string answer = type == 1 ? "yes" : "ok";
    // 0x24 shows Yes and No with a question mark, and 6 is the Yes button. A silent run keeps the
    // answer set above, so scripts see "yes" or "ok".
    if (!Silent(inst) && type == 1) answer = sys::Ask(inst.caption, text, 0x24) == 6 ? "yes" : "no";
    else if (!Silent(inst)) sys::Ask(inst.caption, text, 0x40);
    SetMacro(inst, TextOf(r, "a0"), answer);
    Note(inst, "message " + text + " -> " + answer);
    return true;
}

bool Substring(Installer& inst, const DecodedRecord& r) {
    const std::string source = Expand(inst, TextOf(r, "a3"));
    const size_t from = size_t(NumberOf(r, "a1")), count = size_t(NumberOf(r, "a2"));
    // Positions count from 0: "abcdef" from 2 with count 3 gives "cde". The test against the size
    // is needed because substr throws for a start beyond the end; a count that is too large just
    // stops at the end.
    SetMacro(inst, TextOf(r, "a0"), from < source.size() ? source.substr(from, count) : std::string());
    return true;
}

// ModifyFileName: 0 the folder, 1 the name with its extension, 2 the name alone, 3 the extension.
std::string FilePart(const std::string& path, int part) {
    // For C:\App\read.me.txt the parts are C:\App, read.me.txt, read.me and txt: only the last dot
    // separates the extension. A path without a backslash is all name and has an empty folder.
    size_t cut = path.find_last_of('\\');
    std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    size_t dot = name.find_last_of('.');
    switch (part) {
    case 0:  return folder;
    case 1:  return name;
    case 2:  return dot == std::string::npos ? name : name.substr(0, dot);
    default: return dot == std::string::npos ? std::string() : name.substr(dot + 1);
    }
}

bool Dialog(Installer& inst, const DecodedRecord& r) {
    // Without the wizard's pages every choice keeps its default; /D= stands for the path page.
    if (r.opcode == opcode::DlgPath) {
        // The field pair2 holds the name of the macro the path page would fill. When that macro is
        // already fixed, it has the target and is left alone.
        const std::string& macro = TextOf(r, "pair2");
        if (inst.options.hasTarget && !macro.empty() && macro != inst.macros.fixedName)
            MacroDefine(inst.macros, macro, inst.options.target);
    }
    // In the types and options pages a field ending in ".e0" holds a macro's name, and the ".e1"
    // field with the same prefix holds its default. A macro that is already defined keeps its
    // value, so a choice made earlier in the run is not reset.
    for (const RecordField& f : r.fields) {
        size_t dot = f.name.find(".e0");
        if ((r.opcode == opcode::DlgTypes || r.opcode == opcode::DlgOptions) && dot != std::string::npos &&
            dot + 3 == f.name.size() && !MacroFind(inst.macros, f.text))
            SetMacro(inst, f.text, std::to_string(NumberOf(r, (f.name.substr(0, dot) + ".e1").c_str())));
    }
    // The caption set here also heads the message boxes of Ask and the disk prompt.
    if (r.opcode == opcode::DlgLanguage || r.opcode == opcode::DlgProcess) inst.caption = Expand(inst, TextOf(r, r.opcode == opcode::DlgProcess ? "a2" : "a0"));
    return true;
}

// The window's part of a record; the user's cancel ends the run.
bool ShowRecord(Installer& inst, const DecodedRecord& r) {
    // Without a window the record counts as done. When the window returns false, abandoned is set
    // besides the error, so that RunInstall undoes the steps and reports a cancel instead of a
    // failure.
    if (!inst.face || inst.face->record(inst, r)) return true;
    inst.abandoned = true;
    return Stop(inst, "cancelled");
}

bool Library(Installer& inst, const DecodedRecord& r, bool custom) {
    const std::string library = Expand(inst, TextOf(r, "a0")), function = Expand(inst, TextOf(r, "a1"));
    std::vector<std::string> args;
    // A custom library gets the install folder as its single argument; the others get a3 arguments
    // from the fields a4 onward, so a count of 2 reads a4 and a5.
    if (custom) args.push_back(ValueOf(inst, "#setuppath#"));
    for (int i = 0; i < int(NumberOf(r, "a3")) && !custom; ++i)
        args.push_back(Expand(inst, TextOf(r, ("a" + std::to_string(4 + i)).c_str())));
    int result = 0;
    bool ok = sys::CallLibrary(library, function, args, &result);
    Note(inst, "call " + library + "," + function + " -> " + (ok ? std::to_string(result) : "not called"));
    // Only a function that could not be called can stop the install, and only when a2 is set. The
    // number it returned is noted but not judged.
    if (!ok && NumberOf(r, "a2")) return Stop(inst, "the function " + function + " of " + library + " cannot be called");
    return true;
}

}  // namespace

// Returns a reference, so a missing name needs an object that outlives the call, which is kEmpty.
// Otherwise the reference belongs to the record. If a name occurs twice, the first field wins.
const std::string& TextOf(const DecodedRecord& r, const char* name) {
    for (const RecordField& f : r.fields)
        if (f.name == name) return f.text;
    return kEmpty;
}

// A missing field and a stored 0 look the same to the caller.
int64_t NumberOf(const DecodedRecord& r, const char* name) {
    for (const RecordField& f : r.fields)
        if (f.name == name) return f.number;
    return 0;
}

// Joins the comparisons strictly from left to right, with no precedence of "and" over "or": A or B
// and C means (A or B) and C. A record with no comparisons is false.
bool EvaluateCondition(const Installer& inst, const DecodedRecord& r) {
    const int count = int(NumberOf(r, "count"));
    bool result = false;
    for (int k = 0; k < count; ++k) {
        const std::string c = "c" + std::to_string(k) + ".";
        const std::string left = Expand(inst, TextOf(r, (c + "left").c_str()));
        const std::string right = Expand(inst, TextOf(r, (c + "right").c_str()));
        bool holds = Holds(int(NumberOf(r, (c + "op").c_str())), Compare(left, right));
        // The negation applies to this comparison alone, before it is joined to the result so far.
        if (NumberOf(r, (c + "not").c_str())) holds = !holds;
        if (k == 0) result = holds;
        else if (NumberOf(r, (c + "join").c_str())) result = result || holds;
        else result = result && holds;
    }
    return result;
}

bool WriteRegistry(Installer& inst, uint8_t root, const std::string& key, const std::string& name,
                   uint32_t type, const std::string& data, bool keepExisting) {
    // Must be asked before RegistrySet. Only a value that is new goes into the uninstall log, so
    // one that was merely overwritten is not removed later.
    const bool existed = sys::RegistryValueExists(root, key, name);
    if (existed && keepExisting) return true;
    std::vector<std::string> created;
    if (!sys::RegistrySet(root, key, name, type, data, &created))
        return Stop(inst, "the registry value " + RootName(root) + "\\" + key + " " + name + " cannot be written");
    // Keys are logged before the value in them; undone from the end, the value goes first and the
    // keys after it.
    for (const auto& k : created) Remember(inst, {"key", RootName(root), k});
    if (!existed) Remember(inst, {"value", RootName(root), key, name});
    Note(inst, "registry " + RootName(root) + "\\" + key + " " + name);
    return true;
}

// Receives only enabled records of a running branch; the If family, Files and the end of the list
// are dealt with in RunRecords. path and other are filled by Destination, and the && chains see to
// it that they are used only when it succeeded.
bool ExecuteRecord(Installer& inst, const DecodedRecord& r) {
    std::string path, other;
    const std::string& a0 = TextOf(r, "a0");
    switch (r.opcode) {
    case opcode::BackgroundClose: case opcode::BackgroundShow: case opcode::PopupBitmap:
    case opcode::PopupBitmapClose: case opcode::PopupText: case opcode::PopupTextClose:
    case opcode::DlgCustomBtn: case opcode::EndProcess:
        return ShowRecord(inst, r);   // windows of the wizard; nothing to do without them
    case opcode::ControlFile:
        return true;
    case opcode::DlgLanguage: case opcode::DlgLicense: case opcode::DlgReadme: case opcode::DlgText:
    case opcode::DlgPath: case opcode::DlgTypes: case opcode::DlgOptions: case opcode::DlgProcess:
        // Dialog goes first so that defaults and caption are in place when the window shows the
        // page.
        return Dialog(inst, r) && ShowRecord(inst, r);
    case opcode::DirCreate:
        return Destination(inst, a0, path) && MakeFoldersLogged(inst, path);
    case opcode::MacroSet:
        SetMacro(inst, a0, TextOf(r, "a1"));
        return true;
    case opcode::MacroFromRegistry: {
        std::string value;
        if (!sys::RegistryGet(uint8_t(NumberOf(r, "a1")), Expand(inst, TextOf(r, "a2")),
                              Expand(inst, TextOf(r, "a3")), value))
            value = Expand(inst, TextOf(r, "a4"));
        SetMacro(inst, a0, value);
        return true;
    }
    case opcode::MacroFromIni:
        SetMacro(inst, a0, sys::IniGet(Expand(inst, TextOf(r, "a1")), Expand(inst, TextOf(r, "a2")),
                                       Expand(inst, TextOf(r, "a3")), Expand(inst, TextOf(r, "a4"))));
        return true;
    case opcode::MacroEnvironment: {
        std::string value = sys::Environment(Expand(inst, TextOf(r, "a1")));
        // An unset or empty variable takes the default in a2, which may be passed unexpanded
        // because SetMacro expands it.
        SetMacro(inst, a0, value.empty() ? TextOf(r, "a2") : value);
        return true;
    }
    case opcode::Message:
        return Ask(inst, r);
    case opcode::OneFileCopy:
        // Only the target goes through Destination; the source is merely expanded and may lie
        // anywhere.
        return Destination(inst, TextOf(r, "a1"), path) &&
               CopyFileLogged(inst, Expand(inst, a0), path, FlagsOf(r, "a2"));
    case opcode::FilesCopy:
        return Destination(inst, TextOf(r, "a1"), path) &&
               CopyMatching(inst, Expand(inst, a0), path, FlagsOf(r, "a2"));
    case opcode::FilesDelete:
        return Destination(inst, TextOf(r, "a1"), path) &&
               DeleteMatching(inst, path, NumberOf(r, "a0") != 0, NumberOf(r, "a2") != 0);
    case opcode::FilesSetAttrib:
        return Destination(inst, TextOf(r, "a1"), path) &&
               SetAttributesMatching(inst, path, uint32_t(NumberOf(r, "a0")));
    case opcode::FileMove: case opcode::FileRename:
        return Destination(inst, a0, path) && Destination(inst, TextOf(r, "a1"), other) &&
               MoveLogged(inst, path, other);
    case opcode::FontSet:
        return Destination(inst, a0, path) && AddFontLogged(inst, path, Expand(inst, TextOf(r, "a1")));
    case opcode::SharedFile:
        return Destination(inst, a0, path) && ShareFile(inst, path);
    case opcode::ReplaceInFile:
        return Destination(inst, a0, path) && ReplaceMacrosInFile(inst, path);
    case opcode::FileInfo: {
        uint32_t high = 0, low = 0;
        std::string version;
        if (sys::VersionOf(Expand(inst, a0), high, low))
            version = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                      std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
        SetMacro(inst, TextOf(r, "a1"), version);
        return true;
    }
    case opcode::IniValSet:
        return Ini(inst, r);
    case opcode::RegValSet:
        return Registry(inst, r);
    case opcode::RegDelete: {
        const uint8_t root = uint8_t(NumberOf(r, "a0"));
        const std::string key = Expand(inst, TextOf(r, "a1")), name = Expand(inst, TextOf(r, "a2"));
        // An empty name means the whole key with everything below it, so a name macro that expands
        // to nothing widens the deletion.
        if (name.empty()) sys::RegistryDeleteTree(root, key);
        else sys::RegistryDeleteValue(root, key, name);
        Note(inst, "registry deleted " + RootName(root) + "\\" + key + " " + name);
        return true;
    }
    case opcode::Shortcut:
        return Shortcut(inst, r);
    case opcode::RunProcess:
        return Run(inst, r);
    case opcode::ShellExecute:
        if (Silent(inst)) Note(inst, "not opened (silent) " + Expand(inst, a0));
        else sys::OpenWithShell(Expand(inst, a0));
        return true;
    case opcode::DllRegisterServer:
        // A library that cannot register is noted; the install goes on, as with other installers.
        Note(inst, (sys::CallRegistration(Expand(inst, a0), "DllRegisterServer") ? "registered " : "not registered ") +
                       Expand(inst, a0));
        return true;
    case opcode::DllRun:
        return Library(inst, r, false);
    case opcode::CustomDll:
        return Library(inst, r, true);
    case opcode::UninstallLogAdd: {
        // Kind D keeps only what stands before the first comma, so "a.dll,Foo" is logged as a.dll;
        // a text without a comma is taken whole.
        const std::string kind = TextOf(r, "kind"), text = TextOf(r, "text");
        if (kind == "A") Remember(inst, {"name", Expand(inst, text)});
        else if (kind == "D") Remember(inst, {"unreg", Expand(inst, text.substr(0, text.find(',')))});
        else if (kind == "E") Remember(inst, {"run", Expand(inst, text)});
        else Remember(inst, {"log", kind, std::to_string(NumberOf(r, "number")), Expand(inst, text)});
        return true;
    }
    case opcode::UninstallLogOn:
        inst.logging = true;
        return true;
    case opcode::UninstallLogOff:
        inst.logging = false;
        return true;
    case opcode::Reboot:
        // Only sets the flag; the records after it still run, and RunInstall reports the restart
        // through its exit code.
        if (NumberOf(r, "a0")) inst.restart = true;
        return true;
    case opcode::SetupBreak:
        Note(inst, "the setup ends here (SetupBreak)");
        // Returns true because this is no failure: RunRecords sees the flag and ends, and the
        // uninstall log is still written.
        inst.cancelled = true;
        return true;
    case opcode::VersionOS:
        MacroDefine(inst.macros, "#osversion#", sys::VersionText());
        return true;
    case opcode::CloseApp: {
        const std::string app = Expand(inst, a0.empty() ? TextOf(r, "a1") : TextOf(r, "a1"));
        // When a0 is set, waits for the program to go, at most 50 turns of 100 ms, about five
        // seconds, and then continues either way.
        if (sys::CloseAppWindows(app) && NumberOf(r, "a0"))
            for (int i = 0; i < 50 && sys::AppRunning(app); ++i) Pause(inst, 100);
        Note(inst, "close " + app);
        return true;
    }
    case opcode::CheckUsing: {
        const std::string file = Expand(inst, TextOf(r, "a1"));
        bool busy = sys::FileInUse(file) || sys::AppRunning(file);
        // Tries again up to 25 times at 200 ms, about five seconds, and leaves as soon as the file
        // is free. A file still busy after that stops the install only if a0 is set.
        for (int i = 0; busy && i < 25; ++i) Pause(inst, 200), busy = sys::FileInUse(file) || sys::AppRunning(file);
        if (busy && NumberOf(r, "a0")) return Stop(inst, Expand(inst, TextOf(r, "a2")).empty() ? file + " is in use" : Expand(inst, TextOf(r, "a2")));
        return true;
    }
    case opcode::AddSlash: case opcode::DelSlash: {
        std::string v = ValueOf(inst, a0);
        // An empty value becomes a single "\" under AddSlash, and one that ends in a backslash is
        // unchanged. DelSlash takes off all of them, so "C:\" becomes "C:".
        if (r.opcode == opcode::AddSlash && (v.empty() || v.back() != '\\')) v += '\\';
        while (r.opcode == opcode::DelSlash && !v.empty() && v.back() == '\\') v.pop_back();
        MacroDefine(inst.macros, a0, v);
        return true;
    }
    case opcode::LowerUpper: {
        std::string v = ValueOf(inst, TextOf(r, "a1"));
        // The cast is needed because letters above 127 are negative in a signed char, which
        // toupper and tolower do not accept.
        for (char& c : v) c = char(NumberOf(r, "a0") ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
        MacroDefine(inst.macros, TextOf(r, "a1"), v);
        return true;
    }
    case opcode::GetSubstr:
        return Substring(inst, r);
    case opcode::ModifyFileName:
        // The macro named in a1 is both source and result, so its full path is replaced by the
        // chosen part.
        MacroDefine(inst.macros, TextOf(r, "a1"), FilePart(ValueOf(inst, TextOf(r, "a1")), int(NumberOf(r, "a0"))));
        return true;
    default:
        // An opcode that decodes but has no case here stops the install rather than being skipped.
        return Stop(inst, "Unknown command=" + std::to_string(r.opcode));
    }
}
