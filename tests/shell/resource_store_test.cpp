/*
 * Checks how reads and writes are split between two item files in the program's folder, the main
 * store and the user file. Each test starts from a freshly saved main store, then opens a resource
 * store on it. Reads fall back to the main store's items where the user file gives none, and the
 * checks look at both the returned values and the user file itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "core/item_store.h"
#include "project/items.h"
#include "shell/resource_store.h"

namespace {

const char* kProgram = "C:\\prog\\parcelwright";

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        AppStart("Parcelwright");
        drives.Write("c/prog/parcelwright", "");
        ItemStore* main = StoreCreate(AppObject());
        SetItemText(main, 1002, "Demo");
        SetItemNumber(main, 2003, 800);
        // Three little-endian 32-bit elements: 10, 20 and 30.
        const uint8_t widths[12] = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0};
        SetItemBytes(main, 3001, widths, sizeof widths);
        StoreSave(main, "C:\\prog\\parcelwright.tvx");
        ObjDestroy(main);
    }
    void TearDown() override { AppStop(); }
    TempDrives drives;
};

TEST_F(Resources, SettingsComeFromTheMainStoreUntilWritten) {
    ResourceStore* r = ResourceStoreCreate(AppObject(), kProgram);
    EXPECT_EQ(drives.Read("c/prog/user.tvx"), std::string(8, '\0'));
    EXPECT_STREQ(ResourceText(r, 1002), "Demo");
    EXPECT_EQ(ResourceNumber(r, 2003), 800u);
    EXPECT_EQ(ResourceNumber(r, 65536 + 2003), 800u);   // numbers are 16-bit
    EXPECT_EQ(ResourceItem(r, 2999), nullptr);

    // With false the change is not yet asked to be saved; the next call's true saves the user
    // store, carrying 1024 along with the text.
    SetResourceNumber(r, 2003, 1024, false);
    SetResourceText(r, 1002, "Other", true);
    EXPECT_EQ(ResourceNumber(r, 2003), 1024u);
    ObjDestroy(r);

    ResourceStore* again = ResourceStoreCreate(AppObject(), kProgram);
    EXPECT_STREQ(ResourceText(again, 1002), "Other");
    EXPECT_EQ(ResourceNumber(again, 2003), 1024u);   // written by the later save
    ObjDestroy(again);
}

TEST_F(Resources, ArrayElementsKeepTheMainItemsLength) {
    ResourceStore* r = ResourceStoreCreate(AppObject(), kProgram);
    // The user file held a longer array before: it is written back at the main item's length.
    const uint8_t longer[20] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    SetItemBytes(r->user, 3001, longer, sizeof longer);
    SetResourceElement(r, 3001, 1, 99);
    uint32_t size = 0;
    ItemData(r->user, 3001, &size);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(ResourceElement(r, 3001, 0), 1u);
    EXPECT_EQ(ResourceElement(r, 3001, 1), 99u);
    EXPECT_EQ(ResourceElement(r, 3001, 2), 3u);
    // The write cut five elements to the main item's three (12 bytes), so index 3 reads 0, not the
    // old 4.
    EXPECT_EQ(ResourceElement(r, 3001, 3), 0u);
    ObjDestroy(r);
}

TEST_F(Resources, MissingResourceFileEndsTheProgram) {
    // The expected message is a regular expression, so each backslash of the path is escaped
    // twice.
    EXPECT_EXIT(ResourceStoreCreate(AppObject(), "C:\\elsewhere\\parcelwright"),
                ::testing::ExitedWithCode(1), "Can't open C:\\\\elsewhere\\\\parcelwright.tvx!");
}

TEST_F(Resources, DamagedUserFileIsNeverOverwritten) {
    drives.Write("c/prog/user.tvx", std::string("\xff\xff\x00\x00\x01\x00\x00\x00", 8));
    std::string before = drives.Read("c/prog/user.tvx");
    ResourceStore* r = ResourceStoreCreate(AppObject(), kProgram);
    // Even with saving requested the write is dropped, so 2003 still reads the main store's 800.
    SetResourceNumber(r, 2003, 5, true);
    EXPECT_EQ(ResourceNumber(r, 2003), 800u);
    EXPECT_EQ(drives.Read("c/prog/user.tvx"), before);
    ObjDestroy(r);
}

}  // namespace
