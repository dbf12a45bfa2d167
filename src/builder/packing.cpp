// File collection and packing: the files a Files command names become file records with their
// contents, packed or stored, in the data stream; the folders on the way become folder records.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

#include "builder/build.h"
#include "builder/file_version.h"
#include "builder/paths.h"
#include "builder/prefetch.h"
#include "builder/texts.h"
#include "base/text.h"
#include "compress/compressor.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "core/buffer.h"
#include "core/stream.h"
#include "kernel/root.h"

namespace {

uint32_t HashText(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ uint8_t(*s)) * 16777619u;
    return h;
}

void Rehash(PathSet* s, uint32_t slotCount) {
    auto* slots = static_cast<uint32_t*>(MemAlloc(sizeof(uint32_t) * slotCount));
    for (uint32_t i = 0; i < s->slotCount; ++i) {
        if (!s->slots[i]) continue;
        uint32_t at = HashText(s->texts + s->slots[i] - 1) & (slotCount - 1);
        while (slots[at]) at = (at + 1) & (slotCount - 1);
        slots[at] = s->slots[i];
    }
    MemFree(s->slots);
    s->slots = slots;
    s->slotCount = slotCount;
}

// One entry the collection reached and will pack, in packing order; kept small, since a
// command may reach very many.
struct Entry {
    bool folder;
    uint32_t size;
    uint64_t fullSize;
    uint64_t fileTime;
    uint32_t attributes;    // Windows attributes, as listed
    std::string path;
};

// The command under way.
struct Command {
    Build* b;
    const char* destination;   // as written: installer macros stay
    uint8_t compress;
    uint8_t flags[4];
    uint8_t temporary;
    std::vector<Entry> entries;
    Prefetch* prefetch;        // none: every file is packed on the build thread
    std::vector<FileId> ancestors;   // the folders the walk is in, outermost first
    RecordWriter* record;      // the records of all its entries: a zeroed block per entry costs
                               // as much as packing a small file's record
    size_t current;            // the entry being packed
    size_t ahead;              // the next entry to start a job for
    // Solid on several threads: the files after the current one are read ahead for the
    // compressor (see FeedNext), in entry order, through a Buffer of their own that reads in
    // the build's chunks.
    struct Fed {
        size_t index;
        FileVersion version;
        bool changed;          // it could not be read as listed
    };
    std::deque<Fed> fed;       // read ahead, their streams not yet written
    size_t feedFrom;           // the next entry FeedNext looks at
    RequestFeed feed;
    Buffer* feedInput;
    Object* feedReader;
    FileHandle feedFile;       // the last one read ahead, open until its last chunk was read
    uint32_t feedLeft;
    bool feedFailed;
};

void StartAhead(Command& c);
void StartMore(void* command) { StartAhead(*static_cast<Command*>(command)); }

bool ReadAt(void* context, uint32_t offset, void* dest, uint32_t n) {
    return PlatformReadAt(*static_cast<FileHandle*>(context), offset, dest, n) == int64_t(n);
}

// The version of an open file; its read position stays where it was.
FileVersion VersionOf(FileHandle file) { return ReadFileVersion(ReadAt, &file); }

uint8_t FeedReaderHandler(Object* self) {
    if (Msg(self).number != msg::StreamFill) return kNotHandled;
    auto* c = reinterpret_cast<Command*>(self->tag);
    if (!FillFromFile(Arg1<Buffer*>(self), c->feedFile, &c->feedLeft, false)) c->feedFailed = true;
    return kHandled;
}

// Closes the file read ahead last, whose chunks have all been read, and notes whether it gave
// what was listed, as the build's reader would.
void FinishFedFile(Command& c) {
    if (c.feedFile == kNoFile) return;
    PlatformClose(c.feedFile);
    c.feedFile = kNoFile;
    BufferClearPartner(c.feedInput);
    c.fed.back().changed = c.feedFailed || c.feedLeft != 0;
}

bool CollectEntry(Command& c, const char* path, const FileInfo& info);

// A folder that is one of those it lies in (a link to "." or to a folder above) would be walked
// without end: it is left out, with a warning when `warn`.
bool LeadsBack(Command& c, const char* path, const FileInfo& e, bool warn) {
    FileId id{e.device, e.inode};
    if (std::find(c.ancestors.begin(), c.ancestors.end(), id) == c.ancestors.end()) return false;
    if (warn) MsgBox(mb::Info, TextOf(text::LinkLoop), path);
    return true;
}

