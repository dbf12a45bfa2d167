// The object kernel: class descriptors, messages, tree nodes and the dispatch functions.
//
// Every component is an object of a class described by a constant ClassDesc. Objects live in one
// tree and are used only by sending them numbered messages; the kernel offers a message to the
// handlers of the object's classes, most-derived first, until one takes it. Arguments and results
// are uintptr_t so pointers and integers travel alike.
#pragma once
#include <cstddef>
#include <cstdint>

struct Object;
using Handler = uint8_t (*)(Object* self);

// Handler result codes.
constexpr uint8_t kNotHandled = 0;
constexpr uint8_t kHandled = 1;
constexpr uint8_t kHandledSelf = 2;   // handled, and the result value is the object itself

// Send-code flags (the high half of a send code).
namespace send {
constexpr uint32_t Children = 0x20000;   // after the handlers, a copy to each direct child
constexpr uint32_t Subtree = 0x40000;    // ... to each child, which passes it on
constexpr uint32_t OldestFirst = 0x80000;
constexpr uint32_t Forward = 0x100000;   // unanswered: pass a copy to the parent
constexpr uint32_t Reuse = 0x200000;     // ObjSend0 only: reuse the current message
}  // namespace send

struct Message {
    uint16_t number;
    uint32_t flags;          // the send code with its low 16 bits cleared
    uintptr_t arg1, arg2, arg3;
    uintptr_t* list;         // argument list of ObjSendList; its length is implied by the number
    uintptr_t result;
    uint8_t code;            // kNotHandled, kHandled or kHandledSelf
};

// Init modes: how the base classes are initialised before a class's own Init.
constexpr uint32_t kInitBaseZero = 0;     // bases get parameter 0
constexpr uint32_t kInitNoBase = 1;       // bases are not initialised
constexpr uint32_t kInitBaseParam = 2;    // bases get the same parameter

struct ClassDesc {
    uint16_t size;              // bytes of an object of this class including its bases
    uint16_t id;                // class id: also the first number of the class's message block
    const ClassDesc* base;      // none for the root class
    Handler handler;
    uint32_t initMode;
};

// Common head of objects and of the kernel's small records (hooks, bindings, timer entries).
// Siblings form a circular doubly linked ring entered through the owner's entry field.
struct Node {
    Node* firstChild;
    Node* parent;
    Node* prev;
    Node* next;
    uintptr_t tag;
    Node** entry;               // the ring's entry field while linked, else none
};

// The root class's fields; every class appends its own behind these (derive from Object).
// Objects are zero-filled memory and never constructed, so fields must be trivial.
struct Object : Node {
    uint16_t classId;           // most-derived class; kTornDown once teardown was sent
    uint16_t depth;             // sends to this object still running
    uint8_t flags;              // kObjTop, kObjDestroyPending
    uint8_t classCount;         // entries in the handler list
    Message* current;
    Handler* handlers;          // most-derived first, ending with an empty entry
    Node* bindings;             // binding ring
    Node* hooks;                // hook ring
};

constexpr uint16_t kTornDown = 65535;
constexpr uint8_t kObjTop = 0x01;
constexpr uint8_t kObjDestroyPending = 0x10;

// Hook record: receipt of `tag` by the owner sends `notify` to `target` with argument 1 = owner.
struct Hook : Node {
    uint32_t notify;
    Object* target;
    uint8_t flags;              // bit 0: after the handlers
};
constexpr uint8_t kHookAfter = 0x01;

extern const ClassDesc kRootClass;

// --- objects ---
Object* ObjCreate(Object* parent, const ClassDesc* desc, uintptr_t param);
inline Object* ObjCreate0(Object* parent, const ClassDesc* desc) { return ObjCreate(parent, desc, 0); }
void ObjDestroy(Object* o);

// The application object: parent of every object created without another (AppCreate).
void SetAppObject(Object* app);
Object* AppObject();
inline Object* AppCreate(const ClassDesc* desc) { return ObjCreate(AppObject(), desc, 0); }
inline Object* AppCreateWith(const ClassDesc* desc, uintptr_t param) { return ObjCreate(AppObject(), desc, param); }

// --- sending ---
uintptr_t ObjSend(Object* o, Message* m, uint32_t code);
uintptr_t ObjSend0(Object* o, uint32_t code);
uintptr_t ObjSend1(Object* o, uint32_t code, uintptr_t a1);
uintptr_t ObjSend2(Object* o, uint32_t code, uintptr_t a1, uintptr_t a2);
uintptr_t ObjSend3(Object* o, uint32_t code, uintptr_t a1, uintptr_t a2, uintptr_t a3);
// Copies the items into a fresh argument list for the send and frees it afterwards.
uintptr_t ObjSendArray(Object* o, uint32_t code, const uintptr_t* items, size_t count);
// Every value is widened to uintptr_t here, so integer literals and pointers may be mixed
// without the width mismatch a C variadic list would read wrongly.
template <class... T> uintptr_t ObjSendList(Object* o, uint32_t code, uint8_t count, T... values) {
    const uintptr_t items[sizeof...(T) + 1] = {(uintptr_t)values..., 0};
    return ObjSendArray(o, code, items, count < sizeof...(T) ? count : sizeof...(T));
}
uintptr_t ObjCallFrom(Object* o, Handler h);

// Typed helpers for handlers: the message being handled and its arguments. Every handler reads
// its arguments with these, from the message (Arg1<const char*>(m)) or from the object that
// handles it (Arg1<Buffer*>(self)); without a type they give the word as it was sent. Pointers,
// numbers, characters and truth values come out as the sender's conversion put them in.
inline Message& Msg(Object* self) { return *self->current; }
template <class T = uintptr_t> inline T Arg1(const Message& m) { return (T)m.arg1; }
template <class T = uintptr_t> inline T Arg2(const Message& m) { return (T)m.arg2; }
template <class T = uintptr_t> inline T Arg3(const Message& m) { return (T)m.arg3; }
template <class T = uintptr_t> inline T Arg1(Object* self) { return Arg1<T>(*self->current); }
template <class T = uintptr_t> inline T Arg2(Object* self) { return Arg2<T>(*self->current); }
template <class T = uintptr_t> inline T Arg3(Object* self) { return Arg3<T>(*self->current); }
inline uint8_t Reply(Object* self, uintptr_t value) {
    self->current->result = value;
    return kHandled;
}
template <class T> inline uintptr_t U(T v) { return (uintptr_t)v; }

// --- nodes and rings ---
Node* NodeAlloc(Node** entry, size_t size, uintptr_t tag);
Node* NodeLink(Node** entry, Node* node);
Node* NodeUnlink(Node* node);
Node* NodeFree(Node* node);
using NodeTest = uintptr_t (*)(Node* node, uintptr_t value);
Node* RingFind(Node* first, NodeTest test, uintptr_t value);
Node* RingFindBack(Node* first, NodeTest test, uintptr_t value);
using NodeVisit = void (*)(Node* node, uintptr_t value);
void RingFreeAll(Node** entry, NodeVisit visit, uintptr_t value);

// Children of an object, newest first.
inline Object* FirstChild(Object* o) { return static_cast<Object*>(o->firstChild); }
inline Object* Parent(Object* o) { return static_cast<Object*>(o->parent); }
