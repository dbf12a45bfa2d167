// The program folder's data as the build writes it: the resource store and the language files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "gui/gui_text.h"
#include "gui/look.h"
#include "shell/ui/gui_texts.h"
#include "shell/resource_store.h"
#include "shell/shell.h"
#include "shell/text_table.h"

namespace {

class ProgramData : public ::testing::Test {
protected:
    void SetUp() override { AppStart("Parcelwright"); }
    void TearDown() override { AppStop(); }
    // The built program folder as drive P:, with a user file of its own in a temporary copy.
    TempDrives drives{"P=%/p"};
    void CopyProgram() {
        std::string program = PW_PROGRAM_DIR;
        for (const char* f : {"parcelwright.tvx", "Language/english.ln", "Language/german.ln"}) {
            std::ifstream in(program + "/" + f, std::ios::binary);
            drives.Write(std::string("p/") + f, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        drives.Write("p/parcelwright", "");
    }
};

TEST_F(ProgramData, ResourceStoreHoldsEverySettingAndPicture) {
    CopyProgram();
    ResourceStore* r = ResourceStoreCreate(AppObject(), "P:\\parcelwright");
    EXPECT_STREQ(ResourceText(r, 1001), "english");
    for (uint32_t n : {1002u, 1003u}) EXPECT_NE(ResourceText(r, n), nullptr) << n;
    for (uint32_t n = 2001; n <= 2022; ++n) EXPECT_NE(ResourceItem(r, n), nullptr) << n;
    for (uint32_t n = 3001; n <= 3007; ++n) EXPECT_NE(ResourceElement(r, n, 1), 0u) << n;
    for (uint32_t n = 8; n <= 37; ++n) {
        const uint8_t* bmp = ResourceItem(r, n);
        ASSERT_NE(bmp, nullptr) << n;
        EXPECT_EQ(std::memcmp(bmp, "BM", 2), 0) << n;
        uint32_t width = bmp[18] | bmp[19] << 8, height = bmp[22] | bmp[23] << 8;
        EXPECT_EQ(uint32_t(bmp[2] | bmp[3] << 8 | bmp[4] << 16), 54 + ((width * 3 + 3) & ~3u) * height) << n;
    }
    ObjDestroy(r);
}

TEST_F(ProgramData, GermanFallsBackToEnglishAndInstallerTextsAreComplete) {
    CopyProgram();
    TextTable* t = TextTableCreate(AppObject());
    LoadTexts(t, "P:\\", "german");
    EXPECT_STREQ(TableText(t, 12), "Weiter >");
    ASSERT_GT(InstallerTextCount(t), 83);   // the choices name texts up to 83
    for (uint32_t n = 0; n < InstallerTextCount(t); ++n) EXPECT_NE(TableText(t, n), nullptr) << n;
    for (uint32_t n : {49u, 1209u, 1211u, 1234u}) EXPECT_NE(std::strstr(TableText(t, n), "%s"), nullptr) << n;
}

// German translates every English text: read alone (no english.ln beside it, so nothing falls
// back), it fills every slot English fills, with the same placeholders in the same order.
TEST_F(ProgramData, GermanTranslatesEveryEnglishText) {
    CopyProgram();
    std::ifstream in(std::string(PW_PROGRAM_DIR) + "/Language/german.ln", std::ios::binary);
    drives.Write("c/g/Language/german.ln", std::string(std::istreambuf_iterator<char>(in), {}));
    TextTable* english = TextTableCreate(AppObject());
    LoadTexts(english, "P:\\", "english");
    TextTable* german = TextTableCreate(AppObject());
    LoadTexts(german, "C:\\g", "german");
    auto placeholders = [](const char* text) {
        std::string found;
        for (const char* p = text; (p = std::strchr(p, '%')) && p[1]; p += 2) found += p[1];
        return found;
    };
    for (uint32_t n = 0; n < 1600; ++n) {
        const char* e = TableText(english, n);
        if (!e) continue;
        const char* g = TableText(german, n);
        ASSERT_NE(g, nullptr) << n << " " << e;
        EXPECT_EQ(placeholders(g), placeholders(e)) << n << " " << g;
    }
}

// The texts the toolkit's message box asks for, through the lookup the shell installs.
TEST_F(ProgramData, MessageBoxButtonsHaveTheirTextsInBothLanguages) {
    CopyProgram();
    ShellStart("P:\\parcelwright");
    ShellInstallGuiTexts();
    TextTable* german = TextTableCreate(AppObject());
    LoadTexts(german, "P:\\", "german");
    struct Case {
        unsigned n;
        const char *english, *german;
    } cases[] = {{guitext::Ok, "OK", "OK"},           {guitext::Cancel, "Cancel", "Abbrechen"},
                 {guitext::Yes, "Yes", "Ja"},         {guitext::No, "No", "Nein"},
                 {guitext::Abort, "Abort", "Abbrechen"}, {guitext::Retry, "Retry", "Wiederholen"},
                 {guitext::Ignore, "Ignore", "Ignorieren"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(GuiText(c.n, "?"), c.english) << c.n;
        EXPECT_STREQ(TableText(german, c.n), c.german) << c.n;
    }
    SetGuiTextLookup(nullptr);
    ShellStop();
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <regex>

#include "shell/help.h"

namespace {

// Every topic the program opens is a page of the program folder, and every link of the pages
// leads to one.
TEST(ProgramHelp, EveryTopicIsThereAndEveryLinkResolves) {
    namespace fs = std::filesystem;
    fs::path help = fs::path(PW_PROGRAM_DIR) / "Help";
    std::vector<std::string> pages = {"parcelwright.html", "keywords.html"};
    for (unsigned topic : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, kHelpAbout, kHelpLastPage})
        pages.push_back("topic" + std::to_string(topic) + ".html");
    std::regex link("href=\"([^\"#]+)\"");
    for (const std::string& page : pages) {
        std::ifstream in(help / page);
        ASSERT_TRUE(in) << page;
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m)
            EXPECT_TRUE(fs::exists(help / (*m)[1].str())) << page << " links " << (*m)[1];
    }
}

}  // namespace
