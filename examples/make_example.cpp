// Writes the example project into the build tree: its picture and its font, drawn here, and
// the project file made from the readable item list beside the example's files.
//
// Usage: make_example SOURCE_ROOT EXAMPLE_DIR ITEMS PROJECT
//   SOURCE_ROOT  the repository, which the project's relative paths start from
//   EXAMPLE_DIR  the example's folder in the build tree ("@build@" in ITEMS)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../data/resources/picture.h"
#include "core/app.h"
#include "core/item_store.h"
#include "platform/files.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_items.h"

namespace {

using namespace picture;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The dialog picture: a note sheet on a blue ground.
std::string Logo() {
    Picture p(120, 160);
    p.Gradient(kBlue, kSky);
    p.Fill(20, 30, 80, 100, kWhite);
    p.Frame(20, 30, 80, 100, kGrey);
    for (int y = 50; y < 120; y += 12) p.Fill(30, y, 60, 2, kSky);
    p.Triangle(80, 30, 100, 30, 100, 50, kLight);
    return p.Bmp();
}

// A font file's frame: the TrueType offset table of a font without glyph tables. Setups copy
// and register it like any font; it draws nothing.
std::string Font() {
    return std::string("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: make_example SOURCE_ROOT EXAMPLE_DIR ITEMS PROJECT [FONT]\n";
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path root = fs::absolute(argv[1]), dir = fs::absolute(argv[2]);
    fs::create_directories(dir);
    WriteFile(dir / "logo.bmp", Logo());
    // A real TrueType font when the build machine has one to give, else the font's frame.
    std::error_code ec;
    if (argc != 6 || !fs::copy_file(argv[5], dir / "DemoSans.ttf", fs::copy_options::overwrite_existing, ec))
        WriteFile(dir / "DemoSans.ttf", Font());
    std::string build = fs::relative(dir, root).string();
    for (char& c : build)
        if (c == '/') c = '\\';

    std::ifstream in(argv[3]);
    if (!in) {
        std::cerr << "make_example: cannot read " << argv[3] << "\n";
        return 1;
    }
    AppStart("Parcelwright");
    ItemStore* store = StoreCreate(AppObject());
    FillNewProject(store);
    std::map<uint32_t, std::vector<ListRow>> lists;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        line = Replace(line, "@build@", build);
        std::istringstream fields(line);
        std::string kind, rest;
        uint32_t item = 0;
        if (!(fields >> kind >> item)) {
            std::cerr << argv[3] << ":" << number << ": expected a kind and an item number\n";
            return 1;
        }
        std::getline(fields >> std::ws, rest);
        if (kind == "text") {
            SetItemText(store, item, rest.c_str());
        } else if (kind == "number") {
            SetItemNumber(store, item, uint32_t(std::stoul(rest)));
        } else if (kind == "row" && rest.size() > 2) {
            lists[item].push_back({uint8_t(rest[0] - '0'), rest.substr(2)});
        } else {
            std::cerr << argv[3] << ":" << number << ": cannot read '" << line << "'\n";
            return 1;
        }
    }
    for (const auto& [item, rows] : lists) SetItemText(store, item, WriteList(rows).c_str());

    std::string project;
    if (!PlatformWindowsPath(fs::absolute(argv[4]).string().c_str(), project) ||
        !StoreSave(store, project.c_str())) {
        std::cerr << "make_example: cannot write " << argv[4] << "\n";
        return 1;
    }
    AppStop();
    return 0;
}
