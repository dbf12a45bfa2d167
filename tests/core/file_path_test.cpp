/*
 * Checks path editing, lookups, folder walks, deletion and file transfer against real files. Tests
 * prepare and inspect files through `drives`, by host names such as "c/w/a.txt", and reach the
 * same files through the code under test as "C:\w\a.txt". The fixture starts the application
 * first, since the paths, files and buffers belong to it and are freed when it stops. File, Buffer
 * and Str are tested together here, because loading and saving needs the mapped drives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "core/buffer.h"
#include "core/file.h"
#include "core/file_path.h"
#include "kernel/root.h"

namespace {

// Goes by the stored length, not by a closing zero.
std::string TextOf(const Str* s) { return std::string(reinterpret_cast<const char*>(s->data), s->length); }

// Each test runs inside a started application with C: mapped to a temporary folder.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override { AppStartWith("test", "test"); }
    void TearDown() override { AppStop(); }

    // A FilePath with the text, as a test-owned object (freed with the application).
    FilePath* P(const char* text) { return NewFilePath(text); }
    std::string Parts(const char* text, uint32_t flags) {
        FilePath* got = PathGetParts(P(text), flags);
        return TextOf(got);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the drives exist for
    // the whole life of the application. The entry for A: is what DriveTypes expects to be
    // removable.
    TempDrives drives{"A=%/floppy:removable"};
};

TEST_F(PathTest, NormalizeAgainstTheCurrentFolder) {
    std::filesystem::create_directories(drives.Host("c/a/b"));
    // The folder has to exist before it can be entered. The relative cases below start from it:
    // each ".." takes one folder off C:\a\b, and a third one stays at the root, giving C:\z.
    ASSERT_TRUE(PlatformChangeDir("C:\\a\\b"));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"D:", "D:\\"},
        {"C:\\", "C:\\"},
        {"..\\x", "C:\\a\\x"},
        {"..\\..\\y", "C:\\y"},
        {"..\\..\\..\\z", "C:\\z"},
        {"x", "C:\\a\\b\\x"},
        {"\\x", "C:\\a\\b\\x"},          // one leading backslash: still the current folder
        {"C:\\dir\\", "C:\\dir"},        // trailing backslash of a longer text goes
        {"\\\\srv\\share\\", "\\\\srv\\share"},
        {"C:\\a\\.\\b", "C:\\a\\.\\b"},  // "." parts are not resolved
        {"", "C:\\a\\b"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(PathNormalize(P(c.in))), c.out) << c.in;
}

TEST_F(PathTest, PartsOfAPath) {
    // The extension begins at the last dot behind the last backslash, so "b.tar.gz" gives "gz" and
    // a dot in a folder name does not count. Ext comes back without its dot, Folder without its
    // closing backslash.
    struct Case {
        const char* path;
        uint32_t flags;
        const char* out;
    } cases[] = {
        {"C:\\dir.x\\file", part::Ext, ""},   // the dot is in a folder name
        {"C:\\dir.x\\file", part::NoExt, "C:\\dir.x\\file"},
        {"file.txt", part::NoExt, "file"},
        {"file.txt", part::Ext, "txt"},
        {"C:\\a\\b.txt", part::Folder, "C:\\a"},
        {"C:\\a\\b.txt", part::Name, "b"},
        {"C:\\a\\b.txt", part::FileName, "b.txt"},
        {"C:\\a\\b.txt", part::NoExt, "C:\\a\\b"},
        {"C:\\a\\b.tar.gz", part::Ext, "gz"},
        {"name", part::Folder, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Parts(c.path, c.flags), c.out) << c.path << " " << c.flags;
    EXPECT_EQ(TextOf(PathKeepParts(P("C:\\a\\b.txt"), part::FileName)), "b.txt");
}

TEST_F(PathTest, EditingMessages) {
    // Here the extension is passed with its dot, unlike the result of part::Ext. It replaces an
    // old one or, if the file name has none, is appended.
    struct Case {
        const char* path;
        const char* ext;
        const char* out;
    } exts[] = {
        {"C:\\a\\b.txt", ".bak", "C:\\a\\b.bak"},
        {"C:\\a\\b", ".bak", "C:\\a\\b.bak"},
        {"C:\\d.x\\f", ".bak", "C:\\d.x\\f.bak"},
    };
    for (const Case& c : exts) EXPECT_EQ(TextOf(PathSetExt(P(c.path), c.ext)), c.out) << c.path;

    // Path and name are joined by exactly one backslash, whether both sides, one side or neither
    // brings it.
    struct Name {
        const char* path;
        const char* name;
        const char* out;
    } names[] = {
        {"C:\\x", "\\y", "C:\\x\\y"},
        {"C:\\x\\", "\\y", "C:\\x\\y"},
        {"C:\\x", "y", "C:\\x\\y"},
    };
    for (const Name& c : names) {
        FilePath* p = P(c.path);
        PathAddName(p, c.name);
        EXPECT_EQ(TextOf(p), c.out) << c.path;
    }

    // Compose follows the same joining rule, and the extension may be left out.
    EXPECT_EQ(TextOf(PathCompose(P(""), "C:\\d\\", "\\n", ".e")), "C:\\d\\n.e");
    EXPECT_EQ(TextOf(PathCompose(P(""), "C:\\d", "n")), "C:\\d\\n");
    EXPECT_EQ(TextOf(PathToFolder(P("C:\\d\\n.e"))), "C:\\d");
    EXPECT_EQ(TextOf(PathToFolder(P("n.e"))), "");
    EXPECT_EQ(TextOf(PathMoveTo(P("C:\\d\\n.e"), "D:\\out")), "D:\\out\\n.e");
    FilePath* slash = P("C:\\d\\");
    PathTrimSlash(slash);
    EXPECT_EQ(TextOf(slash), "C:\\d");
    // Letter case does not matter, but the direction does: a folder does not contain its own
    // parent.
    EXPECT_TRUE(PathContains(P("C:\\Dir"), "c:\\dir\\file"));
    EXPECT_FALSE(PathContains(P("C:\\Dir\\x"), "c:\\dir"));
}

// The root of a network path is server and share together, and it ends in a backslash even if the
// path had none there.
TEST_F(PathTest, RootsOfLocalAndNetworkPaths) {
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {
        {"\\\\server\\share\\dir\\f", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\server", "\\\\server\\"},
        {"C:\\a\\b", "C:\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(PathGetRoot(P(c.path))), c.root) << c.path;
}

// None of the files named here is created; the start of the path decides the type.
TEST_F(PathTest, DriveTypes) {
    struct Case {
        const char* path;
        unsigned type;
    } cases[] = {
        {"A:\\setup\\disk1.pak", drive_type::Removable}, {"C:\\x", drive_type::Fixed},
        {"Q:\\x", drive_type::NoRoot}, {"\\\\srv\\share\\x", drive_type::Remote},
    };
    for (const Case& c : cases) EXPECT_EQ(PathDriveType(P(c.path)), c.type) << c.path;
}

TEST_F(PathTest, LookupWithoutCase) {
    drives.Write("c/projects/foo.pwj", "project");
    File* f = NewFile("C:\\Projects\\FOO.PWJ");
    FileOpen(f, fs::Read);
    // One byte more than is read, and zeroed, so that the 7 bytes form a C string.
    char got[8] = {};
    FileRead(f, got, 7);
    EXPECT_STREQ(got, "project");
    FilePath* p = P("C:\\PROJECTS\\Foo.Pwj");
    EXPECT_TRUE(PathStat(p));
    // The lookup reports the name as stored on disk, not as it was asked for.
    EXPECT_STREQ(p->info.name, "foo.pwj");
    EXPECT_EQ(p->info.size, 7u);
    EXPECT_TRUE(PathExists(P("C:\\projects\\*.PWJ")));
    EXPECT_FALSE(PathExists(P("C:\\projects\\*.ini")));
}

TEST_F(PathTest, CanOpenCreatesAMissingFile) {
    EXPECT_NE(FsCanOpen("C:\\new.txt", false), kNoFile);
    EXPECT_TRUE(drives.Exists("c/new.txt"));
    // The file is created if need be, but not the folder it should lie in.
    EXPECT_EQ(FsCanOpen("C:\\missing\\new.txt", false), kNoFile);
    // With true the handle stays open, and the caller has to close it.
    FileHandle kept = FsCanOpen("C:\\kept.txt", true);
    ASSERT_NE(kept, kNoFile);
    // The result is 1 for success, not the number of bytes written.
    EXPECT_EQ(FsWrite(kept, "ab", 2), 1u);
    FsClose(kept);
    EXPECT_EQ(drives.Read("c/kept.txt"), "ab");
}

// A stopAfter of 0 lets the walk run to its end.
struct Visit {
    std::vector<std::string> entries;
    size_t stopAfter = 0;
};

// Gets its Visit back from the plain integer handed to PathWalk. A nonzero result ends the walk.
uintptr_t Collect(WalkRecord* r) {
    auto* v = reinterpret_cast<Visit*>(r->user);
    v->entries.push_back(TextOf(r->entry));
    EXPECT_EQ(TextOf(r->entry), TextOf(r->folder) + "\\" + r->info.name);
    return v->stopAfter && v->entries.size() >= v->stopAfter;
}

TEST_F(PathTest, WalkVisitsFilesBeforeSubfolders) {
    drives.Write("c/w/B.txt");
    drives.Write("c/w/a.txt");
    drives.Write("c/w/note.ini");
    drives.Write("c/w/sub/c.txt");
    drives.Write("c/w/sub/deep/d.txt");
    std::filesystem::create_directories(drives.Host("c/w/dir.txt"));

    Visit v;
    // The pattern picks files in each folder but does not limit the descent: "sub" is entered
    // although it does not match *.txt. The folder dir.txt matches but is no file, so it is left
    // out. Within a folder the order ignores case, with a.txt before B.txt.
    uintptr_t out = PathWalk(P("C:\\w\\*.txt"), walk::Files | walk::Descend, Collect, U(&v));
    EXPECT_EQ(out, walk::Matched);
    EXPECT_EQ(v.entries, (std::vector<std::string>{"C:\\w\\a.txt", "C:\\w\\B.txt", "C:\\w\\sub\\c.txt",
                                                   "C:\\w\\sub\\deep\\d.txt"}));
    Visit folders;
    PathWalk(P("C:\\w\\*.txt"), walk::Folders, Collect, U(&folders));
    EXPECT_EQ(folders.entries, std::vector<std::string>{"C:\\w\\dir.txt"});
    // Flags 1 on a pattern that matches only folders: nothing.
    EXPECT_EQ(PathWalk(P("C:\\w\\sub*"), walk::Files, nullptr, 0), 0u);
    // Without a callback the walk still tells through its result whether something matched.
    EXPECT_EQ(PathWalk(P("C:\\w\\sub*"), walk::Folders, nullptr, 0), walk::Matched);

    Visit first;
    first.stopAfter = 1;
    // With no pattern behind the backslash the folder itself is the entry, and it comes before its
    // content. Stopping there still counts as matched, so both flags are set.
    out = PathWalk(P("C:\\w\\"), walk::Files | walk::Folders | walk::Descend, Collect, U(&first));
    EXPECT_EQ(out, walk::Matched | walk::Stopped);
    EXPECT_EQ(first.entries, std::vector<std::string>{"C:\\w"});
}

// Links that lead back to a folder the walk is in are not entered; a link out of the tree is.
TEST_F(PathTest, WalkEntersNoLinkLoop) {
    namespace fs = std::filesystem;
    drives.Write("c/w/a.txt");
    drives.Write("c/w/sub/b.txt");
    drives.Write("outside/c.txt");
    // Inside this test `fs` is std::filesystem and hides the namespace that gives fs::Read
    // elsewhere. Both relative links, "self" and "up", lead to C:\w; following them would list
    // a.txt again under longer paths.
    fs::create_directory_symlink(".", drives.Host("c/w/self"));
    fs::create_directory_symlink("..", drives.Host("c/w/sub/up"));
    fs::create_directory_symlink(drives.Host("outside"), drives.Host("c/w/out"));
    Visit v;
    PathWalk(P("C:\\w\\*.txt"), walk::Files | walk::Descend, Collect, U(&v));
    EXPECT_EQ(v.entries, (std::vector<std::string>{"C:\\w\\a.txt", "C:\\w\\out\\c.txt", "C:\\w\\sub\\b.txt"}));
}

TEST_F(PathTest, DeleteRemovesTreesAndKeepsReadOnlyFilesOnRequest) {
    drives.Write("c/d/a.txt");
    drives.Write("c/d/sub/b.txt");
    drives.Write("c/d/sub/ro.txt");
    std::filesystem::permissions(drives.Host("c/d/sub/ro.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // ro.txt survives, and a folder that still holds a file cannot be removed, so "sub" stays as
    // well.
    PathDelete(P("C:\\d\\*.*"), walk::Files | walk::Folders | walk::KeepReadOnly);
    EXPECT_FALSE(drives.Exists("c/d/a.txt"));
    EXPECT_FALSE(drives.Exists("c/d/sub/b.txt"));
    EXPECT_TRUE(drives.Exists("c/d/sub/ro.txt"));   // and so its folder too

    // Without KeepReadOnly the read-only file goes too. Folders alone is enough to remove the
    // folder with its files, and "D" finds "d".
    PathDelete(P("C:\\D"), walk::Folders);
    EXPECT_FALSE(drives.Exists("c/d"));
}

// A link inside the tree goes itself; what it names outside the tree stays.
TEST_F(PathTest, DeleteRemovesLinksNotWhatTheyName) {
    namespace fs = std::filesystem;
    drives.Write("outside/victim.txt", "keep");
    drives.Write("c/d/a.txt");
    fs::create_directory_symlink(drives.Host("outside"), drives.Host("c/d/folder-link"));
    fs::create_symlink(drives.Host("outside/victim.txt"), drives.Host("c/d/file-link"));
    PathDelete(P("C:\\d"), walk::Folders);
    EXPECT_FALSE(drives.Exists("c/d"));
    EXPECT_EQ(drives.Read("outside/victim.txt"), "keep");
}

struct Reports {
    std::vector<std::pair<uintptr_t, std::string>> got;
};
Reports gReports;

// Takes only reports; everything else goes on to the application's other handlers. The text is
// copied into a string of its own.
uint8_t ReportCatcher(Object* self) {
    Message& m = Msg(self);
    if (m.number != app::Report) return kNotHandled;
    EXPECT_EQ(Arg2(m), kReportKindFolder);
    gReports.got.emplace_back(Arg1(m), Arg3<const char*>(m));
    return kHandled;
}

TEST_F(PathTest, MakeDirsCreatesAndReportsFailures) {
    // AppReport sends to the application object, so the handler is added there.
    AddHandler(AppObject(), ReportCatcher, 0);
    gReports = {};
    // PathMakeDirs enters the folders on its way down, so it must put the current folder back,
    // also after a failure. The last check compares with this value.
    std::string before = PlatformCurrentDir();
    PathMakeDirs(P("C:\\Out\\deep\\er"));
    EXPECT_TRUE(std::filesystem::is_directory(drives.Host("c/Out/deep/er")));
    PathMakeDirs(P("C:\\OUT\\deep\\more"));   // existing parts are entered whatever their case
    EXPECT_TRUE(std::filesystem::is_directory(drives.Host("c/Out/deep/more")));
    EXPECT_TRUE(gReports.got.empty());

    drives.Write("c/file");
    // C:\file is a plain file, so no folder of that name can be made. There is one report for each
    // call: the work ends at the first part that fails, and "x" is not tried in the wrong place.
    PathMakeDirs(P("C:\\file\\x"));
    PathMakeDirs(P("Q:\\x"));
    EXPECT_EQ(gReports.got, (std::vector<std::pair<uintptr_t, std::string>>{
                                {kReportMakeDirFailed, "C:\\file"}, {kReportEnterDirFailed, "Q:\\"}}));
    EXPECT_FALSE(drives.Exists("c/x"));   // nothing lands beside the failed folder
    EXPECT_EQ(PlatformCurrentDir(), before);
}

TEST_F(PathTest, FileReadWriteSeekAndCopy) {
    File* f = NewFile("data.bin");   // relative: normalized at creation
    EXPECT_EQ(TextOf(f), "C:\\data.bin");
    FileOpen(f, fs::New);
    FileWrite(f, "0123456789", 10);
    EXPECT_EQ(FileSize(f), 10u);
    // The arguments are the bytes, their count and then the position: "AB" replaces "45".
    FileWriteAt(f, "AB", 2, 4);
    // The size is 10, so -1 from the end is 9, and -3 from there is 6.
    EXPECT_EQ(FileSetPos(f, -1, seek::End), 9u);
    EXPECT_EQ(FileSetPos(f, -3, seek::Current), 6u);
    char got[11] = {};
    FileReadAt(f, got, 10, 0);
    EXPECT_STREQ(got, "0123AB6789");
    FileTruncate(f, 5);
    EXPECT_EQ(FileSize(f), 5u);
    FileClose(f);
    EXPECT_FALSE(FileIsOpen(f));

    // Works on the closed file by its path and changes one byte; the rest of "0123A" stays, so it
    // does not truncate.
    PathWriteAt(f, "x", 1, 0);
    EXPECT_EQ(drives.Read("c/data.bin"), "x123A");

    std::string big(300000, 0);
    // i * 7 alone repeats every 256 bytes. The second term shifts the pattern every 1000 bytes, so
    // blocks copied in the wrong order show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 1000);
    drives.Write("c/big.bin", big);
    File* copy = NewFile("C:\\copy.bin");
    FileOpen(copy, fs::New);
    FileWrite(copy, "head", 4);
    // The copy goes in at the current position, behind "head".
    FileCopyFrom(copy, "C:\\BIG.bin");
    // Must come before the read below, because destroying the File is what closes it.
    ObjDestroy(copy);   // closes
    EXPECT_EQ(drives.Read("c/copy.bin"), "head" + big);
}

TEST_F(PathTest, FileFillsAndEmptiesABuffer) {
    std::string content(10000, 0);
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i % 251);
    drives.Write("c/in.bin", content);
    File* in = NewFile("C:\\in.bin");
    FileOpen(in, fs::Read);
    Buffer* b = BufferCreate(AppObject(), 4096);
    BufferSetSource(b, in);
    std::string got;
    std::vector<uint32_t> chunks;
    // The end arrives together with the last 1808 bytes, so each chunk is taken before endOfInput
    // is tested.
    do {
        BufferRefill(b, 0);
        chunks.push_back(b->available);
        got.append(reinterpret_cast<const char*>(b->cursor), b->available);
    } while (!b->endOfInput);
    EXPECT_EQ(chunks, (std::vector<uint32_t>{4096, 4096, 1808}));
    EXPECT_EQ(got, content);

    File* out = NewFile("C:\\out.bin");
    FileOpen(out, fs::New);
    Buffer* sink = BufferCreate(AppObject());
    BufferSetSink(sink, out);
    BufferAppend(sink, "streamed", 8);
    // A flush hands over the bytes in front of the cursor, and Append leaves the cursor at the
    // start of what it added. Without this step nothing would be written.
    BufferSeek(sink, 8);
    BufferFlush(sink);
    FileClose(out);
    EXPECT_EQ(drives.Read("c/out.bin"), "streamed");
}

TEST_F(PathTest, RefusedFileOperationsAreFatal) {
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test, and
    // `f` below stays usable from one check to the next.
    EXPECT_EXIT(FileOpen(NewFile("C:\\missing.txt"), fs::ReadWrite), ::testing::ExitedWithCode(1),
                "missing\\.txt\n.*CreateFile");
    drives.Write("c/short.bin", "abc");
    File* f = NewFile("C:\\short.bin");
    FileOpen(f, fs::Read);
    char got[8];
    // A read that cannot deliver all the bytes asked for is an error: the file holds 3, not 8.
    EXPECT_EXIT(FileRead(f, got, 8), ::testing::ExitedWithCode(1), "ReadFile");
    EXPECT_EXIT(FileWrite(f, got, 1), ::testing::ExitedWithCode(1), "WriteFile");
    EXPECT_EXIT(FileSetPos(f, -10, seek::Start), ::testing::ExitedWithCode(1), "SetFilePointer");
    // With fs::Soft a failed open returns kNoFile instead of ending the program.
    EXPECT_EQ(FsOpen("C:\\missing.txt", fs::Read | fs::Soft), kNoFile);
}

}  // namespace

namespace {

TEST_F(PathTest, BufferLoadsAndSavesFiles) {
    drives.Write("c/in.txt", "0123456789");
    Buffer* b = BufferCreate(AppObject());
    BufferLoadFile(b, "C:\\IN.TXT");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), b->used), "0123456789");
    BufferSaveFile(b, "C:\\out.txt");   // creates, and truncates a longer old file
    EXPECT_EQ(drives.Read("c/out.txt"), "0123456789");

    File* f = NewFile("C:\\out.txt");
    FileOpen(f, fs::ReadWrite);
    // Position first, then count: 3 bytes from offset 6. BufferWriteToFileAt below takes them the
    // other way round, 2 bytes to offset 0.
    BufferReadFromFile(b, f, 6, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), b->used), "678");
    BufferWriteToFileAt(b, f, 2, 0);
    FileSeekTo(f, 8);
    // Writes all of "678" from offset 8, so the file grows from 10 to 11 bytes.
    BufferWriteToFile(b, f);
    FileClose(f);
    EXPECT_EQ(drives.Read("c/out.txt"), "672345676" "78");
}

}  // namespace

namespace {

TEST_F(PathTest, StrReadsAndWritesTextFiles) {
    // The length is given because the text has a zero byte inside, where a plain literal would
    // end. Line ends and that zero must arrive unchanged.
    drives.Write("c/t.txt", std::string("line\r\nzero\0byte", 15));
    Str* s = StrCreate(AppObject(), "old text that is longer");
    StrReadTextFile(s, "C:\\T.TXT");
    EXPECT_EQ(std::string(StrText(s), StrLength(s)), std::string("line\r\nzero\0byte", 15));
    // A closing zero follows the 15 bytes and is not part of the length.
    EXPECT_EQ(StrText(s)[15], 0);
    StrAssign(s, "new");
    StrWriteTextFile(s, "C:\\t.txt");
    // The old 15 bytes are gone, so writing truncates the file, and no closing zero is written.
    EXPECT_EQ(drives.Read("c/t.txt"), "new");
}

}  // namespace
