// Field bindings: one 32-bit field of an object kept as a computed value of fields of others.
//
// Each object keeps a ring of Binding records keyed by the address of the bound field. A record
// that reads a field of another object holds a link node in that object's record for the field
// (created on demand, so a field that is only read still has a record); when the read field
// changes and its owner sends Recompute, the change travels along the link nodes to every record
// that reads it. Cycles are refused when a binding is made.
//
// A formula is a list of 32-bit items: the first holds up to four opcode bytes, lowest first;
// an opcode with an operand takes the next item, and once the four bytes are used up the next
// opcode item is the one after the last operand taken. Source i is the field read by formula
// item i + 1, so a formula reads its sources first, in order.
#pragma once
#include <cstdint>

#include "kernel/root.h"

struct Binding : Node {             // tag: the last value computed
    Node* dependants;               // link nodes; each link's tag is a Binding reading this field,
                                    // its parent this record
    Object* owner;
    uint32_t* key;                  // the bound field, inside the owner
    uint16_t sourceCount;           // 0 to 15
    uint8_t formulaCount;           // formula items behind the sources
    uint32_t notify;                // sent to the owner before the field is written
    uint8_t flags;                  // kBindBusy, kBindWatch, kBindSilent
    uintptr_t* items;               // link nodes for the sources, then the formula; none if unbound
    uint32_t* previous;             // watch mode: last seen value of each source field
};

constexpr uint8_t kBindBusy = 0x01;     // visited by a cycle check or a teardown
constexpr uint8_t kBindWatch = 0x02;    // the formula item is a message sent on any source change
constexpr uint8_t kBindSilent = 0x04;   // the value is kept but the field neither written nor told

inline uint32_t BindingValue(const Binding* b) { return uint32_t(b->tag); }

// Formula opcodes (accumulator A, signed 32-bit, starting at 0).
namespace op {
constexpr uint8_t Add = 0;          // constant: A += c
constexpr uint8_t AddField = 1;     // field: A += field
constexpr uint8_t Div = 2;          // the next opcode byte d: A /= d
constexpr uint8_t Max = 3;          // constant: A = max(A, c)
constexpr uint8_t Min = 4;          // constant: A = min(A, c)
constexpr uint8_t MinField = 5;     // field: A = min(A, field)
constexpr uint8_t Percent = 6;      // constant: A = A * c / 100, unsigned, product in 32 bits
constexpr uint8_t End = 7;
constexpr uint8_t SubField = 8;     // field: A -= field
constexpr uint8_t Load = 9;         // field: A = field
}  // namespace op

// Header item of a bind description: formula item count, source count, mode, notify number.
constexpr uint8_t kBindDescSilent = 0x10;
constexpr uint8_t kBindDescWatch = 0x20;
constexpr uintptr_t BindHeader(uint8_t formulaCount, uint8_t sourceCount, uint8_t mode, uint16_t notify) {
    return uintptr_t(formulaCount) | uintptr_t((sourceCount & 0x0F) | (mode & 0x30)) << 8 |
           uintptr_t(notify) << 16;
}

// Builds a bind description the way layout rules read:
//   BindRule(a, &a->left).Load(b, &b->left).Add(-18).Bind();
// Field operands that name a source object become the binding's sources, so they must come
// first, one per item, before any constant (Bind refuses the rule otherwise).
class BindRule {
public:
    BindRule(Object* owner, uint32_t* field, uint16_t notify = 0) : owner_(owner), field_(field), notify_(notify) {}

    BindRule& Add(int32_t c) { return Operand(op::Add, uint32_t(c)); }
    BindRule& AddField(Object* source, uint32_t* field) { return Field(op::AddField, source, field); }
    BindRule& Div(uint8_t d) { Code(op::Div); return Code(d); }
    BindRule& Max(int32_t c) { return Operand(op::Max, uint32_t(c)); }
    BindRule& Min(int32_t c) { return Operand(op::Min, uint32_t(c)); }
    BindRule& MinField(Object* source, uint32_t* field) { return Field(op::MinField, source, field); }
    BindRule& Percent(uint32_t c) { return Operand(op::Percent, c); }
    BindRule& SubField(Object* source, uint32_t* field) { return Field(op::SubField, source, field); }
    BindRule& Load(Object* source, uint32_t* field) { return Field(op::Load, source, field); }
    BindRule& Silent() { mode_ |= kBindDescSilent; return *this; }

