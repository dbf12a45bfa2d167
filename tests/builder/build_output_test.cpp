// What a build may write and delete: early refusals, the names of old volumes, outputs under
// temporary names, and builds that end before their time.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/msgbox.h"
#include "builder/build_script.h"
#include "setup_fixture.h"

namespace {

// The exit code of a pwtool command line (-1 when a signal ended it).
int RunTool(const std::string& args) {
    std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return (status & 0x7F) ? -1 : (status >> 8) & 0xFF;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Refusals before the first byte is written end the build cleanly, on the abort path that has
// nothing to close yet, and leave the previous setup as it was.
TEST(BuildOutput, EarlyRefusalsEndTheBuildAndKeepThePreviousSetup) {
    struct Case {
        const char* name;
        uint8_t typeDisks;
        uint32_t diskSize;
        std::string nameDisk;
    } cases[] = {
        {"volume size 0", 2, 0, "disk%i.pak"},
        {"volume size of 20 bytes", 3, 0, "disk%i.pak"},
        {"volume pattern of 80 characters", 0, 0, Repeat('v', 76) + "%i.pak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Write("C:\\src\\a.txt", Text(1000));
        m.Write("C:\\out\\setup.exe", std::string("previous setup"));
        ScriptPlan plan;
        plan.typeDisks = c.typeDisks;
        plan.diskSize = c.diskSize;
        plan.nameDisk = c.nameDisk;
        plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
        EXPECT_EQ(m.Build(plan).end, BuildEnd::Failed);
        Bytes kept = m.Read("C:\\out\\setup.exe");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous setup");

        m.SaveScript(plan, "C:\\work\\setup.crp");
        EXPECT_EQ(RunTool("build " + m.Host("C:\\work\\setup.crp")), 1);
    }
}

// A volume as a build leaves it: the size field holds the file's size.
Bytes OldVolume() { return Bytes{8, 0, 0, 0, 'o', 'l', 'd', '!'}; }

std::string TextOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Old volumes are only files named exactly by the pattern, a number in place of "%i", that carry
// a volume's size field; with no volume file built none goes.
TEST(BuildOutput, OnlyOldVolumesOfThePatternGo) {
    struct Case {
        const char* name;
        std::string nameDisk;
        uint8_t sfx;
        std::vector<std::string> kept, gone;
    } cases[] = {
        {"a bare number in the source folder", "%i", 0, {"notes.txt", "main.c", "7x", "07", "12"}, {"9"}},
        {"the default pattern, no volumes built", "disk%i.pak", 1, {"disk-notes.pak", "disk9.pak", "disk.pak"}, {}},
        {"the default pattern, volumes built", "disk%i.pak", 0, {"disk-notes.pak", "disk.pak", "disk9.pak.txt"}, {"DISK9.PAK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Write("C:\\src\\main.c", std::string("int main;"));
        m.Write("C:\\src\\notes.txt", std::string("notes"));
        m.Write("C:\\work\\a.txt", Text(100));
        for (const std::string& n : c.kept)
            if (!m.Exists("C:\\src\\" + n)) m.Write("C:\\src\\" + n, n == "disk9.pak" && c.sfx ? OldVolume() : Bytes{'a'});
        for (const std::string& n : c.gone) m.Write("C:\\src\\" + n, OldVolume());
        ScriptPlan plan;
        plan.dirOutput = "C:\\src";
        plan.nameDisk = c.nameDisk;
        plan.sfx = c.sfx;
        plan.scenario.push_back(FilesRec("C:\\work\\*.*", "#setuppath#"));
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        for (const std::string& n : c.kept) EXPECT_TRUE(m.Exists("C:\\src\\" + n)) << n;
        for (const std::string& n : c.gone) EXPECT_FALSE(m.Exists("C:\\src\\" + n)) << n;
        EXPECT_TRUE(m.Decode(plan).ok);
    }
}

// A setup name that names a file the build is made from is refused before anything is replaced.
TEST(BuildOutput, ASetupNamedLikeAnInputIsRefused) {
    Machine m;
    m.Write("C:\\src\\main.c", std::string("int main;"));
    ScriptPlan plan;
    plan.dirOutput = "C:\\src";
    plan.nameExe = "main.c";
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    EXPECT_EQ(m.Build(plan).end, BuildEnd::Failed);
    EXPECT_EQ(TextOf(m.Read("C:\\src\\main.c")), "int main;");
    EXPECT_EQ(std::filesystem::directory_iterator(m.Host("C:\\src"))->path().filename(), "main.c");

    // The script itself, also when the build runs from a copy of it.
    plan.dirOutput = "C:\\work";
    plan.nameExe = "s.crp";
    m.SaveScript(plan, "C:\\work\\s.crp");
    Bytes script = m.Read("C:\\work\\s.crp");
    EXPECT_EQ(RunTool("build " + m.Host("C:\\work\\s.crp")), 1);
    EXPECT_EQ(m.Read("C:\\work\\s.crp"), script);
}

// A setup and its volumes of diskSize thousand bytes from everything in C:\src.
ScriptPlan VolumesOfTheSources(uint32_t diskSize) {
    ScriptPlan plan;
    plan.sfx = 0;
    plan.typeDisks = 2;
    plan.diskSize = diskSize;
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    return plan;
}

// The files of C:\out by name; temporaries (".pwpart") only with `all`.
std::map<std::string, Bytes> OutputFiles(const Machine& m, bool all) {
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::directory_iterator(m.Host("C:\\out"))) {
        std::string name = e.path().filename().string();
        if (all || name.find(".pwpart") == std::string::npos) files[name] = m.Read("C:\\out\\" + name);
    }
    return files;
}

// A rebuild that fails keeps the previous setup and its volumes byte for byte and leaves no
// temporary; what a killed build left is removed by the next one.
TEST(BuildOutput, AFailedRebuildKeepsThePreviousSetup) {
    Machine m;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) m.Write(std::string("C:\\src\\") + name, Pattern(30000, name[0]));
    ScriptPlan plan = VolumesOfTheSources(10);
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    auto listing = [&] { return OutputFiles(m, true); };
    std::map<std::string, Bytes> before = listing();
    ASSERT_GE(before.size(), 9u);

    m.Write("C:\\src\\d.bin", Pattern(30000, 'd'));
    plan.scenario.push_back(FilesRec("C:\\src\\missing.txt", "#setuppath#"));   // "go on?" is answered No
    EXPECT_EQ(m.Build(plan).end, BuildEnd::Declined);
    EXPECT_EQ(listing(), before);

    // A temporary of a process that no longer runs goes; the build's own output is unchanged.
    m.Write("C:\\out\\setup.exe.999999999.pwpart", std::string("left by a killed build"));
    plan.scenario.pop_back();
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    EXPECT_FALSE(m.Exists("C:\\out\\setup.exe.999999999.pwpart"));
    EXPECT_EQ(listing().size(), before.size() + 3);   // d.bin needs three more volumes
    EXPECT_TRUE(m.Decode(plan).ok);
}

// The stub must be a regular file with room for the fields the build writes into it.
TEST(BuildOutput, AStubWithoutRoomForItsFieldsIsRefused) {
    const struct {
        size_t size;
        BuildEnd end;
    } cases[] = {{0, BuildEnd::Failed}, {100, BuildEnd::Failed}, {1019, BuildEnd::Failed}, {1020, BuildEnd::Done}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Machine m;
        m.Write("C:\\src\\a.txt", Text(100));
        m.Write("C:\\prog\\resource\\small.unp", Bytes(c.size, 0));
        ScriptPlan plan;
        plan.exeUnpacker = "#exepath#\\resource\\small.unp";
        plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#"));
        EXPECT_EQ(m.Build(plan).end, c.end);
        EXPECT_EQ(m.Exists("C:\\out\\setup.exe"), c.end == BuildEnd::Done);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.Host("C:\\out")), std::filesystem::directory_iterator()),
                  c.end == BuildEnd::Done ? 1 : 0);
    }
    // A device gives no end: refused as no regular file, the program ends with an error.
    Machine m;
    ScriptPlan plan;
    plan.exeUnpacker = "Z:\\dev\\zero";
    m.SaveScript(plan, "C:\\work\\zero.crp");
    EXPECT_EQ(RunTool("build " + m.Host("C:\\work\\zero.crp")), 1);
    EXPECT_FALSE(m.Exists("C:\\out\\setup.exe"));
}

