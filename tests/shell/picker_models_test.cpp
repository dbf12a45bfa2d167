// The pickers' models without windows: colours, font descriptions, folder listings, typed
// paths and the result buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "../platform/temp_drives.h"
#include "shell/ui/colour_model.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_list.h"
#include "shell/ui/font_choice.h"

namespace {

// Hue is in whole degrees, saturation and value run from 0 to 255. Each pair is checked in both
// directions, so the table holds only colours that survive rounding exactly. For {64, 128, 96} the
// spread is 64: hue 120 + 60 * 32 / 64 = 150, saturation 64 * 255 / 128 = 127.5, rounded to 128.
// Greys have no hue and get 0 for both hue and saturation.
TEST(ColourModel, ConvertsBetweenRgbAndHsv) {
    struct Case {
        Rgb rgb;
        Hsv hsv;
    } cases[] = {
        {{255, 0, 0}, {0, 255, 255}},     {{255, 255, 0}, {60, 255, 255}}, {{0, 0, 255}, {240, 255, 255}},
        {{128, 128, 128}, {0, 0, 128}},   {{0, 0, 0}, {0, 0, 0}},          {{255, 0, 128}, {330, 255, 255}},
        {{64, 128, 96}, {150, 128, 128}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToHsv(c.rgb), c.hsv) << RgbValue(c.rgb);
        EXPECT_EQ(HsvToRgb(c.hsv), c.rgb) << RgbValue(c.rgb);
    }
}

// Whole degrees lose a little: a round trip stays within three steps on every channel.
TEST(ColourModel, RoundTripStaysCloseEverywhere) {
    // Steps of 17 land on both 0 and 255 (15 * 17), which gives 16 values a channel and 4096
    // colours.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                Rgb c{uint8_t(r), uint8_t(g), uint8_t(b)}, back = HsvToRgb(RgbToHsv(c));
                // The uint8_t channels are promoted to int before the subtraction, so a channel
                // that came back smaller gives a negative difference and does not wrap.
                int worst = std::max({std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
                EXPECT_LE(worst, 3) << r << "," << g << "," << b;
            }
}

TEST(ColourModel, FieldsAreBoundedTo0To255) {
    struct Case {
        const char* text;
        uint8_t value;
    } cases[] = {{"300", 255}, {"255", 255}, {"-4", 0}, {"", 0}, {"12px", 12}, {" 7", 7}, {"99999999999", 255}, {"abc", 0}};
    // The leading number counts and what follows it is dropped; text without a number gives 0.
    // "99999999999" does not fit in 32 bits and must still end at 255, so the bound has to hold
    // for overflowing input too.
    for (const Case& c : cases) EXPECT_EQ(ColourComponent(c.text), c.value) << c.text;
    EXPECT_EQ(ColourComponent(nullptr), 0);
}

TEST(FontChoice, DescriptionTakesWeightAndSizeAtTheResolution) {
    struct Case {
        FontChoice choice;
        bool hasSize;
        int32_t dpi;
        int32_t height;
        uint32_t weight;
    } cases[] = {
        {{"Arial", true, false, 10}, true, 96, -13, 700},
        {{"Arial", false, true, 4}, true, 96, -11, 400},   // at least 8 points
        {{"Arial", false, false, 12}, true, 192, -32, 400},
        {{"Arial", false, false, 12}, false, 96, 40, 400},  // no size field: height 40
    };
    // The height is the negated pixel size, points * dpi / 72 rounded: 10 points at 96 dpi is
    // 13.33, so -13. A size of 4 is raised to 8 first, giving 10.67 and so -11.
    for (const Case& c : cases) {
        FontDescription d = DescribeFont(c.choice, c.hasSize, c.dpi);
        EXPECT_EQ(d.height, c.height) << c.choice.points;
        EXPECT_EQ(d.weight, c.weight);
        EXPECT_EQ(d.italic, c.choice.italic);
    }
    // The reverse calculation uses the same resolution: 32 * 72 / 192 = 12 points.
    FontChoice back = ChoiceOf({"Liberation Serif", -32, 700, true}, 192);
    EXPECT_EQ(back.face, "Liberation Serif");
    EXPECT_TRUE(back.bold);
    EXPECT_TRUE(back.italic);
    EXPECT_EQ(back.points, 12);
    EXPECT_FALSE(ChoiceOf({"x", -13, 600, false}, 96).bold);   // only 700 is bold
}

TEST(FileFilters, NumbersGiveTheirPatternsAndExtensions) {
    struct Case {
        uint32_t number;
        const char* firstPattern;
        uint32_t count;
        const char* extension;
    } cases[] = {{0, "*.ini", 2, "ini"}, {1, "*.bmp", 1, "bmp"}, {2, "*.ico", 2, "ico"}, {3, "*.*", 1, ""},
                 {4, "*.reg", 1, "reg"}, {5, "*.txt", 1, "txt"}, {6, "*.ttf", 2, "ttf"}, {9, "*.*", 1, ""}};
    // Number 9 has no set of its own and gets the same result as 3: all files and an empty
    // extension.
    for (const Case& c : cases) {
        const FilterSet& f = FiltersFor(c.number);
        EXPECT_STREQ(f.entries[0].pattern, c.firstPattern) << c.number;
        EXPECT_EQ(f.count, c.count);
        EXPECT_STREQ(f.extension, c.extension);
    }
    // The eight leading spaces are part of the description and are compared too.
    EXPECT_STREQ(FiltersFor(6).entries[1].description, "        All Files (*.*)");
}

class FolderListing : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeta and alpha exist only through the files inside them. Their capitals matter: by byte
        // value "Z" sorts before "a", so a comparison that minds case would swap the folders.
        for (const char* f : {"c/dir/b.TXT", "c/dir/a.txt", "c/dir/c.ini", "c/dir/.hidden.txt", "c/dir/Zeta/x", "c/dir/alpha/y"})
            drives.Write(f, "x");
        // The other files hold one byte, so this is the only one that differs in size.
        drives.Write("c/dir/big.txt", std::string(5000, 'x'));
    }
    static std::vector<std::string> Names(const std::vector<FileEntry>& entries) {
        std::vector<std::string> out;
        for (const FileEntry& e : entries) out.push_back(e.name);
        return out;
    }
    TempDrives drives;
};

