// Any bytes as a file the build packs or shows: the version resource of a program file (the
// file records' version) and the largest image of an icon file (the setup's icon). Both read
// only what the file holds.
#include <cstring>
#include <vector>

#include "builder/file_version.h"
#include "builder/icon_image.h"
#include "fuzz_support.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
};

bool ReadAt(void* context, uint32_t offset, void* dest, uint32_t n) {
    auto* b = static_cast<Bytes*>(context);
    if (uint64_t(offset) + n > b->size) return false;
    std::memcpy(dest, b->data + offset, n);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    // An exact copy, so a read past the input is a read past a block.
    std::vector<uint8_t> copy(data, data + size);
    Bytes file{copy.data(), copy.size()};
    ReadFileVersion(ReadAt, &file);
    uint32_t offset = 0, length = 0;
    if (LargestIconImage(copy.data(), uint32_t(copy.size()), &offset, &length))
        FUZZ_CHECK(uint64_t(offset) + length <= size);
    return 0;
}
