/*
 * Checks a text file object that keeps a current line, numbered from 1, over a text whose lines
 * may end in different breaks. The fixture maps drive C to a temporary folder and starts the
 * application, whose object is the parent of the files. The tests count and read lines, move the
 * current line past the end and back, walk lines through callbacks, and take a built text through
 * saving and loading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/text_file.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace {

// Reads the lines by making one after another current, so the file is left on its last line. One
// string under the file is reused for all lines and destroyed at the end.
std::vector<std::string> Lines(TextFile* t) {
    std::vector<std::string> lines;
    Str* line = StrCreate(t);
    for (uint32_t n = 1; n <= t->lineCount; ++n) {
        GoLine(t, n);
        lines.push_back(StrText(GetLine(t, line)));
    }
    ObjDestroy(line);
    return lines;
}

class TextFileTest : public TempFolderTest {
protected:
    // The order matters: the base class creates the folder, the drive mapping needs its path, and
    // AppStart then provides the object that the tests create their files under.
    void SetUp() override {
        TempFolderTest::SetUp();
        PlatformMapDrives(("C=" + folder.string()).c_str());
        AppStart("Parcelwright");
    }
    void TearDown() override {
        // The application stops before the base class goes back to the old current folder and
        // removes the temporary one.
        AppStop();
        TempFolderTest::TearDown();
    }
};

TEST_F(TextFileTest, LinesEndAtEveryKindOfBreak) {
    // A break separates lines and does not end the last one, so "a\r\n" has two lines and an empty
    // text has one. Carriage return plus line feed is one break, in that order only.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a", ""}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\nc", {"a", "b", "c"}},
        {"a\n\r b", {"a", "", " b"}},   // a line feed then a carriage return are two breaks
        {"\r\n\r\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        TextFile* t = TextFileCreate(AppObject(), c.text);
        EXPECT_EQ(t->lineCount, c.lines.size()) << c.text;
        EXPECT_EQ(Lines(t), c.lines) << c.text;
        ObjDestroy(t);
    }
}

TEST_F(TextFileTest, CurrentLineMovesAndReportsThePastEnd) {
    TextFile* t = TextFileCreate(AppObject(), "one\r\ntwo\r\n[three]");
    EXPECT_EQ(t->lineNumber, 1u);
    NextLine(t);
    EXPECT_EQ(std::string(StrText(GetLine(t, StrCreate(t)))), "two");
    NextLine(t);
    EXPECT_EQ(t->pastEnd, 0u);
    // Moving on from the last line keeps the number at 3 and only raises pastEnd. GoLine beyond
    // the end raises it too, and going to an existing line clears it.
    NextLine(t);
    EXPECT_EQ(t->pastEnd, 1u);
    EXPECT_EQ(t->lineNumber, 3u);
    GoLine(t, 4);
    EXPECT_EQ(t->pastEnd, 1u);
    GoLine(t, 2);
    EXPECT_EQ(t->pastEnd, 0u);
    EXPECT_EQ(t->lineNumber, 2u);

    Str* prefix = StrCreate(t);
    StrAssign(prefix, "[th");
    EXPECT_TRUE(FindLine(t, prefix));
    // A hit makes the found line current; the prefix need not be the whole line.
    EXPECT_EQ(t->lineNumber, 3u);
    StrAssign(prefix, "TWO");
    EXPECT_FALSE(FindLine(t, prefix));
    ObjDestroy(t);
}

TEST_F(TextFileTest, WalksGiveEachLineOnceFromWhereAsked) {
    TextFile* t = TextFileCreate(AppObject(), "a\r\nbb\r\nstop\r\nd");
    std::vector<std::string> seen;
    // The lambda captures nothing, so the list reaches it through the record's user value. The
    // line is read with its length, since it lies inside the larger text. A result other than 0
    // ends the walk and becomes the result of WalkLines, which is why "d" is missing from the
    // first list.
    auto record = [](LineRecord* r) -> uintptr_t {
        auto& out = *reinterpret_cast<std::vector<std::string>*>(r->user);
        out.push_back(std::to_string(r->number) + (r->flags & kFirstLine ? "*" : "") + ":" +
                      std::string(r->start, r->length));
        return std::string(r->start, r->length) == "stop";
    };
    EXPECT_EQ(WalkLines(t, record, U(&seen)), 1u);
    EXPECT_EQ(seen, (std::vector<std::string>{"1*:a", "2:bb", "3:stop"}));

    seen.clear();
    GoLine(t, 4);
    EXPECT_EQ(WalkLines(t, record, U(&seen), true), 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"4*:d"}));

    // The copying walk makes each line current and hands a copy.
    seen.clear();
    WalkLineCopies(t, [](LineRecord* r) -> uintptr_t {
        auto& out = *reinterpret_cast<std::vector<std::string>*>(r->user);
        out.push_back(std::to_string(r->file->lineNumber) + ":" + StrText(r->line));
        return 0;
    }, U(&seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:a", "2:bb", "3:stop", "4:d"}));
    ObjDestroy(t);
}

TEST_F(TextFileTest, AddLineBuildsTextAndSaveWritesIt) {
    TextFile* t = TextFileCreate(AppObject());
    // The break goes in front of a line that is added to existing text, so the first line gets
    // none and the saved text does not end in one.
    AddLine(t, "first");
    AddLine(t, "");
    AddLine(t, "last");
    EXPECT_EQ(std::string(StrText(t)), "first\r\n\r\nlast");
    EXPECT_EQ(t->lineCount, 3u);
    // A fresh count has to agree with the count kept while lines were added.
    EXPECT_EQ(CountLines(t), 3u);

    TextFileSave(t, "C:\\out.txt");
    // Opened in binary mode so that the line breaks are compared byte for byte.
    std::ifstream in(folder / "out.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\n\r\nlast");

    TextFile* back = TextFileCreate(AppObject(), "old");
    // Loading replaces the old text and counts its lines anew, as SetText does below.
    TextFileLoad(back, "C:\\out.txt");
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"first", "", "last"}));
    SetText(back, "x\ny");
    EXPECT_EQ(back->lineCount, 2u);
    TextFileSave(back, "C:\\no such folder\\out.txt");   // cannot be created: nothing happens
    ObjDestroy(back);
    ObjDestroy(t);
}

}  // namespace
