/*
 * Edits Windows path text held in a string object and does file-system work with that text.
 * FilePathHandler receives each message, unpacks its arguments and hands them to one small
 * function; the editing ones copy the text out, build a new string and store it back. Walking and
 * deleting share WalkTree, which notes the identity of the start folder and lets WalkIn report
 * matches and then enter subfolders. DeleteEntry is a walk callback that starts further walks for
 * the content of folders. The current folder of the process is shared state: Normalize reads it,
 * while MakeDirs, ChangeDir and the deletion of folders move it.
 */
#include "core/file_path.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app.h"
#include "base/text.h"
#include "kernel/root.h"

namespace {

// The cast is unchecked, so the object must really be a FilePath.
FilePath* AsPath(Object* o) { return static_cast<FilePath*>(o); }
// Gives an independent copy, so a result built from it can be stored back into the same object.
std::string TextOf(const Str* s) { return std::string(StrText(s), s->length); }
// The text passes as a C string, so anything after an embedded zero character is not stored.
void Set(FilePath* p, const std::string& text) { StrAssign(p, text.c_str()); }

bool EndsWithSlash(const std::string& s) { return !s.empty() && s.back() == '\\'; }

// folder, a backslash unless it ends with one, the name without one leading backslash.
std::string Join(const std::string& folder, const char* name) {
    std::string out = folder;
    // "C:\" and "C:\a" both end up with exactly one separator; an empty folder also gets one, so
    // the result then starts with a backslash.
    if (!EndsWithSlash(out)) out += '\\';
    out += name[0] == '\\' ? name + 1 : name;
    return out;
}

// The parts of a path by the flags; see part::*.
std::string Parts(const std::string& text, uint32_t flags) {
    size_t len = text.size();
    size_t s = text.rfind('\\');
    size_t d = text.rfind('.');
    // From here on, a position equal to len means that the character does not occur.
    if (s == std::string::npos) s = len;
    if (d == std::string::npos) d = len;
    bool hasSlash = s < len;
    std::string out;
    if ((flags & part::Folder) && hasSlash) out = text.substr(0, s);
    if (flags & part::Name) {
        if (!out.empty()) out += '\\';
        if (hasSlash) {
            // A dot counts only after the last backslash. In "C:\a.b\file" the dot is at 4 and the
            // backslash at 6, so the dot belongs to the folder and the name runs to the end of the
            // text.
            size_t end = (d > s && d < len) ? d : len;
            out += text.substr(s + 1, end - s - 1);
        } else {
            out += text.substr(0, d);
        }
    }
    if ((flags & part::Ext) && d < len && (!hasSlash || d > s)) {
        // The dot is a joint between parts, not a part of the extension: Ext alone gives "txt",
        // Name with Ext gives "a.txt".
        if (!out.empty()) out += '.';
        out += text.substr(d + 1);
    }
    return out;
}

// The part of a path that can be entered but not created, with a closing backslash: "C:\a\b" gives
// "C:\", and "\\srv\share\dir" gives "\\srv\share\". A network path that stops at the share gets
// the backslash appended.
std::string Root(const std::string& text) {
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        size_t server = text.find('\\', 2);
        size_t share = server == std::string::npos ? server : text.find('\\', server + 1);
        return share == std::string::npos ? text + "\\" : text.substr(0, share + 1);
    }
    return text.substr(0, 2) + "\\";
}

// The text made absolute against the current folder; "." parts stay as they are.
std::string Normalized(std::string text) {
    // A bare drive needs its backslash to pass the absolute test below.
    if (text.size() == 2 && text[1] == ':') text += '\\';
    bool absolute = (text.size() >= 3 && text[1] == ':' && text[2] == '\\') ||
                    (text.size() >= 2 && text[0] == '\\' && text[1] == '\\');
    if (!absolute) {
        std::string folder = PlatformCurrentDir();
        // A single leading backslash is dropped, so such a path is taken relative to the current
        // folder and not to the root of the drive.
        if (!text.empty() && text[0] == '\\') text.erase(0, 1);
        // Each leading "..\" takes one folder off the end. With "C:\a\b" current, "..\..\x"
        // shortens the folder to "C:\a\", then to "C:\", and gives "C:\x". At the drive root only
        // "C:" is left, which has no backslash to cut at, so further steps up change nothing.
        while (text.compare(0, 3, "..\\") == 0) {
            if (EndsWithSlash(folder)) folder.pop_back();
            text.erase(0, 3);
            size_t last = folder.rfind('\\');
            if (last != std::string::npos) folder.resize(last + 1);
        }
        text = Join(folder, text.c_str());
    }
    // The length test keeps the backslash of a drive root such as "C:\".
    if (text.size() > 3 && EndsWithSlash(text)) text.pop_back();
    return text;
}

