// The record stream of a setup: the opening records (language texts, uninstall text numbers)
// and the scenario pass, which copies, rewrites, expands or carries out each command record.
#include <cstdio>
#include <cstring>

#include "builder/build.h"
#include "builder/imports.h"
#include "builder/language.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"

namespace {

// LanguageRecord puts the script's own PassCaption and PassText at these two positions of every
// language's text list, in place of the texts of the language file.
constexpr unsigned kPassCaptionText = 77;
constexpr unsigned kPassText = 78;
constexpr uint32_t kMultiStringType = 7;   // RegValSet data type of a list of texts

// The language file's name without folder and extension, its first letter in capitals.
void LanguageName(const char* entry, char* out, size_t room) {
    // Only the last dot is cut, so "german.lng" becomes "German" and "a.b.lng" becomes "A.b".
    CopyText(out, room, NamePart(entry));
    if (char* dot = std::strrchr(out, '.')) *dot = 0;
    if (out[0]) out[0] = CharUpper(out[0]);
}

// Writes a record that has no opcode and flag byte in front. The callers therefore set length and
// ok by hand instead of calling RecordStart. A record that outgrew the area fails the build and
// none of it is written.
void Unframed(Build* b, const RecordWriter* w) {
    if (!w->ok) {
        BuildFail(b, TextOf(text::RecordTooLong), "");
        return;
    }
    WriteRecord(b, w->bytes, w->length);
}

// The record holds the solid byte, the number of languages, and then for each language its text
// count, its name and its texts, each ending in a zero byte. A language file that is missing fails
// the build before anything is written.
void LanguageRecord(Build* b, RecordWriter* w) {
    w->length = 0;
    w->ok = true;
    char languages[kMacroTextSize];
    // The list is split in this copy, because the loop below puts zero bytes over its commas.
    CopyText(languages, sizeof languages, ExpandedItem(b, crp::Languages));
    char caption[kMacroTextSize], passText[kMacroTextSize];
    CopyText(caption, sizeof caption, ExpandedItem(b, crp::PassCaption));
    CopyText(passText, sizeof passText, ExpandedItem(b, crp::PassText));
    RecordU8(w, b->solid);
    // Entries separated by commas; an empty value names no language.
    uint32_t count = 0;
    // The entries point into the languages buffer, which must stay unchanged until the last one is
    // used. The count stops at 255 because it is stored in one byte. A comma at the end adds no
    // entry, but "a,,b" gives three, the middle one empty.
    const char* entries[256];
    char* p = languages;
    while (*p && count < 255) {
        entries[count++] = p;
        char* comma = std::strchr(p, ',');
        if (!comma) break;
        *comma = 0;
        p = comma + 1;
    }
    RecordU8(w, uint8_t(count));
    LanguageFiles* files = LanguageFilesOpen();
    uint32_t texts = LanguageTextCount(files);
    for (uint32_t i = 0; i < count; ++i) {
        // A missing file would give the language the program's own texts under its name.
        std::string path = LanguageFilePath(entries[i]);
        if (PlatformGetAttributes(path.c_str()) < 0) {
            BuildFailFile(b, TextOf(text::CannotOpen), path.c_str(), PlatformErrorText());
            LanguageFilesClose(files);
            return;
        }
        RecordU8(w, uint8_t(texts));
        char name[kPathRoom];
        LanguageName(entries[i], name, sizeof name);
        RecordText(w, name);
        LanguageSelect(files, entries[i]);
        for (uint32_t k = 0; k < texts; ++k) {
            if (k == kPassCaptionText)
                RecordText(w, caption);
            else if (k == kPassText)
                RecordText(w, passText);
            else
                RecordText(w, LanguageText(files, k));
        }
    }
    LanguageFilesClose(files);
    Unframed(b, w);
}

// Writes the numbers that are not zero as 16-bit values with no count before them, so only the
// record's length tells how many there are: 5, 0, 7 gives four bytes.
void UninstallNumbersRecord(Build* b, RecordWriter* w) {
    w->length = 0;
    w->ok = true;
    uint32_t count = 0;
    const int32_t* numbers = UninstallNumbers(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (numbers[i] == 0) continue;
        uint16_t v = uint16_t(numbers[i]);
        RecordBytes(w, &v, 2);
    }
    Unframed(b, w);
}

void WriteAsCompiled(Build* b, RecordView r) { WriteRecord(b, r.bytes, r.length); }

// One writer serves all records, so the result is written out at once, before the next rewrite
// fills the writer again.
void Rewritten(Build* b, RecordWriter* w, void (*rewrite)(RecordWriter*, RecordView), RecordView r) {
    rewrite(w, r);
    WriteRecordFrom(b, w);
}

// Elseif and Endif name the innermost open block; another name ends the program.
void CheckIfName(Build* b, RecordView r) {
    // The name follows the opcode and flag byte here; in an If record one more byte comes first,
    // which is why HandleRecord reads that name at offset 4.
    const char* name = RecordTextAt(r, 3);
    const char* top;
    // An empty stack matches nothing, so an Elseif or Endif without an open If ends the program
    // too.
    if (IfCheck(&b->ifs, name, &top)) return;
    char topName[kIfName];
    CopyText(topName, sizeof topName, top);
    char recordName[kIfName * 4];
    CopyText(recordName, sizeof recordName, name);
    DeleteOutput(b);   // a setup whose build failed is not left behind
    MsgBox(mb::Exit, "Wrong IF structure. Names %s and %s are different.\nPress any key...", topName, recordName);
}

// Adds a MacroSet record ahead of the script's own commands, so that they can use
// #uninstallogfile#. With no log file named, no record is written and the macro is not set here.
void UninstallLogFileMacro(Build* b, RecordWriter* w) {
    char file[kMacroTextSize];
    CopyText(file, sizeof file, ExpandedItem(b, crp::UninstallLogFile));
    if (!file[0]) return;
    char path[kMacroTextSize + 16];
    if (TextCompareNoCase(file, NamePart(file)) == 0)
        JoinText(path, sizeof path, {"#setuppath#\\", file});
    else
        CopyText(path, sizeof path, file);
    RecordStart(w, opcode::MacroSet);
    RecordText(w, "#uninstallogfile#");
    RecordText(w, path);
    WriteRecordFrom(b, w);
}

// Decides which commands are copied byte for byte. The default branch takes a whole range of
// opcodes, so a new command numbered inside it would be copied and never reach the switch in
// HandleRecord.
bool WrittenAsCompiled(uint16_t code) {
    switch (code) {
    case opcode::BackgroundClose: case opcode::BackgroundShow: case opcode::DirCreate:
    case opcode::MacroFromRegistry: case opcode::MacroSet: case opcode::OneFileCopy:
    case opcode::FilesCopy: case opcode::FilesDelete: case opcode::DlgLanguage:
    case opcode::DlgLicense: case opcode::DlgOptions: case opcode::DlgPath: case opcode::DlgReadme:
    case opcode::DlgText: case opcode::DlgTypes: case opcode::DllRun: case opcode::FileInfo:
    case opcode::IniValSet: case opcode::Reboot: case opcode::RegDelete: case opcode::RunProcess:
    case opcode::SetupBreak: case opcode::SharedFile: case opcode::ShellExecute: case opcode::Shortcut:
    case opcode::UninstallLogAdd: case opcode::UninstallLogOff: case opcode::UninstallLogOn:
    case opcode::VersionOS: case opcode::MacroFromIni:
        return true;
    default:
        return code >= opcode::MacroEnvironment && code <= opcode::ModifyFileName;
    }
}

// Needs a record of at least three bytes, which ScenarioPass checks. Bytes after the frame may be
// absent, so their length is tested before they are read directly.
void HandleRecord(Build* b, RecordWriter* w, RecordView r) {
    uint16_t code = RecordOpcode(r);
    if (WrittenAsCompiled(code)) {
        WriteAsCompiled(b, r);
        return;
    }
    switch (code) {
    case opcode::Message: {
        uint8_t type = r.length > 3 ? r.bytes[3] : 0;
        // Types below 10 belong to the running setup and are copied. From 10 on the message is
        // shown during the build, with 10 taken off: 11 becomes type 1, the yes/no question.
        if (type < 10) {
            WriteAsCompiled(b, r);
            return;
        }
        size_t next;
        const char* macro = RecordTextAt(r, 4, &next);
        // Reads the second text only to find where the third, the message, begins.
        RecordTextAt(r, next, &next);
        BuildTimeMessage(b, uint8_t(type - 10), macro, RecordTextAt(r, next));
        return;
    }
    case opcode::FontSet:
        WriteAsCompiled(b, r);
        // The font record itself goes out first; a zero byte after the frame adds a second record
        // with the registry value.
        if (r.length > 3 && r.bytes[3] == 0) Rewritten(b, w, FontRegistryValue, r);
        return;
    case opcode::DlgProcess:
        // This rewrite also needs the dpi, so it does not fit the function pointer that Rewritten
        // takes.
        RewriteDlgProcess(w, r, b->dpi);
        WriteRecordFrom(b, w);
        b->dlgProcess = 1;
        return;
    case opcode::EndProcess:
        WriteAsCompiled(b, r);
        b->dlgProcess = 0;
        return;
    case opcode::If:
        WriteAsCompiled(b, r);
        IfPush(&b->ifs, RecordTextAt(r, 4));
        return;
    case opcode::Elseif:
        CheckIfName(b, r);
        WriteAsCompiled(b, r);
        return;
    case opcode::Endif:
        CheckIfName(b, r);
        WriteAsCompiled(b, r);
        // The name is checked before the pop, while the block being closed is still the innermost
        // one.
        IfPop(&b->ifs);
        return;
    case opcode::RegValSet:
        // The data type lies at offset 4, after the frame and the root byte. Lists of texts are
        // the only values that need another form.
        if (RecordU32At(r, 4) == kMultiStringType) Rewritten(b, w, RewriteMultiString, r);
        else WriteAsCompiled(b, r);
        return;
    case opcode::Files:
        PackFiles(b, r);
        return;
    case opcode::DllRegisterServer:
        // One command gives two records. Both are made from the compiled record, so the second
        // does not depend on what the first left in the writer.
        Rewritten(b, w, RewriteDllRegister, r);
        Rewritten(b, w, DllUnregisterLog, r);
        return;
    case opcode::IniImportFromFile:
        ImportIniFile(HostOf(b), r);
        return;
    case opcode::RegImportFromFile:
        ImportRegFile(HostOf(b), r);
        return;
    case opcode::RegImportFromReg:
        ImportRegistryKey(HostOf(b), r);
        return;
    case opcode::UninstallSet:
        RegisterUninstaller(HostOf(b), r);
        return;
    case opcode::FileMove:
        Rewritten(b, w, RewriteFileMove, r);
        return;
    case opcode::FileRename:
        Rewritten(b, w, RewriteFileRename, r);
        return;
    case opcode::ControlFile:
        // Only sets a value in the build; no record is written for this command.
        b->controlFile = r.length > 3 ? r.bytes[3] : 0;
        return;
    default:
        MsgBox(0, "Unknown command=%i\n", int(code));
        return;
    }
}

}  // namespace

