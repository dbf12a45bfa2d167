// The root class (id 0): teardown, hooks, per-object handlers and field bindings
// (the binding front is kernel/binding.h).
#pragma once
#include "kernel/object.h"

namespace msg {
// Numbers travel in the low 16 bits of a send code, below the send flags, and must stay distinct
// because RootHandler switches on them.
constexpr uint16_t LinkDependent = 1;
constexpr uint16_t Detach = 2;
constexpr uint16_t DropIfUnused = 3;
constexpr uint16_t Propagate = 4;
constexpr uint16_t Release = 5;
// ObjDestroy on an idle object sends Closing while its children still exist, and Detach and
// Release once they are gone.
constexpr uint16_t Closing = 6;
constexpr uint16_t Cascade = 7;
constexpr uint16_t Unbind = 8;
constexpr uint16_t Bind = 9;
constexpr uint16_t Recompute = 10;
constexpr uint16_t Init = 11;
constexpr uint16_t GetBinding = 12;
constexpr uint16_t FindBinding = 13;
constexpr uint16_t AddHook = 14;
constexpr uint16_t RemoveHook = 15;
constexpr uint16_t AddHandler = 16;
}  // namespace msg

// Watched 2 and notify 11 pack to 0x000B0002, which RootAddHook and RootRemoveHook take apart
// again.
inline uint32_t HookNumbers(uint16_t watched, uint16_t notify) {
    return uint32_t(watched) | (uint32_t(notify) << 16);
}
// The record keeps the bare target pointer, so the hook must be removed before the target is
// freed.
inline void AddHook(Object* o, uint16_t watched, uint16_t notify, Object* target, bool after = false) {
    ObjSend3(o, msg::AddHook, HookNumbers(watched, notify), U(target), after ? kHookAfter : 0);
}
inline void RemoveHook(Object* o, Object* target, uint16_t watched, uint16_t notify) {
    ObjSend2(o, msg::RemoveHook, U(target), HookNumbers(watched, notify));
}
inline void AddHandler(Object* o, Handler h, unsigned position) {
    ObjSend2(o, msg::AddHandler, U(h), position);
}
