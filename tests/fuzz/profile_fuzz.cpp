// Any bytes as an INI file read through the platform's profile functions (the INI import of a
// build): sections, their keys and each key's value, with lists that must keep to their room.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/profile.h"

namespace {

constexpr size_t kMostNames = 16;

size_t ListBytes(const std::vector<std::string>& names) {
    size_t used = 1;
    for (auto& n : names) used += n.size() + 1;
    return used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string file = FuzzWrite("in.ini", data, size);
    // A small room as well as the import's own, so the cutting rules run too.
    const size_t room = size ? 1 + data[0] % 64 : 32767;
    std::vector<std::string> all = PlatformProfileSections(file.c_str(), 32767);
    std::vector<std::string> cut = PlatformProfileSections(file.c_str(), room);
    FUZZ_CHECK(cut.size() <= all.size() && (cut.empty() || ListBytes(cut) <= room));
    for (size_t i = 0; i < cut.size(); ++i) FUZZ_CHECK(cut[i] == all[i]);
    for (size_t s = 0; s < all.size() && s < kMostNames; ++s) {
        if (all[s].find('\0') != std::string::npos) continue;   // no C text can name it
        std::vector<std::string> keys = PlatformProfileKeys(file.c_str(), all[s].c_str(), 32767);
        std::vector<std::string> first = PlatformProfileKeys(file.c_str(), all[s].c_str(), room);
        FUZZ_CHECK(first.size() <= keys.size() && (first.empty() || ListBytes(first) <= room));
        for (size_t k = 0; k < first.size(); ++k) FUZZ_CHECK(first[k] == keys[k]);
        for (size_t k = 0; k < keys.size() && k < kMostNames; ++k) {
            if (keys[k].find('\0') != std::string::npos) continue;
            std::string value, shorter;
            FUZZ_CHECK(PlatformProfileString(file.c_str(), all[s].c_str(), keys[k].c_str(), value, 32767));
            FUZZ_CHECK(PlatformProfileString(file.c_str(), all[s].c_str(), keys[k].c_str(), shorter, room));
            FUZZ_CHECK(shorter.size() < room && value.compare(0, shorter.size(), shorter) == 0);
        }
    }
    return 0;
}
