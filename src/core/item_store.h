// ItemStore (class 480): numbered items of raw bytes, back to back in one Buffer, saved to and
// loaded from a file. It is the format of compiled scripts, resource stores and projects.
//
// File format (little-endian, relative to wherever the store starts in its file):
//   0  u32  total T: bytes of the item area
//   4  u32  count N
//   8  T    the item area: N items, each  u32 id, u32 data size S, u8 reserved (0), S bytes
// An empty store is the 8 bytes 0, 0. Items keep the order in which they were added; an item
// that is replaced moves to the end.
//
// A file whose counts or sizes do not fit its data is refused whole: nothing is read past it,
// the store is left empty and marked damaged, and a damaged store refuses to be saved, so the
// file it came from is never overwritten with what little could be made of it.
#pragma once
#include <cstdint>

#include "core/buffer.h"

// Where each id's item lies, so that finding and adding an item do not walk the store: open
// addressing over (id, header offset + 1). It describes the store while `count` and `total`
// are the ones it was made for; any other change of the items makes it be made again.
struct StoreIndex {
    uint32_t* slots;            // pairs: id, header offset + 1 (0: free)
    uint32_t slotCount;         // a power of two, or 0 before the first use
    uint32_t count, total;      // the store as the index knows it
};

struct ItemStore : Buffer {
    uint32_t total;             // bytes of the item area: always the Buffer's used size
    uint32_t count;
    uint32_t damaged;           // 1 after a refused load, until the next good one or a reset
    char damage[160];           // why the last load was refused
    StoreIndex index;
};

extern const ClassDesc kItemStoreClass;

constexpr uint32_t kItemHeaderSize = 9;     // id, size, reserved byte
constexpr uint32_t kStoreHeaderSize = 8;    // total, count

namespace store {
constexpr uint16_t Add = 480;           // 1: id, 2: data, 3: size
constexpr uint16_t Remove = 481;        // 1: id
constexpr uint16_t Find = 482;          // 1: id; value: the data or 0; the cursor on its header
constexpr uint16_t ReadFrom = 483;      // 1: open File, 2: offset, 3: kStoreQuiet or 0; value 1 / 0
constexpr uint16_t Load = 484;          // 1: file name, 2: kStoreQuiet or 0
constexpr uint16_t MaxId = 485;         // value: the largest id as a signed number, at least 0
constexpr uint16_t ItemSize = 486;      // 1: id; value: its size, 0 when absent
constexpr uint16_t WriteTo = 487;       // 1: open File, 2: offset
constexpr uint16_t Save = 488;          // 1: file name; value 1 written / 0 not
constexpr uint16_t Put = 489;           // 1: id, 2: source of as many bytes as the item holds
constexpr uint16_t Reset = 490;         // empties the store and forgets a refused load
}  // namespace store

// ReadFrom and Load: a refused file is only recorded in `damage`, not shown in a box.
constexpr uint32_t kStoreQuiet = 1;

// One item as the walk of the item area sees it.
struct StoreItem {
    uint32_t id;
    uint32_t size;
    uint8_t* data;
};

// The item at offset (a header offset in the item area, 0 for the first) and the offset of the
// next one; false at the end of the area.
bool StoreItemAt(const ItemStore* s, uint32_t& offset, StoreItem& item);

// --- typed front ---
inline ItemStore* StoreCreate(Object* parent) { return static_cast<ItemStore*>(ObjCreate0(parent, &kItemStoreClass)); }
inline uint32_t StoreCount(const ItemStore* s) { return s->count; }
inline uint32_t StoreTotal(const ItemStore* s) { return s->total; }
inline bool StoreDamaged(const ItemStore* s) { return s->damaged != 0; }

inline void StoreAdd(ItemStore* s, uint32_t id, const void* data, uint32_t size) {
    ObjSend3(s, store::Add, id, U(data), size);
}
inline void StoreRemove(ItemStore* s, uint32_t id) { ObjSend1(s, store::Remove, id); }
inline uint8_t* StoreFind(ItemStore* s, uint32_t id) { return reinterpret_cast<uint8_t*>(ObjSend1(s, store::Find, id)); }
// `file` is an open File; false when the store there is damaged.
inline bool StoreReadFrom(ItemStore* s, Object* file, uint32_t offset, uint32_t flags = 0) {
    return ObjSend3(s, store::ReadFrom, U(file), offset, flags) != 0;
}
// A missing file is fatal, as every refused open; false when the file is damaged.
inline bool StoreLoad(ItemStore* s, const char* name, uint32_t flags = 0) {
    ObjSend2(s, store::Load, U(name), flags);
    return !s->damaged;
}
inline int32_t StoreMaxId(ItemStore* s) { return int32_t(ObjSend0(s, store::MaxId)); }
inline uint32_t StoreItemSize(ItemStore* s, uint32_t id) { return uint32_t(ObjSend1(s, store::ItemSize, id)); }
inline void StoreWriteTo(ItemStore* s, Object* file, uint32_t offset) { ObjSend2(s, store::WriteTo, U(file), offset); }
// False when nothing was written (the file cannot be opened or created, or the store is damaged).
inline bool StoreSave(ItemStore* s, const char* name) { return ObjSend1(s, store::Save, U(name)) != 0; }
inline void StorePut(ItemStore* s, uint32_t id, const void* source) { ObjSend2(s, store::Put, id, U(source)); }
inline void StoreReset(ItemStore* s) { ObjSend0(s, store::Reset); }
