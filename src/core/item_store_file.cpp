// ItemStore: loading with the damage checks, and saving through a temporary file.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/byte_order.h"
#include "base/msgbox.h"
#include "core/file.h"
#include "core/item_store_io.h"
#include "kernel/root.h"
#include "platform/files.h"

namespace {

const char* NameOf(Object* file) { return StrText(static_cast<File*>(file)); }

__attribute__((format(printf, 4, 5))) uint8_t Refuse(ItemStore* s, Object* file, uint32_t flags,
                                                       const char* format, ...) {
    StoreEmpty(s, true);
    va_list args;
    va_start(args, format);
    std::vsnprintf(s->damage, sizeof s->damage, format, args);
    va_end(args);
    if (!(flags & kStoreQuiet))
        MsgBox(0, "The file %s is damaged: %s. It was not loaded and will not be overwritten.", NameOf(file),
               s->damage);
    return Reply(s, 0);
}

}  // namespace

// Everything is checked against the data before it is believed: the header against the file's
// size, then every item against the item area, which the items must fill exactly (bytes behind
// the last item would otherwise hide every item added later from the next load).
uint8_t StoreReadFromFile(ItemStore* s, Object* file, uint32_t offset, uint32_t flags) {
    File* f = static_cast<File*>(file);
    uint64_t size = FileSize(f);
    if (uint64_t(offset) + kStoreHeaderSize > size)
        return Refuse(s, file, flags, "it ends before the store header at offset %u", offset);
    uint8_t header[kStoreHeaderSize];
    FileReadAt(f, header, kStoreHeaderSize, offset);
    uint32_t total = LoadLe32(header), count = LoadLe32(header + 4);
    if (uint64_t(offset) + kStoreHeaderSize + total > size)
        return Refuse(s, file, flags, "its item area of %u bytes runs past the end of the file", total);

    BufferReadFromFile(s, f, offset + kStoreHeaderSize, total);
    s->total = total;
    s->count = count;
    uint32_t at = 0;
    StoreItem item;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t start = at;
        if (!StoreItemAt(s, at, item))
            return Refuse(s, file, flags, "item %u of %u lies beyond its %u-byte item area", i + 1, count, total);
        if (uint64_t(start) + kItemHeaderSize + item.size > total)
            return Refuse(s, file, flags, "item %u (id %u) claims %u bytes, more than its item area holds", i + 1,
                          item.id, item.size);
    }
    if (at != total)
        return Refuse(s, file, flags, "%u bytes of its item area follow the last of its %u items", total - at, count);
    s->damaged = 0;
    s->damage[0] = 0;
    BufferRewind(s);
    return Reply(s, 1);
}

uint8_t StoreLoadFile(ItemStore* s, const char* name, uint32_t flags) {
    File* f = NewFile(name);
    FileOpen(f, fs::Read);
    StoreReadFromFile(s, f, 0, flags);
    ObjDestroy(f);
    return kHandledSelf;
}

uint8_t StoreWriteToFile(ItemStore* s, Object* file, uint32_t offset) {
    File* f = static_cast<File*>(file);
    uint8_t header[kStoreHeaderSize];
    StoreLe32(header, s->total);
    StoreLe32(header + 4, s->count);
    FileWriteAt(f, header, kStoreHeaderSize, offset);
    BufferWriteToFileAt(s, f, s->total, offset + kStoreHeaderSize);
    return kHandled;
}

// The store is written to "<name>.tmp" in the same folder and renamed over the file only when
// complete, so a save that is cut short leaves the previous file as it was.
uint8_t StoreSaveFile(ItemStore* s, const char* name) {
    if (s->damaged || !FsCanOpen(name, false)) return Reply(s, 0);
    File* target = NewFile(name);
    File* temp = NewFile((std::string(StrText(target)) + ".tmp").c_str());
    FileOpen(temp, fs::New | fs::Soft);
    bool saved = false;
    if (FileIsOpen(temp)) {
        StoreWriteTo(s, temp, 0);
        FileClose(temp);
        saved = PlatformMoveFile(StrText(temp), StrText(target), true);
        if (!saved) PlatformDeleteFile(StrText(temp));
    }
    ObjDestroy(temp);
    ObjDestroy(target);
    return Reply(s, saved);
}
