// The item-collection protocol (messages 448 to 459): answered by the record array and by
// list-like controls, so callers can fill and read either the same way.
#pragma once
#include <cstdint>

#include "kernel/object.h"

namespace collection {
constexpr uint16_t Add = 448;           // 1: source record
constexpr uint16_t AddN = 449;          // 1: n, 2: source or none
constexpr uint16_t Count = 450;
constexpr uint16_t Ignored = 455;       // accepted and ignored
constexpr uint16_t DeleteAt = 456;      // 1: index
constexpr uint16_t ItemAt = 459;        // 1: index; value: the record, no bounds check
}  // namespace collection

// --- typed front ---
inline void CollectionAdd(Object* c, const void* record) { ObjSend1(c, collection::Add, U(record)); }
inline void CollectionAddN(Object* c, uint32_t n, const void* records = nullptr) {
    ObjSend2(c, collection::AddN, n, U(records));
}
inline uint32_t CollectionCount(Object* c) { return uint32_t(ObjSend0(c, collection::Count)); }
inline void CollectionDeleteAt(Object* c, uint32_t index) { ObjSend1(c, collection::DeleteAt, index); }
inline void* CollectionItemAt(Object* c, uint32_t index) {
    return reinterpret_cast<void*>(ObjSend1(c, collection::ItemAt, index));
}