bool CollectIn(Command& c, const char* folder, const char* pattern, bool descend);

// Entries of folder\pattern, and with `descend` the same pattern in every subfolder; `id` is the
// folder's own, kept on the path of folders walked while its entries are. True when every
// subfolder listed was taken whole (see CollectEntry).
bool Collect(Command& c, const char* folder, const char* pattern, bool descend, const FileId& id) {
    c.ancestors.push_back(id);
    bool whole = CollectIn(c, folder, pattern, descend);
    c.ancestors.pop_back();
    return whole;
}

// Entries are joined to their folder with one backslash whatever the folder ends with, so a
// source folder written with a doubled backslash ("C:\src\\*") keeps the separator in the
// destinations, which are the part of the path after the source folder.
bool CollectIn(Command& c, const char* folder, const char* pattern, bool descend) {
    char search[kPathRoom];
    JoinText(search, sizeof search, {folder, "\\", pattern});
    std::vector<FileInfo> entries = PlatformList(search);
    // A pattern that takes every name lists the subfolders here, and a folder entry takes all
    // below it: the descent then only walks the subfolders that were not taken whole, instead
    // of listing (and reading the attributes of) every folder a second time.
    const bool everyName = !std::strcmp(pattern, "*.*") || !std::strcmp(pattern, "*");
    std::vector<bool> again(entries.size(), true);
    bool whole = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileInfo& e = entries[i];
        if (c.b->end != BuildEnd::Running) return whole;
        char path[kPathRoom];
        if (!JoinText(path, sizeof path, {folder, "\\", e.name})) {
            BuildFail(c.b, TextOf(text::TooLongPath), path);
            return whole;
        }
        // A name Windows-1252 cannot hold would reach the setup as another name.
        if (e.nameLost) {
            BuildFail(c.b, TextOf(text::NameNotWindows1252), path);
            return whole;
        }
        // Names that differ only in letter case are one name in a setup: the first is packed
        // (a folder's entries that the first lacks come with the descent).
        if (i > 0 && TextCompareNoCase(entries[i - 1].name, e.name) == 0) {
            MsgBox(mb::Info, TextOf(text::SameNameTwice), path);
            if (e.attributes & kInfoDirectory) whole = false;
            continue;
        }
        again[i] = !CollectEntry(c, path, e);
        if (again[i]) whole = false;
    }
    if (!descend) return whole;
    if (!everyName) {
        JoinText(search, sizeof search, {folder, "\\", "*.*"});
        entries = PlatformList(search);
        again.assign(entries.size(), true);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileInfo& e = entries[i];
        if (c.b->end != BuildEnd::Running) return whole;
        if (!(e.attributes & kInfoDirectory) || !again[i]) continue;
        char sub[kPathRoom];
        JoinText(sub, sizeof sub, {folder, "\\", e.name});
        if (LeadsBack(c, sub, e, !everyName)) continue;   // told once: by CollectEntry for every name
        Collect(c, sub, pattern, true, FileId{e.device, e.inode});
    }
    return whole;
}

bool IsOwnOutput(Build* b, const char* path, bool folder) {
    if (b->packOutput) return TextCompareNoCase(path, b->setupPath) == 0 || TextCompareNoCase(path, b->setupPart) == 0;
    if (folder) return SameFolder(path, b->outputFolder);
    char parent[kPathRoom];
    FolderPart(path, parent, sizeof parent);
    return SameFolder(parent, b->outputFolder);
}

// False when the destination does not fit its area: a cut one would name another file.
bool Destination(Command& c, const char* path, char* out, size_t room) {
    char folder[kPathRoom];
    CopyText(folder, sizeof folder, c.destination);
    size_t n = std::strlen(folder);
    if (n && folder[n - 1] == '\\') folder[n - 1] = 0;
    size_t skip = std::strlen(c.b->sourceFolder);
    return JoinText(out, room, {folder, std::strlen(path) >= skip ? path + skip : ""});
}

// Opens the file; false when it is not to be packed (the build ends, or the file is skipped).
bool OpenWithRetry(Build* b, const char* path, uint32_t size) {
    while (!OpenSource(b, path, size)) {
        std::string message = FileMessage(b, TextOf(text::CannotOpen), path, PlatformErrorText());
        int answer = MsgBox(mb::AbortRetryIgnore, "%s", message.c_str());
        if (answer == answer::Abort) {
            BuildAbort(b);
            b->end = BuildEnd::Failed;   // the box told why
            return false;
        }
        // Ignore skips the file, so an unattended build that answers it never loops.
        if (answer == answer::Ignore) return false;
    }
    return true;
}

