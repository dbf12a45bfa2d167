// Between the two halves of the item store: the class handler (item_store.cpp) and the file
// side (item_store_file.cpp). Not for other users.
#pragma once
#include <cstdint>

#include "core/item_store.h"

// Empties the store; `damaged` marks it as the result of a refused load.
uint8_t StoreEmpty(ItemStore* s, bool damaged);

uint8_t StoreReadFromFile(ItemStore* s, Object* file, uint32_t offset, uint32_t flags);
uint8_t StoreLoadFile(ItemStore* s, const char* name, uint32_t flags);
uint8_t StoreWriteToFile(ItemStore* s, Object* file, uint32_t offset);
uint8_t StoreSaveFile(ItemStore* s, const char* name);
