/*
 * Runs the real pwtool with its items command on store files and checks the exit code and both
 * outputs. The stores are built in this process through the ItemStore calls and saved to a mapped
 * drive path, then listed by the program from the matching host path. Damaged, absent and wrongly
 * counted arguments must leave standard output empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../platform/temp_drives.h"
#include "core/item_store.h"
#include "kernel/object.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the program-folder pwtool with the arguments, capturing both outputs.
Outcome Pwtool(const TempDrives& drives, const std::string& args) {
    std::string cmd = "'" PW_PROGRAM_DIR "/pwtool' " + args + " >'" + drives.Host("out.txt") + "' 2>'" +
                      drives.Host("err.txt") + "'";
    int status = std::system(cmd.c_str());
    return {status == -1 ? -1 : (status >> 8) & 0xFF, drives.Read("out.txt"), drives.Read("err.txt")};
}

TEST(PwtoolItems, ListsTheItemsOfAStoreInStoredOrder) {
    TempDrives drives;
    ItemStore* s = StoreCreate(nullptr);
    // The length is passed because the data may hold zero bytes, as here, where a C string would
    // end at once.
    StoreAdd(s, 3, "\x00\xff", 2);
    StoreAdd(s, 10, "", 0);
    StoreAdd(s, 4294967295u, "hello", 5);
    StoreAdd(s, 3, "\x0a", 1);                       // replaced: now last
    ASSERT_TRUE(StoreSave(s, "C:\\store.crp"));
    ObjDestroy(s);
    Outcome r = Pwtool(drives, "items '" + drives.Host("c/store.crp") + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    // Each line is id, length and the bytes in hex, so the empty item 10 keeps a blank after its
    // 0, and the largest 32-bit id prints unsigned.
    EXPECT_EQ(r.out, "10 0 \n4294967295 5 68656c6c6f\n3 1 0a\n");
    EXPECT_EQ(r.err, "");
}

TEST(PwtoolItems, RefusesWithOneLine) {
    TempDrives drives;
    drives.Write("c/bad.crp", std::string("\x20\0\0\0\x01\0\0\0", 8));   // 32 bytes promised, none there
    const std::string cases[] = {"items '" + drives.Host("c/bad.crp") + "'", "items '" + drives.Host("c/none.crp") + "'",
                                 "items", "items a b"};
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        Outcome r = Pwtool(drives, args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // Usage errors may take several lines. The ASSERT above matters here: for an empty text
        // both sides would be npos and the check would pass.
        if (args.find(".crp") != std::string::npos) {
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;       // exactly one line
        }
    }
    EXPECT_EQ(Pwtool(drives, "items --help").code, 0);
}

}  // namespace
