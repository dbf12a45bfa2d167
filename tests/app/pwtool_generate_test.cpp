// pwtool generate, run as authors and CI run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../platform/temp_drives.h"
#include "core/item_store.h"
#include "project/items.h"
#include "project/project_items.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Generate(const TempDrives& drives, const std::string& args) {
    // Both outputs go to fixed names in the drives' folder, so a run overwrites the files of the
    // one before; the texts are read into the Outcome before another run can start.
    std::string cmd = "'" PW_PROGRAM_DIR "/pwtool' generate " + args + " >'" + drives.Host("out.txt") +
                      "' 2>'" + drives.Host("err.txt") + "'";
    int status = std::system(cmd.c_str());
    // The exit code is the second byte of the wait status, so a status of 256 reads as 1; -1 means
    // that no status could be had at all.
    return {status == -1 ? -1 : (status >> 8) & 0xFF, drives.Read("out.txt"), drives.Read("err.txt")};
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails, so the calling test
// runs on without its project file.
void SaveProject(const char* path, const char* licence = nullptr) {
    ItemStore* s = StoreCreate(nullptr);
    FillNewProject(s);
    if (licence) SetItemText(s, item::LicenceFile, licence);
    ASSERT_TRUE(StoreSave(s, path));
    ObjDestroy(s);
}

TEST(PwtoolGenerate, WritesTheScriptOfAProject) {
    TempDrives drives;
    SaveProject("C:\\new.pwj");
    Outcome r = Generate(drives, "'" + drives.Host("c/new.pwj") + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind from position 0 can match only at the start, so this pins the first bytes of the
    // script, mixed line ends included.
    EXPECT_EQ(r.out.rfind("[Options]\n\r\nClearFloppy=1\nDateFormat=mdy\r\nCompressLevel=11\r\n", 0), 0u);
    EXPECT_NE(r.out.find("\r\nPrjName=My application\r\n"), std::string::npos);

    Outcome toFile = Generate(drives, "'" + drives.Host("c/new.pwj") + "' -o '" + drives.Host("c/new.ini") + "'");
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(drives.Read("c/new.ini"), r.out);
}

TEST(PwtoolGenerate, RefusesWithOneLine) {
    TempDrives drives;
    // The licence file is named in the project but not put on the drive, and the refusal has to
    // name its path.
    SaveProject("C:\\nolicence.pwj", "C:\\docs\\licence.txt");
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"'" + drives.Host("c/nolicence.pwj") + "'", "C:\\docs\\licence.txt"},
        {"'" + drives.Host("c/none.pwj") + "'", "no such file"},
        {"", "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Generate(drives, c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(Generate(drives, "--help").code, 0);
}

}  // namespace
