// Records that write files: packed files, folders, copies, moves, deletions, attributes, fonts
// and shared files.
#include "engine/core/records_files.h"

#include "engine/win32/system.h"

namespace {

// Cuts at the last backslash and drops it, so C:\App\a.txt gives C:\App. A bare name gives an
// empty string, which goes on to MakeFoldersLogged as it is.
std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

struct FileWriter {
    sys::Handle handle;
    bool failed;
    Installer* inst;              // for the window's progress; cancelling there fails the write
    const std::string* path;
    uint64_t done;
};

// ContentFull calls this with a window of decoded bytes at a time. A null handle means the
// existing file is being kept: the bytes are dropped but still count towards the progress shown.
// Once failed is set, nothing more is written and the window is no longer asked, yet decoding runs
// on, because this callback returns nothing that could stop it.
void WriteChunk(void* context, const uint8_t* bytes, uint32_t n) {
    auto* w = static_cast<FileWriter*>(context);
    if (w->handle && !w->failed && !sys::Write(w->handle, bytes, n)) w->failed = true;
    w->done += n;
    if (!w->failed && w->inst->face && !w->inst->face->working(*w->inst, *w->path, w->done)) {
        w->inst->abandoned = true;
        w->failed = true;
    }
}

// The copy flags: 1 overwrite always, 2 ask first (silent: yes), 3 keep an existing file,
// 4 leave the file at uninstall. Without 1 and 3 an existing file is replaced unless it is newer.
bool MayReplace(Installer& inst, const std::string& path, const uint8_t flags[4], uint64_t time,
                uint32_t versionHigh, uint32_t versionLow) {
    if (!sys::Exists(path)) return true;
    if (flags[2]) return false;
    // Asking comes before the overwrite flag is looked at, so a file with both flags still asks
    // unless the setup is silent. 6 is the answer Yes.
    if (flags[1] && !Silent(inst))
        return sys::Ask(inst.caption, "Replace the existing file " + path + "?", 0x24 /*yes/no*/) == 6;
    if (flags[0] || flags[1]) return true;
    uint32_t high = 0, low = 0;
    // Versions decide when the caller passes one and the file on disk has one too. They are
    // compared as single 64-bit numbers, so a high half of 0x00010002 beats 0x00010001 whatever
    // the low halves hold, and equal versions replace. Otherwise the write times decide, which is
    // where CopyFileLogged ends up by passing zeros.
    if ((versionHigh || versionLow) && sys::VersionOf(path, high, low))
        return (uint64_t(versionHigh) << 32 | versionLow) >= (uint64_t(high) << 32 | low);
    return time >= sys::WriteTimeOf(path);
}

}  // namespace

bool InstallFile(Installer& inst, const FileEntry& file) {
    std::string path;
    const bool temporary = file.temporary != 0;
    if (!Destination(inst, file.destination, path)) {
        // The contents are part of one sequential stream, so a file without a destination is still
        // decoded, into an empty ContentOut that drops the bytes. Skipping this would leave the
        // reader in the middle of them.
        ReadContents(inst.in, file.size, file.packed, ContentOut{});
        return false;
    }
    if (!MakeFoldersLogged(inst, FolderOf(path))) return false;
    const bool write = MayReplace(inst, path, file.flags, file.time, file.versionHigh, file.versionLow);
    // Written under a temporary name beside its place and renamed when complete, so a cut
    // setup never leaves half a file under the real name.
    const std::string part = path + ".part";
    if (inst.face && !inst.face->working(inst, path, 0)) {
        inst.abandoned = true;
        return Stop(inst, "cancelled");
    }
    // When the existing file is kept, the handle stays null but the contents are read all the
    // same: the stream has to move past them, and in a solid setup later files build on the
    // decoder state they leave.
    FileWriter w{write ? sys::CreateWrite(part) : nullptr, false, &inst, &path, 0};
    if (write && !w.handle) return Stop(inst, "the file " + path + " cannot be written");
    ContentOut out{WriteChunk, &w};
    bool ok = ReadContents(inst.in, file.size, file.packed, out);
    if (w.handle) {
        // The time is set through the open handle. The handle is then closed before the part file
        // is renamed or removed.
        if (ok) sys::SetTime(w.handle, file.time);
        sys::Close(w.handle);
    }
    // ReadContents knows nothing of the writer's trouble and can succeed although a write failed
    // or the user cancelled, so both results count.
    if (!ok || w.failed) {
        if (write) sys::RemoveFile(part);
        return Stop(inst, w.failed ? "the file " + path + " cannot be written" : inst.in.error);
    }
    if (!write) {
        Note(inst, "kept " + path);
        return true;
    }
    if (!sys::MoveOne(part, path)) {
        sys::RemoveFile(part);
        return Stop(inst, "the file " + path + " cannot be replaced (is it in use?)");
    }
    sys::SetAttributes(path, file.attributes & 0x27);   // read-only, hidden, system, archive
    ++inst.filesWritten;
    Note(inst, "file " + path);
    // Temporary files and those flagged to stay get no line in the uninstall log.
    if (!temporary && !file.flags[3]) Remember(inst, {"file", path});
    return true;
}