// Takes off one trailing backslash at most; other text stays as it is.
uint8_t PathTrimSlashMsg(FilePath* p) {
    std::string t = TextOf(p);
    if (EndsWithSlash(t)) Set(p, t.substr(0, t.size() - 1));
    return kHandled;
}

// Walks down from the root, entering each folder or creating it. A failure is reported to the
// application object and ends the walk: the folders below could only land in the wrong place.
uint8_t PathMakeDirsMsg(FilePath* p) {
    std::string text = TextOf(p);
    std::string root = Root(text);
    // The root can be longer than the text, as for a network path ending at the share; then there
    // is nothing left to create.
    std::string rest = text.size() > root.size() ? text.substr(root.size()) : "";
    // The walk works by changing the current folder, so the old one is kept to return to.
    std::string saved = PlatformCurrentDir();
    std::string done = root;
    bool ok = PlatformChangeDir(root.c_str());
    if (!ok) AppReport(kReportEnterDirFailed, kReportKindFolder, root.c_str());
    for (size_t i = 0; ok && i < rest.size();) {
        // Without a further backslash the find gives npos, and the minimum turns that into the end
        // of the text, so the last folder needs no closing backslash.
        size_t j = std::min(rest.find('\\', i), rest.size());
        std::string name = rest.substr(i, j - i);
        i = j + 1;
        // Doubled or trailing backslashes give empty names, which are passed over.
        if (name.empty()) continue;
        // Only the reports need the full path; entering and creating use the bare name relative to
        // the folder reached so far.
        done = Join(done, name.c_str());
        if (PlatformChangeDir(name.c_str())) continue;
        // A folder that cannot be entered is taken as missing. The report tells whether creating
        // it failed or entering it afterwards.
        uint32_t failure = !PlatformMakeDir(name.c_str())  ? kReportMakeDirFailed
                           : !PlatformChangeDir(name.c_str()) ? kReportEnterDirFailed
                                                              : 0;
        if (failure) AppReport(failure, kReportKindFolder, done.c_str());
        ok = failure == 0;
    }
    // Runs after a failed walk too, so the caller's current folder is put back in both cases.
    if (!saved.empty()) PlatformChangeDir(saved.c_str());
    return kHandled;
}

// Declared ahead because DeleteEntry, defined before it, starts walks of its own.
uintptr_t WalkTree(const std::string& path, uint32_t flags, WalkCallback callback, uintptr_t user);

// Delete's callback: a folder loses its content first, then itself; a file loses its
// read-only attribute unless asked to keep it (then it stays); a link goes itself, never what
// it names. Single failures are ignored.
uintptr_t DeleteEntry(WalkRecord* r) {
    uint32_t flags = uint32_t(r->user);
    const char* entry = StrText(r->entry);
    // Tested before the directory attribute, so a link that also carries that attribute is never
    // walked into.
    if (r->info.link) {
        if (!(flags & walk::KeepReadOnly) || !(r->info.attributes & kInfoReadOnly)) PlatformDeleteFile(entry);
    } else if (r->info.attributes & kInfoDirectory) {
        // Inside a matched folder everything has to go, so both kinds are switched on whatever the
        // caller chose; KeepReadOnly is carried along in the user value.
        uint32_t inner = flags | walk::Files | walk::Folders | walk::Descend;
        // Descend is masked out because the recursion comes from this callback: each subfolder is
        // emptied and removed before its parent is.
        WalkTree(Join(entry, "*.*"), inner & ~walk::Descend, DeleteEntry, inner);
        PlatformChangeDir(StrText(r->folder));   // so that the entry is not in use
        PlatformRemoveDir(entry);
    } else {
        if (!(flags & walk::KeepReadOnly)) PlatformSetAttributes(entry, win_attr::Normal);
        PlatformDeleteFile(entry);
    }
    return 0;
}

