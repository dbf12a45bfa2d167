// Pages for the shared memory functions.
#include <windows.h>

#include "platform/pages.h"

// The page allocator of the shared memory functions.
void* PlatformPagesAlloc(size_t n) {
    return VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}
bool PlatformPagesFree(void* p, size_t) { return VirtualFree(p, 0, MEM_RELEASE) != 0; }
size_t PlatformPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}
