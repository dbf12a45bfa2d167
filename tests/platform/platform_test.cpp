#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/tree.h"
#include "temp_drives.h"

namespace fs = std::filesystem;

namespace {

std::string WindowsOf(const std::string& host) {
    std::string path;
    PlatformWindowsPath(host.c_str(), path);
    return path;
}

std::string HostOf(const char* path) {
    std::string host;
    return PlatformHostPath(path, host) ? host : "<none>";
}

std::vector<std::string> Names(const char* pattern) {
    std::vector<std::string> names;
    FileInfo info;
    FindHandle h = PlatformFindFirst(pattern, info);
    if (h == kNoFind) return names;
    do names.push_back(info.name);
    while (PlatformFindNext(h, info));
    PlatformFindClose(h);
    return names;
}

}  // namespace

TEST(Drives, HostPathsTakeTheLongestMapping) {
    TempDrives t("D=%/c/deep");
    fs::create_directories(t.Host("c/deep"));
    struct Case {
        std::string host, windows;
    } cases[] = {
        {t.Host("c/app"), "C:\\app"},
        {t.Host("c"), "C:\\"},
        {t.Host("c/deep/x/y"), "D:\\x\\y"},
        {t.Host("c/deeper"), "C:\\deeper"},   // a mapping covers whole components only
        {"/etc/x", "Z:\\etc\\x"},
        {"/", "Z:\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowsOf(c.host), c.windows) << c.host;
    EXPECT_EQ(HostOf("C:\\deep\\..\\..\\app"), t.Host("c/app"));   // never above the root
    EXPECT_EQ(HostOf("\\\\server\\share\\x"), "<none>");
    EXPECT_EQ(HostOf("Q:\\x"), "<none>");
}

TEST(Drives, TypesOfMappedAndUnmappedDrives) {
    TempDrives t("A=%/floppy:removable;Z=");
    struct Case {
        const char* root;
        unsigned type;
    } cases[] = {
        {"A:\\", drive_type::Removable}, {"a:", drive_type::Removable}, {"C:\\", drive_type::Fixed},
        {"Z:\\", drive_type::NoRoot}, {"Q:\\", drive_type::NoRoot}, {"\\\\server\\share", drive_type::Remote},
        {"C:\\x", drive_type::NoRoot}, {"relative", drive_type::NoRoot},
    };
    for (const Case& c : cases) EXPECT_EQ(PlatformDriveType(c.root), c.type) << c.root;
    EXPECT_EQ(PlatformDriveFolder('A'), t.Host("floppy"));
}

TEST(Lookup, NamesMatchWithoutCase) {
    TempDrives t;
    t.Write("c/projects/foo.pwj", "x");
    t.Write("c/dup/Abc");
    t.Write("c/dup/aBC");
    t.Write("c/m\xc3\xbcller.txt");   // "müller.txt" as the host spells it (UTF-8)
    EXPECT_EQ(HostOf("C:\\Projects\\FOO.PWJ"), t.Host("c/projects/foo.pwj"));
    EXPECT_EQ(HostOf("C:/projects/Foo.pwj"), t.Host("c/projects/foo.pwj"));
    EXPECT_EQ(HostOf("C:\\dup\\ABC"), t.Host("c/dup/Abc"));   // first in byte order
    EXPECT_EQ(HostOf("C:\\dup\\aBC"), t.Host("c/dup/aBC"));   // the exact name wins
    EXPECT_EQ(HostOf("C:\\M\xdcLLER.TXT"), t.Host("c/m\xc3\xbcller.txt"));   // Windows-1252
    EXPECT_EQ(HostOf("C:\\PROJECTS\\New.pwj"), t.Host("c/projects/New.pwj"));
    EXPECT_EQ(HostOf("projects\\FOO.PWJ"), t.Host("c/projects/foo.pwj"));   // current folder
    EXPECT_EQ(Names("C:\\*.txt"), std::vector<std::string>{"m\xfcller.txt"});
}

TEST(Lookup, PathsThatExistAsSpelt) {
    TempDrives t;
    t.Write("c/Dir/File", "Dir/File");
    t.Write("c/dir/file", "dir/file");
    t.Write("c/dir/other", "dir/other");
    t.Write("c/m\xc3\xbcller.txt");   // the UTF-8 name, and the same text in Windows-1252 bytes
    t.Write("c/m\xfcller.txt");
    t.Write("c/f");
    t.Write("outside");
    t.Write("far/f");
    fs::create_directories(t.Host("far/deep"));
    fs::create_directory_symlink(t.Host("far/deep"), t.Host("c/link"));
    struct Case {
        const char* path;
        std::string host;
    } cases[] = {
        {"C:\\Dir\\File", t.Host("c/Dir/File")},
        {"C:\\dir\\file", t.Host("c/dir/file")},
        {"C:\\dir\\File", t.Host("c/dir/file")},    // the folder as spelt, the file without case
        {"C:\\DIR\\Other", t.Host("c/Dir/Other")},  // the first folder in byte order, lacking it
        {"C:\\m\xfcller.txt", t.Host("c/m\xc3\xbcller.txt")},
        {"C:\\..\\outside", t.Host("c/outside")},   // ".." stops at the drive root
        {"C:\\link\\..\\f", t.Host("c/f")},         // ".." takes off the name, not the link
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostOf(c.path), c.host) << c.path;
        // Opening tries the path as spelt first and finds the same file.
        if (!fs::is_regular_file(c.host)) continue;
        FileHandle h = PlatformOpen(c.path, open_mode::ReadOnly);
        ASSERT_NE(h, kNoFile) << c.path;
        char got[32] = {};
        PlatformRead(h, got, sizeof got - 1);
        PlatformClose(h);
        std::ifstream in(c.host);
        EXPECT_EQ(std::string(got), std::string(std::istreambuf_iterator<char>(in), {})) << c.path;
    }
    // A link as spelt that leads nowhere is the answer, not a file named so without case.
    t.Write("c/gone", "gone");
    fs::create_symlink(t.Host("c/nowhere"), t.Host("c/Gone"));
    EXPECT_EQ(PlatformOpen("C:\\Gone", open_mode::ReadOnly), kNoFile);
    EXPECT_EQ(errno, ENOENT);
}

TEST(Wildcards, WindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true},     {"*.*", "a.b.c", true},    {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false}, {"*.", "readme", true},  {"*.", "a.b", false},
        {"file.*", "file", true},    {"file.*", "file.c", true}, {"a?c", "abc", true},
        {"a?c", "ac", false},        {"a??.txt", "a.txt", true}, {"a?", "a", true},
        {"a?b", "a.b", false},       {"*", ".hidden", true},    {"x*y", "xaby", true},
        {"x*y", "xab", false},       {"", "a", false},          {"\xc4*", "\xe4x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformWildcardMatch(c.pattern, c.name), c.match)
            << c.pattern << " ~ " << c.name;
}

TEST(Find, EntriesInCaseInsensitiveOrderWithAttributes) {
    TempDrives t;
    t.Write("c/w/b", "12345");
    t.Write("c/w/a.txt");
    t.Write("c/w/A.txt");
    t.Write("c/w/.hidden");
    fs::create_directories(t.Host("c/w/C"));
    fs::permissions(t.Host("c/w/b"), fs::perms::owner_write, fs::perm_options::remove);
    // 2020-01-02 03:04:05.250 UTC
    auto when = std::chrono::sys_seconds{std::chrono::seconds{1577934245}} +
                std::chrono::milliseconds{250};
    fs::last_write_time(t.Host("c/w/b"), std::chrono::file_clock::from_sys(when));

    EXPECT_EQ(Names("C:\\W\\*.*"),
              (std::vector<std::string>{".", "..", ".hidden", "A.txt", "a.txt", "b", "C"}));
    EXPECT_EQ(Names("C:\\w\\*.TXT"), (std::vector<std::string>{"A.txt", "a.txt"}));
    EXPECT_EQ(Names("C:\\*.*").front(), "w");   // a drive root has no "." entries
    EXPECT_TRUE(Names("C:\\w\\*.zip").empty());
    EXPECT_EQ(Names("C:\\W\\B"), std::vector<std::string>{"b"});   // the name as stored

    std::vector<FileInfo> list = PlatformList("C:\\w\\*");
    ASSERT_EQ(list.size(), 5u);
    const FileInfo& b = list[3];
    EXPECT_STREQ(b.name, "b");
    EXPECT_EQ(b.attributes, kInfoReadOnly);
    EXPECT_EQ(b.size, 5u);
    EXPECT_EQ(b.year, 2020);
    EXPECT_EQ(b.month, 1);
    EXPECT_EQ(b.day, 2);
    EXPECT_EQ(b.hour, 3);
    EXPECT_EQ(b.minute, 4);
    EXPECT_EQ(b.second, 5);
    EXPECT_EQ(b.milliseconds, 250);
    EXPECT_EQ(b.fileTime, 132224078452500000ULL);
    EXPECT_EQ(list[0].attributes, kInfoHidden);
    EXPECT_EQ(list[4].attributes, kInfoDirectory);
    EXPECT_EQ(PlatformGetAttributes("C:\\w\\b"), win_attr::Archive | win_attr::ReadOnly);
    EXPECT_EQ(PlatformGetAttributes("C:\\w\\c"), win_attr::Directory);
    EXPECT_EQ(PlatformGetAttributes("C:\\w\\.hidden"), win_attr::Archive | win_attr::Hidden);
    EXPECT_EQ(PlatformGetAttributes("C:\\w\\none"), -1);
}

TEST(Files, OpenModesAndSharing) {
    TempDrives t;
    t.Write("c/old.bin", "0123456789");
    fs::create_directories(t.Host("c/dir"));
    EXPECT_EQ(PlatformOpen("C:\\missing.bin", open_mode::ReadWrite), kNoFile);
    EXPECT_EQ(PlatformOpen("C:\\dir", open_mode::ReadOnly), kNoFile);

    FileHandle h = PlatformOpen("C:\\OLD.BIN", open_mode::ReadWrite);
    ASSERT_NE(h, kNoFile);
    EXPECT_EQ(PlatformFileSize(h), 10);
    EXPECT_EQ(PlatformSeek(h, 4, seek::Start), 4);
    char got[8] = {};
    EXPECT_EQ(PlatformRead(h, got, 3), 3);
    EXPECT_STREQ(got, "456");
    // A read at an offset leaves the position; short at the end, refused before the start.
    EXPECT_EQ(PlatformReadAt(h, 8, got, 5), 2);
    EXPECT_EQ(std::string(got, 2), "89");
    EXPECT_EQ(PlatformReadAt(h, -1, got, 1), -1);
    EXPECT_EQ(PlatformSeek(h, 0, seek::Current), 7);
    EXPECT_EQ(PlatformSeek(h, -2, seek::End), 8);
    EXPECT_EQ(PlatformWrite(h, "AB", 2), 2);
    EXPECT_EQ(PlatformRead(h, got, 5), 0);   // at the end
    EXPECT_TRUE(PlatformTruncate(h, 6));
    EXPECT_EQ(PlatformSeek(h, 0, seek::Current), 6);
    FileHandle reader = PlatformOpen("C:\\old.bin", open_mode::ReadOnly);
    EXPECT_NE(reader, kNoFile);   // shared opens live together
    EXPECT_EQ(PlatformOpen("C:\\old.bin", open_mode::Exclusive), kNoFile);
    EXPECT_TRUE(PlatformClose(reader));
    EXPECT_TRUE(PlatformClose(h));
    EXPECT_EQ(t.Read("c/old.bin"), "012345");

    FileHandle made = PlatformOpen("C:\\new.bin", open_mode::Exclusive | open_mode::Create);
    ASSERT_NE(made, kNoFile);
    EXPECT_EQ(PlatformOpen("C:\\new.bin", open_mode::ReadOnly), kNoFile);
    // A refused create-always open must not truncate the file the other handle holds.
    PlatformWrite(made, "keep", 4);
    EXPECT_EQ(PlatformOpen("C:\\new.bin", open_mode::Create), kNoFile);
    PlatformClose(made);
    EXPECT_EQ(t.Read("c/new.bin"), "keep");

    FileHandle again = PlatformOpen("C:\\new.bin", open_mode::Create);
    EXPECT_EQ(PlatformFileSize(again), 0);
    PlatformClose(again);
    FileHandle always = PlatformOpen("C:\\sub.bin", open_mode::OpenAlways);
    EXPECT_NE(always, kNoFile);
    PlatformClose(always);
    EXPECT_TRUE(t.Exists("c/sub.bin"));
}

TEST(Files, ChangesToTheFileSystem) {
    TempDrives t;
    t.Write("c/a.txt", "alpha");
    EXPECT_TRUE(PlatformMakeDir("C:\\Out"));
    EXPECT_FALSE(PlatformMakeDir("C:\\out"));   // exists already, whatever its case
    EXPECT_TRUE(PlatformCopyFile("C:\\A.TXT", "C:\\out\\b.txt", true));
    EXPECT_FALSE(PlatformCopyFile("C:\\a.txt", "C:\\out\\b.txt", true));
    EXPECT_FALSE(PlatformCopyFile("C:\\a.txt", "C:\\A.txt", false));   // onto itself
    EXPECT_EQ(t.Read("c/Out/b.txt"), "alpha");
    EXPECT_EQ(t.Read("c/a.txt"), "alpha");

    t.Write("c/c.txt", "gamma");
    EXPECT_FALSE(PlatformMoveFile("C:\\c.txt", "C:\\out\\B.TXT", false));
    EXPECT_TRUE(PlatformMoveFile("C:\\c.txt", "C:\\out\\B.TXT", true));
    EXPECT_EQ(t.Read("c/Out/b.txt"), "gamma");
    EXPECT_FALSE(t.Exists("c/c.txt"));

    EXPECT_TRUE(PlatformSetAttributes("C:\\out\\b.txt", win_attr::ReadOnly));
    EXPECT_FALSE(PlatformDeleteFile("C:\\out\\b.txt"));   // read-only files stay
    EXPECT_FALSE(PlatformRemoveDir("C:\\out"));           // not empty
    EXPECT_TRUE(PlatformSetAttributes("C:\\out\\b.txt", win_attr::Normal));
    EXPECT_TRUE(PlatformDeleteFile("C:\\out\\b.txt"));
    EXPECT_FALSE(PlatformDeleteFile("C:\\out"));          // a folder is no file
    EXPECT_TRUE(PlatformRemoveDir("C:\\OUT"));
    EXPECT_FALSE(t.Exists("c/Out"));
}

// Only regular files open: a pipe without a writer or a device would block or never end.
TEST(Files, OnlyRegularFilesOpen) {
    TempDrives t;
    ASSERT_EQ(std::system(("mkfifo " + t.Host("c/fifo")).c_str()), 0);
    for (uint32_t mode : {open_mode::ReadOnly, open_mode::ReadWrite, open_mode::Create})
        EXPECT_EQ(PlatformOpen("C:\\fifo", mode), kNoFile) << mode;
    EXPECT_EQ(PlatformOpen("Z:\\dev\\zero", open_mode::ReadOnly), kNoFile);
    EXPECT_FALSE(PlatformCopyFile("C:\\fifo", "C:\\copy", false));

    t.Write("c/a.txt", "a");
    fs::create_symlink(t.Host("c/a.txt"), t.Host("c/link"));
    FileId a, link, other;
    ASSERT_TRUE(PlatformFileId("C:\\A.TXT", a));
    ASSERT_TRUE(PlatformFileId("C:\\link", link));
    EXPECT_EQ(a, link);   // identity of what the path names
    t.Write("c/b.txt", "a");
    ASSERT_TRUE(PlatformFileId("C:\\b.txt", other));
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(PlatformFileId("C:\\missing", other));
    EXPECT_EQ(PlatformList("C:\\link")[0].link, 1);
    EXPECT_EQ(PlatformList("C:\\a.txt")[0].link, 0);
}

// Temporaries beside their final names; those of processes that no longer run can go.
TEST(Files, TemporariesOfEndedProcessesGo) {
    TempDrives t;
    std::string own = PlatformPartName("C:\\setup.exe");
    EXPECT_EQ(own, "C:\\setup.exe." + std::to_string(PlatformProcessId()) + ".pwpart");
    t.Write("c/" + own.substr(3), "mine");
    t.Write("c/setup.exe.999999999.pwpart", "a killed build's");
    t.Write("c/notes.999999999.txt", "the author's");
    t.Write("c/x.pwpart", "the author's");
    PlatformRemoveStaleParts("C:\\");
    EXPECT_TRUE(t.Exists("c/" + own.substr(3)));
    EXPECT_FALSE(t.Exists("c/setup.exe.999999999.pwpart"));
    EXPECT_TRUE(t.Exists("c/notes.999999999.txt"));
    EXPECT_TRUE(t.Exists("c/x.pwpart"));

    // Working folders of processes that no longer run go with their files; others stay.
    std::string mine = "c/work-" + std::to_string(PlatformProcessId()) + "-1/a";
    t.Write(mine, "mine");
    t.Write("c/work-999999999-1/a", "a killed run's");
    t.Write("outside/victim", "keep");
    fs::create_symlink(t.Host("outside/victim"), t.Host("c/work-999999999-1/link"));
    t.Write("c/work-notes/a", "the author's");
    PlatformRemoveStaleFolders("C:\\", "work-");
    EXPECT_TRUE(t.Exists(mine));
    EXPECT_FALSE(t.Exists("c/work-999999999-1"));
    EXPECT_EQ(t.Read("outside/victim"), "keep");
    EXPECT_TRUE(t.Exists("c/work-notes/a"));
}

// The tree writer: names without case from one listing per folder, never through a link.
TEST(Tree, WritesBelowTheRootOnly) {
    TempDrives t;
    fs::create_directories(t.Host("c/root/Data"));
    t.Write("outside/victim", "keep");
    fs::create_directory_symlink(t.Host("outside"), t.Host("c/root/Link"));
    TreeHandle tree = PlatformTreeOpen("C:\\root");
    ASSERT_NE(tree, kNoTree);
    std::string error;
    auto write = [&](const char* relative, const std::string& text, bool complete = true) {
        FileHandle h = PlatformTreeCreate(tree, relative, error);
        if (h == kNoFile) return false;
        PlatformWrite(h, text.data(), text.size());
        return PlatformTreeFinish(tree, h, complete, 0, error);
    };
    EXPECT_TRUE(write("data\\a.txt", "one"));
    EXPECT_TRUE(write("DATA\\A.TXT", "two"));     // the same file, found without case
    EXPECT_EQ(t.Read("c/root/Data/a.txt"), "two");
    EXPECT_TRUE(write("data\\b.txt", "half", false));   // not complete: the temporary goes
    EXPECT_EQ(std::distance(fs::directory_iterator(t.Host("c/root/Data")), fs::directory_iterator()), 1);
    EXPECT_TRUE(PlatformTreeMakeDirs(tree, "new\\deeper", error)) << error;
    EXPECT_TRUE(fs::is_directory(t.Host("c/root/new/deeper")));
    for (const char* through : {"link\\x.txt", "LINK\\sub\\x.txt", "data\\a.txt\\x.txt"}) {
        EXPECT_FALSE(write(through, "evil")) << through;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(PlatformTreeMakeDirs(tree, "Link\\sub", error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // A folder swapped for a link between two of its files: the next file still goes into the
    // folder that was entered, or nowhere, never through the link.
    EXPECT_TRUE(write("data\\c.txt", "three"));
    fs::rename(t.Host("c/root/Data"), t.Host("c/root/Moved"));
    fs::create_directory_symlink(t.Host("outside"), t.Host("c/root/Data"));
    write("data\\d.txt", "four");
    PlatformTreeClose(tree);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.Host("outside")), fs::directory_iterator()), 1);
}

// A name Windows-1252 cannot hold never stands for another: no lookup matches it, no Windows
// path is made of it, and a listing says its name is lost.
TEST(Lookup, NamesOutsideWindows1252AreNoMatch) {
    TempDrives t;
    t.Write("c/\xe4\xb8\xad\xe6\x96\x87/s.ini", "chinese");   // 中文
    t.Write("c/\xc3\xa4.txt", "a umlaut");                   // ä fits
    std::string path;
    EXPECT_FALSE(PlatformWindowsPath(t.Host("c/\xe6\x97\xa5\xe6\x9c\xac/s.ini").c_str(), path));   // 日本
    EXPECT_EQ(HostOf("C:\\?" "?\\s.ini"), t.Host("c/?" "?/s.ini"));   // not the Chinese folder
    EXPECT_TRUE(PlatformWindowsPath(t.Host("c/\xc3\xa4.txt").c_str(), path));
    EXPECT_EQ(path, "C:\\\xe4.txt");
    std::vector<FileInfo> all = PlatformList("C:\\*.*");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].nameLost + all[1].nameLost, 1);
    for (const auto& [text, fits] : std::vector<std::pair<std::string, bool>>{
             {"plain.txt", true}, {"\xc3\xa4\xe2\x82\xac", true}, {"\xe4\xb8\xad", false}, {"\xe9t\xe9", false}})
        EXPECT_EQ(Utf8FitsCp1252(text), fits) << text;
}