// Neither record carries an opcode, so only their order tells them apart: languages first, then
// the uninstall numbers.
void WriteOpeningRecords(Build* b) {
    auto* w = MemNew<RecordWriter>();
    LanguageRecord(b, w);
    UninstallNumbersRecord(b, w);
    MemFree(w);
}

void BuildTimeMessage(Build* b, uint8_t type, const char* macro, const char* message) {
    char name[kMacroTextSize], text[kMacroTextSize];
    ExpandInto(&b->macros, name, sizeof name, macro);
    ExpandInto(&b->macros, text, sizeof text, message);
    // The answer is kept in the macro, where commands handled later can find it. The text is
    // passed through "%s" so that a percent sign in it is not taken for a format.
    if (type == 1)
        DefineMacro(&b->macros, name, MsgBox(mb::YesNo, "%s", text) == answer::Yes ? "yes" : "no");
    else {
        MsgBox(mb::Info, "%s", text);
        DefineMacro(&b->macros, name, "ok");
    }
}

// Walks the scenario list, an array of 32-bit record numbers with the low byte first, and handles
// each record in that order. One to three bytes left over at the end are ignored. A script without
// a list still gets its EndOfList record.
void ScenarioPass(Build* b) {
    auto* w = MemNew<RecordWriter>();
    UninstallLogFileMacro(b, w);
    uint32_t size = 0;
    const uint8_t* list = ScriptItem(b, crp::ScenarioList, &size);
    for (uint32_t i = 0; list && i + 4 <= size && b->end == BuildEnd::Running; i += 4) {
        if (!BuildGoOn(b)) break;
        uint32_t number = uint32_t(list[i]) | uint32_t(list[i + 1]) << 8 | uint32_t(list[i + 2]) << 16 |
                          uint32_t(list[i + 3]) << 24;
        uint32_t length = 0;
        const uint8_t* bytes = ScriptItem(b, number, &length);
        // Skips numbers without a record, records shorter than the frame, and those whose flag
        // byte is not 0.
        if (!bytes || length < 3 || bytes[2] != 0) continue;
        b->currentRecord = number;
        HandleRecord(b, w, RecordView{bytes, length});
    }
    b->currentRecord = 0;
    // The end mark is written only when the pass ran through; a failed or cancelled build gets
    // none.
    if (b->end == BuildEnd::Running && !b->cancelled) {
        RecordStart(w, opcode::EndOfList);
        WriteRecordFrom(b, w);
    }
    MemFree(w);
}