bool CopyFileLogged(Installer& inst, const std::string& from, const std::string& to,
                    const uint8_t flags[4]) {
    if (!MakeFoldersLogged(inst, FolderOf(to))) return false;
    // Keeping the existing file counts as success, so CopyMatching goes on with the next match.
    if (!MayReplace(inst, to, flags, sys::WriteTimeOf(from), 0, 0)) return true;
    if (!sys::CopyOne(from, to)) return Stop(inst, "the file " + from + " cannot be copied to " + to);
    Note(inst, "copy " + from + " -> " + to);
    if (!flags[3]) Remember(inst, {"file", to});
    return true;
}

bool DeleteMatching(Installer& inst, const std::string& pattern, bool folders, bool recurse) {
    const std::string folder = FolderOf(pattern);
    const std::string mask = NameOf(pattern);
    for (const sys::Found& f : sys::List(pattern)) {
        std::string p = folder + "\\" + f.name;
        if (f.folder) {
            if (folders) sys::RemoveTree(p);
        } else if (sys::RemoveFile(p)) {
            Note(inst, "deleted " + p);
        }
    }
    // The second pass lists the whole folder, because a subfolder's own name need not match the
    // mask. C:\App\*.tmp continues as C:\App\Logs\*.tmp, and so on downwards.
    if (recurse)
        for (const sys::Found& f : sys::List(folder + "\\*"))
            if (f.folder) DeleteMatching(inst, folder + "\\" + f.name + "\\" + mask, folders, true);
    return true;
}

bool CopyMatching(Installer& inst, const std::string& pattern, const std::string& target,
                  const uint8_t flags[4]) {
    const std::string folder = FolderOf(pattern);
    // Stops at the first copy that fails; files copied before it stay in place and in the log.
    for (const sys::Found& f : sys::List(pattern))
        if (!f.folder && !CopyFileLogged(inst, folder + "\\" + f.name, target + "\\" + f.name, flags))
            return false;
    return true;
}

bool SetAttributesMatching(Installer& inst, const std::string& pattern, uint32_t attributes) {
    const std::string folder = FolderOf(pattern);
    for (const sys::Found& f : sys::List(pattern))
        if (!f.folder) sys::SetAttributes(folder + "\\" + f.name, attributes);
    Note(inst, "attributes " + pattern);
    return true;
}

bool MoveLogged(Installer& inst, const std::string& from, const std::string& to) {
    if (!MakeFoldersLogged(inst, FolderOf(to))) return false;
    if (!sys::MoveOne(from, to)) return Stop(inst, "the file " + from + " cannot be moved to " + to);
    Note(inst, "move " + from + " -> " + to);
    // The log follows the file to its new place.
    bool followed = false;
    // Two PathInside tests, one in each direction, amount to asking whether both paths name the
    // same place. A line {"file", from} then becomes {"file", to}. Font lines have three fields
    // and are passed over by the size test.
    for (LogLine& l : inst.log)
        if (l.size() == 2 && l[0] == "file" && PathInside(l[1], from) && PathInside(from, l[1]))
            l[1] = to, followed = true;
    // A file that had no line under its old path gets one now, so the uninstall log covers it from
    // here on.
    if (!followed) Remember(inst, {"file", to});
    return true;
}

bool AddFontLogged(Installer& inst, const std::string& file, const std::string& name) {
    if (!sys::Exists(file)) return Stop(inst, "the font " + file + " is not there");
    sys::AddFont(file);
    Note(inst, "font " + file + " (" + name + ")");
    Remember(inst, {"font", file, name});
    return true;
}

bool ShareFile(Installer& inst, const std::string& path) {
    // The system's count of programs that use a shared file: one more for this one.
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    std::string text;
    // The leading zero lets an empty text parse as 0, while "3" becomes "03" and still gives 3. A
    // value that cannot be read also starts the count at 0.
    uint32_t count = sys::RegistryGet(2, key, path, text) ? uint32_t(std::stoul("0" + text)) : 0;
    ++count;
    // The count is stored as its four raw bytes under registry type 4, a DWORD, not as text.
    std::string data(reinterpret_cast<const char*>(&count), 4);
    if (!sys::RegistrySet(2, key, path, 4, data)) return Stop(inst, "the shared count of " + path + " cannot be written");
    Note(inst, "shared " + path + " " + std::to_string(count));
    Remember(inst, {"shared", path});
    return true;
}

bool ReplaceMacrosInFile(Installer& inst, const std::string& path) {
    std::string text;
    // The whole file is held in memory, expanded and written back under the same name. No line
    // goes to the uninstall log, since nothing new is created.
    if (!sys::ReadWhole(path, text)) return Stop(inst, "the file " + path + " cannot be read");
    if (!sys::WriteWhole(path, Expand(inst, text))) return Stop(inst, "the file " + path + " cannot be written");
    Note(inst, "macros replaced in " + path);
    return true;
}
