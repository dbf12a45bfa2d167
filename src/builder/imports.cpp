/*
 * Carries out import and uninstaller commands at build time, turning what it reads on the build
 * machine into ordinary records. The entry functions take a compiled command, pick its option
 * bytes and texts from fixed positions, and hand new records to the host's writeRecord callback.
 * Registry files pass through a line callback that shares a small state object with its caller.
 * The uninstaller path builds a temporary file, has the host pack it and then deletes it, so its
 * steps depend on their order. The multi-string rewrite differs: it fills a writer that the caller
 * supplies.
 */
#include "builder/imports.h"

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "builder/icon_image.h"
#include "builder/macros.h"
#include "builder/paths.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "core/fs.h"
#include "core/ini_file.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "script/command_table.h"
#include "script/script_compiler.h"

namespace {

// These are the Windows registry type codes for REG_SZ, REG_BINARY and REG_DWORD.
constexpr uint32_t kTextType = 1;
constexpr uint32_t kBinaryType = 3;
constexpr uint32_t kNumberType = 4;
constexpr uint32_t kMaxRegistryData = 10000;   // the largest value the registry import reads
constexpr uint32_t kMaxBinaryValue = 9500;     // the engine's limit for one value
constexpr size_t kMaxKeyName = 511;
constexpr size_t kProfileNames = 65520;
constexpr size_t kProfileValue = 4000;
constexpr uint32_t kStubIconOffset = 16888;    // the uninstaller stub's room for its icon
constexpr uint8_t kLocalMachine = 2;
constexpr uint8_t kCurrentUser = 1;
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// One trailing backslash goes.
std::string WithoutTrailingSlash(const char* text) {
    std::string s = text;
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

// Adds the backslash even when left is empty, so an empty left and "Run" give "\Run". Both "A"
// with "B" and "A\" with "\B" give "A\B".
std::string Joined(const std::string& left, const std::string& right) {
    std::string s = left;
    if (s.empty() || s.back() != '\\') s += '\\';
    s += right.empty() || right[0] != '\\' ? right : right.substr(1);
    return s;
}

// The writer exists for one record and is freed as soon as writeRecord returns; data, key and name
// stay the caller's.
void WriteValue(const BuildHost& h, uint8_t root, uint32_t type, uint8_t option, const void* data,
                uint32_t length, const char* key, const char* name) {
    auto* w = MemNew<RecordWriter>();
    RegistryValueRecord(w, root, type, option, data, length, key, name);
    h.writeRecord(h.build, w);
    MemFree(w);
}

// The length includes the terminating zero, so "abc" is stored as 4 bytes and an empty text as 1.
void WriteTextValue(const BuildHost& h, uint8_t root, uint8_t option, const char* key, const char* name,
                    const char* text) {
    WriteValue(h, root, kTextType, option, text, uint32_t(std::strlen(text) + 1), key, name);
}

// Walks the tree depth first, extending source and target in step so that the copied tree keeps
// its shape under the new key. hostRoot selects where to read, while root is the code put into the
// records. Each level keeps its key open until its subkeys are done.
void ExportKey(const BuildHost& h, unsigned hostRoot, uint8_t root, uint8_t option, const std::string& source,
               const std::string& target) {
    RegKey key = PlatformRegOpen(hostRoot, source.c_str());
    if (key == kNoKey) return;
    std::string name;
    for (uint32_t i = 0; PlatformRegEnumKey(key, i, name) && name.size() <= kMaxKeyName; ++i)
        ExportKey(h, hostRoot, root, option, Joined(source, name), Joined(target, name));
    RegValue value;
    for (uint32_t i = 0; PlatformRegEnumValue(key, i, value) && value.data.size() <= kMaxRegistryData; ++i)
        WriteValue(h, root, value.type, option, value.data.data(), uint32_t(value.data.size()),
                   target.c_str(), value.name.c_str());
    PlatformRegClose(key);
}

// "\" makes the next character literal.
std::string Unescaped(const char* text) {
    std::string s;
    for (const char* p = text; *p; ++p) {
        // The increment inside the test steps past the backslash, so the line below appends the
        // character after it: "C:\\Temp" becomes "C:\Temp". A lone backslash at the end is
        // dropped, and the break keeps the loop from running past the terminator.
        if (*p == '\\' && !*++p) break;
        s += *p;
    }
    return s;
}

// Removes one pair of quotes, and only when both are there. The length test keeps a single quote
// character from counting as its own partner.
std::string Unquoted(const char* text) {
    size_t n = std::strlen(text);
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"') return std::string(text + 1, n - 2);
    return text;
}

// A character that is not a hexadecimal digit counts as 0.
uint8_t HexValue(char c) {
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
    return 0;
}

// The section of a registry export file being imported.
struct RegSection {
    const BuildHost* host;
    uint8_t option;
    uint8_t root;
    const char* key;
    bool hasValues;
};

// Matches a "#" followed by text that DecToInt turns into a nonzero number, such as "#12".
bool SkippedLineName(const char* name) {
    return name[0] == '#' && DecToInt(name + 1) != 0;
}

uintptr_t ImportRegLine(LineRecord* line) {
    SectionRecord* walk = AsSectionRecord(line);
    auto* s = reinterpret_cast<RegSection*>(walk->user);
    // The quotes go before the escapes: unescaping first could turn an escaped quote at the end of
    // a name into one that looks like the closing quote.
    std::string name = Unescaped(Unquoted(StrText(walk->key)).c_str());
    if (SkippedLineName(name.c_str())) return 0;
    std::string value = Unescaped(StrText(walk->value));
    const char* v = value.c_str();
    uint32_t type = kTextType;
    if (TextPrefixNoCase(v, "hex") == 0) type = kBinaryType;
    else if (std::strncmp(v, "dword:", 6) == 0) type = kNumberType;

    std::string data;
    if (type == kTextType) {
        // The extra byte is the terminating zero, which belongs to the stored text.
        data.assign(value.c_str(), value.size() + 1);
    } else if (type == kNumberType) {
        uint32_t number = 0;
        // Reads at most eight digits after "dword:", which fits 32 bits. "dword:0000001f" gives
        // 31, stored low byte first as 1f 00 00 00.
        for (size_t i = 6; i < 14 && v[i]; ++i) number = number * 16 + HexValue(v[i]);
        AppendLe32(data, number);
    } else {
        // The digits start after the first colon, so a type in parentheses before it is passed
        // over; without a colon the value has no data.
        const char* colon = std::strchr(v, ':');
        std::string digits = colon ? colon + 1 : "";
        // A byte takes two digits and a comma, and the last one lacks the comma: "0a,1b,ff" has 8
        // characters and gives (8 + 1) / 3 = 3 bytes. Rounding down also keeps the index 3 * i + 1
        // inside the text.
        size_t length = (digits.size() + 1) / 3;
        if (length > kMaxBinaryValue) MsgBox(mb::Exit, "Too much size registry key. \nPress any key...");
        for (size_t i = 0; i < length; ++i)
            data += char(HexValue(digits[3 * i]) << 4 | HexValue(digits[3 * i + 1]));
    }
    // An export file writes a key's default value as "@"; in the registry that value has an empty
    // name.
    const char* valueName = name[0] == '@' ? "" : name.c_str();
    WriteValue(*s->host, s->root, type, s->option, data.data(), uint32_t(data.size()), s->key, valueName);
    // Skipped lines return before this point, so a section made up of nothing else still counts as
    // having no values.
    s->hasValues = true;
    return 0;
}

// Every header of the text, in file order.
std::string LineOf(TextFile* lines, uint32_t number) {
    GoLine(lines, number);
    Str* line = GetLine(lines);
    std::string text = StrText(line);
    ObjDestroy(line);
    return text;
}

// The expanded text of a compiled-script item; "" when it is missing.
std::string ExpandedItemText(const BuildHost& h, uint32_t id) {
    uint32_t size = 0;
    const uint8_t* data = h.item(h.build, id, &size);
    char text[kMacroTextSize];
    const void* zero = data ? std::memchr(data, 0, size) : nullptr;
    // The item may lack a terminating zero, so the search is bounded by size and the whole item is
    // taken if none is found. Longer text is cut to leave room for the terminator, because the
    // macros are expanded in place in the same buffer.
    size_t n = !data ? 0 : zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
    if (n >= sizeof text) n = sizeof text - 1;
    if (n) std::memcpy(text, data, n);
    text[n] = 0;
    ExpandMacros(h.macros, text, sizeof text);
    return text;
}

// Whether the text names a file without any folder part.
bool IsBareName(const char* path) { return TextCompareNoCase(path, NamePart(path)) == 0; }

// The whole file, opened without a retry: failure shows its path and ends the program.
std::string ReadWhole(const char* path) {
    FileHandle f = FsOpen(path, fs::Read);
    std::string data(size_t(FsSize(f)), 0);
    if (!data.empty()) FsRead(f, data.data(), data.size());
    FsClose(f);
    return data;
}

// The Files record that packs the working copy as the scenario's Files commands do.
void PackWorkingCopy(const BuildHost& h, const char* source, const char* folder) {
    static const uint8_t kFlags[4] = {1, 0, 0, 0};
    auto* w = MemNew<RecordWriter>();
    RecordStart(w, opcode::Files);
    RecordU8(w, 0);   // no subfolders
    RecordU8(w, 1);   // compressed
    RecordBytes(w, kFlags, sizeof kFlags);
    RecordU8(w, 0);   // not a temporary file
    RecordText(w, source);
    RecordText(w, folder);
    h.packFiles(h.build, RecordView{w->bytes, w->length});
    MemFree(w);
}

}  // namespace

void JoinKeyPath(char* out, size_t room, const char* left, const char* right) {
    CopyText(out, room, Joined(left, right).c_str());
}

// Fields missing from a short record count as 0. An empty destination means the same key path as
// the source.
void ImportRegistryKey(const BuildHost& h, RecordView r) {
    uint8_t root = r.length > 3 ? r.bytes[3] : 0;
    uint8_t option = r.length > 4 ? r.bytes[4] : 0;
    size_t next;
    std::string source = WithoutTrailingSlash(RecordTextAt(r, 5, &next));
    const char* second = RecordTextAt(r, next);
    std::string target = *second ? WithoutTrailingSlash(second) : source;
    // A root code above 3 is read from the current user of the build machine, while the records
    // keep the code itself.
    ExportKey(h, root > 3 ? kCurrentUser : root, root, option, source, target);
}

void ImportRegFile(const BuildHost& h, RecordView r) {
    uint8_t option = r.length > 3 ? r.bytes[3] : 0;
    std::string path = Expanded(h, RecordTextAt(r, 4));
    IniFile* ini = IniFileCreate(h.owner);
    TextFileLoad(ini, path.c_str());
    // Registry editors of version 5 write their exports in UTF-16; inside, text is Windows-1252.
    if (StrLength(ini) >= 2 && uint8_t(StrText(ini)[0]) == 0xFF && uint8_t(StrText(ini)[1]) == 0xFE)
        SetText(ini, Utf16ToCp1252(std::string(StrText(ini) + 2, StrLength(ini) - 2)).c_str());
    TextFile* sections = IniSections(ini, TextFileCreate(ini));
    uint32_t count = StrLength(sections) ? CountLines(sections) : 0;
    for (uint32_t i = 1; i <= count; ++i) {
        std::string section = LineOf(sections, i);
        // The part before the first backslash names the root: "HKEY_CURRENT_USER\Software\X"
        // splits into that root and "Software\X". A header without a backslash is all root, with
        // an empty key.
        size_t slash = section.find('\\');
        std::string rootName = section.substr(0, slash);
        std::string key = slash == std::string::npos ? "" : section.substr(slash + 1);
        // The state points into key, which lives until the end of this pass and so outlasts the
        // walk.
        RegSection s{&h, option, RegistryRootCode(rootName.c_str()), key.c_str(), false};
        IniSelect(ini, section.c_str());
        IniWalkSection(ini, ImportRegLine, U(&s), kWantKey | kWantValue);
        // A key without values is still created.
        if (!s.hasValues) WriteTextValue(h, s.root, option, s.key, "", "");
    }
    ObjDestroy(ini);   // with its sections list
}

void ImportIniFile(const BuildHost& h, RecordView r) {
    uint8_t option = r.length > 3 ? r.bytes[3] : 0;
    size_t next;
    // The source is expanded now because the file is opened during the build; the target goes into
    // the records as written.
    std::string source = Expanded(h, RecordTextAt(r, 4, &next));
    const char* target = RecordTextAt(r, next);
    // One writer serves all the keys, with RecordStart beginning each record.
    auto* w = MemNew<RecordWriter>();
    // Read once: the lookups by file name would read the whole file again for every key.
    Profile ini = PlatformProfileLoad(source.c_str());
    for (const std::string& section : PlatformProfileSections(ini, kProfileNames))
        for (const std::string& key : PlatformProfileKeys(ini, section.c_str(), kProfileNames)) {
            std::string value;
            PlatformProfileString(ini, section.c_str(), key.c_str(), value, kProfileValue);
            RecordStart(w, opcode::IniValSet);
            RecordU8(w, option);
            RecordText(w, target);
            RecordText(w, section.c_str());
            RecordText(w, key.c_str());
            RecordText(w, value.c_str());
            h.writeRecord(h.build, w);
        }
    MemFree(w);
}

// A folder of its own for the uninstaller's working copy. Beside the program it would be one path
// for every build: two builds at once would write and delete each other's copy, and an installed
// program folder may not be writable at all.
std::string WorkingFolder() {
    std::string temp = PlatformTempDir();
    PlatformRemoveStaleFolders(temp.c_str(), "pwuninst-");   // those of killed builds
    for (unsigned n = 1; n < 100000; ++n) {
        // The process id separates builds that run at the same time, and the counter moves on when
        // a folder cannot be made, for example because it exists. Process 4120 tries
        // "pwuninst-4120-1" first. The temp path is joined without a separator, so it has to end
        // with one.
        std::string folder = temp + "pwuninst-" + std::to_string(PlatformProcessId()) + "-" + std::to_string(n);
        if (PlatformMakeDir(folder.c_str())) return folder + "\\";
    }
    return temp;
}

void RegisterUninstaller(const BuildHost& h, RecordView r) {
    size_t next;
    const char* name = RecordTextAt(r, 3, &next);
    const char* program = RecordTextAt(r, next, &next);
    const char* icon = RecordTextAt(r, next);
    // A bare name is placed in the setup folder. The macro is left unexpanded here and goes into
    // the records that way.
    std::string installPath = IsBareName(name) ? std::string("#setuppath#\\") + name : name;

    // Checked before the working copy is made, so a refused registration leaves no file behind.
    std::string programName = Expanded(h, program);
    if (programName.empty()) MsgBox(mb::Exit, "Fill in program name for uninstall in UninstallSet\nPress any key...");

    std::string folder = WorkingFolder();
    // The copy bears the uninstaller's final file name, since the Files record gives a source path
    // and a target folder but no new name.
    std::string copyPath = folder + NamePart(installPath.c_str());
    std::string stubPath = Expanded(h, "#exepath#\\uninstall.exe");
    std::string stub = ReadWhole(stubPath.c_str());
    FileHandle copy = FsOpen(copyPath.c_str(), fs::Create);
    if (!stub.empty()) FsWrite(copy, stub.data(), stub.size());

    std::string iconPath = Expanded(h, icon);
    if (!iconPath.empty()) {
        std::string file = ReadWhole(iconPath.c_str());
        uint32_t offset, length;
        if (LargestIconImage(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), &offset, &length)) {
            // The image bytes alone are written, without the icon directory, over the stub's bytes
            // at the fixed offset.
            FsSeek(copy, kStubIconOffset, seek::Start);
            FsWrite(copy, file.data() + offset, length);
        }
    }
    std::string logFile = ExpandedItemText(h, crp::UninstallLogFile);
    if (!logFile.empty()) {
        // Writing the icon leaves the position in the middle of the file, so the seek is needed to
        // append. The log's name follows the stub without its folder and with a terminating zero.
        FsSeek(copy, 0, seek::End);
        const char* logName = NamePart(logFile.c_str());
        FsWrite(copy, logName, std::strlen(logName) + 1);
    }

