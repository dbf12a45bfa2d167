// Builds of different projects started at the same time from one program folder, as a CI
// machine runs them: each writes its own setup, byte for byte the one it writes alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/project_schema.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = PW_SOURCE_DIR;
const std::string kExample = std::string(PW_PROGRAM_DIR) + "/../examples/demo/Hello Notes.pwj";
const char* const kNames[] = {"alpha", "beta"};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class ConcurrentBuilds : public ::testing::Test {
protected:
    TempDrives drives;
    std::string tool;

    void SetUp() override {
        fs::path program = drives.Host("program");
        fs::create_directories(program);
        for (const auto& e : fs::directory_iterator(PW_PROGRAM_DIR)) {
            std::string name = e.path().filename().string();
            if (name != "user.tvx" && name != "Projects") fs::copy(e.path(), program / name, fs::copy_options::recursive);
        }
        tool = (program / "parcelwright").string();
        // Projects that differ in their output folder, setup name and program name.
        std::string example;
        ASSERT_TRUE(PlatformWindowsPath(kExample.c_str(), example));
        AppStart("Parcelwright");
        for (const char* name : kNames) {
            ItemStore* project = StoreCreate(AppObject());
            ASSERT_TRUE(StoreLoad(project, example.c_str()));
            SetItemText(project, item::OutputFolder, (std::string("C:\\out-") + name).c_str());
            SetItemText(project, item::SetupName, (std::string(name) + "-setup").c_str());
            SetItemText(project, item::ProgramName, name);
            ASSERT_TRUE(StoreSave(project, (std::string("C:\\") + name + ".pwj").c_str()));
            ObjDestroy(project);
        }
        AppStop();
    }
    // What the project's setup holds, as pwtool inspect lists it, without what differs from
    // build to build (the uninstaller's fresh copy has the time of the build, which moves the
    // offsets and sizes behind it).
    std::string Setup(const char* name) const {
        std::string setup = drives.Host(std::string("c/out-") + name + "/" + name + "-setup.exe");
        std::string command = std::string(PW_PROGRAM_DIR) + "/pwtool inspect " + Quote(setup) + " >" +
                              Quote(drives.Host("listing.txt")) + " 2>&1";
        if (std::system(command.c_str()) != 0) return "";
        std::istringstream in(drives.Read("listing.txt"));
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("setup ", 0) == 0 || line.rfind("volume ", 0) == 0 || line.rfind("data in", 0) == 0) continue;
            line = std::regex_replace(line, std::regex("^ *[0-9]+ | time=[0-9]+|packed [0-9]+|[-0-9]+ [:0-9]+,|[0-9]+ bytes in"), "");
            kept += line + "\n";
        }
        return kept;
    }
    // Starts the builds of the projects named together and waits for both; their exit codes.
    std::string BuildTogether(const std::vector<const char*>& names) const {
        std::string command = "cd " + Quote(kSource) + " && { ";
        for (size_t i = 0; i < names.size(); ++i)
            command += Quote(tool) + " " + Quote(drives.Host(std::string("c/") + names[i] + ".pwj")) +
                       " >/dev/null 2>&1 & p" + std::to_string(i) + "=$!; ";
        command += "r=''; for p in";
        for (size_t i = 0; i < names.size(); ++i) command += " $p" + std::to_string(i);
        command += "; do wait $p; r=\"$r$?\"; done; echo \"$r\" >" + Quote(drives.Host("codes.txt")) + "; }";
        std::system(command.c_str());
        std::string codes = drives.Read("codes.txt");
        return codes.substr(0, codes.find('\n'));
    }
};

TEST_F(ConcurrentBuilds, TwoProjectsAtOnceEachBuildTheirOwnSetup) {
    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(BuildTogether({kNames[i]}), "0");
        alone[i] = Setup(kNames[i]);
        ASSERT_FALSE(alone[i].empty());
    }
    ASSERT_TRUE(alone[0] != alone[1]);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : kNames) fs::remove_all(drives.Host(std::string("c/out-") + name));
        ASSERT_EQ(BuildTogether({kNames[0], kNames[1]}), "00");
        EXPECT_TRUE(Setup(kNames[0]) == alone[0]);
        EXPECT_TRUE(Setup(kNames[1]) == alone[1]);
    }
    // Nothing of the builds stays in the program folder but the report.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(drives.Host("program/Projects"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"temp.log"});
}

// The setup never replaces the project it is built from, whatever the project file is named.
TEST_F(ConcurrentBuilds, ASetupNamedLikeItsProjectIsRefused) {
    std::string example;
    ASSERT_TRUE(PlatformWindowsPath(kExample.c_str(), example));
    AppStart("Parcelwright");
    ItemStore* project = StoreCreate(AppObject());
    ASSERT_TRUE(StoreLoad(project, example.c_str()));
    SetItemText(project, 1, "C:\\same");
    SetItemText(project, 2, "project");   // the setup: C:\same\project.exe
    fs::create_directories(drives.Host("c/same"));
    ASSERT_TRUE(StoreSave(project, "C:\\same\\project.exe"));
    ObjDestroy(project);
    AppStop();
    std::string before = drives.Read("c/same/project.exe");
    std::string command = "cd " + Quote(kSource) + " && " + Quote(tool) + " " +
                          Quote(drives.Host("c/same/project.exe")) + " >/dev/null 2>&1";
    EXPECT_EQ((std::system(command.c_str()) >> 8) & 0xFF, 1);
    EXPECT_TRUE(drives.Read("c/same/project.exe") == before);
}

}  // namespace