// The compressor's feed: the next compressed file after the current entry. Folders and stored
// files in between never touch the compressor; a file that cannot be opened now (or is too
// large for a record) is packed at its turn as usual, asking what to do, and reading ahead goes
// on after it.
bool FeedNext(void* context, ChunkInput& in, uint32_t& size) {
    Command& c = *static_cast<Command*>(context);
    Build* b = c.b;
    if (b->end != BuildEnd::Running || b->cancelled) return false;
    FinishFedFile(c);
    size_t j = std::max(c.feedFrom, c.current + 1);
    for (; j < c.entries.size(); ++j) {
        const Entry& e = c.entries[j];
        if (!e.folder && CompressByte(b->notCompress, e.path.c_str(), c.compress) == 1) break;
    }
    c.feedFrom = j;
    if (j == c.entries.size() || c.entries[j].fullSize >= (uint64_t(1) << 32)) return false;
    const Entry& e = c.entries[j];
    c.feedFile = PlatformOpen(e.path.c_str(), open_mode::ReadOnly);
    if (c.feedFile == kNoFile) return false;
    c.fed.push_back(Command::Fed{j, VersionOf(c.feedFile), false});
    c.feedLeft = e.size;
    c.feedFailed = false;
    c.feedFrom = j + 1;
    BufferSetSource(c.feedInput, c.feedReader);
    in = ChunkInput{c.feedInput->cursor, c.feedInput->end, c.feedInput->endOfInput != 0,
                    RefillFromBuffer, c.feedInput};
    size = e.size;
    return true;
}

void PackFile(Command& c, size_t index, const char* destination) {
    Build* b = c.b;
    const Entry& e = c.entries[index];
    const char* path = e.path.c_str();
    if (e.fullSize >= (uint64_t(1) << 32)) {
        BuildFail(b, TextOf(text::TooLarge), path);
        return;
    }
    uint32_t size = e.size;
    // A file read ahead was opened and read already, and its parse is under way.
    const bool fed = !c.fed.empty() && c.fed.front().index == index;
    if (!fed && !OpenWithRetry(b, path, size)) {
        // A file left out is no longer on the way.
        b->progress.bytesFound -= size;
        --b->progress.filesFound;
        return;
    }
    if (!BuildGoOn(b)) {   // a cancel asked while the file was shown starts nothing more
        CloseSource(b);
        return;
    }
    uint32_t packedBefore = b->packedTotal;
    b->progress.file = path;
    ShowBar(b, bar_op::Minimum, 0);
    ShowBar(b, bar_op::Maximum, size);
    ShowBar(b, bar_op::Position, 0);

    const FileVersion version = fed ? c.fed.front().version : VersionOf(b->reading);
    uint8_t compress = CompressByte(b->notCompress, path, c.compress) ? 1 : 0;

    RecordWriter* w = c.record;
    RecordStart(w, opcode::Files);
    RecordU32(w, e.attributes);
    RecordU32(w, size);
    RecordU32(w, uint32_t(e.fileTime));
    RecordU32(w, uint32_t(e.fileTime >> 32));
    RecordU32(w, version.ms);
    RecordU32(w, version.ls);
    RecordU8(w, 0);
    RecordU8(w, compress);
    RecordBytes(w, c.flags, 4);
    RecordU8(w, c.temporary);
    RecordText(w, destination);
    // The record is packed before the file's reader becomes the input's source.
    BufferClearPartner(AsBuffer(b->input));
    WriteRecordFrom(b, w);
    if (!fed) BufferSetSource(AsBuffer(b->input), b->reader);

    const PrefetchStream* stream = nullptr;
    bool ahead = compress && c.prefetch && PrefetchTake(c.prefetch, index, stream, StartMore, &c);
    // Without Solid every file starts from a new compressor's state; resetting the one the
    // build holds gives that state without new tables for every file.
    if (compress && !b->solid && !ahead) CompressorReset(AsCompressor(b->fileCompressor));
    b->unpackedTotal += size;
    if (b->dlgProcess) b->header.processTotal += size;
    b->header.unpackedTotal = b->unpackedTotal;
    ShowNumber(b, build_ctl::Unpacked, b->unpackedTotal);
    ShowNumber(b, build_ctl::Files, ++b->fileCount);

    bool changed;
    if (fed) {
        CompressorCompressFed(AsCompressor(b->fileCompressor), b->output);
        // All its chunks were read; the file is still open when it was the last read ahead.
        if (c.fed.size() == 1) FinishFedFile(c);
        changed = c.fed.front().changed;
        c.fed.pop_front();
    } else {
        if (ahead) {
            WriteStream(b, stream->data(), uint32_t(stream->size()));
            b->readLeft = 0;
        } else if (compress)
            CompressorCompress(AsCompressor(b->fileCompressor), b->input, b->output, size);
        else
            BufferPump(AsBuffer(b->output), AsBuffer(b->input));
        changed = b->readFailed || b->readLeft != 0;
    }
    CloseSource(b);
    b->progress.file = nullptr;
    if (b->end != BuildEnd::Running || b->cancelled) return;
    if (changed) {
        BuildFail(b, TextOf(text::FileChanged), path);
        return;
    }
    PackingLogAdd(b->log, path, size, b->packedTotal - packedBefore);
    ShowNumber(b, build_ctl::Packed, b->packedTotal);
    ShowBar(b, bar_op::Position, size);
    b->doneBefore += size;
    b->progress.bytesDone = b->doneBefore;
    ++b->progress.filesDone;
    ShowProgress(b);
    if (b->view.packed) b->view.packed(b->view.context, path, size, b->packedTotal - packedBefore);
}