TEST_F(FolderListing, FoldersFirstThenMatchingFilesByNameWithoutCase) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(ListFolder("C:\\dir", "*.txt")), (V{"alpha", "Zeta", "a.txt", "b.TXT", "big.txt"}));
    // The folder is found in another case and with a trailing backslash, and a semicolon separates
    // patterns.
    EXPECT_EQ(Names(ListFolder("c:\\DIR\\", "*.ini;*.bmp")), (V{"alpha", "Zeta", "c.ini"}));
    EXPECT_EQ(Names(ListFolder("C:\\dir", "")), (V{"alpha", "Zeta"}));   // folder mode
    EXPECT_EQ(Names(ListFolder("C:\\dir", "*.txt", true)), (V{"alpha", "Zeta", ".hidden.txt", "a.txt", "b.TXT", "big.txt"}));
    EXPECT_TRUE(ListFolder("C:\\missing", "*.*").empty());
}

TEST_F(FolderListing, SortsBySizeAndDateKeepingFoldersFirst) {
    using V = std::vector<std::string>;
    std::vector<FileEntry> e = ListFolder("C:\\dir", "*.txt");
    SortEntries(e, SortBy::Size, true);
    // a.txt and b.TXT are equally large; the name decides between them and turns round with the
    // direction, while the folders stay in ascending order. Sorting by name in descending order,
    // below, reverses the folders as well.
    EXPECT_EQ(Names(e), (V{"alpha", "Zeta", "big.txt", "b.TXT", "a.txt"}));
    SortEntries(e, SortBy::Size, false);
    EXPECT_EQ(Names(e), (V{"alpha", "Zeta", "a.txt", "b.TXT", "big.txt"}));
    // Two days back makes b.TXT clearly the oldest, however close together the other files were
    // written.
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(drives.Host("c/dir/b.TXT"), old);
    // Listed again so that the entries carry the changed date.
    e = ListFolder("C:\\dir", "*.txt");
    SortEntries(e, SortBy::Date, false);
    // Indexes 0 and 1 are the two folders, so 2 is the first file.
    EXPECT_EQ(e[2].name, "b.TXT");
    SortEntries(e, SortBy::Name, true);
    EXPECT_EQ(Names(e), (V{"Zeta", "alpha", "big.txt", "b.TXT", "a.txt"}));
}

TEST(FileList, SizesReadAsPeopleSayThem) {
    struct Case {
        uint64_t size;
        const char* text;
    } cases[] = {{0, "0 bytes"}, {1, "1 byte"}, {1023, "1023 bytes"}, {1024, "1.0 KB"}, {1536000, "1.5 MB"}, {300ull << 30, "300 GB"}};
    for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.size), c.text);
}

TEST(FileList, PlacesAreHomeAndTheMappedDrives) {
    TempDrives drives("D=%/d");
    std::vector<Place> places = Places();
    std::vector<std::string> roots;
    // The home place is left out, so only drive roots are compared; C: and Z: are expected
    // although the mapping names only D:.
    for (const Place& p : places)
        if (!p.home) roots.push_back(p.path);
    EXPECT_EQ(roots, (std::vector<std::string>{"C:\\", "D:\\", "Z:\\"}));
}