// A build killed half-way, by SIGTERM (a CI timeout) or by SIGKILL, leaves the previous setup
// byte for byte; what SIGKILL leaves behind under temporary names goes with the next build.
TEST(BuildOutput, AKilledBuildKeepsThePreviousSetup) {
    namespace fs = std::filesystem;
    Machine m;
    for (int i = 0; i < 16; ++i) m.Write("C:\\src\\f" + std::to_string(i) + ".bin", Pattern(500000, uint32_t(i)));
    ScriptPlan plan = VolumesOfTheSources(1000);
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    auto listing = [&] { return OutputFiles(m, false); };
    auto count = [](const std::string& folder, const std::string& part) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().find(part) != std::string::npos;
        return n;
    };
    std::map<std::string, Bytes> before = listing();
    ASSERT_GE(before.size(), 9u);
    m.Write("C:\\src\\new.bin", Pattern(300000, 99));   // a finished rebuild would differ
    m.SaveScript(plan, "C:\\work\\s.crp");
    fs::create_directories(m.root + "/tmp");
    std::string run = "TMPDIR='" + m.root + "/tmp' " + PW_PROGRAM_DIR + "/pwtool build " + m.Host("C:\\work\\s.crp");
    for (const char* signal : {"TERM", "KILL"}) {
        SCOPED_TRACE(signal);
        // Killed once the build has begun writing its outputs.
        std::string command = run + " >/dev/null 2>&1 & p=$!; for i in $(seq 1000); do ls '" + m.Host("C:\\out") +
                              "' | grep -q pwpart && break; sleep 0.01; done; kill -" + signal + " $p; wait $p; exit $?";
        int status = std::system(command.c_str());
        EXPECT_EQ((status >> 8) & 0xFF, std::string(signal) == "TERM" ? 1 : 128 + 9);
        EXPECT_TRUE(listing() == before);
        int left = std::string(signal) == "TERM" ? 0 : 1;
        EXPECT_EQ(count(m.Host("C:\\out"), ".pwpart") > 0, left > 0);
        EXPECT_EQ(count(m.root + "/tmp", "pwbuild-"), left);
    }
    EXPECT_EQ(std::system((run + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(count(m.Host("C:\\out"), ".pwpart"), 0);
    EXPECT_EQ(count(m.root + "/tmp", "pwbuild-"), 0);
    EXPECT_TRUE(m.Decode(plan).ok);
}

std::vector<std::string> gBoxes;
int RecordBox(BoxKind, const char*, const char* text) {
    gBoxes.push_back(text);
    return answer::Ok;
}

// While it lives, message boxes land in gBoxes (emptied first); the presenter before it is put
// back however the test ends, a failed assertion too.
struct RecordedBoxes {
    MsgBoxPresenter saved = SetMsgBoxPresenter(RecordBox);
    RecordedBoxes() { gBoxes.clear(); }
    ~RecordedBoxes() { SetMsgBoxPresenter(saved); }
};

std::vector<std::string> PackedNames(const SetupImage& img) {
    std::vector<std::string> files;
    for (const Decoded& d : img.records)
        if (d.record.size() > 34 && d.record[0] == uint8_t(opcode::Files) && d.record[1] == uint8_t(opcode::Files >> 8))
            files.push_back(reinterpret_cast<const char*>(d.record.data() + 34));
    return files;
}

size_t BoxesWith(const char* text) {
    return size_t(std::count_if(gBoxes.begin(), gBoxes.end(),
                                [&](const std::string& b) { return b.find(text) != std::string::npos; }));
}

// A source tree with links back into itself is packed once, file by file, and the build ends; a
// link to a folder outside the tree is followed. Each link back is told once.
TEST(BuildOutput, LinkLoopsInTheSourcesArePackedOnce) {
    namespace fs = std::filesystem;
    Machine m;
    m.Write("C:\\src\\a.txt", Text(100));
    m.Write("C:\\src\\sub\\b.txt", Text(200));
    m.Write("C:\\outside\\c.txt", Text(300));
    fs::create_directory_symlink(".", m.Host("C:\\src") + "/self");
    fs::create_directory_symlink(".", m.Host("C:\\src") + "/again");
    fs::create_directory_symlink("..", m.Host("C:\\src\\sub") + "/up");
    fs::create_directory_symlink(m.Host("C:\\outside"), m.Host("C:\\src") + "/out");
    for (const char* pattern : {"C:\\src\\*.*", "C:\\src\\*.txt"}) {
        SCOPED_TRACE(pattern);
        ScriptPlan plan;
        plan.scenario.push_back(FilesRec(pattern, "#setuppath#"));
        RecordedBoxes boxes;
        ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
        for (const char* link : {"\\self", "\\again", "\\up"}) EXPECT_EQ(BoxesWith(link), 1u) << link;
        SetupImage img = m.Decode(plan);
        ASSERT_TRUE(img.ok) << img.readerError;
        EXPECT_EQ(PackedNames(img), (std::vector<std::string>{"#setuppath#\\a.txt", "#setuppath#\\out\\c.txt", "#setuppath#\\sub\\b.txt"}));
    }
}

// What a walk of every name does not take with a folder comes with its descent, in this order:
// the subfolders of the output folder (its own files never), and the files of a folder whose
// name differs from an earlier one only in letter case (told once).
TEST(BuildOutput, TheDescentTakesWhatAFolderEntryLeftOut) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(10));
    m.Write("C:\\src\\D\\x.txt", Text(20));
    m.Write("C:\\src\\d\\y.txt", Text(30));
    m.Write("C:\\src\\out\\old.txt", Text(40));
    m.Write("C:\\src\\out\\keep\\k.txt", Text(50));
    m.Write("C:\\src\\z\\out2\\b.txt", Text(60));
    ScriptPlan plan;
    plan.dirOutput = "C:\\src\\out";
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    RecordedBoxes boxes;
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    EXPECT_EQ(BoxesWith("src\\d"), 1u);
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    EXPECT_EQ(PackedNames(img), (std::vector<std::string>{"#setuppath#\\a.txt", "#setuppath#\\D\\x.txt",
                                                          "#setuppath#\\z\\out2\\b.txt", "#setuppath#\\d\\y.txt",
                                                          "#setuppath#\\out\\keep\\k.txt"}));
}

