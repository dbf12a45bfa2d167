/*
 * Reads settings and pictures from two item stores, asking the user's store first and the resource
 * file's store when the user's has no such item. Changes go to the user's store alone and are
 * dropped when there is none. Open runs at creation and sets up both stores and their paths; every
 * other message relies on them. Numbers are read as element 0 of an array, so single values and
 * arrays share one path through Element and Item.
 */
#include "shell/resource_store.h"

#include <cstring>

#include "base/msgbox.h"
#include "core/fs.h"
#include "core/file_path.h"
#include "core/item_store.h"
#include "kernel/root.h"
#include "platform/files.h"
#include "project/items.h"

namespace {

// Keeps the low 16 bits, so 66537 names item 1001.
uint16_t Id(uintptr_t n) { return uint16_t(n); }

uint8_t Open(ResourceStore* self, const char* programPath) {
    self->resourcePath = static_cast<FilePath*>(ObjCreate(self, &kFilePathClass, 0));
    StrAssign(self->resourcePath, programPath ? programPath : PlatformModulePath().c_str());
    PathSetExt(self->resourcePath, ".tvx");
    const char* resourceName = StrText(self->resourcePath);
    // Opened only to find out whether the file can be read; the store is loaded by name further
    // down.
    FileHandle probe = PlatformOpen(resourceName, open_mode::ReadOnly);
    if (probe == kNoFile) MsgBox(mb::Exit | 1, "Can't open %s!", resourceName);
    PlatformClose(probe);

    self->userPath = static_cast<FilePath*>(ObjCreate(self, &kFilePathClass, 0));
    StrAssign(self->userPath, resourceName);
    PathToFolder(self->userPath);
    PathAddName(self->userPath, "user.tvx");
    const char* userName = StrText(self->userPath);
    // OpenAlways creates the file when it is absent, and a new file has length 0. It then gets
    // eight zero bytes, so that StoreLoad below meets those instead of an empty file.
    FileHandle user = PlatformOpen(userName, open_mode::OpenAlways);
    bool haveUser = user != kNoFile;
    if (haveUser && PlatformFileSize(user) == 0) {
        const uint8_t empty[8] = {};
        PlatformWrite(user, empty, sizeof empty);
    }
    if (haveUser) PlatformClose(user);

    self->main = StoreCreate(self);
    if (!StoreLoad(self->main, resourceName, kStoreQuiet))
        MsgBox(mb::Exit | 1, "Can't open %s!", resourceName);
    if (haveUser) {
        self->user = StoreCreate(self);
        // A damaged user file is kept as it is: the program runs on the defaults and never
        // writes over it.
        if (!StoreLoad(self->user, userName, kStoreQuiet)) {
            ObjDestroy(self->user);
            self->user = nullptr;
        }
    }
    return kHandled;
}

// The choice is made per item, never per element: a user item hides the whole resource item of
// that number, even where it is shorter.
const uint8_t* Item(ResourceStore* self, uint16_t n, uint32_t* size) {
    if (self->user) {
        if (const uint8_t* data = ItemData(self->user, n, size)) return data;
    }
    return ItemData(self->main, n, size);
}

uint32_t Element(ResourceStore* self, uint16_t n, uint32_t index) {
    uint32_t size = 0;
    const uint8_t* data = Item(self, n, &size);
    // A missing or too short item reads as 0. With 12 bytes, index 2 needs 12 and is read, while
    // index 3 needs 16 and gives 0.
    if (!data || (index + 1) * 4 > size) return 0;
    uint32_t v;
    std::memcpy(&v, data + index * 4, 4);
    return v;
}

void SaveUser(ResourceStore* self) {
    if (self->user) StoreSave(self->user, StrText(self->userPath));
}

// With `save` false the change lives in memory only, until a later save writes the whole user
// store. Without a user store the message still counts as handled.
uint8_t SetNumber(ResourceStore* self, uint16_t n, uint32_t value, bool save) {
    if (!self->user) return kHandled;
    SetItemNumber(self->user, n, value);
    if (save) SaveUser(self);
    return kHandled;
}

uint8_t SetText(ResourceStore* self, uint16_t n, const char* text, bool save) {
    if (!self->user) return kHandled;
    SetItemText(self->user, n, text);
    if (save) SaveUser(self);
    return kHandled;
}

// The array is written back at the length of the resource file's item, so every user file
// holds the arrays in the shape the program expects.
uint8_t SetElement(ResourceStore* self, uint16_t n, uint32_t index, uint32_t value) {
    if (!self->user || index >= kMaxElements) return kHandled;
    uint32_t values[kMaxElements] = {};
    // Copies the values now in effect, defaults included. The item written below hides the
    // resource file's array from then on, so elements left out here would lose their defaults.
    for (uint32_t i = 0; i < kMaxElements; ++i) values[i] = Element(self, n, i);
    values[index] = value;
    uint32_t count = ItemData(self->main, n) ? StoreItemSize(self->main, n) / 4 : 0;
    if (count > kMaxElements) count = kMaxElements;
    // The array grows when the index lies past its end. With a resource item of 5 elements, index
    // 2 writes 5 elements and index 7 writes 8. As the index is below kMaxElements, the count
    // never exceeds the buffer.
    if (count <= index) count = index + 1;
    uint8_t bytes[kMaxElements * 4];
    for (uint32_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(values[i] >> (8 * b));
    // Changes memory only; the caller sends SaveUser when its elements are set.
    SetItemBytes(self->user, n, bytes, count * 4);
    return kHandled;
}

uint8_t ResourceStoreHandler(Object* o) {
    auto* self = static_cast<ResourceStore*>(o);
    Message& m = Msg(o);
    switch (m.number) {
    case msg::Init:                 return Open(self, Arg1<const char*>(o));
    case resources::GetItem:        return Reply(o, U(Item(self, Id(Arg1(m)), nullptr)));
    case resources::GetNumber:      return Reply(o, Element(self, Id(Arg1(m)), 0));
    case resources::GetElement:     return Reply(o, Element(self, Id(Arg1(m)), Arg2<uint32_t>(m)));
    case resources::SetNumber:      return SetNumber(self, Id(Arg1(m)), Arg2<uint32_t>(m), Arg3<bool>(m));
    case resources::SetText:        return SetText(self, Id(Arg1(m)), Arg2<const char*>(o), Arg3<bool>(m));
    case resources::SetElement:     return SetElement(self, Id(Arg1(m)), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case resources::SaveUser:       return SaveUser(self), kHandled;
    default:                        return kNotHandled;
    }
}

}  // namespace

const ClassDesc kResourceStoreClass{sizeof(ResourceStore), 1792, &kRootClass, ResourceStoreHandler,
                                    kInitBaseZero};

ResourceStore* ResourceStoreCreate(Object* parent, const char* programPath) {
    return static_cast<ResourceStore*>(ObjCreate(parent, &kResourceStoreClass, U(programPath)));
}
