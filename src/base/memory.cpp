#include "base/memory.h"

#include <cstdlib>

#include "base/msgbox.h"
#include "platform/pages.h"

void* MemAlloc(size_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p) FatalError("HeapAlloc");
    return p;
}

bool MemFreeRaw(void*& block) {
    if (!block) return false;
    std::free(block);
    block = nullptr;
    return true;
}

// The page allocator wants the size back on release; it is kept in front of the block.
static constexpr size_t kBigHeader = 16;

void* BigAlloc(size_t size) {
    auto* p = static_cast<unsigned char*>(PlatformPagesAlloc(size + kBigHeader));
    if (!p) FatalError("VirtualAlloc");
    *reinterpret_cast<size_t*>(p) = size + kBigHeader;
    return p + kBigHeader;
}

bool BigFreeRaw(void*& block) {
    if (!block) return false;
    unsigned char* p = static_cast<unsigned char*>(block) - kBigHeader;
    bool ok = PlatformPagesFree(p, *reinterpret_cast<size_t*>(p));
    block = nullptr;
    return ok;
}
