// The README's layout block against the tree: a folder added or moved shows up here, not only
// to the next reader who looks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fsys = std::filesystem;

TEST(Readme, LayoutNamesEveryFolder) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch block;
    ASSERT_TRUE(std::regex_search(readme, block, std::regex("## Layout\n\n```\n([^`]*)```")));
    const std::string layout = block[1];

    std::set<std::string> listed;
    std::regex entry("(^|\n)([A-Za-z_]+(/[A-Za-z_]+)?/?) ");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string path = (*it)[2];
        if (path.back() == '/') path.pop_back();
        listed.insert(path);
        EXPECT_TRUE(fsys::is_directory(fsys::path(PW_SOURCE_DIR) / path)) << path << " is listed but not in the tree";
    }
    EXPECT_GE(listed.size(), 10u);
    for (const auto& e : fsys::directory_iterator(fsys::path(PW_SOURCE_DIR) / "src")) {
        std::string path = "src/" + e.path().filename().string();
        if (e.is_directory()) {
            EXPECT_TRUE(listed.count(path)) << path << " is not in the README's layout";
        }
    }
}

// Every picture the README shows is in the repository, and is a PNG.
TEST(Readme, EveryPictureIsThere) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::regex picture("!\\[[^\\]]*\\]\\(([^)]+)\\)");
    int count = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), picture); it != std::sregex_iterator(); ++it, ++count) {
        std::ifstream png(fsys::path(PW_SOURCE_DIR) / (*it)[1].str(), std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << (*it)[1] << " is missing or no PNG";
    }
    EXPECT_GE(count, 2);
}

}  // namespace
