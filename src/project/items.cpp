/*
 * Reads and writes typed values as the plain bytes of a store's items. The reads all go through
 * ItemData and the writes through SetItemBytes, so the check for a missing store sits in these two
 * alone.
 */
#include "project/items.h"

#include <cstring>

#include "core/item_store.h"

const uint8_t* ItemData(Object* store, uint32_t n, uint32_t* size) {
    // Set before the early return, so a caller that passes a size reads 0 when there is no store
    // or item.
    if (size) *size = 0;
    if (!store) return nullptr;
    auto* data = reinterpret_cast<const uint8_t*>(ObjSend1(store, store::Find, n));
    if (data && size) *size = uint32_t(ObjSend1(store, store::ItemSize, n));
    return data;
}

const char* ItemText(Object* store, uint32_t n) {
    uint32_t size = 0;
    const uint8_t* data = ItemData(store, n, &size);
    // A text item always ends with its zero byte; anything else is not a text to hand out.
    if (!data || size == 0 || data[size - 1] != 0) return nullptr;
    return reinterpret_cast<const char*>(data);
}

const char* ItemTextOr(Object* store, uint32_t n) {
    const char* text = ItemText(store, n);
    return text ? text : "";
}

uint32_t ItemNumber(Object* store, uint32_t n) {
    uint32_t size = 0;
    const uint8_t* data = ItemData(store, n, &size);
    uint32_t value = 0;
    // Low byte first: bytes 34 12 give 0x1234, and bytes after the fourth are ignored.
    for (uint32_t i = 0; data && i < 4 && i < size; ++i) value |= uint32_t(data[i]) << (8 * i);
    return value;
}

bool HasItem(Object* store, uint32_t n) { return ItemData(store, n) != nullptr; }

void SetItemBytes(Object* store, uint32_t n, const void* data, uint32_t size) {
    if (store) ObjSend3(store, store::Add, n, U(data), size);
}

void SetItemText(Object* store, uint32_t n, const char* text) {
    if (!text) text = "";
    // The + 1 stores the zero byte ItemText insists on: "abc" takes 4 bytes.
    SetItemBytes(store, n, text, uint32_t(std::strlen(text) + 1));
}

void SetItemNumber(Object* store, uint32_t n, uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
    SetItemBytes(store, n, bytes, 4);
}
