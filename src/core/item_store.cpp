// ItemStore: the items in memory and the class handler. Reading and writing files is
// item_store_file.cpp.
#include "core/item_store.h"

#include <algorithm>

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

uint32_t SlotOf(uint32_t id, uint32_t slotCount) { return (id * 2654435761u) & (slotCount - 1); }

// Records the item's header offset; the caller has made room.
void IndexPut(StoreIndex& x, uint32_t id, uint32_t header) {
    uint32_t at = SlotOf(id, x.slotCount);
    while (x.slots[2 * at + 1] && x.slots[2 * at] != id) at = (at + 1) & (x.slotCount - 1);
    x.slots[2 * at] = id;
    x.slots[2 * at + 1] = header + 1;
}

// Makes the index for the store as it is: one walk of the items.
void IndexBuild(ItemStore* s) {
    StoreIndex& x = s->index;
    uint32_t slots = 256;
    while (slots < s->count * 2 + 2) slots *= 2;
    MemFree(x.slots);
    x.slots = MemNew<uint32_t>(2 * size_t(slots));   // zero-filled: every slot free
    x.slotCount = slots;
    StoreItem item;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < s->count; ++i) {
        uint32_t header = offset;
        if (!StoreItemAt(s, offset, item)) break;
        IndexPut(x, item.id, header);
    }
    x.count = s->count;
    x.total = s->total;
}

enum class Lookup { Found, Absent, Stale };

Lookup LocateIndexed(ItemStore* s, uint32_t id, uint32_t& header, StoreItem& item) {
    StoreIndex& x = s->index;
    for (uint32_t at = SlotOf(id, x.slotCount); x.slots[2 * at + 1]; at = (at + 1) & (x.slotCount - 1)) {
        if (x.slots[2 * at] != id) continue;
        header = x.slots[2 * at + 1] - 1;
        uint32_t offset = header;
        return StoreItemAt(s, offset, item) && item.id == id ? Lookup::Found : Lookup::Stale;
    }
    return Lookup::Absent;
}

// Header offset of the item; false when absent. An index that does not fit the items (they
// were changed by other means) is made again.
bool Locate(ItemStore* s, uint32_t id, uint32_t& header, StoreItem& item) {
    StoreIndex& x = s->index;
    if (x.slotCount == 0 || x.count != s->count || x.total != s->total) IndexBuild(s);
    Lookup found = LocateIndexed(s, id, header, item);
    if (found == Lookup::Stale) {
        IndexBuild(s);
        found = LocateIndexed(s, id, header, item);
    }
    return found == Lookup::Found;
}

// Loading and emptying replace the items: the index goes with them.
uint8_t Forget(ItemStore* s) {
    s->index.count = ~0u;
    return kNotHandled;
}

uint8_t Remove(ItemStore* s, uint32_t id) {
    uint32_t header;
    StoreItem item;
    if (!Locate(s, id, header, item)) return kHandled;
    BufferSeek(s, header);
    BufferCut(s, kItemHeaderSize + item.size);
    s->total = s->used;
    --s->count;
    s->index.count = ~0u;   // the items behind it moved: made again when next asked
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
    uint32_t at = s->total;
    // Room grows by doubling, so adding n items copies the store a few times, not n times.
    uint64_t need = uint64_t(s->used) + kItemHeaderSize + size;
    if (need > s->Buffer::capacity) {
        uint32_t used = s->used;
        uint64_t room = std::max<uint64_t>(need, uint64_t(s->Buffer::capacity) * 2);
        BufferReallocate(s, uint32_t(std::min<uint64_t>(room, 0xFFFFFFFFu)));
        BufferResize(s, used);
    }
    BufferAppend(s, header, kItemHeaderSize);
    if (size) BufferAppend(s, data, size);
    s->total = s->used;
    ++s->count;
    // The index follows an appended item while it knew the store before it.
    StoreIndex& x = s->index;
    if (x.slotCount && x.count + 1 == s->count && x.total == at && s->count * 2 < x.slotCount) {
        IndexPut(x, id, at);
        x.count = s->count;
        x.total = s->total;
    }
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

uint8_t ReleaseIndex(ItemStore* s) {
    MemFree(s->index.slots);
    s->index = StoreIndex{};
    return kNotHandled;   // the Buffer frees the items
}

uint8_t ItemStoreHandler(Object* self) {
    ItemStore* s = AsStore(self);
    Message& m = Msg(self);
    switch (m.number) {
    case store::Add:      return Add(s, Arg1<uint32_t>(m), Arg2<const uint8_t*>(m), Arg3<uint32_t>(m));
    case store::Remove:   return Remove(s, Arg1<uint32_t>(m));
    case store::Find:     return Find(s, Arg1<uint32_t>(m));
    case store::ReadFrom: Forget(s); return StoreReadFromFile(s, Arg1<Object*>(m), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case store::Load:     Forget(s); return StoreLoadFile(s, Arg1<const char*>(m), Arg2<uint32_t>(m));
    case store::MaxId:    return MaxId(s);
    case store::ItemSize: return ItemSize(s, Arg1<uint32_t>(m));
    case store::WriteTo:  return StoreWriteToFile(s, Arg1<Object*>(m), Arg2<uint32_t>(m));
    case store::Save:     return StoreSaveFile(s, Arg1<const char*>(m));
    case store::Put:      return Put(s, Arg1<uint32_t>(m), Arg2<const void*>(m));
    case store::Reset:    Forget(s); return StoreEmpty(s, false);
    case msg::Release:    return ReleaseIndex(s);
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
