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

TEST(EngineFiles, PlaceholdersLeaveTheRoomTheBuilderWritesInto) {
    const struct {
        const char* name;
        std::vector<Room> rooms;
    } files[] = {
        {"resource/install.unp", {{928, 80}, {1008, 12}, {6304, 766}}},
        {"resource/bigicon.unp", {{928, 80}, {1008, 12}, {6304, 270400}}},
        {"uninstall.exe", {{16888, 16384}}},
        {"resource/brisk.dll", {}},
        {"resource/brisk_ns.dll", {}},
    };
    for (const auto& f : files) {
        std::string bytes = ReadProgramFile(f.name);
        EXPECT_EQ(bytes.rfind("Parcelwright placeholder: ", 0), 0u) << f.name;
        for (Room r : f.rooms) {
            ASSERT_GE(bytes.size(), r.offset + r.length) << f.name;
            EXPECT_EQ(bytes.substr(r.offset, r.length), std::string(r.length, '\0'))
                << f.name << " at " << r.offset;
        }
    }
}

TEST(EngineFiles, UninstallNumbersHaveTheirSection) {
    EXPECT_NE(ReadProgramFile("resource/uninstal.num").find("\r\n[Numbers]\r\n"),
              std::string::npos);
}

}  // namespace
