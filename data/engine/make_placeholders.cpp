// Writes the installer engine's placeholder files into the program folder given as the only
// argument. Each file opens with a text that says what it stands for and where its room lies,
// and is zero everywhere else, so the builder's patches land in zeros and every build of the
// placeholders is byte for byte the same.
//
// The rooms are those the builder relies on: an unpacker stub takes the zero-terminated volume
// name pattern at 928, three u32 at 1008 and one icon image at 6304; the uninstaller stub takes
// one icon image at 16888. An icon image over 766 bytes goes into the "bigicon" stub.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Placeholder {
    const char* path;       // inside the program folder
    const char* role;
    unsigned size;          // total bytes; the text must end before the first room
};

constexpr unsigned kNormalIcon = 766;
constexpr unsigned kLargeIcon = 270400;   // a 256 x 256 image at 32 bits with its mask
constexpr unsigned kUninstallerIcon = 16384;

const Placeholder kFiles[] = {
    {"resource/install.unp",
     "unpacker stub. Room: volume name pattern at 928 (80 bytes), stub size, packed module "
     "size and module size at 1008, one icon image of up to 766 bytes at 6304.",
     6304 + kNormalIcon},
    {"resource/bigicon.unp",
     "unpacker stub for large icons. Room: volume name pattern at 928 (80 bytes), stub size, "
     "packed module size and module size at 1008, one icon image of up to 270400 bytes at "
     "6304.",
     6304 + kLargeIcon},
    {"resource/brisk.dll", "installer engine module, packed whole behind the stub.", 0},
    {"resource/brisk_ns.dll", "installer engine module (second variant), packed whole behind "
     "the stub.", 0},
    {"uninstall.exe",
     "uninstaller stub. Room: one icon image of up to 16384 bytes at 16888; the log-file "
     "name follows its last byte.",
     16888 + kUninstallerIcon},
};

std::string Description(const Placeholder& p) {
    std::string name = std::filesystem::path(p.path).filename().string();
    return "Parcelwright placeholder: " + name + ", the " + p.role +
           "\r\nThis is not a program. Setups built with it carry every record and file an "
           "installer engine needs, but run only once a real installer engine's files replace "
           "the placeholders.\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const Placeholder& p : kFiles) {
        std::string text = Description(p);
        if (p.size && text.size() >= 928) {
            std::fprintf(stderr, "%s: description runs into the room\n", p.path);
            return 1;
        }
        std::vector<char> bytes(p.size > text.size() ? p.size : text.size(), 0);
        std::memcpy(bytes.data(), text.data(), text.size());
        std::filesystem::path out = folder / p.path;
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    return 0;
}
