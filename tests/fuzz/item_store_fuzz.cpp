// Any bytes as an item-store file (a project, compiled script or resource store): the loader
// refuses it whole or accepts it, an accepted store walks inside its item area, finds every id
// it lists and saves back to the very bytes it came from, and a refused one never overwrites
// the file.
#include <cstring>
#include <string>

#include "core/file.h"
#include "core/item_store.h"
#include "fuzz_support.h"
#include "kernel/root.h"

namespace {

void CheckAccepted(ItemStore* s, const uint8_t* data, size_t size, uint32_t offset) {
    FUZZ_CHECK(!StoreDamaged(s));
    FUZZ_CHECK(uint64_t(offset) + kStoreHeaderSize + StoreTotal(s) <= size);
    uint32_t at = 0, seen = 0;
    int64_t largest = -1;
    StoreItem item;
    while (StoreItemAt(s, at, item)) {
        FUZZ_CHECK(item.data >= BufferData(s) && item.data + item.size <= BufferData(s) + StoreTotal(s));
        FUZZ_CHECK(std::memcmp(item.data, data + offset + kStoreHeaderSize + (item.data - BufferData(s)), item.size) == 0);
        FUZZ_CHECK(StoreFind(s, item.id) != nullptr);
        if (int32_t(item.id) > largest) largest = int32_t(item.id);
        ++seen;
    }
    FUZZ_CHECK(at == StoreTotal(s));
    FUZZ_CHECK(seen == StoreCount(s));
    FUZZ_CHECK(StoreMaxId(s) == (largest < 0 ? 0 : largest));

    // Saved unchanged, the store is the bytes it was read from.
    FUZZ_CHECK(StoreSave(s, "C:\\saved.crp"));
    std::string saved = FuzzRead("saved.crp");
    FUZZ_CHECK(saved.size() == kStoreHeaderSize + StoreTotal(s));
    FUZZ_CHECK(std::memcmp(saved.data(), data + offset, saved.size()) == 0);

    // Editing a loaded store keeps its item area whole.
    if (seen) {
        StoreItemAt(s, at = 0, item);
        StoreAdd(s, item.id, "replaced", 8);
        StoreRemove(s, item.id);
        for (at = 0, seen = 0; StoreItemAt(s, at, item);) ++seen;
        FUZZ_CHECK(at == StoreTotal(s) && seen == StoreCount(s));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string name = FuzzWrite("in.crp", data, size);
    ItemStore* s = StoreCreate(nullptr);
    if (StoreLoad(s, name.c_str()))
        CheckAccepted(s, data, size, 0);
    else {
        FUZZ_CHECK(StoreCount(s) == 0 && StoreTotal(s) == 0 && s->damage[0]);
        FUZZ_CHECK(FuzzTakeBoxes() == 1);
        FUZZ_CHECK(!StoreSave(s, name.c_str()));
        FUZZ_CHECK(FuzzRead("in.crp") == std::string(reinterpret_cast<const char*>(data), size));
    }
    // A store inside a larger file, at an offset the first byte gives.
    uint32_t offset = size ? data[0] : 0;
    File* f = NewFile(name.c_str());
    FileOpen(f, fs::Read);
    if (StoreReadFrom(s, f, offset, kStoreQuiet)) CheckAccepted(s, data, size, offset);
    ObjDestroy(f);
    ObjDestroy(s);
    FuzzTakeBoxes();
    return 0;
}
