#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadProgramFile(const std::string& name) {
    std::ifstream in(std::string(PW_PROGRAM_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Room {
    size_t offset, length;
};

// The engine's files are Windows programs when the cross compiler built them, placeholders
// otherwise; either way the rooms the builder writes into are free, and in the real stubs and
// the uninstaller the icon room holds the program's own icon image.
TEST(EngineFiles, RoomsLieWhereTheBuilderWrites) {
    const struct {
        const char* name;
        std::vector<Room> rooms;
        Room icon;
    } files[] = {
        {"resource/install.unp", {{928, 80}, {1008, 12}}, {6304, 766}},
        {"resource/bigicon.unp", {{928, 80}, {1008, 12}}, {6304, 270400}},
        {"uninstall.exe", {}, {16888, 16384}},
        {"resource/brisk.dll", {}, {0, 0}},
        {"resource/brisk_ns.dll", {}, {0, 0}},
    };
    for (const auto& f : files) {
        std::string bytes = ReadProgramFile(f.name);
        const bool real = bytes.rfind("MZ", 0) == 0;
        if (!real) {
            EXPECT_EQ(bytes.rfind("Parcelwright placeholder: ", 0), 0u) << f.name;
        }
        for (Room r : f.rooms) {
            ASSERT_GE(bytes.size(), r.offset + r.length) << f.name;
            EXPECT_EQ(bytes.substr(r.offset, r.length), std::string(r.length, '\0'))
                << f.name << " at " << r.offset;
        }
        if (!f.icon.length) continue;
        ASSERT_GE(bytes.size(), f.icon.offset + f.icon.length) << f.name;
        // An icon image opens with the 40-byte size of its bitmap header.
        EXPECT_EQ(bytes.substr(f.icon.offset, 4), real ? std::string("\x28\0\0\0", 4) : std::string(4, '\0'))
            << f.name;
    }
}

TEST(EngineFiles, UninstallNumbersHaveTheirSection) {
    EXPECT_NE(ReadProgramFile("resource/uninstal.num").find("\r\n[Numbers]\r\n"),
              std::string::npos);
}

}  // namespace