// `ancestors`: the folders the walk is in; a subfolder that is one of them (a link leading back)
// is not entered, so a tree with link loops is walked once.
uintptr_t WalkIn(const std::string& pathText, uint32_t flags, WalkCallback callback, uintptr_t user,
                 std::vector<FileId>& ancestors) {
    std::string path = EndsWithSlash(pathText) ? pathText.substr(0, pathText.size() - 1) : pathText;
    // The last part of the path is the pattern, the rest is the folder: "C:\a\*.txt" is searched
    // as "*.txt" in "C:\a".
    std::string folderText = Parts(path, part::Folder);
    std::string pattern = Parts(path, part::FileName);
    uintptr_t outcome = 0;
    // Both objects serve every callback of this folder and are destroyed at the end, so a callback
    // must copy what it wants to keep.
    FilePath* folder = NewFilePath(folderText.c_str());
    FilePath* entry = NewFilePath("");
    WalkRecord record{};
    FindHandle h = FsFindFirst(path.c_str(), &record.info);
    for (bool more = h != kNoFind; more; more = FsFindNext(h, &record.info)) {
        if (!FsIsRealEntry(&record.info)) continue;
        bool isDir = record.info.attributes & kInfoDirectory;
        bool match = isDir ? (flags & walk::Folders) : (flags & walk::Files);
        if (!match) continue;
        // Set before the callback is looked at, so a walk without a callback still tells whether
        // anything matches.
        outcome |= walk::Matched;
        if (!callback) continue;
        Set(entry, Join(folderText, record.info.name));
        entry->info = record.info;
        record.entry = entry;
        record.folder = folder;
        record.match = 1;
        record.user = user;
        if (callback(&record)) {
            outcome |= walk::Stopped;
            break;
        }
    }
    FsFindClose(h);
    // Subfolders need a second search over all names, since a pattern like "*.txt" would not find
    // them. Matches in a folder are therefore reported before those below it, and a stopped walk
    // enters nothing more.
    if ((flags & walk::Descend) && !(outcome & walk::Stopped)) {
        FileInfo info;
        h = FsFindFirst(Join(folderText, "*.*").c_str(), &info);
        for (bool more = h != kNoFind; more; more = FsFindNext(h, &info)) {
            if (!FsIsRealEntry(&info) || !(info.attributes & kInfoDirectory)) continue;
            // Device and inode identify a folder whatever path or link leads to it.
            FileId id{info.device, info.inode};
            if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
            // The pattern moves down with the walk: "C:\a\*.txt" and the subfolder "b" give
            // "C:\a\b\*.txt".
            std::string sub = Join(Join(folderText, info.name), pattern.c_str());
            // The list holds only the chain above the current folder, so push and pop must stay
            // paired. Two links side by side to one folder are both followed.
            ancestors.push_back(id);
            // Adds the bits from below, so a match or a stop at any depth reaches the first
            // caller.
            outcome |= WalkIn(sub, flags, callback, user, ancestors);
            ancestors.pop_back();
            if (outcome & walk::Stopped) break;
        }
        FsFindClose(h);
    }
    ObjDestroy(entry);
    ObjDestroy(folder);
    return outcome;
}

uintptr_t WalkTree(const std::string& path, uint32_t flags, WalkCallback callback, uintptr_t user) {
    std::vector<FileId> ancestors(1);
    // The start folder goes in first, so a link leading back to it is recognised as well.
    PlatformFileId(Parts(path, part::Folder).c_str(), ancestors[0]);
    return WalkIn(path, flags, callback, user, ancestors);
}

uint8_t PathWalkMsg(FilePath* p, uint32_t flags, WalkCallback callback, uintptr_t user) {
    // This changes the object's own text, and the change remains after the walk.
    PathTrimSlashMsg(p);
    return Reply(p, WalkTree(TextOf(p), flags, callback, user));
}

uint8_t PathDeleteMsg(FilePath* p, uint32_t flags) {
    // The walk stays in the one folder, and the full flags travel as the user value for
    // DeleteEntry. With Files alone subfolders are untouched; with Folders each matching one is
    // deleted with its content.
    WalkTree(TextOf(p), flags & ~walk::Descend, DeleteEntry, flags);
    return Reply(p, 1);
}

uint8_t PathStatMsg(FilePath* p) {
    FindHandle h = FsFindFirst(StrText(p), &p->info);
    // The close accepts kNoFind, so no test is needed before it, and h is afterwards only
    // compared.
    FsFindClose(h);
    return Reply(p, h != kNoFind);
}

uint8_t PathWriteAtMsg(FilePath* p, const void* src, size_t n, uint64_t offset) {
    // The mode lacks fs::Soft, so a refused open ends the program and the handle needs no test
    // here.
    FileHandle h = FsOpen(StrText(p), fs::ReadWrite);
    FsSeek(h, int64_t(offset), seek::Start);
    FsWrite(h, src, n);
    FsClose(h);
    return Reply(p, U(src));
}

uint8_t PathSetText(FilePath* p, const std::string& text) {
    Set(p, text);
    return kHandledSelf;
}

uint8_t PathComposeMsg(FilePath* p, const char* folder, const char* name, const char* ext) {
    // A null argument counts as empty text. The extension is appended as given, so it has to bring
    // its own dot.
    return PathSetText(p, Join(folder ? folder : "", name ? name : "") + (ext ? ext : ""));
}

