// Growing MemAlloc'd arrays and owned texts, as the controls keep them.
#pragma once
#include <cstdint>

#include "base/memory.h"

// Makes room for one more entry of a MemAlloc'd array, doubling it (first: the size it starts at).
template <class T> void GrowFor(T*& items, uint32_t count, uint32_t& capacity, uint32_t first = 8) {
    if (count < capacity) return;
    uint32_t bigger = capacity ? capacity * 2 : first;
    T* moved = MemNew<T>(bigger);
    if (count) MemCopy(moved, items, count * sizeof(T));
    MemFree(items);
    items = moved;
    capacity = bigger;
}

// Owned zero-terminated texts in MemAlloc'd blocks.
void TextSet(char*& field, const char* text);
void TextFree(char*& field);
