// The install run: opening the setup, the password, the opening records, then every record of
// the scenario part in order, and the uninstall log at the end.
#include "engine/core/installer.h"

#include "engine/core/undo_log.h"
#include "engine/win32/system.h"
#include "script/command_table.h"

namespace {

// RunInstall drives a whole run: it opens the setup, settles the password, reads the language
// record and the uninstall numbers, defines the built-in macros and hands over to RunRecords. That
// loop reads one record at a time, keeps the If blocks on a stack and passes the rest to
// InstallFile or ExecuteRecord. Everything shares the one Installer: handlers add to its log
// through Remember, and a failure travels back as false after Stop has stored the reason. Order
// matters, since descrambling starts only after the two opening records and the uninstall log is
// written once no more records will run.
std::string Folder(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The language record: the solid byte, then per language its text count, name and texts.
bool ReadLanguages(Installer& inst, const std::vector<uint8_t>& r) {
    // Both the solid byte and the language count are read unconditionally below, so a shorter
    // record is refused here.
    if (r.size() < 2) return Stop(inst, "the setup is damaged (no language record)");
    inst.in.solid = r[0];
    size_t at = 2;
    const unsigned languages = r[1];
    for (unsigned l = 0; l < languages; ++l) {
        if (at >= r.size()) return Stop(inst, "the setup is damaged (language record)");
        const unsigned count = r[at++];
        std::vector<std::string> texts;
        // The bound is inclusive because the name is not part of the count: a count of 2 reads
        // three zero-terminated strings.
        for (unsigned k = 0; k <= count; ++k) {   // the name, then the texts
            size_t end = at;
            while (end < r.size() && r[end]) ++end;
            // A string without its closing zero inside the record is damage; an empty string is
            // fine and keeps its number.
            if (end >= r.size()) return Stop(inst, "the setup is damaged (language record)");
            texts.emplace_back(reinterpret_cast<const char*>(r.data() + at), end - at);
            at = end + 1;
        }
        // The first language is the setup's default; the wizard's language page may pick another.
        inst.languageNames.push_back(texts[0]);
        // Dropping the name makes index 0 the first real text, which is what ChooseLanguage
        // publishes as #0#.
        inst.languageTexts.emplace_back(texts.begin() + 1, texts.end());
    }
    if (!inst.languageTexts.empty()) inst.texts = inst.languageTexts[0];
    return true;
}

// Needs the languages read before it, because ChooseLanguage turns them into the numbered macros.
// Values go in through MacroDefine and so stay as written; the log's place keeps its #setuppath#
// until WriteUninstallLog expands it.
void DefineBuiltins(Installer& inst) {
    MacroTable& m = inst.macros;
    ChooseLanguage(inst, inst.language);
    MacroDefine(m, "#temppath#", inst.tempFolder);
    MacroDefine(m, "#exepath#", Folder(inst.setupPath));
    MacroDefine(m, "#progfiles#", sys::PlaceOf(sys::Place::ProgramFiles));
    MacroDefine(m, "#winpath#", sys::PlaceOf(sys::Place::Windows));
    MacroDefine(m, "#syspath#", sys::PlaceOf(sys::Place::System));
    MacroDefine(m, "#fontpath#", sys::PlaceOf(sys::Place::Fonts));
    MacroDefine(m, "#desktop#", sys::PlaceOf(sys::Place::Desktop));
    MacroDefine(m, "#progroup#", sys::PlaceOf(sys::Place::Programs));
    MacroDefine(m, "#startup#", sys::PlaceOf(sys::Place::Startup));
    MacroDefine(m, "#appdata#", sys::PlaceOf(sys::Place::AppData));
    MacroDefine(m, "#ciaddfont#", "Windows NT");
    MacroDefine(m, "#osversion#", sys::VersionText());
    MacroDefine(m, "#uninstallogfile#", "#setuppath#\\uninstall.log");
    if (inst.options.hasTarget) {
        // MacroDefine pays no heed to fixedName, so the target is stored first and then locked
        // against SetMacro.
        MacroDefine(m, "#setuppath#", inst.options.target);
        m.fixedName = "#setuppath#";
    }
}

void WriteUninstallLog(Installer& inst) {
    // Also the way out after Abandon, which empties the log, and after a failure before the first
    // logged step.
    if (inst.log.empty()) return;
    const std::string* raw = MacroFind(inst.macros, "#uninstallogfile#");
    std::string path, why;
    if (!raw || !ExpandDestination(inst.macros, *raw, path, why)) return;
    std::vector<std::string> created;
    // These folders are new to the log, so they are collected here and put in front by hand
    // instead of going through Remember.
    sys::MakeFolders(Folder(path), &created);
    // The uninstaller finds its log beside itself: a log kept elsewhere gets a copy there.
    std::string beside;
    if (!inst.uninstaller.empty() && Lower(Folder(inst.uninstaller)) != Lower(Folder(path)))
        beside = Folder(inst.uninstaller) + path.substr(path.find_last_of('\\'));
    // Each insertion goes to the front, so the last one made comes first in the file. The result
    // reads texts, language, folders, log copies, then the steps of the install; undone from the
    // end, the log files go before the folders that hold them.
    inst.log.insert(inst.log.begin(), LogLine{"file", path});   // removed last of all
    if (!beside.empty()) inst.log.insert(inst.log.begin(), LogLine{"file", beside});
    // Counting down while inserting at the front keeps the order of created: for A and then A\B
    // the log lists A first, so A\B is removed before A.
    for (size_t i = created.size(); i-- > 0;) inst.log.insert(inst.log.begin(), LogLine{"folder", created[i]});
    // The uninstaller speaks the language the user chose for the setup.
    if (inst.language < inst.languageNames.size())
        inst.log.insert(inst.log.begin(), LogLine{"language", inst.languageNames[inst.language]});
    for (size_t k = inst.uninstallNumbers.size(); k-- > 0;) {
        unsigned n = inst.uninstallNumbers[k];
        // A number beyond the chosen language's texts is left out rather than read past the end.
        if (n < inst.texts.size()) inst.log.insert(inst.log.begin(), LogLine{"text", std::to_string(n), inst.texts[n]});
    }
    const std::string text = FormatLog(inst.log);
    // A log that cannot be written is only noted; the exit code of the install does not change.
    if (!sys::WriteWhole(path, text) || (!beside.empty() && !sys::WriteWhole(beside, text)))
        Note(inst, "cannot write the uninstall log " + path);
}

// Keeps the stack of open If blocks. It must see these records even inside a branch that is not
// running, or a nested Endif would close the wrong block.
bool HandleCondition(Installer& inst, const DecodedRecord& r) {
    const bool active = inst.conditions.empty() || inst.conditions.back().active;
    if (r.opcode == opcode::If) {
        // Inside an inactive branch the condition is not evaluated at all, and outerActive false
        // keeps the later branches of that block off too.
        bool yes = active && EvaluateCondition(inst, r);
        inst.conditions.push_back({yes, yes, active, TextOf(r, "a0")});
        return true;
    }
    if (inst.conditions.empty() || Lower(inst.conditions.back().name) != Lower(TextOf(r, "a0")))
        return Stop(inst, "the setup's script is damaged: " + std::string(r.keyword) + " " +
                              TextOf(r, "a0") + " has no matching If");
    Condition& c = inst.conditions.back();
    if (r.opcode == opcode::Elseif) {
        // Elseif tests no condition of its own here. After an If that failed, taken is false, so
        // this branch runs and sets taken; after an If that held, or at a second Elseif, active
        // becomes false.
        c.active = c.outerActive && !c.taken;
        c.taken = true;
    } else {
        inst.conditions.pop_back();
    }
    return true;
}

bool RunRecords(Installer& inst) {
    std::vector<uint8_t> bytes;
    for (;;) {
        if (!ReadRecord(inst.in, bytes)) return Stop(inst, inst.in.error);
        const bool active = inst.conditions.empty() || inst.conditions.back().active;
        // The opcode is the first two bytes, low byte first: 34 12 gives 0x1234. It is needed
        // before decoding because a Files record has its own decoder.
        const uint16_t op = bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
        DecodedRecord r;
        std::string why;
        if (op == opcode::Files) {
            FileEntry file;
            if (!DecodeFileRecord(bytes.data(), uint32_t(bytes.size()), file, r, why))
                return Stop(inst, "the setup is damaged: " + why);
            // The packed contents follow the record in the stream. A skipped file must still be
            // read through, with nowhere to write, or the next ReadRecord would start in the
            // middle of them.
            if (active) {
                if (!InstallFile(inst, file)) return false;
            } else if (!ReadContents(inst.in, file.size, file.packed, ContentOut{})) {
                return Stop(inst, inst.in.error);
            }
            continue;
        }
        if (!DecodeRecord(bytes.data(), uint32_t(bytes.size()), r, why)) {
            if (!RecordKeyword(op)) return Stop(inst, "Unknown command=" + std::to_string(op));
            return Stop(inst, "the setup is damaged: " + why);
        }
        if (r.opcode == opcode::EndOfList) return true;
        // This comes before the condition check, so a disabled If neither opens a block nor needs
        // an Endif.
        if (r.disabled) continue;
        if (r.opcode == opcode::If || r.opcode == opcode::Elseif || r.opcode == opcode::Endif) {
            if (!HandleCondition(inst, r)) return false;
            continue;
        }
        if (!active) continue;
        if (!ExecuteRecord(inst, r)) return false;
        // SetupBreak ends the loop as a success: nothing is undone, and RunInstall turns the flag
        // into the exit code.
        if (inst.cancelled) return true;
    }
}

}  // namespace

// An index out of range changes nothing. Defining a number again replaces its value, so the wizard
// can switch languages after the default was set up.
void ChooseLanguage(Installer& inst, size_t k) {
    if (k >= inst.languageTexts.size()) return;
    inst.language = k;
    inst.texts = inst.languageTexts[k];
    for (size_t n = 0; n < inst.texts.size(); ++n)
        MacroDefine(inst.macros, "#" + std::to_string(n) + "#", inst.texts[n]);
}

bool Silent(const Installer& inst) { return inst.options.silent || !inst.variant.windows; }

// Keeps the first reason and ignores later ones, so the cause is not hidden by what follows from
// it. It returns false in every case, which lets callers write "return Stop(...)" or "call ||
// Stop(...)".
bool Stop(Installer& inst, const std::string& why) {
    if (inst.error.empty()) inst.error = why.empty() ? "the setup is damaged or cut short" : why;
    return false;
}

void Note(Installer& inst, const std::string& line) {
    if (!inst.actionLog) return;
    std::string l = line + "\r\n";
    sys::Write(inst.actionLog, l.data(), uint32_t(l.size()));
}

void Pause(Installer& inst, unsigned ms) {
    if (inst.face && inst.face->pause) inst.face->pause(inst, ms);
    else sys::Sleep(ms);
}

// While UninstallLogOff is in force the line is dropped, so the uninstaller will not undo that
// step.
void Remember(Installer& inst, LogLine line) {
    if (inst.logging) inst.log.push_back(std::move(line));
}

std::string Expand(const Installer& inst, const std::string& text) { return MacroExpand(inst.macros, text); }

bool Destination(Installer& inst, const std::string& text, std::string& path) {
    std::string why;
    if (!ExpandDestination(inst.macros, text, path, why)) return Stop(inst, why);
    return true;
}

// Expands the value now because expansion never looks inside a value again: a macro set to
// "#progfiles#\App" must be stored with the real folder in it.
void SetMacro(Installer& inst, const std::string& name, const std::string& value) {
    if (name == inst.macros.fixedName) return;
    // The log's place names the install folder, which is chosen later: it expands at the end.
    MacroDefine(inst.macros, name, name == "#uninstallogfile#" ? value : Expand(inst, value));
}

bool MakeFoldersLogged(Installer& inst, const std::string& folder) {
    std::vector<std::string> created;
    if (!sys::MakeFolders(folder, &created)) return Stop(inst, "the folder " + folder + " cannot be created");
    for (const auto& f : created) {
        Remember(inst, {"folder", f});
        Note(inst, "folder " + f);
    }
    return true;
}

// The disk prompt: a volume that is not there is asked for until it is or the user gives up.
static bool AskForVolume(void* context, const std::string& path) {
    auto& inst = *static_cast<Installer*>(context);
    // The answer 4 is the Retry button of a Windows message box; Cancel gives false and ends the
    // asking.
    return sys::Ask(inst.caption.empty() ? "Setup" : inst.caption,
                    "Please insert the disk that holds " + path + ".", 0x35 /*retry, cancel, warning*/) == 4;
}

// Up to three tries in the window; the password is only ever compared by its check sum, and
// nothing is descrambled before one matches.
static void AskPassword(Installer& inst) {
    // After three wrong tries hasPassword is still false, and RunInstall stops the run on that.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string password;
        if (!inst.face->password(inst, password, attempt > 0)) {
            inst.abandoned = true;
            return;
        }
        if (PasswordMatches(inst.in, password)) {
            inst.options.password = password;
            inst.options.hasPassword = true;
            return;
        }
    }
}

