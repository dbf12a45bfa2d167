// Typed access to the numbered items of a store: a project, a resource store, a compiled script.
//
// A text item is its characters and one zero byte; a number item is 4 bytes, little-endian.
// Every read accepts "no store" and an absent item, so callers need no checks of their own.
#pragma once
#include <cstdint>

#include "kernel/object.h"

// The item's bytes, or none when the store or the item is absent.
const uint8_t* ItemData(Object* store, uint32_t n, uint32_t* size = nullptr);
// The text of a text item; none when absent.
const char* ItemText(Object* store, uint32_t n);
// The text of a text item; "" when absent.
const char* ItemTextOr(Object* store, uint32_t n);
// The first u32 of the item; 0 when absent (bytes missing from a short item count as 0).
uint32_t ItemNumber(Object* store, uint32_t n);
bool HasItem(Object* store, uint32_t n);
void SetItemText(Object* store, uint32_t n, const char* text);
void SetItemNumber(Object* store, uint32_t n, uint32_t value);
void SetItemBytes(Object* store, uint32_t n, const void* data, uint32_t size);
