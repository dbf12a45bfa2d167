// A numbered-item store for tests of code that reads and writes project items.
#pragma once
#include <map>
#include <string>

#include "kernel/object.h"
#include "kernel/root.h"

// The map is held by pointer because the handler manages its lifetime: Init creates it and Release
// deletes it.
struct TestStore : Object {
    std::map<uint32_t, std::string>* items;
};

inline uint8_t TestStoreHandler(Object* self) {
    auto* s = static_cast<TestStore*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init: s->items = new std::map<uint32_t, std::string>; return kHandled;
    case msg::Release: delete s->items; return kHandled;
    // Copies arg3 bytes, zero bytes included, and replaces any earlier content.
    case 480: (*s->items)[uint32_t(m.arg1)].assign((const char*)m.arg2, m.arg3); return kHandled;
    case 481: s->items->erase(uint32_t(m.arg1)); return kHandled;
    case 482: {
        auto it = s->items->find(uint32_t(m.arg1));
        // The pointer leads into the map's own string and holds until this item is set again or
        // erased.
        return Reply(self, it == s->items->end() ? 0 : U(it->second.data()));
    }
    case 486: {
        auto it = s->items->find(uint32_t(m.arg1));
        // Absent and empty items both give 0; only message 482 tells them apart.
        return Reply(self, it == s->items->end() ? 0 : it->second.size());
    }
    default: return kNotHandled;
    }
}
inline const ClassDesc kTestStoreClass{sizeof(TestStore), 480, &kRootClass, TestStoreHandler,
                                       kInitBaseZero};
inline Object* NewTestStore() { return ObjCreate(nullptr, &kTestStoreClass, 0); }
