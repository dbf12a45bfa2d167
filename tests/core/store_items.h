// Test helper: the items of a store as "id:data" texts, in stored order.
#pragma once
#include <string>
#include <vector>

#include "core/item_store.h"

inline std::vector<std::string> Items(const ItemStore* s) {
    std::vector<std::string> out;
    StoreItem item;
    for (uint32_t offset = 0; StoreItemAt(s, offset, item);)
        out.push_back(std::to_string(item.id) + ":" + std::string(reinterpret_cast<char*>(item.data), item.size));
    return out;
}
