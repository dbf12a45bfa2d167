// The file layer on POSIX: open files, folder searches and changes to the file system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/host_path.h"
#include "platform/process.h"

namespace {

// Turns Windows paths into host paths and carries out the file work on them with POSIX calls. An
// open file's handle is its descriptor plus one, which the read, write and seek calls undo here,
// and its sharing mode is an flock lock taken while opening. A folder search reads and sorts all
// its matches at the start; its handle owns that list until PlatformFindClose. Failures come back
// as false, -1 or a zero handle, and the reason stays in errno, so PlatformErrorText has to be
// called before another system call replaces it.
int Fd(FileHandle h) { return int(h) - 1; }

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Names of a folder in byte order, without "." and "..".
std::vector<std::string> FolderNames(const std::string& folder) {
    // An unreadable folder gives the same empty list as an empty one. The sort matters to
    // FindNoCase, which takes the first match, because readdir promises no order.
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Join(const std::string& folder, const std::string& name) {
    // The root already ends in a slash, so "/" and "etc" give "/etc" and not "//etc".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool StatPath(const std::string& host, struct stat& st) {
    // The second call answers for a link whose target is gone: it describes the link itself, so
    // PlatformGetAttributes reports such an entry instead of -1.
    return stat(host.c_str(), &st) == 0 || lstat(host.c_str(), &st) == 0;
}

// An entry as a folder listing describes it: what a link names (a dangling link: the link), and
// whether it is a link.
bool StatEntry(const std::string& host, struct stat& st, bool& link) {
    if (lstat(host.c_str(), &st) != 0) return false;
    link = S_ISLNK(st.st_mode);
    if (link) {
        struct stat target;
        // The target's data replaces the link's only when the target can be reached; `link` stays
        // true either way.
        if (stat(host.c_str(), &target) == 0) st = target;
    }
    return true;
}

void FillInfo(const struct stat& st, const std::string& name1252, FileInfo& info, bool link) {
    // Clearing the whole record first lets the attribute bits below be added with |= and leaves
    // nameLost at 0 for the caller to set.
    info = FileInfo{};
    info.link = link ? 1 : 0;
    info.device = uint64_t(st.st_dev);
    info.inode = uint64_t(st.st_ino);
    bool dir = S_ISDIR(st.st_mode);
    if (dir) info.attributes |= kInfoDirectory;
    if (!name1252.empty() && name1252[0] == '.') info.attributes |= kInfoHidden;
    if (!(st.st_mode & S_IWUSR)) info.attributes |= kInfoReadOnly;
    std::tm t{};
    time_t secs = st.st_mtim.tv_sec;
    gmtime_r(&secs, &t);
    info.year = uint16_t(t.tm_year + 1900);
    info.month = uint8_t(t.tm_mon + 1);
    info.day = uint8_t(t.tm_mday);
    info.hour = uint8_t(t.tm_hour);
    info.minute = uint8_t(t.tm_min);
    info.second = uint8_t(t.tm_sec);
    info.milliseconds = uint16_t(st.st_mtim.tv_nsec / 1000000);
    info.fullSize = dir ? 0 : uint64_t(st.st_size);
    // Keeps the low 32 bits: a file of 5368709120 bytes (5 GiB) shows 1073741824 here and its real
    // size in fullSize.
    info.size = uint32_t(info.fullSize);
    // 1601-01-01 lies 11644473600 seconds before 1970-01-01.
    info.fileTime = (uint64_t(int64_t(secs) + 11644473600LL)) * 10000000ULL +
                    uint64_t(st.st_mtim.tv_nsec / 100);
    // At most 255 bytes are copied, which leaves room for the closing zero.
    size_t n = std::min<size_t>(name1252.size(), sizeof info.name - 1);
    std::memcpy(info.name, name1252.data(), n);
    info.name[n] = 0;
}

// The state behind a FindHandle: all matches, taken when the search began, and the index of the
// entry to hand out next. Later changes to the folder do not show up in it.
struct Search {
    std::vector<FileInfo> entries;
    size_t next = 0;
};

bool DotName(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Case-insensitive name order: lower-cased bytes, ties by the exact name; "." and ".." first.
bool NameBefore(const FileInfo& a, const FileInfo& b) {
    bool da = DotName(a.name), db = DotName(b.name);
    if (da != db) return da;
    std::string la = Cp1252LowerText(a.name), lb = Cp1252LowerText(b.name);
    if (la != lb) return la < lb;
    return std::strcmp(a.name, b.name) < 0;
}

std::vector<FileInfo> Collect(const char* patternText) {
    std::vector<FileInfo> found;
    std::string pattern = patternText ? patternText : "";
    size_t cut = pattern.find_last_of("\\/");
    // Without a separator, a drive prefix still ends the folder part: "C:*.txt" splits into the
    // folder "C:" and the name "*.txt".
    if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
    std::string folderText = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    // A pattern that ends in a separator, such as "C:\work\", names no entry and finds nothing.
    if (name.empty()) return found;
    struct stat st;
    bool link = false;
    if (!HasWildcards(name)) {
        ResolvedPath r;
        if (!ResolveWindowsPath(pattern.c_str(), r) || r.atRoot || !StatEntry(r.host, st, link))
            return found;
        FileInfo info;
        // The name comes from the resolved host path, so the entry shows the case stored on disk
        // and not the case the caller typed.
        FillInfo(st, Utf8ToCp1252(r.host.substr(r.host.rfind('/') + 1)), info, link);
        found.push_back(info);
        return found;
    }
    ResolvedPath folder;
    if (!ResolveWindowsPath(folderText.c_str(), folder)) return found;
    if (stat(folder.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return found;
    std::vector<std::string> names = FolderNames(folder.host);
    // Drive roots have no "." and ".." entries, other folders do.
    if (!folder.atRoot) {
        // Each insert goes to the front, so ".." is put in first and ends up behind ".".
        names.insert(names.begin(), "..");
        names.insert(names.begin(), ".");
    }
    for (const std::string& host : names) {
        std::string n1252 = Utf8ToCp1252(host);
        // The pattern is compared with the Windows-1252 form, the one the caller will see, while
        // the host form is kept for the stat call below.
        if (!PlatformWildcardMatch(name.c_str(), n1252.c_str())) continue;
        // An entry deleted since the folder was read is passed over rather than ending the search.
        if (!StatEntry(Join(folder.host, host), st, link)) continue;
        FileInfo info;
        FillInfo(st, n1252, info, link);
        info.nameLost = Utf8FitsCp1252(host) ? 0 : 1;
        found.push_back(info);
    }
    std::stable_sort(found.begin(), found.end(), NameBefore);
    return found;
}

bool Exists(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

bool CopyHost(const std::string& from, const std::string& to, bool failIfExists) {
    struct stat src, dst;
    if (stat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) return false;
    if (stat(to.c_str(), &dst) == 0) {
        if (failIfExists) return false;
        // Opening the target truncates it, so copying a file onto itself, perhaps through a link
        // or another spelling, would empty the source before it was read.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return false;   // itself
    }
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, src.st_mode & 0777);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A count of 0 is the end of the source and means success; a negative one is a read
            // error.
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than it was given, so the rest of the chunk is offered again
        // from `done` on.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    timespec times[2] = {src.st_atim, src.st_mtim};
    // The times are set after the last write, since each write would set the modification time to
    // now.
    if (ok) futimens(out, times);
    // The mode given to open is narrowed by the umask and ignored for a file that already exists,
    // so it is set again here.
    if (ok) fchmod(out, src.st_mode & 0777);
    close(in);
    // Some file systems report a failed write only on close, so its result decides too whether the
    // copy is complete.
    if (close(out) != 0) ok = false;
    // A partial copy is removed, so a file left under the target name by this call is a whole one.
    if (!ok) unlink(to.c_str());
    return ok;
}

}  // namespace

// Finds the host spelling of one path component. The exact name wins; otherwise the folder is
// scanned in byte order, so with "README" and "Readme" present, "readme" gives "README". With no
// match it returns the name as typed, for a caller that wants to create it. `missing` is only ever
// set to true, so the caller must start it at false.
std::string FindNoCase(const std::string& folder, const std::string& name, bool& missing) {
    std::string exact = Cp1252ToUtf8(name);
    if (Exists(Join(folder, exact))) return exact;
    std::string want = Cp1252LowerText(name);
    for (const std::string& host : FolderNames(folder)) {
        // A name Windows-1252 cannot hold is no match for any: "??" is not "中文".
        if (Cp1252LowerText(Utf8ToCp1252(host)) == want && Utf8FitsCp1252(host)) return host;
    }
    missing = true;
    return exact;
}

// --- special folders ---

std::string PlatformCurrentDir() {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "";
    std::string path;
    return PlatformWindowsPath(cwd, path) ? path : "";
}

bool PlatformChangeDir(const char* path) {
    std::string host;
    return PlatformHostPath(path, host) && chdir(host.c_str()) == 0;
}

std::string PlatformTempDir() {
    const char* env = std::getenv("TMPDIR");
    std::string path;
    // The result is not checked: for a folder outside the mappings, the text is the host path with
    // backslashes, and that is used as it is. An empty TMPDIR counts as unset.
    PlatformWindowsPath(env && *env ? env : "/tmp", path);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

std::string PlatformWindowsDir() { return "C:\\Windows"; }
std::string PlatformSystemDir() { return "C:\\Windows\\System32"; }

std::string PlatformModulePath() {
    char exe[PATH_MAX];
    // readlink adds no closing zero, so one byte of the buffer is kept back for the line that sets
    // it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    std::string path;
    PlatformWindowsPath(exe, path);
    return path;
}

// --- open files ---

std::string PlatformErrorText() { return std::error_code(errno, std::generic_category()).message(); }

namespace {

// Not blocking while opening, so a pipe without a writer is refused instead of waited for.
int OpenHost(const std::string& host, int flags) { return open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666); }

// The descriptor of a path, found as ResolveWindowsPath finds it. A file that is not created is
// opened as spelt first: when that path exists, the lookup would answer it too, so a build's
// thousands of sources cost one system call less each; only a failed open looks further.
int OpenWindowsPath(const char* path, int flags) {
    ResolvedPath spelt;
    // Creating opens skip the shortcut: opening "readme" as spelt would make a second file beside
    // an existing "README", which the full lookup finds.
    if (!(flags & O_CREAT) && ResolveAsSpelt(path, spelt)) {
        int fd = OpenHost(spelt.host, flags);
        if (fd >= 0) return fd;
    }
    std::string host;
    return PlatformHostPath(path, host) ? OpenHost(host, flags) : -1;
}

}  // namespace

FileHandle PlatformOpen(const char* path, uint32_t mode) {
    int flags = (mode & open_mode::ReadOnly) ? O_RDONLY : O_RDWR;
    if (mode & (open_mode::Create | open_mode::OpenAlways)) flags |= O_CREAT;
    if (mode & open_mode::CreateNew) flags |= O_CREAT | O_EXCL;
    int fd = OpenWindowsPath(path, flags);
    if (fd < 0) return kNoFile;
    struct stat st;
    // Sharing: an exclusive open excludes every other, the others exclude only exclusive ones.
    // The file is truncated only once the lock is held, so a refused open changes nothing.
    int reason = 0;
    // The checks run in order and the first that fails sets the reason. The type is tested before
    // F_SETFL clears the non-blocking flag that OpenHost set, and the lock comes before the
    // truncation. LOCK_NB makes a conflicting open fail at once instead of waiting. flock locks
    // belong to the single open, so two handles within this process conflict just as two processes
    // do.
    if (fstat(fd, &st) != 0)
        reason = errno;
    else if (S_ISDIR(st.st_mode))
        reason = EISDIR;
    else if (!S_ISREG(st.st_mode))
        reason = ENXIO;   // a pipe or a device: only regular files are opened
    else if (fcntl(fd, F_SETFL, 0) != 0)
        reason = errno;
    else if (flock(fd, ((mode & open_mode::Exclusive) ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        reason = errno == EWOULDBLOCK ? EBUSY : errno;   // another handle holds it
    else if ((mode & open_mode::Create) && ftruncate(fd, 0) != 0)
        reason = errno;
    if (reason) {
        close(fd);
        // close may overwrite errno, so the saved reason is put back after it.
        errno = reason;   // the caller's message names the reason
        return kNoFile;
    }
    // Descriptor 0 is valid, so handles start at 1 and 0 stays free for kNoFile.
    return FileHandle(fd) + 1;
}

bool PlatformClose(FileHandle h) { return h != kNoFile && close(Fd(h)) == 0; }

int64_t PlatformSeek(FileHandle h, int64_t distance, unsigned origin) {
    int whence = origin == seek::Start     ? SEEK_SET
                 : origin == seek::Current ? SEEK_CUR
                 : origin == seek::End     ? SEEK_END
                                           : -1;
    // An unknown origin is refused here, before lseek sees it.
    if (h == kNoFile || whence < 0) return -1;
    return lseek(Fd(h), off_t(distance), whence);
}

namespace {

// Reads until n bytes or the end: at the position, or at `offset` when it is not negative.
int64_t ReadFully(FileHandle h, int64_t offset, void* dest, size_t n) {
    if (h == kNoFile) return -1;
    size_t done = 0;
    while (done < n) {
        char* to = static_cast<char*>(dest) + done;
        // pread leaves the file position alone, which is what PlatformReadAt promises. The offset
        // moves on with `done`, so after a short read of 100 bytes at offset 4096 the next call
        // asks at 4196.
        ssize_t k = offset < 0 ? read(Fd(h), to, n - done) : pread(Fd(h), to, n - done, off_t(offset + int64_t(done)));
        if (k < 0 && errno == EINTR) continue;
        // An error discards the count even when earlier rounds filled part of the buffer; callers
        // get -1, not a short read.
        if (k < 0) return -1;
        if (k == 0) break;
        done += size_t(k);
    }
    return int64_t(done);
}

}  // namespace

int64_t PlatformRead(FileHandle h, void* dest, size_t n) { return ReadFully(h, -1, dest, n); }

int64_t PlatformReadAt(FileHandle h, int64_t offset, void* dest, size_t n) {
    // ReadFully takes a negative offset to mean the current position, so a negative one from a
    // caller is refused before it gets there.
    return offset < 0 ? -1 : ReadFully(h, offset, dest, n);
}

int64_t PlatformWrite(FileHandle h, const void* src, size_t n) {
    if (h == kNoFile) return -1;
    size_t done = 0;
    while (done < n) {
        ssize_t k = write(Fd(h), static_cast<const char*>(src) + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        // After a partial write the count so far is returned, so a caller detects a full disk by
        // comparing the result with n, not only by looking for -1.
        if (k <= 0) return done ? int64_t(done) : -1;
        done += size_t(k);
    }
    return int64_t(done);
}

int64_t PlatformFileSize(FileHandle h) {
    struct stat st;
    if (h == kNoFile || fstat(Fd(h), &st) != 0) return -1;
    return st.st_size;
}

bool PlatformTruncate(FileHandle h, int64_t size) {
    // The position is moved as well and stays at the new end, so the next PlatformWrite continues
    // there.
    return h != kNoFile && lseek(Fd(h), off_t(size), SEEK_SET) >= 0 &&
           ftruncate(Fd(h), off_t(size)) == 0;
}

// --- entries ---

FindHandle PlatformFindFirst(const char* pattern, FileInfo& info) {
    auto* s = new Search{Collect(pattern), 0};
    // An empty search is freed here, so a caller that gets kNoFind has nothing to close.
    if (s->entries.empty()) {
        delete s;
        return kNoFind;
    }
    info = s->entries[s->next++];
    return reinterpret_cast<FindHandle>(s);
}

bool PlatformFindNext(FindHandle h, FileInfo& info) {
    auto* s = reinterpret_cast<Search*>(h);
    // Past the last entry `info` is left untouched and the search stays allocated until
    // PlatformFindClose.
    if (!s || s->next >= s->entries.size()) return false;
    info = s->entries[s->next++];
    return true;
}

// Closing kNoFind does nothing, since deleting a null pointer has no effect.
void PlatformFindClose(FindHandle h) { delete reinterpret_cast<Search*>(h); }

std::vector<FileInfo> PlatformList(const char* pattern) {
    std::vector<FileInfo> all = Collect(pattern);
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const FileInfo& i) { return DotName(i.name); }),
              all.end());
    return all;
}

bool PlatformFileId(const char* path, FileId& id) {
    std::string host;
    struct stat st;
    // There is no fallback to the link itself here, so a dangling link has no identity.
    if (!PlatformHostPath(path, host) || stat(host.c_str(), &st) != 0) return false;
    id.device = uint64_t(st.st_dev);
    id.inode = uint64_t(st.st_ino);
    return true;
}

// --- changing the file system ---

bool PlatformMakeDir(const char* path) {
    std::string host;
    return PlatformHostPath(path, host) && mkdir(host.c_str(), 0777) == 0;
}

bool PlatformRemoveDir(const char* path) {
    std::string host;
    return PlatformHostPath(path, host) && rmdir(host.c_str()) == 0;
}

bool PlatformDeleteFile(const char* path) {
    std::string host;
    struct stat st;
    if (!PlatformHostPath(path, host) || lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A read-only file is protected from deletion, as on Windows.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return false;
    return unlink(host.c_str()) == 0;
}

bool PlatformCopyFile(const char* from, const char* to, bool failIfExists) {
    std::string a, b;
    return PlatformHostPath(from, a) && PlatformHostPath(to, b) && CopyHost(a, b, failIfExists);
}

bool PlatformMoveFile(const char* from, const char* to, bool replace) {
    std::string a, b;
    if (!PlatformHostPath(from, a) || !PlatformHostPath(to, b) || !Exists(a)) return false;
    struct stat sa, sb;
    if (stat(b.c_str(), &sb) == 0) {
        bool same = stat(a.c_str(), &sa) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
        if (same) return true;
        if (!replace) return false;
    }
    if (rename(a.c_str(), b.c_str()) == 0) return true;
    // rename cannot cross file systems and says so with EXDEV; only then is the file copied, and
    // the source is deleted once the copy has succeeded.
    if (errno != EXDEV) return false;
    return CopyHost(a, b, false) && unlink(a.c_str()) == 0;
}

int64_t PlatformGetAttributes(const char* path) {
    std::string host;
    struct stat st;
    if (!PlatformHostPath(path, host) || !StatPath(host, st)) return -1;
    int64_t bits = S_ISDIR(st.st_mode) ? win_attr::Directory : win_attr::Archive;
    if (host.substr(host.rfind('/') + 1)[0] == '.') bits |= win_attr::Hidden;
    if (!(st.st_mode & S_IWUSR)) bits |= win_attr::ReadOnly;
    return bits;
}

// Converts a Windows time for utimensat and refuses times before 1970. For 116444736015000000 the
// remainder since 1970 is 15000000 units, which gives 1 second and 500000000 nanoseconds.
bool WriteTimes(uint64_t fileTime, timespec times[2]) {
    constexpr uint64_t kUnitsPerSecond = 10000000, kSecondsTo1970 = 11644473600ull;
    if (fileTime < kSecondsTo1970 * kUnitsPerSecond) return false;
    uint64_t since1970 = fileTime - kSecondsTo1970 * kUnitsPerSecond;
    times[0].tv_sec = 0;
    // UTIME_OMIT keeps the access time as it is; the seconds beside it are then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(since1970 / kUnitsPerSecond);
    times[1].tv_nsec = long(since1970 % kUnitsPerSecond * 100);
    return true;
}

bool PlatformSetFileTime(const char* path, uint64_t fileTime) {
    std::string host;
    timespec times[2];
    return PlatformHostPath(path, host) && WriteTimes(fileTime, times) &&
           utimensat(AT_FDCWD, host.c_str(), times, 0) == 0;
}

bool PlatformSetAttributes(const char* path, uint32_t attributes) {
    std::string host;
    struct stat st;
    if (!PlatformHostPath(path, host) || stat(host.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only removes write access for owner, group and others, but clearing it gives it
    // back to the owner alone: 0664 becomes 0444 and then 0644.
    if (attributes & win_attr::ReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return chmod(host.c_str(), mode) == 0;
}

// --- outputs under temporary names ---

namespace {

constexpr char kPartEnd[] = ".pwpart";

// The process number of a temporary's name ("<name>.<number>.pwpart"), 0 when it is none.
unsigned PartOwner(const std::string& name) {
    // For a name shorter than the ending this subtraction wraps around, but the length test comes
    // first in the next condition, so `end` is not used then.
    size_t end = name.size() - (sizeof kPartEnd - 1);
    if (name.size() <= sizeof kPartEnd || name.compare(end, std::string::npos, kPartEnd) != 0)
        return 0;
    size_t dot = name.rfind('.', end - 1);
    // Between the dot and the ending there must be 1 to 10 digits. In "a.exe.4321.pwpart" `end` is
    // 10 and `dot` is 5, so the digits at 6 to 9 give 4321.
    if (dot == std::string::npos || dot + 1 >= end || end - dot > 11) return 0;
    unsigned long pid = 0;
    for (size_t i = dot + 1; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + unsigned(name[i] - '0');
    }
    return pid <= UINT_MAX ? unsigned(pid) : 0;
}

}  // namespace

std::string PlatformPartName(const char* path) {
    return std::string(path) + "." + std::to_string(PlatformProcessId()) + kPartEnd;
}

void PlatformRemoveStaleParts(const char* folder) {
    std::string host;
    if (!PlatformHostPath(folder, host)) return;
    for (const std::string& name : FolderNames(host)) {
        unsigned owner = PartOwner(name);
        // Names that are not temporaries, this process's own outputs and those of processes still
        // running are kept.
        if (!owner || owner == PlatformProcessId() || PlatformProcessRuns(owner)) continue;
        struct stat st;
        std::string path = Join(host, name);
        // lstat looks at the entry itself, so a link with such a name is removed and its target
        // stays.
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
}

void PlatformRemoveStaleFolders(const char* folder, const char* prefix) {
    std::string host;
    if (!PlatformHostPath(folder, host)) return;
    size_t skip = std::strlen(prefix);
    for (const std::string& name : FolderNames(host)) {
        if (name.compare(0, skip, prefix) != 0) continue;
        char* end = nullptr;
        unsigned long owner = std::strtoul(name.c_str() + skip, &end, 10);
        // The number must be followed directly by "-": with the prefix "work", "work12-a" belongs
        // to process 12, while "work12" is left alone.
        if (!owner || owner > UINT_MAX || *end != '-' || PlatformProcessRuns(unsigned(owner))) continue;
        std::string path = Join(host, name);
        struct stat st;
        // A link to a folder is not a folder to lstat, so the loop below never empties a folder
        // through a link.
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        // Only one level is cleared: unlink does not remove a subfolder, and rmdir then fails and
        // leaves the working folder in place.
        for (const std::string& inner : FolderNames(path)) unlink(Join(path, inner).c_str());
        rmdir(path.c_str());
    }
}