TEST(Folders, CurrentAndTemporary) {
    TempDrives t;
    fs::create_directories(t.Host("c/Work/Sub"));
    EXPECT_EQ(PlatformCurrentDir(), "C:\\");
    EXPECT_TRUE(PlatformChangeDir("C:\\work\\sub"));
    EXPECT_EQ(PlatformCurrentDir(), "C:\\Work\\Sub");
    EXPECT_TRUE(PlatformChangeDir("..\\.."));
    EXPECT_EQ(PlatformCurrentDir(), "C:\\");
    EXPECT_FALSE(PlatformChangeDir("C:\\nowhere"));
    std::string temp = PlatformTempDir();
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_EQ(temp[1], ':');
    EXPECT_EQ(PlatformModulePath().substr(1, 2), ":\\");
}

TEST(CommandLine, SplitByWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"a b\"  c", {"C:\\Program Files\\x.exe", "a b", "c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},          // 2n+1 backslashes: n and a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},        // 2n backslashes: n, the quote closes
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},         // no quote after them: they stay
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p \"\"", {"p", ""}},
        {"C:\\dir\\p\\ x", {"C:\\dir\\p\\", "x"}},  // the program knows no escapes
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlatformSplitCommandLine(c.line), c.args) << c.line;

    std::vector<std::string> odd = {"prog", "a b", "", "q\"uote", "tail\\", "t\\ \\\"", "plain"};
    std::string line;
    for (const std::string& a : odd) line += (line.empty() ? "" : " ") + PlatformQuoteArgument(a);
    EXPECT_EQ(PlatformSplitCommandLine(line.c_str()), odd);
}

