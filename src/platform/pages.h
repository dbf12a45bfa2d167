// Page allocation from the operating system, for large zero-filled blocks.
#pragma once
#include <cstddef>

// Reserves and commits n bytes of zero-filled read-write pages; nullptr when refused.
void* PlatformPagesAlloc(size_t n);
// Gives back a block from PlatformPagesAlloc of the same size; false when refused.
bool PlatformPagesFree(void* p, size_t n);
// Size of one page of the system.
size_t PlatformPageSize();