    auto* w = MemNew<RecordWriter>();
    RecordStart(w, opcode::UninstallLogAdd);
    RecordU8(w, 'A');
    RecordU32(w, 10);
    RecordText(w, programName.c_str());
    h.writeRecord(h.build, w);
    MemFree(w);
    // The copy is closed before its time is set, so that no later write changes the time again,
    // and before it is packed.
    FsClose(copy);
    // The copy's time goes into the setup: the build's clock would make every build differ.
    uint64_t stamp;
    FileInfo stubInfo;
    // A source date, when there is one, decides the stamp; otherwise the stub's own file time
    // does. If neither is found, stamp is 0 and the copy keeps the time it has.
    if (!SourceDateFileTime(&stamp)) {
        FindHandle found = PlatformFindFirst(stubPath.c_str(), stubInfo);
        stamp = found != kNoFind ? stubInfo.fileTime : 0;
        if (found != kNoFind) PlatformFindClose(found);
    }
    if (stamp) PlatformSetFileTime(copyPath.c_str(), stamp);

    // The program name serves as the subkey, so two programs with the same name would share one
    // entry.
    std::string key = Joined(kUninstallKey, programName);
    WriteTextValue(h, kLocalMachine, 0, key.c_str(), "DisplayName", programName.c_str());
    WriteTextValue(h, kLocalMachine, 0, key.c_str(), "UninstallString", installPath.c_str());

