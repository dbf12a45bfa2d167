// The terminal's view of a build: the progress line, plain lines in a log, the summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "builder/terminal_view.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// The numbers follow from the inputs: 25 MiB in 5 seconds is 5.0 MiB/s, and the other 75 MiB need
// 15 more. At the hour case 1 MiB took 3725 seconds, so the remaining 2 MiB need 7450, shown as
// 2:04:10. Rate and time left are missing at the very start, and time left again when all is done.
// In 98 columns the figures and two spaces take 81, which leaves 17 for the dots and the path's
// last 14 characters; at 20 columns the figures themselves are cut.
TEST(TerminalView, TheProgressLineTellsTheWholeBuild) {
    const struct {
        const char* name;
        BuildProgress p;
        double seconds;
        const char* status;
        unsigned columns;
        std::string line;
    } cases[] = {
        {"at the start", {}, 0.1, "Preparing the build...", 79, "[  0%] 0 B of 0 B, 0 of 0 files, 0:00 elapsed  Preparing the build..."},
        {"a quarter of the found bytes", {100 * kMiB, 25 * kMiB, 10, 3, 0, nullptr}, 5, "C:\\src\\big.bin", 120,
         "[ 25%] 25.0 MiB of 100.0 MiB, 3 of 10 files, 5.0 MiB/s, 0:05 elapsed, 0:15 left  C:\\src\\big.bin"},
        {"everything found is done", {2048, 2048, 2, 2, 0, nullptr}, 2, "", 79, "[100%] 2.0 KiB of 2.0 KiB, 2 of 2 files, 1.0 KiB/s, 0:02 elapsed"},
        {"a long path loses its start", {100 * kMiB, 25 * kMiB, 10, 3, 0, nullptr}, 5, "C:\\a\\very\\long\\folder\\name.bin", 98,
         "[ 25%] 25.0 MiB of 100.0 MiB, 3 of 10 files, 5.0 MiB/s, 0:05 elapsed, 0:15 left  ...older\\name.bin"},
        {"a narrow terminal", {100 * kMiB, 25 * kMiB, 10, 3, 0, nullptr}, 5, "x", 20, "[ 25%] 25.0 MiB of 1"},
        {"an hour", {3 * kMiB, 1 * kMiB, 3, 1, 0, nullptr}, 3725, "", 79, "[ 33%] 1.0 MiB of 3.0 MiB, 1 of 3 files, 281 B/s, 1:02:05 elapsed, 2:04:10 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine(c.p, c.seconds, c.status, c.columns), c.line) << c.name;
}

// Reads from the start wherever the file stood, and leaves the position at the end of what it
// read.
std::string Contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += char(ch);
    return text;
}

// Ten files of one found command, as the builder reports them.
void PackTenFiles(const BuildView& view) {
    // Ten files of 1000 bytes each. With this first report and two per file the view gets 21
    // progress reports, at 0, 5, 10 percent and so on up to 100.
    BuildProgress p{10000, 0, 10, 0, 0, nullptr};
    view.progress(view.context, p);
    for (int i = 0; i < 10; ++i) {
        view.text(view.context, 1005, "C:\\src\\f.txt");
        p.bytesDone += 500;
        view.progress(view.context, p);   // the count halfway through the file
        p.bytesDone += 500;
        ++p.filesDone;
        view.progress(view.context, p);
        view.packed(view.context, "C:\\src\\f.txt", 1000, 400);
    }
    view.finished(view.context);
}

// Of the 21 progress reports only those that reach a new tenth give a line, hence 10; the ones at
// 0, 5 or 15 percent add none. Verbose adds one line per packed file, and quiet writes nothing.
TEST(TerminalView, ALogGetsALineAtEachTenthAndVerboseEveryFile) {
    const struct {
        BuildVerbosity verbosity;
        size_t lines, packedLines;
    } cases[] = {{BuildVerbosity::Normal, 10, 0}, {BuildVerbosity::Verbose, 20, 10}, {BuildVerbosity::Quiet, 0, 0}};
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        TerminalView* v = TerminalViewCreate(false, c.verbosity, f);
        PackTenFiles(TerminalBuildView(v));
        TerminalViewDestroy(v);
        std::string out = Contents(f);
        std::fclose(f);
        size_t lines = 0, packed = 0;
        for (size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at) ++lines;
        for (size_t at = 0; (at = out.find("packed C:\\src\\f.txt: 1000 -> 400 bytes (40.0%)\n", at)) != std::string::npos; ++at) ++packed;
        EXPECT_EQ(lines, c.lines) << out;
        EXPECT_EQ(packed, c.packedLines) << out;
        if (c.lines) {
            EXPECT_NE(out.find("[100%] 9.8 KiB of 9.8 KiB, 10 of 10 files"), std::string::npos) << out;
        }
        // A log must not contain the carriage returns that redraw a terminal line.
        EXPECT_EQ(out.find('\r'), std::string::npos);
    }
}

TEST(TerminalView, OneLineInPlaceOnATerminalThenTheSummary) {
    std::FILE* f = std::tmpfile();
    TerminalView* v = TerminalViewCreate(true, BuildVerbosity::Normal, f);
    PackTenFiles(TerminalBuildView(v));
    std::string during = Contents(f);
    EXPECT_EQ(during.find('\n'), during.size() - 1);   // redrawn in place, ended once
    EXPECT_EQ(during[0], '\r');
    // Moves to the end so that the summary is appended, and cutting off the length of the earlier
    // output leaves just the summary.
    std::fseek(f, 0, SEEK_END);
    TerminalViewSummary(v, BuildSummary{"C:\\out\\setup.exe", 12312, {{"C:\\out\\disk2.pak", 10000}, {"C:\\out\\disk3.pak", 42}},
                                        10, 10000, 22354});
    TerminalViewDestroy(v);
    std::string summary = Contents(f).substr(during.size());
    std::fclose(f);
    // The text behind the last " in " depends on the running time and is left out. The packed
    // total is executable plus volumes: 12312 + 10000 + 42 = 22354, which is 223.5 percent of
    // 10000.
    EXPECT_EQ(summary.substr(0, summary.rfind(" in ")),
              "setup: C:\\out\\setup.exe, 12312 bytes\n"
              "volumes: C:\\out\\disk2.pak, 10000 bytes\n"
              "         C:\\out\\disk3.pak, 42 bytes\n"
              "10 files, 9.8 KiB packed to 21.8 KiB (223.5%)");
}

}  // namespace