    // Watch mode: the owner receives `message` whenever any of the watched fields changes.
    BindRule& Watch(uint16_t message) {
        mode_ |= kBindDescWatch;
        formula_[0] = message;
        count_ = 1;
        return *this;
    }
    BindRule& Watched(Object* source, uint32_t* field) {
        if (count_ - 1 != sources_ || sources_ == kMaxSources || count_ == kMaxItems) broken_ = true;
        else { sourceObjects_[sources_++] = source; formula_[count_++] = uintptr_t(field); }
        return *this;
    }

    // Sends the description (ending the formula first); true when the field is bound.
    bool Bind();

private:
    static constexpr unsigned kMaxSources = 15;
    static constexpr unsigned kMaxItems = 64;

    BindRule& Code(uint8_t code) {
        if (bytes_ == 4 || opItem_ < 0) {
            if (count_ == kMaxItems) { broken_ = true; return *this; }
            opItem_ = int(count_++);
            formula_[opItem_] = 0;
            bytes_ = 0;
        }
        formula_[opItem_] |= uintptr_t(code) << (8 * bytes_++);
        return *this;
    }
    BindRule& Operand(uint8_t code, uintptr_t item) {
        Code(code);
        if (count_ == kMaxItems) broken_ = true;
        else formula_[count_++] = item;
        return *this;
    }
    BindRule& Field(uint8_t code, Object* source, uint32_t* field) {
        Operand(code, uintptr_t(field));
        if (source) {
            if (count_ - 1 != sources_ + 1 || sources_ == kMaxSources) broken_ = true;
            else sourceObjects_[sources_++] = source;
        }
        return *this;
    }

    Object* owner_;
    uint32_t* field_;
    uint16_t notify_;
    uint8_t mode_ = 0;
    bool broken_ = false;
    int opItem_ = -1;
    unsigned bytes_ = 0;
    unsigned count_ = 0;
    unsigned sources_ = 0;
    Object* sourceObjects_[kMaxSources] = {};
    uintptr_t formula_[kMaxItems] = {};
};

// --- typed front of the binding messages ---
inline bool BindDescription(Object* owner, const uintptr_t* description, size_t count) {
    return ObjSendArray(owner, msg::Bind, description, count) != 0;
}
inline void Recompute(Object* o) { ObjSend0(o, msg::Recompute); }
inline Binding* GetBinding(Object* o, uint32_t* field) {
    return reinterpret_cast<Binding*>(ObjSend1(o, msg::GetBinding, U(field)));
}
inline Binding* FindBinding(Object* o, uint32_t* field) {
    return reinterpret_cast<Binding*>(ObjSend1(o, msg::FindBinding, U(field)));
}
inline Node* LinkDependent(Object* source, uint32_t* field, Binding* dependent) {
    return reinterpret_cast<Node*>(ObjSend2(source, msg::LinkDependent, U(field), U(dependent)));
}
inline void Propagate(Object* o, Binding* b) { ObjSend1(o, msg::Propagate, U(b)); }
inline void Cascade(Object* o, uint16_t message, uint32_t* field) { ObjSend2(o, msg::Cascade, message, U(field)); }
inline void Unbind(Binding* b) { ObjSend1(b->owner, msg::Unbind, U(b)); }
inline void DropIfUnused(Binding* b) { ObjSend1(b->owner, msg::DropIfUnused, U(b)); }
// Unbinds the field's binding, if any; the field keeps its last value.
inline void UnbindField(Object* o, uint32_t* field) {
    if (Binding* b = FindBinding(o, field)) Unbind(b);
}

// The root class's binding messages (root.cpp dispatches them here).
uint8_t BindingLinkDependent(Object* self, Message& m);
uint8_t BindingDropIfUnused(Object* self, Message& m);
uint8_t BindingPropagate(Object* self, Message& m);
uint8_t BindingCascade(Object* self, Message& m);
uint8_t BindingUnbind(Object* self, Message& m);
uint8_t BindingBind(Object* self, Message& m);
uint8_t BindingRecompute(Object* self, Message& m);
uint8_t BindingGet(Object* self, Message& m);
uint8_t BindingFind(Object* self, Message& m);
// Detach's part for bindings: frees every binding record of the object, unbinding its dependants.
void BindingsDetach(Object* self);