TEST(Processes, RunWithoutAShell) {
    TempDrives t;
    fs::create_directories(t.Host("c/work"));
    int code = -1;
    // The arguments reach the program as one each, spaces and shell characters included.
    EXPECT_TRUE(PlatformRunProgram("touch \"name with space\" \"$HOME;x\"", "C:\\work", true, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(t.Exists("c/work/name with space"));
    EXPECT_TRUE(t.Exists("c/work/$HOME;x"));
    EXPECT_TRUE(PlatformRunProgram("Z:\\usr\\bin\\false", nullptr, true, &code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(PlatformRunProgram("C:\\no\\such\\program x", nullptr, true, &code));
    EXPECT_FALSE(PlatformRunProgram("true", "Q:\\unmapped", true, &code));
}

TEST(CodePage, RoundTripsThroughUtf8) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xe2\x82\xac");
    EXPECT_EQ(Utf8ToCp1252("\xe4\xb8\xad"), "?");        // outside the code page
    EXPECT_EQ(Utf8ToCp1252("a\xff" "b"), "a\xff" "b");   // not UTF-8: kept as it stands
}

namespace {
int gTicks = 0;
void CountTick() {
    if (++gTicks == 3) CurrentEventLoop().quit();
}
}  // namespace

TEST(EventLoop, HeadlessLoopTicksUntilQuit) {
    const EventLoop& loop = CurrentEventLoop();
    gTicks = 0;
    ASSERT_TRUE(loop.startTick(CountTick));
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(gTicks, 3);
    loop.stopTick();
    loop.quit();   // a quit before the loop runs ends it at once
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(gTicks, 3);
}
