// What both programs answer on the command line before any work: their version, and a project
// path that names no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "../platform/temp_drives.h"

namespace {

TEST(Programs, AnswerTheVersionAndNameAMissingProject) {
    TempDrives drives;
    const struct {
        const char* command;
        int code;
        const char* output;   // a pattern of what the program wrote (standard output and error)
    } cases[] = {
        {"pwtool --version", 0, "^pwtool \\(Parcelwright\\) \\d+\\.\\d+\n$"},
        {"parcelwright --version", 0, "^parcelwright \\(Parcelwright\\) \\d+\\.\\d+\n$"},
        {"parcelwright nosuch.pwj", 1, "^parcelwright: nosuch.pwj: no such file\n$"},
    };
    for (const auto& c : cases) {
        std::string command = std::string(PW_PROGRAM_DIR) + "/" + c.command + " >" + drives.Host("out.txt") + " 2>&1";
        int status = std::system(command.c_str());
        EXPECT_EQ((status >> 8) & 0xFF, c.code) << c.command;
        std::string out = drives.Read("out.txt");
        EXPECT_TRUE(std::regex_search(out, std::regex(c.output))) << c.command << ": " << out;
    }
}

}  // namespace
