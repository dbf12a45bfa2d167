// Object creation, dispatch and deferred destruction.
#include "base/memory.h"
#include "kernel/object.h"
#include "kernel/root.h"

namespace {

Object* gApp = nullptr;

// Runs Init base-first, stopping below the first class whose mode is kInitNoBase.
void InitChain(Object* o, const ClassDesc* desc, uintptr_t param) {
    if (desc->base && desc->initMode != kInitNoBase)
        InitChain(o, desc->base, desc->initMode == kInitBaseParam ? param : 0);
    Message m{};
    m.number = msg::Init;
    m.arg1 = param;
    Message* saved = o->current;
    o->current = &m;
    desc->handler(o);
    o->current = saved;
}

void Notify(Hook* h, Object* o) { ObjSend1(h->target, h->notify, U(o)); }

void BeforeHooks(Object* o, uint16_t number) {
    Node* first = o->hooks;
    if (!first) return;
    Node* n = first;
    do {
        auto* h = static_cast<Hook*>(n);
        if (h->flags & kHookAfter) break;
        Node* next = n->next;
        if (uint16_t(h->tag) == number) Notify(h, o);
        n = next;
    } while (n != first && o->hooks == first);
}

void AfterHooks(Object* o, uint16_t number) {
    Node* first = o->hooks;
    if (!first) return;
    Node* n = first->prev;
    Node* stop = n;
    do {
        auto* h = static_cast<Hook*>(n);
        if (!(h->flags & kHookAfter)) break;
        Node* prev = n->prev;
        if (uint16_t(h->tag) == number) Notify(h, o);
        n = prev;
    } while (n != stop && o->hooks == first);
}

// Ends one hold on an object; the last one carries out a destroy that was asked for meanwhile.
void Unhold(Object* o) {
    if (--o->depth == 0 && (o->flags & kObjDestroyPending)) ObjDestroy(o);
}

// The starting child is held for the whole walk and each visited child until its successor is
// known, so children that destroy themselves (or siblings) while handling the copy neither end
// the walk early nor leave it circling a ring that no longer holds its starting point.
void Broadcast(Object* o, const Message& m, uint32_t code) {
    Object* first = FirstChild(o);
    if (!first) return;
    bool backwards = code & send::OldestFirst;
    uint32_t childCode = code & ~send::Children;
    Object* start = backwards ? static_cast<Object*>(first->prev) : first;
    ++start->depth;
    Object* k = start;
    do {
        Message copy = m;
        copy.result = 0;
        copy.code = 0;
        ++k->depth;
        ObjSend(k, &copy, childCode);
        Object* following = static_cast<Object*>(backwards ? k->prev : k->next);
        Unhold(k);
        k = following;
    } while (k != start);
    Unhold(start);
}

}  // namespace

void SetAppObject(Object* app) { gApp = app; }
Object* AppObject() { return gApp; }

Object* ObjCreate(Object* parent, const ClassDesc* desc, uintptr_t param) {
    auto* o = static_cast<Object*>(MemAlloc(desc->size));
    if (parent) {
        NodeLink(&parent->firstChild, o);
        o->parent = parent;
    }
    o->classId = desc->id;
    unsigned count = 0;
    for (const ClassDesc* d = desc; d; d = d->base) ++count;
    o->classCount = uint8_t(count);
    o->handlers = MemNew<Handler>(count + 1);
    unsigned i = 0;
    for (const ClassDesc* d = desc; d; d = d->base) o->handlers[i++] = d->handler;
    InitChain(o, desc, param);
    return o;
}