// Source names that a setup cannot hold as they are: names outside Windows-1252 stop the build
// naming the file; names that differ only in letter case are one name, told.
TEST(BuildOutput, NamesASetupCannotHoldAreReported) {
    {
        Machine m;
        m.Write("C:\\src\\a.txt", Text(10));
        std::ofstream(m.root + "/src/\xe4\xb8\xad\xe6\x96\x87.txt") << "chinese";
        std::ofstream(m.root + "/src/\xe6\x97\xa5\xe6\x9c\xac.txt") << "japanese";
        ScriptPlan plan;
        plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
        EXPECT_EQ(m.Build(plan).end, BuildEnd::Failed);
        EXPECT_FALSE(m.Exists("C:\\out\\setup.exe"));
    }
    Machine m;
    m.Write("C:\\src\\A.txt", Text(10));
    m.Write("C:\\src\\a.txt", Text(20));
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\*.*", "#setuppath#"));
    ASSERT_EQ(m.Build(plan).end, BuildEnd::Done);
    SetupImage img = m.Decode(plan);
    ASSERT_TRUE(img.ok) << img.readerError;
    EXPECT_EQ(img.records.size(), 2u);   // one file and the end record
}

// A volume's bytes wait in memory before they are written; a write the system refuses there
// (here the file-size limit, as a full disk would) still ends the build naming the file and the
// reason, and leaves neither the setup nor a part of it.
TEST(BuildOutput, AWriteThatFailsEndsTheBuildAndLeavesNoSetup) {
    namespace fs = std::filesystem;
    Machine m;
    m.Write("C:\\src\\a.bin", Pattern(3u << 20, 5));
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\a.bin", "#setuppath#"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1u << 20;
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BuildEnd end;
    {
        RecordedBoxes boxes;
        end = m.Build(plan).end;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(end, BuildEnd::Failed);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("cannot be written: File too large."), std::string::npos) << gBoxes[0];
    EXPECT_TRUE(fs::is_empty(m.Host("C:\\out")));
}

// What does not fit is refused or told, never cut: a destination over 1023 characters stops the
// build; a report that cannot be written is a warning.
TEST(BuildOutput, WhatDoesNotFitIsToldNotCut) {
    Machine m;
    m.Write("C:\\src\\a.txt", Text(10));
    ScriptPlan plan;
    plan.scenario.push_back(FilesRec("C:\\src\\a.txt", "#setuppath#\\" + std::string(1020, 'd')));
    RecordedBoxes boxes;
    EXPECT_EQ(m.Build(plan).end, BuildEnd::Failed);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("longer than 1023 characters"), std::string::npos) << gBoxes[0];

    plan.scenario = {FilesRec("C:\\src\\a.txt", "#setuppath#")};
    m.SaveScript(plan, "C:\\work\\s.crp");
    BuildView quiet{};
    BuildSettings settings{};
    settings.view = &quiet;
    settings.reportPath = "C:\\no such folder\\s.log";
    gBoxes.clear();
    EXPECT_EQ(BuildScript("C:\\work\\s.crp", &settings).end, BuildEnd::Done);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("C:\\no such folder\\s.log cannot be written"), std::string::npos) << gBoxes[0];
}

}  // namespace
