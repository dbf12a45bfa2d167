// ItemStore: the items in memory and the class handler. Reading and writing files is
// item_store_file.cpp.
#include "core/item_store.h"

#include "base/byte_order.h"
#include "base/memory.h"
#include "base/text.h"
#include "core/item_store_io.h"
#include "kernel/root.h"

bool StoreItemAt(const ItemStore* s, uint32_t& offset, StoreItem& item) {
    if (uint64_t(offset) + kItemHeaderSize > s->total) return false;
    uint8_t* header = s->data + offset;
    item.id = LoadLe32(header);
    item.size = LoadLe32(header + 4);
    item.data = header + kItemHeaderSize;
    offset += kItemHeaderSize + item.size;
    return true;
}

namespace {

inline ItemStore* AsStore(Object* o) { return static_cast<ItemStore*>(o); }

// Header offset of the item, searching from the first; false when absent.
bool Locate(ItemStore* s, uint32_t id, uint32_t& header, StoreItem& item) {
    uint32_t offset = 0;
    for (uint32_t i = 0; i < s->count; ++i) {
        header = offset;
        if (!StoreItemAt(s, offset, item)) return false;
        if (item.id == id) return true;
    }
    return false;
}

uint8_t Remove(ItemStore* s, uint32_t id) {
    uint32_t header;
    StoreItem item;
    if (!Locate(s, id, header, item)) return kHandled;
    BufferSeek(s, header);
    BufferCut(s, kItemHeaderSize + item.size);
    s->total = s->used;
    --s->count;
    return kHandled;
}

uint8_t Add(ItemStore* s, uint32_t id, const uint8_t* data, uint32_t size) {
    // Data taken from this very store (an item copied under another id) would move or vanish
    // while the old item is removed and the block grows, so it is copied out first.
    uint8_t* copy = nullptr;
    if (size && data >= s->data && data < s->data + s->Buffer::capacity) {
        copy = MemNew<uint8_t>(size);
        MemCopy(copy, data, size);
        data = copy;
    }
    Remove(s, id);
    uint8_t header[kItemHeaderSize] = {};
    StoreLe32(header, id);
    StoreLe32(header + 4, size);
    BufferAppend(s, header, kItemHeaderSize);
    if (size) BufferAppend(s, data, size);
    s->total = s->used;
    ++s->count;
    if (copy) MemFree(copy);
    return kHandled;
}

uint8_t Find(ItemStore* s, uint32_t id) {
    uint32_t header;
    StoreItem item;
    if (!Locate(s, id, header, item)) return Reply(s, 0);
    BufferSeek(s, header);
    return Reply(s, U(item.data));
}

uint8_t MaxId(ItemStore* s) {
    int32_t max = 0;
    StoreItem item;
    for (uint32_t offset = 0, i = 0; i < s->count && StoreItemAt(s, offset, item); ++i)
        if (int32_t(item.id) > max) max = int32_t(item.id);
    return Reply(s, uint32_t(max));
}

uint8_t ItemSize(ItemStore* s, uint32_t id) {
    uint32_t header;
    StoreItem item;
    return Reply(s, Locate(s, id, header, item) ? item.size : 0);
}

uint8_t Put(ItemStore* s, uint32_t id, const void* source) {
    uint32_t header;
    StoreItem item;
    if (Locate(s, id, header, item)) MemMove(item.data, source, item.size);
    return kHandled;
}

uint8_t ItemStoreHandler(Object* self) {
    ItemStore* s = AsStore(self);
    Message& m = Msg(self);
    switch (m.number) {
    case store::Add:      return Add(s, Arg1<uint32_t>(m), Arg2<const uint8_t*>(m), Arg3<uint32_t>(m));
    case store::Remove:   return Remove(s, Arg1<uint32_t>(m));
    case store::Find:     return Find(s, Arg1<uint32_t>(m));
    case store::ReadFrom: return StoreReadFromFile(s, Arg1<Object*>(m), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case store::Load:     return StoreLoadFile(s, Arg1<const char*>(m), Arg2<uint32_t>(m));
    case store::MaxId:    return MaxId(s);
    case store::ItemSize: return ItemSize(s, Arg1<uint32_t>(m));
    case store::WriteTo:  return StoreWriteToFile(s, Arg1<Object*>(m), Arg2<uint32_t>(m));
    case store::Save:     return StoreSaveFile(s, Arg1<const char*>(m));
    case store::Put:      return Put(s, Arg1<uint32_t>(m), Arg2<const void*>(m));
    case store::Reset:    return StoreEmpty(s, false);
    default:              return kNotHandled;
    }
}

}  // namespace

uint8_t StoreEmpty(ItemStore* s, bool damaged) {
    BufferResize(s, 0);
    BufferRewind(s);
    s->total = s->count = 0;
    s->damaged = damaged;
    if (!damaged) s->damage[0] = 0;
    return kHandled;
}

const ClassDesc kItemStoreClass{sizeof(ItemStore), 480, &kBufferClass, ItemStoreHandler, kInitBaseZero};