uintptr_t ObjSend(Object* o, Message* m, uint32_t code) {
    Message* saved = o->current;
    o->current = m;
    m->number = uint16_t(code);
    m->flags = code & 0xFFFF0000u;
    ++o->depth;

    BeforeHooks(o, m->number);

    // By index: AddHandler may move the list while a handler runs.
    m->code = kNotHandled;
    for (unsigned i = 0; o->handlers[i]; ++i) {
        m->code = o->handlers[i](o);
        if (m->code) break;
    }

    if (m->code == kNotHandled && (code & send::Forward) && !(o->flags & kObjTop) && o->parent) {
        Message copy = *m;
        ObjSend(Parent(o), &copy, code);
        m->code = copy.code;
        if (copy.code) m->result = copy.result;
    }
    if (code & (send::Children | send::Subtree)) Broadcast(o, *m, code);
    if (m->code == kHandledSelf) m->result = U(o);

    AfterHooks(o, m->number);

    o->current = saved;
    uintptr_t result = m->result;
    Unhold(o);
    return result;
}

uintptr_t ObjSend0(Object* o, uint32_t code) {
    if ((code & send::Reuse) && o->current) {
        // The arguments travel on; the number and flags go back so that the send still being
        // handled finishes (forwarding, broadcast, after-hooks) as the message it was.
        Message* m = o->current;
        uint16_t number = m->number;
        uint32_t flags = m->flags;
        uintptr_t result = ObjSend(o, m, code & ~send::Reuse);
        m->number = number;
        m->flags = flags;
        return result;
    }
    Message m{};
    return ObjSend(o, &m, code & ~send::Reuse);
}

uintptr_t ObjSend1(Object* o, uint32_t code, uintptr_t a1) {
    Message m{};
    m.arg1 = a1;
    return ObjSend(o, &m, code);
}

uintptr_t ObjSend2(Object* o, uint32_t code, uintptr_t a1, uintptr_t a2) {
    Message m{};
    m.arg1 = a1;
    m.arg2 = a2;
    return ObjSend(o, &m, code);
}

uintptr_t ObjSend3(Object* o, uint32_t code, uintptr_t a1, uintptr_t a2, uintptr_t a3) {
    Message m{};
    m.arg1 = a1;
    m.arg2 = a2;
    m.arg3 = a3;
    return ObjSend(o, &m, code);
}

uintptr_t ObjSendArray(Object* o, uint32_t code, const uintptr_t* items, size_t count) {
    auto* list = MemNew<uintptr_t>(count ? count : 1);
    for (size_t i = 0; i < count; ++i) list[i] = items[i];
    Message m{};
    m.list = list;
    uintptr_t result = ObjSend(o, &m, code);
    MemFree(list);
    return result;
}

uintptr_t ObjCallFrom(Object* o, Handler h) {
    unsigned i = 0;
    while (o->handlers[i] && o->handlers[i] != h) ++i;
    if (!o->handlers[i] || !o->current) return 0;
    Message* m = o->current;
    Message saved = *m;
    m->code = kNotHandled;
    for (; o->handlers[i]; ++i) {
        m->code = o->handlers[i](o);
        if (m->code) break;
    }
    uintptr_t result = m->code == kHandledSelf ? U(o) : m->result;
    *m = saved;
    return result;
}

void ObjDestroy(Object* o) {
    if (o->depth != 0) {
        o->flags |= kObjDestroyPending;
        return;
    }
    o->flags &= ~kObjDestroyPending;
    // Keep the object alive through its own teardown sends.
    ++o->depth;
    bool tornDown = o->classId == kTornDown;
    if (!tornDown) ObjSend0(o, msg::Closing);
    while (Object* k = FirstChild(o)) {
        if (k->depth == 0) {
            ObjDestroy(k);
            continue;
        }
        // The child's own dispatch is still running: tear it down but leave freeing to it.
        ObjSend0(k, msg::Detach);
        ObjSend0(k, msg::Closing);
        ObjSend0(k, msg::Release);
        k->classId = kTornDown;
        NodeUnlink(k);
        // Nobody else holds it now: it is freed when its running dispatch returns.
        k->flags |= kObjDestroyPending;
    }
    if (!tornDown) {
        ObjSend0(o, msg::Detach);
        ObjSend0(o, msg::Release);
    }
    --o->depth;
    if (o->entry) NodeUnlink(o);
    if (o == gApp) gApp = nullptr;
    MemFree(o->handlers);
    MemFree(o);
}
