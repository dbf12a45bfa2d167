// RecordArray (class 416): fixed-size records back to back in a Buffer, with insertion, moving,
// deletion and an in-place sort. The block always has room for capacity + 1 records; the spare
// one is the scratch place of Move and Sort.
#pragma once
#include <cstdint>

#include "core/buffer.h"
#include "core/collection.h"

struct RecordArray : Buffer {
    uint16_t recordSize;
    uint32_t count;
    uint32_t current;           // for derived classes; DeleteAt keeps it at most the count
    uint32_t capacity;          // records that fit, besides the spare one
};

extern const ClassDesc kRecordArrayClass;

namespace record_array {
constexpr uint16_t InsertAt = 416;      // 1: source record, 2: index
constexpr uint16_t Reserve = 417;       // 1: n
constexpr uint16_t Move = 418;          // 1: from, 2: to (limited to count - 1)
constexpr uint16_t Sort = 419;          // 1: compare function
constexpr uint16_t SetCount = 420;      // 1: n
}  // namespace record_array

// Negative, zero or positive, as the first record sorts before, with or after the second.
using RecordCompare = int (*)(const void* a, const void* b);

// Init parameter: record size in the low half, initial count of records in the high half.
constexpr uintptr_t RecordArrayParam(uint16_t recordSize, uint16_t initialCount = 0) {
    return uintptr_t(recordSize) | uintptr_t(initialCount) << 16;
}

// --- typed front ---
inline RecordArray* RecordArrayCreate(Object* parent, uint16_t recordSize, uint16_t initialCount = 0) {
    return static_cast<RecordArray*>(ObjCreate(parent, &kRecordArrayClass, RecordArrayParam(recordSize, initialCount)));
}
inline uint32_t RecordCount(const RecordArray* a) { return a->count; }
inline void RecordInsertAt(RecordArray* a, const void* record, uint32_t index) {
    ObjSend2(a, record_array::InsertAt, U(record), index);
}
inline void RecordReserve(RecordArray* a, uint32_t n) { ObjSend1(a, record_array::Reserve, n); }
inline void RecordMove(RecordArray* a, uint32_t from, uint32_t to) { ObjSend2(a, record_array::Move, from, to); }
inline void RecordSort(RecordArray* a, RecordCompare compare) { ObjSend1(a, record_array::Sort, U(compare)); }
inline void RecordSetCount(RecordArray* a, uint32_t n) { ObjSend1(a, record_array::SetCount, n); }
inline void RecordAdd(RecordArray* a, const void* record) { CollectionAdd(a, record); }
inline void RecordAddN(RecordArray* a, uint32_t n, const void* records = nullptr) { CollectionAddN(a, n, records); }
inline void RecordDeleteAt(RecordArray* a, uint32_t index) { CollectionDeleteAt(a, index); }
inline void* RecordAt(RecordArray* a, uint32_t index) { return CollectionItemAt(a, index); }
template <class T> inline T* RecordAt(RecordArray* a, uint32_t index) { return static_cast<T*>(RecordAt(a, index)); }