// The collection decides what is packed, in order, before anything is: the found-file count,
// the own-output rule and the set of packed paths see every entry as the walk reaches it.
// True when the entry is settled: taken, with everything below a folder, or left out for good.
// A folder is not when it is the build's own output folder or was packed before, or holds such
// a folder: a descent walks it again (its subfolders and what an earlier walk lacked are taken).
bool CollectEntry(Command& c, const char* path, const FileInfo& info) {
    Build* b = c.b;
    bool folder = info.attributes & kInfoDirectory;
    // Every file the pattern reaches counts as found, also one packed before or the build's own
    // output: the "no file" question is only for patterns that reach none.
    if (!folder) ++b->foundFiles;
    if (!folder) CheckNotSetup(b, path, info);
    if (IsOwnOutput(b, path, folder)) return !folder;
    if (folder && LeadsBack(c, path, info, true)) return true;   // never walked
    if (!PathSetAdd(&b->packed, path)) return !folder;
    c.entries.push_back(Entry{folder, info.size, info.fullSize, info.fileTime, WindowsAttributes(info), path});
    if (!folder) {
        b->progress.bytesFound += info.fullSize;
        ++b->progress.filesFound;
        return true;
    }
    return Collect(c, path, "*.*", false, FileId{info.device, info.inode});
}

bool Prefetchable(Command& c, const Entry& e) {
    return !e.folder && e.fullSize <= kPrefetchLimit &&
           CompressByte(c.b->notCompress, e.path.c_str(), c.compress) == 1;
}

// Starts the jobs of the entries ahead that the limits allow.
void StartAhead(Command& c) {
    if (c.ahead <= c.current) c.ahead = c.current;
    for (; c.ahead < c.entries.size(); ++c.ahead) {
        const Entry& e = c.entries[c.ahead];
        if (!Prefetchable(c, e)) continue;
        if (!PrefetchStart(c.prefetch, c.ahead, e.path.c_str(), e.size)) return;
    }
}

void PackEntry(Command& c, size_t index) {
    Build* b = c.b;
    const Entry& e = c.entries[index];
    if (!BuildGoOn(b)) return;
    ShowStatus(b, e.path.c_str());
    char destination[kPathRoom];
    if (!Destination(c, e.path.c_str(), destination, sizeof destination)) {
        BuildFail(b, TextOf(text::TooLongPath), destination);
        return;
    }
    if (e.folder) {
        RecordStart(c.record, opcode::DirCreate);
        RecordText(c.record, destination);
        WriteRecordFrom(b, c.record);
        return;
    }
    PackFile(c, index, destination);
}

}  // namespace

void PathSetFree(PathSet* s) {
    MemFree(s->texts);
    MemFree(s->slots);
    *s = PathSet{};
}

