// The root class: teardown of hooks and bindings, hook records, per-object handlers.
#include "kernel/root.h"

#include "base/memory.h"
#include "kernel/binding.h"

namespace {

// Search key for HookMatches. RingFind passes one word only, so the key's address travels in it
// and the key must outlive the search.
struct HookKey {
    Object* target;
    uint16_t watched;
    uint16_t notify;
};

// The flags are not compared: a before-hook and an after-hook with the same target and numbers
// match alike.
uintptr_t HookMatches(Node* n, uintptr_t value) {
    auto* h = static_cast<Hook*>(n);
    auto* key = reinterpret_cast<const HookKey*>(value);
    return h->target == key->target && uint16_t(h->tag) == key->watched && h->notify == key->notify;
}

// Leaves the hook ring empty, so after-hooks on this Detach no longer fire once the send gets back
// to AfterHooks; before-hooks have already run.
uint8_t RootDetach(Object* self) {
    BindingsDetach(self);
    RingFreeAll(&self->hooks, nullptr, 0);
    return kHandled;
}

// Before-hooks become the first member of the ring, after-hooks the last, so dispatch can walk
// each group from its own end.
uint8_t RootAddHook(Object* self, Message& m) {
    // Argument 1 packs two numbers: 0x000B0002 watches message 2 and notifies with 11. NodeAlloc
    // links the record in as the first member.
    auto* h = static_cast<Hook*>(NodeAlloc(&self->hooks, sizeof(Hook), Arg1(m) & 0xFFFF));
    h->notify = uint32_t(Arg1(m) >> 16) & 0xFFFF;
    h->target = Arg2<Object*>(m);
    h->flags = Arg3<uint8_t>(m);
    // Moving the entry one step on turns the first member into the last without relinking: A added
    // to ring B gives A, B, and then B, A. AfterHooks walks backwards from there, so in both
    // groups the newest hook runs first.
    if (h->flags & kHookAfter) self->hooks = h->next;   // the ring's last member
    return kHandled;
}

// The target comes first here and the numbers second, the reverse of RootAddHook. One call frees
// one record, so a hook added twice needs two removals; no match still counts as handled.
uint8_t RootRemoveHook(Object* self, Message& m) {
    HookKey key{Arg1<Object*>(m), uint16_t(Arg2(m) & 0xFFFF), uint16_t((Arg2(m) >> 16) & 0xFFFF)};
    if (Node* n = RingFind(self->hooks, HookMatches, U(&key))) NodeFree(n);
    return kHandled;
}

// Position 0 puts the handler ahead of every class, and anything past the end puts it last. The
// list gets count + 2 slots: the old handlers, the new one and the empty entry that stops
// dispatch.
uint8_t RootAddHandler(Object* self, Message& m) {
    unsigned count = self->classCount;
    unsigned pos = Arg2(m) > count ? count : Arg2<unsigned>(m);
    auto* list = MemNew<Handler>(count + 2);
    // Runs to count inclusive so that pos == count can append. With handlers X, R and pos 1, the
    // result is X, new, R.
    for (unsigned i = 0, j = 0; i <= count; ++i) {
        if (i == pos) list[j++] = Arg1<Handler>(m);
        if (i < count) list[j++] = self->handlers[i];
    }
    MemFree(self->handlers);
    self->handlers = list;
    self->classCount = uint8_t(count + 1);
    return kHandled;
}

// Release, Closing and Init fall through to the default, so they stay unhandled unless another
// handler in the list takes them. For a send with the Forward flag, that result is what lets it go
// on to the parent.
uint8_t RootHandler(Object* self) {
    Message& m = Msg(self);
    switch (m.number) {
    case msg::LinkDependent: return BindingLinkDependent(self, m);
    case msg::Detach:        return RootDetach(self);
    case msg::DropIfUnused:  return BindingDropIfUnused(self, m);
    case msg::Propagate:     return BindingPropagate(self, m);
    case msg::Cascade:       return BindingCascade(self, m);
    case msg::Unbind:        return BindingUnbind(self, m);
    case msg::Bind:          return BindingBind(self, m);
    case msg::Recompute:     return BindingRecompute(self, m);
    case msg::GetBinding:    return BindingGet(self, m);
    case msg::FindBinding:   return BindingFind(self, m);
    case msg::AddHook:       return RootAddHook(self, m);
    case msg::RemoveHook:    return RootRemoveHook(self, m);
    case msg::AddHandler:    return RootAddHandler(self, m);
    default:                 return kNotHandled;
    }
}

}  // namespace

// The null base ends both the handler count in ObjCreate and the recursion in InitChain.
const ClassDesc kRootClass{sizeof(Object), 0, nullptr, RootHandler, kInitBaseZero};
