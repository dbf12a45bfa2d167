// Seeds of the setup_stream target: the data streams of small setups assembled from the layout (the
// reader's test fixture), each behind the target's mode byte.
#include <filesystem>
#include <fstream>
#include <string>

#include "../reader/setup_fixture.h"

void SetupStreamSeeds(const std::string& outDir) {
    namespace fsys = std::filesystem;
    fsys::path out = fsys::path(outDir) / "setup_stream";
    fsys::path scratch = fsys::path(outDir) / "setup_stream-scratch";
    fsys::create_directories(out);
    fsys::create_directories(scratch);
    const struct {
        const char* name;
        uint8_t mode;
        bool solid;
    } kinds[] = {{"plain", 0, false}, {"password-extract", 3, true}, {"volumes", 2 | (4 << 2), false}};
    for (const auto& k : kinds) {
        FixtureSetup s;
        s.solid = k.solid;
        s.AddRecord(Frame(opcode::MacroSet) + BytesOf(std::string("#a#\0b\0", 6)));
        s.AddRecord(Frame(opcode::DirCreate) + BytesOf(std::string("#setuppath#\\d\0", 14)));
        s.AddFile({"#setuppath#\\d\\a.txt", TextLike(700, 1)});
        FixtureFile stored{"#setuppath#\\b.bin", NoiseBytes(300, 2)};
        stored.packed = false;
        s.AddFile(stored);
        Bytes data = WriteFixture(s, scratch.string()).data;
        data.insert(data.begin(), k.mode);
        WriteHostFile((out / k.name).string(), data);
    }
    fsys::remove_all(scratch);
}
