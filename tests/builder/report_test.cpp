/*
 * Renders hand-made packing logs through Report and compares the whole text, so that spacing,
 * ratios and line ends are all pinned. Both tests build on kHead, the heading with its dash rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "builder/report.h"
#include "base/memory.h"

namespace {

// BuildReportText hands over a buffer and its length; the text is copied by that length and the
// buffer freed here, so a test owns only the string.
std::string Report(const PackingLog& log, uint32_t unpacked, uint32_t packed) {
    size_t n = 0;
    char* text = BuildReportText(&log, unpacked, packed, &n);
    std::string s(text, n);
    MemFree(text);
    return s;
}

const std::string kHead =
    "Filename                                          Size      Packed    % Ratio  % Setup \r\n" +
    std::string(85, '-') + "\r\n";

TEST(Report, BuildWithoutFiles) {
    PackingLog log;
    PackingLogInit(&log);
    // With nothing unpacked the total ratio reads .0, without the leading zero that file rows
    // show.
    EXPECT_EQ(Report(log, 0, 31234), kHead + std::string(85, '-') + "\r\n" +
                                         "All files:                                        0          31234     .0");   // no line break after it
}

TEST(Report, LinesWithRatiosSharesAndLongPaths) {
    PackingLog log;
    PackingLogInit(&log);
    PackingLogAdd(&log, "C:\\src\\a.txt", 1000, 453);      // 45.3 percent
    PackingLogAdd(&log, "C:\\src\\grows.bin", 1000, 1004);  // grows: 100.4
    PackingLogAdd(&log, "C:\\src\\empty", 0, 4);
    // 63 characters, more than the 50 of the name column: the path is neither cut nor padded and
    // pushes its numbers right.
    std::string longPath = "C:\\" + std::string(60, 'x');
    PackingLogAdd(&log, longPath.c_str(), 6000000, 5000000);  // 64-bit products: 83.3, share 50.0
    std::string text = Report(log, 6002000, 10000000);
    std::string pad50 = [](std::string s) { s.resize(50, ' '); return s; }("C:\\src\\a.txt");
    auto line = [](std::string left, const char* share) {
        // Short rows are filled to 78 columns before the share; the long path's row is already 88
        // wide.
        if (left.size() < 78) left.resize(78, ' ');
        return left + " " + share + "\r\n";
    };
    std::string expected = kHead +
        line(pad50 + " 1000      453       45.3", "0.0") +
        line(std::string("C:\\src\\grows.bin").append(34, ' ') + " 1000      1004      100.4", "0.0") +
        line(std::string("C:\\src\\empty").append(38, ' ') + " 0         4         0.0", "0.0") +
        line(longPath + " 6000000   5000000   83.3", "50.0") +
        std::string(85, '-') + "\r\n" +
        "All files:                                        6002000    10000000  166.6";
    EXPECT_EQ(text, expected);
    PackingLogFree(&log);
}

}  // namespace
