// What a build may write and delete: early refusals, the names of old volumes, outputs under
// temporary names, and builds that end before their time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