bool PathSetAdd(PathSet* s, const char* path) {
    char lower[kPathRoom];
    size_t n = 0;
    for (; path[n] && n + 1 < sizeof lower; ++n) lower[n] = CharLower(path[n]);
    lower[n] = 0;
    if (s->slotCount == 0) Rehash(s, 256);
    uint32_t at = HashText(lower) & (s->slotCount - 1);
    for (; s->slots[at]; at = (at + 1) & (s->slotCount - 1))
        if (std::strcmp(s->texts + s->slots[at] - 1, lower) == 0) return false;
    if (s->used + n + 1 > s->capacity) {
        uint32_t grown = s->capacity ? s->capacity * 2 : 8192;
        while (grown < s->used + n + 1) grown *= 2;
        auto* texts = static_cast<char*>(MemAlloc(grown));
        if (s->texts) std::memcpy(texts, s->texts, s->used);
        MemFree(s->texts);
        s->texts = texts;
        s->capacity = grown;
    }
    std::memcpy(s->texts + s->used, lower, n + 1);
    s->slots[at] = s->used + 1;
    s->used += uint32_t(n + 1);
    if (++s->count * 2 > s->slotCount) Rehash(s, s->slotCount * 2);
    return true;
}

void PackFiles(Build* b, RecordView record) {
    Command c{};
    c.b = b;
    c.prefetch = nullptr;
    c.compress = record.length > 4 ? record.bytes[4] : 0;
    for (int i = 0; i < 4; ++i) c.flags[i] = record.length > size_t(5 + i) ? record.bytes[5 + i] : 0;
    c.temporary = record.length > 9 ? record.bytes[9] : 0;
    uint8_t recursion = record.length > 3 ? record.bytes[3] : 0;
    size_t next;
    const char* source = RecordTextAt(record, 10, &next);
    c.destination = RecordTextAt(record, next);

    char expanded[kPathRoom];
    ExpandInto(&b->macros, expanded, sizeof expanded, source);
    char pattern[kPathRoom];
    if (HasRoot(expanded))
        CopyText(pattern, sizeof pattern, expanded);
    else
        AbsolutePath(expanded, b->startFolder, pattern, sizeof pattern);
    size_t n = std::strlen(pattern);
    if (n && pattern[n - 1] == '\\') pattern[--n] = 0;
    FolderPart(pattern, b->sourceFolder, sizeof b->sourceFolder);
    b->foundFiles = 0;
    // The walk drops one more trailing backslash: a source "C:\src\\" walks "C:\src", the folder
    // itself, below the source folder "C:\src".
    char walk[kPathRoom];
    CopyText(walk, sizeof walk, pattern);
    if (n && walk[n - 1] == '\\') walk[n - 1] = 0;
    char walkFolder[kPathRoom];
    FolderPart(walk, walkFolder, sizeof walkFolder);
    FileId top;
    PlatformFileId(walkFolder, top);
    Collect(c, walkFolder, NamePart(walk), recursion && std::strchr(NamePart(walk), '*'), top);
    ShowProgress(b);
    c.prefetch = !b->solid && BuildThreads() > 1 ? PrefetchCreate(b->level) : nullptr;
    c.record = MemNew<RecordWriter>();
    Compressor* z = AsCompressor(b->fileCompressor);
    c.feedFile = kNoFile;
    if (b->solid && BuildThreads() > 1) {
        c.feed = RequestFeed{FeedNext, &c};
        c.feedInput = BufferCreate(nullptr, kBufferSize);
        c.feedReader = ObjCreate(nullptr, &kRootClass, 0);
        c.feedReader->tag = reinterpret_cast<uintptr_t>(&c);
        AddHandler(c.feedReader, FeedReaderHandler, 0);
        CompressorSetFeed(z, &c.feed);
    }
    for (size_t i = 0; i < c.entries.size() && b->end == BuildEnd::Running && !b->cancelled; ++i) {
        c.current = i;
        if (c.prefetch) StartAhead(c);
        PackEntry(c, i);
    }
    // Files still read ahead here belong to a build that stops: nothing asks for their streams.
    if (c.feed.next) {
        CompressorSetFeed(z, nullptr);
        if (c.feedFile != kNoFile) PlatformClose(c.feedFile);
        ObjDestroy(c.feedInput);
        ObjDestroy(c.feedReader);
    }
    if (c.prefetch) PrefetchDestroy(c.prefetch);
    MemFree(c.record);
    if (b->end != BuildEnd::Running || b->cancelled) return;
    if (b->controlFile && b->foundFiles == 0) {
        std::string question = ScriptPlace(b) + FormatText(TextOf(text::NoFile), expanded);
        if (MsgBox(mb::YesNo, "%s", question.c_str()) != answer::Yes) {
            BuildAbort(b);
            b->end = BuildEnd::Declined;
        }
    }
}
