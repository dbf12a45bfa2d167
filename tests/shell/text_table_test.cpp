/*
 * Checks the numbered text table, the language menu and the string list against small language
 * files written to temporary drives. Each Texts case starts the application and creates an
 * empty-handed table in SetUp, writes its files, and only then calls LoadTexts or
 * LanguageMenuNames, which read them through C:\prog. AppStop ends the application after each
 * case.
 */
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "shell/languages.h"
#include "shell/string_list.h"
#include "shell/text_table.h"

namespace {

class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        AppStart("Parcelwright");
        table = TextTableCreate(AppObject());
    }
    void TearDown() override { AppStop(); }
    void Language(const std::string& file, const std::string& body) {
        drives.Write("c/prog/Language/" + file, "[Language]\r\n" + body);
    }
    std::string Text(uint32_t n) {
        const char* t = TableText(table, n);
        return t ? t : "<none>";
    }
    TempDrives drives;
    TextTable* table = nullptr;
};

TEST_F(Texts, ChosenLanguageFirstEnglishFillsTheGaps) {
    Language("english.ln", "; comment\r\n0=Setup\r\n12=Next >\r\n13=OK\r\nCount=300\r\n");
    Language("german.ln", "12=Weiter >\r\n");
    LoadTexts(table, "C:\\prog", "german");
    EXPECT_EQ(Text(12), "Weiter >");
    EXPECT_EQ(Text(13), "OK");
    EXPECT_EQ(Text(0), "Setup");        // "Count" is no text
    // The count is expected to keep only its low byte: 300 & 0xFF is 44.
    EXPECT_EQ(InstallerTextCount(table), 300 & 0xFF);
    EXPECT_EQ(Text(14), "<none>");
}

TEST_F(Texts, KeyRules) {
    // The first of two equal keys wins, and 1599 is the highest key that loads. Both 65541 and
    // -65531 equal 5 modulo 65536, yet text 5 must stay "first". The named key must not land in
    // text 0.
    Language("english.ln",
             "5=first\r\n5=second\r\n1599=last\r\n1600=beyond\r\n65541=wrapped\r\n"
             "x=named\r\n-65531=negative\r\n");
    LoadTexts(table, "C:\\prog", "english");
    EXPECT_EQ(Text(5), "first");
    EXPECT_EQ(Text(1599), "last");
    EXPECT_EQ(Text(1600), "<none>");
    EXPECT_EQ(Text(0), "<none>");
}

TEST_F(Texts, MissingChosenFileFallsBackToEnglish) {
    Language("english.ln", "12=Next >\r\n");
    LoadTexts(table, "C:\\prog", "klingon");
    EXPECT_EQ(Text(12), "Next >");
    // Loading again with no file found must also drop text 12 from the previous load.
    LoadTexts(table, "C:\\nowhere", "german");
    EXPECT_EQ(Text(12), "<none>");
}

TEST_F(Texts, StorageNeverOverflows) {
    std::string body;
    // The texts alone come to 1000 * 60 = 60000 characters, before any terminators.
    for (int n = 0; n < 1000; ++n) body += std::to_string(n) + "=" + std::string(60, char('a' + n % 26)) + "\r\n";
    Language("english.ln", body);
    LoadTexts(table, "C:\\prog", "english");
    for (int n : {0, 500, 999}) EXPECT_EQ(Text(n), std::string(60, char('a' + n % 26)));
}

TEST_F(Texts, LanguageMenuNames) {
    Language("english.ln", "");
    Language("GERMAN.LN", "");
    Language("francais.ln", "");
    StringList* names = LanguageMenuNames(AppObject(), "C:\\prog");
    ASSERT_EQ(ListCount(names), 3u);
    // Names come back sorted, without extension and with only the first letter capital, whatever
    // the case of the file name.
    EXPECT_STREQ(ListText(names, 0), "English");
    EXPECT_STREQ(ListText(names, 1), "Francais");
    EXPECT_STREQ(ListText(names, 2), "German");
    EXPECT_TRUE(IsCurrentLanguage(ListText(names, 2), "gErMaN"));
    EXPECT_FALSE(IsCurrentLanguage(ListText(names, 0), "german"));
}

TEST(StringList, SplitsSortsAndEdits) {
    AppStart("Parcelwright");
    StringList* list = StringListCreate(AppObject(), "b,\"x\",C");
    ASSERT_EQ(ListCount(list), 3u);
    EXPECT_STREQ(ListText(list, 1), "x");
    ListInsert(list, "A", 0);
    // After the insert the list is A, b, x, C, so index 2 removes "x".
    ListRemove(list, 2);
    ListSort(list);
    EXPECT_STREQ(ListText(list, 0), "A");
    // "b" before "C" shows that sorting ignores case; by ASCII codes "C" would come first.
    EXPECT_STREQ(ListText(list, 1), "b");
    EXPECT_STREQ(ListText(list, 2), "C");
    EXPECT_EQ(ListText(list, 3), nullptr);
    AppStop();
}

}  // namespace