// A run the user cancelled leaves nothing behind: what it did is undone from the last step up.
static void Abandon(Installer& inst) {
    UndoLog(inst.log, "", nullptr);
    // With the log empty, WriteUninstallLog has nothing to write and leaves no file behind.
    inst.log.clear();
}

int RunInstall(Installer& inst) {
    if (!inst.options.logFile.empty()) inst.actionLog = sys::CreateWrite(inst.options.logFile);
    // A silent run gets no prompt, since nobody is there to change a disk.
    if (!Silent(inst)) {
        inst.in.prompt = AskForVolume;
        inst.in.promptContext = &inst;
    }
    bool ok = SetupOpen(inst.in, inst.setupPath) || Stop(inst, inst.in.error);
    if (ok && inst.in.header.password) {
        // The password is checked before anything is read from the scenario or written.
        if (!inst.options.hasPassword && inst.face) AskPassword(inst);
        if (inst.abandoned) ok = false;
        else if (!inst.options.hasPassword) ok = Stop(inst, "this setup needs its password (/PASSWORD=)");
        else if (!PasswordMatches(inst.in, inst.options.password)) ok = Stop(inst, "the password is wrong");
    }
    std::vector<uint8_t> record;
    if (ok) ok = (ReadRecord(inst.in, record, setup::kMaxOpeningRecord) || Stop(inst, inst.in.error)) &&
                 ReadLanguages(inst, record);
    if (ok) ok = ReadRecord(inst.in, record) || Stop(inst, inst.in.error);
    if (ok) {
        // Each number is two bytes, low byte first: 4B 00 is text 75. A single byte left over at
        // the end is ignored.
        for (size_t i = 0; i + 1 < record.size(); i += 2)
            inst.uninstallNumbers.push_back(uint16_t(record[i] | record[i + 1] << 8));
        if (inst.in.header.password) StartDescrambling(inst.in, inst.options.password);
        DefineBuiltins(inst);
        Note(inst, "setup " + inst.setupPath);
        ok = RunRecords(inst);
    }
    if (inst.abandoned) Abandon(inst);
    // Runs after a failure as well, so what was already installed can still be removed.
    WriteUninstallLog(inst);
    SetupClose(inst.in);
    // The order of the tests counts: a cancel in the window also makes ok false, and must be
    // reported as Cancelled before Failed is considered.
    int code = inst.abandoned ? exitcode::Cancelled : !ok ? exitcode::Failed : inst.cancelled ? exitcode::Cancelled
             : inst.restart ? exitcode::Restart : exitcode::Installed;
    Note(inst, !ok ? "failed: " + inst.error : code == exitcode::Cancelled ? "cancelled"
               : code == exitcode::Restart ? "installed; a restart is needed" : "installed");
    sys::Close(inst.actionLog);
    inst.actionLog = nullptr;
    if (inst.face) inst.face->finished(inst, code);
    return code;
}