TEST(FileChoice, TypedPathsBecomeFullPaths) {
    struct Case {
        const char* folder;
        const char* typed;
        const char* full;
    } cases[] = {
        {"C:\\work", "a.txt", "C:\\work\\a.txt"},       {"C:\\work", "..\\b\\.\\c", "C:\\b\\c"},
        {"C:\\work", "D:\\x/y", "D:\\x\\y"},            {"C:\\work", "d:", "D:\\"},
        {"C:\\work\\deep", "\\top", "C:\\top"},         {"C:\\", "..", "C:\\"},
        {"C:\\work", "\\\\srv\\share\\f", "\\\\srv\\share\\f"}, {"C:\\work\\", "sub\\\\x", "C:\\work\\sub\\x"},
    };
    // In the second case ".." removes work and "." adds nothing, leaving C:\b\c. At a root ".."
    // has no effect, a path starting with one backslash keeps the folder's drive, and a bare "d:"
    // means that drive's root.
    for (const Case& c : cases) EXPECT_EQ(FullPath(c.folder, c.typed), c.full) << c.folder << " + " << c.typed;
    EXPECT_EQ(ParentFolder("C:\\a\\b.txt"), "C:\\a");
    EXPECT_EQ(ParentFolder("C:\\a"), "C:\\");
    EXPECT_TRUE(IsRoot("C:\\"));
    EXPECT_FALSE(IsRoot("C:\\a"));
    // A root already ends in a backslash, so no second one may be added.
    EXPECT_EQ(ChildPath("C:\\", "a"), "C:\\a");
    EXPECT_EQ(ChildPath("C:\\x", "a"), "C:\\x\\a");
}

TEST(FileChoice, NamesSplitJoinAndTakeTheDefaultExtension) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitNames("  my file.txt "), (V{"my file.txt"}));
    // Quotes separate names: an empty pair is dropped and an unclosed quote runs to the end.
    // Without quotes, as above, the whole trimmed text is one name, inner spaces included.
    EXPECT_EQ(SplitNames("\"a.txt\" \"b c.txt\"  \"\" \"d"), (V{"a.txt", "b c.txt", "d"}));
    EXPECT_TRUE(SplitNames("   ").empty());
    EXPECT_EQ(JoinNames({"a.txt", "b.txt"}), "\"a.txt\" \"b.txt\"");
    EXPECT_EQ(JoinNames({"a.txt"}), "a.txt");
    EXPECT_EQ(WithDefaultExtension("notes", "txt"), "notes.txt");
    EXPECT_EQ(WithDefaultExtension("notes.md", "txt"), "notes.md");
    EXPECT_EQ(WithDefaultExtension("v1.2\\notes", "txt"), "v1.2\\notes.txt");   // the dot of a folder does not count
    EXPECT_EQ(WithDefaultExtension("notes", ""), "notes");
}

TEST(FileChoice, BufferHoldsOnePathOrTheFolderAndNames) {
    char buffer[kPickerBuffer];
    ASSERT_TRUE(WriteChoice(buffer, sizeof buffer, "C:\\pics", {"a.bmp"}));
    EXPECT_STREQ(buffer, "C:\\pics\\a.bmp");
    ASSERT_TRUE(WriteChoice(buffer, sizeof buffer, "C:\\pics", {"a.bmp", "b.bmp", "c.bmp"}));
    // The length is given because the text contains zero bytes: 8 for the folder, 3 * 6 for the
    // names and 1 closing zero make 27.
    EXPECT_EQ(std::string(buffer, 27), std::string("C:\\pics\0a.bmp\0b.bmp\0c.bmp\0\0", 27));
    EXPECT_EQ(ReadChoice(buffer, sizeof buffer), (std::vector<std::string>{"C:\\pics\\a.bmp", "C:\\pics\\b.bmp", "C:\\pics\\c.bmp"}));
}

// 259 characters and the zero byte fill the buffer; one more is refused and nothing is written.
TEST(FileChoice, ChoiceLongerThanTheBufferIsRefused) {
    char buffer[kPickerBuffer];
    // The filling makes a missing zero byte visible, as the string read back would run on into it.
    std::memset(buffer, 'q', sizeof buffer);
    std::string folder = "C:\\" + std::string(250, 'f');
    EXPECT_TRUE(WriteChoice(buffer, sizeof buffer, folder, {"12345"}));   // 3 + 250 + 1 + 5 = 259
    EXPECT_FALSE(WriteChoice(buffer, sizeof buffer, folder, {"123456"}));
    // The refused call left the earlier choice in place.
    EXPECT_EQ(std::string(buffer), folder + "\\12345");
    EXPECT_FALSE(WriteChoice(buffer, sizeof buffer, folder, {"a", "b", "c"}));   // 254 + 6 + 1 > 260
    EXPECT_TRUE(WriteChoice(buffer, sizeof buffer, folder, {"a", "b"}));         // 254 + 4 + 1
}

}  // namespace