    // The host must be done with the copy when this returns, as the file is deleted next. The
    // folder goes last because a directory has to be empty to be removed.
    PackWorkingCopy(h, copyPath.c_str(), FolderPart(installPath).c_str());
    PlatformDeleteFile(copyPath.c_str());
    PlatformRemoveDir(folder.c_str());
}

void RewriteMultiString(RecordWriter* w, RecordView r) {
    // The compiled layout: root at 3, type at 4, option at 8, data length at 9, data from 13.
    uint8_t root = r.length > 3 ? r.bytes[3] : 0;
    uint32_t type = RecordU32At(r, 4);
    uint8_t option = r.length > 8 ? r.bytes[8] : 0;
    uint32_t length = RecordU32At(r, 9);
    // The sum is made in size_t and cut to the record, so a declared length that is too large
    // cannot lead past its end.
    size_t dataEnd = 13 + size_t(length);
    if (dataEnd > r.length) dataEnd = r.length;
    size_t next;
    const char* key = RecordTextAt(r, dataEnd, &next);
    const char* name = RecordTextAt(r, next);

    auto* data = MemNew<uint8_t>(kRecordArea);
    size_t n = 0;
    bool fits = true;
    for (size_t i = 13; i < dataEnd && r.bytes[i]; ++i) {
        // Stops while two bytes are still free, so the closing zeros below fit exactly in the
        // worst case.
        if (n + 2 >= kRecordArea) {
            fits = false;
            break;
        }
        // Both characters are needed: "a|#b" becomes a, 0, b, 0, 0, while a "|" without "#" is
        // kept as text.
        bool separator = r.bytes[i] == '|' && i + 1 < dataEnd && r.bytes[i + 1] == '#';
        data[n++] = separator ? 0 : r.bytes[i];
        if (separator) ++i;
    }
    data[n++] = 0;
    data[n++] = 0;
    RegistryValueRecord(w, root, type, option, data, uint32_t(n), key, name);
    // Marks cut data as a failure. It comes after the record is built, so that building it cannot
    // overwrite the mark.
    if (!fits) w->ok = false;
    MemFree(data);
}
