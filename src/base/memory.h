// Memory blocks and byte functions. Every block is zero-filled when obtained; a refused
// allocation never returns (FatalError).
#pragma once
#include <cstddef>
#include <cstdint>

void* MemAlloc(size_t size);                 // heap block; fatal "HeapAlloc"
bool MemFreeRaw(void*& block);               // gives the block back, sets it to none
void* BigAlloc(size_t size);                 // page block; fatal "VirtualAlloc"
bool BigFreeRaw(void*& block);

template <class T> bool MemFree(T*& block) {
    void* p = block;
    bool ok = MemFreeRaw(p);
    block = nullptr;
    return ok;
}
template <class T> bool BigFree(T*& block) {
    void* p = block;
    bool ok = BigFreeRaw(p);
    block = nullptr;
    return ok;
}
template <class T> T* MemNew(size_t count = 1) {
    return static_cast<T*>(MemAlloc(sizeof(T) * count));
}