// The part goes into a new FilePath that the caller must destroy; p keeps its text.
uint8_t PathNewPart(FilePath* p, const std::string& text) { return Reply(p, U(NewFilePath(text.c_str()))); }

uint8_t PathGetCurrentDirMsg(FilePath* p) {
    Set(p, PlatformCurrentDir());
    return kHandled;
}

uint8_t PathAddNameMsg(FilePath* p, const char* name) {
    Set(p, Join(TextOf(p), name));
    return kHandled;
}

uint8_t PathSetExtMsg(FilePath* p, const char* ext) {
    // The old extension goes together with its dot, so the new one must include it: "C:\a.txt"
    // with ".bak" gives "C:\a.bak".
    return PathSetText(p, Parts(TextOf(p), part::NoExt) + ext);
}

uint8_t PathToFolderMsg(FilePath* p) {
    std::string t = TextOf(p);
    size_t last = t.rfind('\\');
    // Cuts at the last backslash, which goes too: "C:\a\b" becomes "C:\a". Text without a
    // backslash becomes empty.
    return PathSetText(p, last == std::string::npos ? std::string() : t.substr(0, last));
}

uint8_t PathKeepPartsMsg(FilePath* p, uint32_t flags) {
    // Overwrites the object's own text, where GetParts leaves it alone and makes a new object.
    Set(p, Parts(TextOf(p), flags));
    return Reply(p, U(p));
}

uint8_t PathMoveToMsg(FilePath* p, const char* folder) {
    // Only the text changes and no file is moved: "C:\a\f.txt" with "D:\b" becomes "D:\b\f.txt".
    return PathSetText(p, Join(folder, Parts(TextOf(p), part::FileName).c_str()));
}

uint8_t PathReserveMsg(FilePath* p) {
    StrSetLength(p, 512);
    return kHandledSelf;
}

uint8_t PathContainsMsg(FilePath* p, const char* text) {
    return Reply(p, TextPrefixNoCase(text, StrText(p)) == 0);
}

uint8_t FilePathHandler(Object* self) {
    FilePath* p = AsPath(self);
    Message& m = Msg(self);
    // The argument types read here must match what the typed senders in the header pack.
    switch (m.number) {
    case filepath::Delete:        return PathDeleteMsg(p, Arg1<uint32_t>(m));
    case filepath::TrimSlash:     return PathTrimSlashMsg(p);
    case filepath::MakeDirs:      return PathMakeDirsMsg(p);
    case filepath::GetCurrentDir: return PathGetCurrentDirMsg(p);
    case filepath::ChangeDir:     return Reply(p, PlatformChangeDir(StrText(p)));
    case filepath::DriveType:     return Reply(p, FsDriveType(StrText(p)));
    case filepath::SetExt:        return PathSetExtMsg(p, Arg1<const char*>(m));
    case filepath::AddName:       return PathAddNameMsg(p, Arg1<const char*>(m));
    case filepath::Walk:          return PathWalkMsg(p, Arg1<uint32_t>(m), Arg2<WalkCallback>(m), Arg3(m));
    case filepath::Normalize:     return PathSetText(p, Normalized(TextOf(p)));
    case filepath::Stat:          return PathStatMsg(p);
    case filepath::Contains:      return PathContainsMsg(p, Arg1<const char*>(m));
    case filepath::Exists:        return Reply(p, FsExists(StrText(p)));
    case filepath::Compose:       return PathComposeMsg(p, Arg1<const char*>(m), Arg2<const char*>(m), Arg3<const char*>(m));
    case filepath::ToFolder:      return PathToFolderMsg(p);
    case filepath::GetParts:      return PathNewPart(p, Parts(TextOf(p), Arg1<uint32_t>(m)));
    case filepath::KeepParts:     return PathKeepPartsMsg(p, Arg1<uint32_t>(m));
    case filepath::MoveTo:        return PathMoveToMsg(p, Arg1<const char*>(m));
    case filepath::Reserve:       return PathReserveMsg(p);
    case filepath::GetRoot:       return PathNewPart(p, Root(TextOf(p)));
    case filepath::WriteAt:       return PathWriteAtMsg(p, Arg1<const void*>(m), Arg2(m), Arg3(m));
    default:                      return kNotHandled;
    }
}

}  // namespace

const ClassDesc kFilePathClass{sizeof(FilePath), 320, &kStrClass, FilePathHandler, kInitBaseParam};

FilePath* NewFilePath(const char* text) { return AsPath(AppCreateWith(&kFilePathClass, U(text))); }
