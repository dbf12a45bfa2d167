#include "builder/build_actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "builder/imports.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "core/fs.h"
#include "platform/process.h"
#include "script/command_table.h"

namespace {

// A name inside a folder; a pattern without a folder part stays relative.
std::string Within(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    char path[kMacroTextSize];
    JoinKeyPath(path, sizeof path, folder.c_str(), name);
    return path;
}

bool IsFolder(const FileInfo& e) { return e.attributes & kInfoDirectory; }

bool HasWildcard(const char* name) {
    for (const char* p = name; *p; ++p)
        if (*p == '*' || *p == '?') return true;
    return false;
}

// Every entry that matches the name in the folder and, with subfolders, in every folder below
// it, each folder's own matches first.
// A subfolder that is one of the folders the walk is in (a link leading back) is not entered.
template <class Visit>
void EachMatchIn(const std::string& folder, const char* name, bool subfolders, Visit visit, std::vector<FileId>& ancestors) {
    for (const FileInfo& e : PlatformList(Within(folder, name).c_str())) visit(Within(folder, e.name), e);
    if (!subfolders) return;
    for (const FileInfo& e : PlatformList(Within(folder, "*.*").c_str())) {
        FileId id{e.device, e.inode};
        if (!IsFolder(e) || std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
        ancestors.push_back(id);
        EachMatchIn(Within(folder, e.name), name, true, visit, ancestors);
        ancestors.pop_back();
    }
}

template <class Visit>
void EachMatch(const std::string& folder, const char* name, bool subfolders, Visit visit) {
    std::vector<FileId> ancestors(1);
    PlatformFileId(folder.c_str(), ancestors[0]);
    EachMatchIn(folder, name, subfolders, visit, ancestors);
}

// Reports a folder that could not be made; true when it was.
bool FoldersReady(const char* folder) {
    FolderResult made = MakeFolderChain(folder);
    if (made == FolderResult::Made) return true;
    MsgBox(0, TextOf(made == FolderResult::CannotEnter ? text::CannotEnterFolder : text::CannotMakeFolder), folder);
    return false;
}

// Last-write time of an existing file; the source of a copy must be there.
uint64_t WriteTime(const char* path) {
    std::vector<FileInfo> found = PlatformList(path);
    return found.empty() ? 0 : found[0].fileTime;
}

void DeleteIn(const std::string& folder, const char* name, uint8_t removeFolders, uint8_t recurse) {
    std::vector<std::string> emptied;
    for (const FileInfo& e : PlatformList(Within(folder, name).c_str())) {
        std::string path = Within(folder, e.name);
        // A link goes itself, never what it names.
        if (!IsFolder(e) || e.link) {
            PlatformDeleteFile(path.c_str());   // read-only files stay
            continue;
        }
        if (recurse) DeleteIn(path, "*.*", removeFolders, recurse);
        if (removeFolders) PlatformRemoveDir(path.c_str());
        emptied.push_back(e.name);
    }
    if (!recurse || !HasWildcard(name)) return;
    // Folders emptied above have lost every file at any depth already.
    for (const FileInfo& e : PlatformList(Within(folder, "*.*").c_str())) {
        bool done = false;
        for (const std::string& n : emptied) done = done || n == e.name;
        if (IsFolder(e) && !e.link && !done) DeleteIn(Within(folder, e.name), name, removeFolders, recurse);
    }
}

void RunProcess(const BuildHost& h, RecordView r) {
    uint8_t wait = r.length > 3 ? r.bytes[3] : 0;
    uint8_t required = r.length > 4 ? r.bytes[4] : 0;
    size_t next;
    std::string command = Expanded(h, RecordTextAt(r, 5, &next));
    std::string folder = Expanded(h, RecordTextAt(r, next));
    if (RunProgram(command.c_str(), folder.empty() ? nullptr : folder.c_str(), wait != 0)) return;
    // A build that cannot go on without the program fails: the box, then exit code 1.
    if (required) MsgBox(mb::Info | mb::Exit, TextOf(text::CannotStart), command.c_str());
}

CopyFlags FlagsAt(RecordView r) {
    CopyFlags f{};
    if (r.length >= 7) f = CopyFlags{r.bytes[3], r.bytes[4], r.bytes[5], r.bytes[6]};
    return f;
}

void CopyRecord(const BuildHost& h, RecordView r) {
    size_t next;
    std::string source = Expanded(h, RecordTextAt(r, 7, &next));
    std::string target = Expanded(h, RecordTextAt(r, next));
    CopyOneFile(FlagsAt(r), source.c_str(), target.c_str());
}

void CopyMatches(const BuildHost& h, RecordView r) {
    size_t next;
    std::string pattern = Expanded(h, RecordTextAt(r, 7, &next));
    std::string target = Expanded(h, RecordTextAt(r, next));
    CopyFlags flags = FlagsAt(r);
    // The subfolder structure is not kept: every match lands in the target folder itself.
    EachMatch(FolderPart(pattern.c_str()), NamePart(pattern.c_str()), true,
              [&](const std::string& path, const FileInfo& e) {
                  if (!IsFolder(e)) CopyOneFile(flags, path.c_str(), Within(target, e.name).c_str());
              });
}

void DeleteRecord(const BuildHost& h, RecordView r) {
    uint8_t removeFolders = r.length > 3 ? r.bytes[3] : 0;
    uint8_t recurse = r.length > 4 ? r.bytes[4] : 0;
    DeleteFiles(removeFolders, recurse, Expanded(h, RecordTextAt(r, 5)).c_str());
}

void MoveRecord(const BuildHost& h, RecordView r, bool rename) {
    size_t next;
    std::string source = Expanded(h, RecordTextAt(r, 11, &next));
    std::string second = Expanded(h, RecordTextAt(r, next));
    std::string target = rename ? Within(FolderPart(source.c_str()), second.c_str())
                                : Within(second, NamePart(source.c_str()));
    PlatformMoveFile(source.c_str(), target.c_str(), false);
}

// Only the read-only bit has a meaning on the host; it maps to the owner's write permission.
void SetAttributes(const BuildHost& h, RecordView r) {
    uint32_t attributes = RecordU32At(r, 3);
    std::string pattern = Expanded(h, RecordTextAt(r, 7));
    EachMatch(FolderPart(pattern.c_str()), NamePart(pattern.c_str()), true,
              [&](const std::string& path, const FileInfo&) { PlatformSetAttributes(path.c_str(), attributes); });
}

// The name as written; the value is expanded as the table stores it.
void MacroRecord(const BuildHost& h, RecordView r) {
    size_t next;
    const char* name = RecordTextAt(r, 3, &next);
    DefineMacro(h.macros, name, RecordTextAt(r, next));
}

void MessageRecord(const BuildHost& h, RecordView r) {
    uint8_t type = r.length > 3 ? r.bytes[3] : 0;
    size_t next;
    const char* macro = RecordTextAt(r, 4, &next);
    RecordTextAt(r, next, &next);   // the second text has no use at build time
    h.message(h.build, type, macro, RecordTextAt(r, next));
}

void RunAction(const BuildHost& h, RecordView r) {
    switch (RecordOpcode(r)) {
    case opcode::DirCreate:      FoldersReady(Expanded(h, RecordTextAt(r, 3)).c_str()); return;
    case opcode::MacroSet:       MacroRecord(h, r); return;
    case opcode::Message:        MessageRecord(h, r); return;
    case opcode::OneFileCopy:    CopyRecord(h, r); return;
    case opcode::FilesCopy:      CopyMatches(h, r); return;
    case opcode::FilesDelete:    DeleteRecord(h, r); return;
    case opcode::RunProcess:     RunProcess(h, r); return;
    case opcode::ShellExecute:   PlatformShellOpen(Expanded(h, RecordTextAt(r, 3)).c_str()); return;
    case opcode::FileMove:       MoveRecord(h, r, false); return;
    case opcode::FileRename:     MoveRecord(h, r, true); return;
    case opcode::FilesSetAttrib: SetAttributes(h, r); return;
    default:                     return;   // nothing to do at build time
    }
}

}  // namespace

void CopyOneFile(CopyFlags flags, const char* source, const char* target) {
    FsClose(FsOpen(source, fs::Read));   // a missing source ends the build
    uint64_t sourceTime = WriteTime(source);
    if (!FoldersReady(FolderPart(target).c_str())) return;
    bool copy = true;
    if (PlatformGetAttributes(target) >= 0 && !flags.always) {
        if (flags.ifOlder) copy = WriteTime(target) < sourceTime;
        else if (flags.ask) copy = MsgBox(mb::YesNo, TextOf(text::AskReplace), target, source) == answer::Yes;
    }
    if (copy && !PlatformCopyFile(source, target, false)) MsgBox(0, TextOf(text::CannotCopy), source, target);
}

bool RefusedDeletePattern(const char* pattern) {
    if (pattern[0] == 'a' || pattern[0] == 'A') return false;
    return TextLength(pattern) <= 3 || TextPrefix(pattern + 1, ":\\*") == 0;
}

void DeleteFiles(uint8_t removeFolders, uint8_t recurse, const char* pattern) {
    if (RefusedDeletePattern(pattern)) {
        MsgBox(0, "Stop deleting\n");
        return;
    }
    DeleteIn(FolderPart(pattern), NamePart(pattern), removeFolders, recurse);
}

void RunBuildActions(const BuildHost& h, BuildActions which) {
    bool pre = which == BuildActions::Pre;
    h.status(h.build, TextOf(pre ? text::PreActions : text::PostActions));
    uint32_t size = 0;
    const uint8_t* list = h.item(h.build, pre ? 8 : 7, &size);
    for (uint32_t i = 0; list && i + 4 <= size; i += 4) {
        if (h.goOn && !h.goOn(h.build)) return;
        uint32_t number = RecordU32At(RecordView{list, size}, i);
        uint32_t length = 0;
        const uint8_t* bytes = h.item(h.build, number, &length);
        if (!bytes || length < 3 || bytes[2] != 0) continue;   // missing or disabled
        RunAction(h, RecordView{bytes, length});
    }
}
