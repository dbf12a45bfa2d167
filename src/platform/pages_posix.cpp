/*
 * Hands out zero-filled private anonymous mappings; both calls turn a size of 0 into 1, because
 * mmap and munmap refuse an empty length.
 */
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

void* PlatformPagesAlloc(size_t n) {
    if (n == 0) n = 1;
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool PlatformPagesFree(void* p, size_t n) {
    if (n == 0) n = 1;
    return munmap(p, n) == 0;
}

size_t PlatformPageSize() {
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
