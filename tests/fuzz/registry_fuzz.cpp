// Any bytes as the registry export file that stands for the build machine's registry: every
// key of every root is enumerated with its values, and each key enumerated is found again by
// its path (names compare without regard to case).
#include <string>

#include "fuzz_support.h"
#include "platform/registry.h"

namespace {

constexpr int kDeepest = 12;
constexpr uint32_t kMostKeys = 400;

void Visit(unsigned root, RegKey key, const std::string& path, int depth, uint32_t& keys) {
    RegValue value;
    for (uint32_t i = 0; PlatformRegEnumValue(key, i, value); ++i) {
    }
    std::string name;
    for (uint32_t i = 0; depth < kDeepest && keys < kMostKeys && PlatformRegEnumKey(key, i, name); ++i) {
        ++keys;
        // A name is a part of a C-text path: never empty, no backslash, no zero byte.
        FUZZ_CHECK(!name.empty() && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos);
        std::string below = path.empty() ? name : path + "\\" + name;
        RegKey child = PlatformRegOpen(root, below.c_str());
        FUZZ_CHECK(child != kNoKey);
        Visit(root, child, below, depth + 1, keys);
        PlatformRegClose(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    FuzzWrite("registry.reg", data, size);
    PlatformRegistryUseFile(FuzzHost("registry.reg"));
    uint32_t keys = 0;
    for (unsigned root = 0; root < 4; ++root) {
        RegKey key = PlatformRegOpen(root, "");
        FUZZ_CHECK(key != kNoKey);
        Visit(root, key, "", 0, keys);
        PlatformRegClose(key);
    }
    FUZZ_CHECK(PlatformRegOpen(4, "") == kNoKey);
    return 0;
}
