// Field bindings: records, formulas, propagation of changes and teardown.
#include "kernel/binding.h"

#include "base/memory.h"

namespace {

inline Binding* AsBinding(uintptr_t v) { return reinterpret_cast<Binding*>(v); }
inline uint32_t ReadField(uintptr_t address) { return *reinterpret_cast<const uint32_t*>(address); }

uintptr_t KeyIs(Node* n, uintptr_t key) { return U(static_cast<Binding*>(n)->key) == key; }

Binding* Find(Object* o, uint32_t* field) {
    return static_cast<Binding*>(RingFind(o->bindings, KeyIs, U(field)));
}

// A new record starts with the field's content as its value, so that the first change of a
// field that is only read is seen as a change by Recompute.
Binding* Get(Object* o, uint32_t* field) {
    if (Binding* b = Find(o, field)) return b;
    auto* b = static_cast<Binding*>(NodeAlloc(&o->bindings, sizeof(Binding), *field));
    b->owner = o;
    b->key = field;
    return b;
}

// Calls visit for each member of a ring; the next member is taken before the visit, and the walk
// stops when the ring's entry moves, so visits may unlink the member they are given.
template <class F> void EachLink(Node** entry, F visit) {
    Node* first = *entry;
    if (!first) return;
    Node* n = first;
    do {
        Node* next = n->next;
        visit(n);
        n = next;
    } while (n != first && *entry == first);
}

// Reads the opcode stream and the operands of a formula; running off its end (-1) ends it.
class FormulaReader {
public:
    FormulaReader(const uintptr_t* items, unsigned count) : items_(items), count_(count) {}
    int Code() {
        if (bytes_ == 4) {
            if (next_ >= count_) return -1;
            item_ = next_++;
            bytes_ = 0;
        }
        return int(items_[item_] >> (8 * bytes_++)) & 0xFF;
    }
    bool Operand(uintptr_t& v) {
        if (next_ >= count_) return false;
        v = items_[next_++];
        return true;
    }

private:
    const uintptr_t* items_;
    unsigned count_;
    unsigned item_ = 0;
    unsigned bytes_ = 0;
    unsigned next_ = 1;
};

int32_t Evaluate(const uintptr_t* formula, unsigned count) {
    int32_t a = 0;
    if (count == 0) return a;
    FormulaReader r(formula, count);
    for (;;) {
        int code = r.Code();
        uintptr_t v = 0;
        if (code == op::Div) {
            // A zero divisor is the caller's error; the accumulator is left as it is.
            int d = r.Code();
            if (d < 0) return a;
            if (d > 0) a /= d;
            continue;
        }
        if (code < 0 || code == op::End || code > op::Load) return a;
        if (!r.Operand(v)) return a;
        // Additions wrap in 32 bits, as the fields do.
        switch (code) {
        case op::Add:      a = int32_t(uint32_t(a) + uint32_t(v)); break;
        case op::AddField: a = int32_t(uint32_t(a) + ReadField(v)); break;
        case op::Max:      a = a > int32_t(v) ? a : int32_t(v); break;
        case op::Min:      a = a < int32_t(v) ? a : int32_t(v); break;
        case op::MinField: a = a < int32_t(ReadField(v)) ? a : int32_t(ReadField(v)); break;
        case op::Percent:  a = int32_t(uint32_t(uint32_t(a) * uint32_t(v)) / 100); break;
        case op::SubField: a = int32_t(uint32_t(a) - ReadField(v)); break;
        case op::Load:     a = int32_t(ReadField(v)); break;
        }
    }
}

// The field read for source i (formula item i + 1).
inline uintptr_t SourceField(const Binding* b, unsigned i) { return b->items[b->sourceCount + i + 1]; }

void RecordRecompute(Binding* b) {
    uint32_t value;
    if (!b->items) {
        value = *b->key;
    } else if (b->flags & kBindWatch) {
        bool changed = false;
        for (unsigned i = 0; i < b->sourceCount; ++i) {
            uint32_t now = ReadField(SourceField(b, i));
            if (now != b->previous[i]) changed = true;
            b->previous[i] = now;
        }
        if (changed) ObjSend0(b->owner, uint16_t(b->items[b->sourceCount]));
        value = *b->key;
    } else {
        value = uint32_t(Evaluate(b->items + b->sourceCount, b->formulaCount));
    }
    if (value == BindingValue(b)) return;
    b->tag = value;
    if (b->flags & kBindSilent) return;
    if (b->notify) ObjSend0(b->owner, b->notify);
    *b->key = value;
    Propagate(b->owner, b);
}

// Depth first through the dependants; a record met again on the current path closes a cycle.
bool ClosesCycle(Binding* b) {
    b->flags |= kBindBusy;
    bool cycle = false;
    EachLink(&b->dependants, [&](Node* link) {
        Binding* dep = AsBinding(link->tag);
        if (cycle || !dep) return;
        cycle = (dep->flags & kBindBusy) || ClosesCycle(dep);
    });
    b->flags &= ~kBindBusy;
    return cycle;
}

}  // namespace

uint8_t BindingLinkDependent(Object* self, Message& m) {
    Binding* b = Get(self, Arg1<uint32_t*>(m));
    Node* link = NodeAlloc(&b->dependants, sizeof(Node), Arg2(m));
    link->parent = b;
    return Reply(self, U(link));
}

uint8_t BindingDropIfUnused(Object* self, Message& m) {
    Binding* b = AsBinding(Arg1(m));
    if (!b->dependants && !b->items && !(b->flags & kBindBusy)) NodeFree(b);
    return Reply(self, 0);
}

uint8_t BindingPropagate(Object* self, Message& m) {
    EachLink(&AsBinding(Arg1(m))->dependants, [](Node* link) {
        if (Binding* dep = AsBinding(link->tag)) RecordRecompute(dep);
    });
    return Reply(self, 0);
}

uint8_t BindingCascade(Object* self, Message& m) {
    auto message = Arg1<uint16_t>(m);
    ObjSend0(self, message);
    if (Binding* b = Find(self, Arg2<uint32_t*>(m))) {
        EachLink(&b->dependants, [message](Node* link) {
            if (Binding* dep = AsBinding(link->tag)) Cascade(dep->owner, message, dep->key);
        });
    }
    return Reply(self, 0);
}

uint8_t BindingUnbind(Object* self, Message& m) {
    Binding* b = AsBinding(Arg1(m));
    if (b->items) {
        for (unsigned i = 0; i < b->sourceCount; ++i) {
            auto* link = reinterpret_cast<Node*>(b->items[i]);
            Binding* source = static_cast<Binding*>(link->parent);
            NodeFree(link);
            if (!source->dependants) DropIfUnused(source);
        }
        MemFree(b->items);
        MemFree(b->previous);
    }
    b->sourceCount = 0;
    b->formulaCount = 0;
    b->flags &= kBindBusy;
    DropIfUnused(b);
    return Reply(self, 0);
}

uint8_t BindingBind(Object* self, Message& m) {
    const uintptr_t* d = m.list;
    if (!d) return Reply(self, 0);
    unsigned formulaCount = d[0] & 0xFF;
    unsigned mode = (d[0] >> 8) & 0xFF;
    unsigned sourceCount = mode & 0x0F;
    auto* key = reinterpret_cast<uint32_t*>(d[1]);
    // Every source needs the formula item that reads it.
    if (formulaCount < sourceCount + 1) return Reply(self, 0);

    Binding* b = Get(self, key);
    uint8_t wasBusy = b->flags & kBindBusy;
    b->flags |= kBindBusy;      // survives its own unbinding as the record to fill
    Unbind(b);
    b->flags = (b->flags & ~kBindBusy) | wasBusy;

    b->notify = uint32_t(d[0] >> 16) & 0xFFFF;
    b->sourceCount = uint16_t(sourceCount);
    b->formulaCount = uint8_t(formulaCount);
    b->items = MemNew<uintptr_t>(sourceCount + formulaCount);
    for (unsigned i = 0; i < sourceCount + formulaCount; ++i) b->items[i] = d[2 + i];
    if (mode & kBindDescWatch) b->flags |= kBindWatch;
    if (mode & kBindDescSilent) b->flags |= kBindSilent;
    if (b->flags & kBindWatch) {
        b->previous = MemNew<uint32_t>(sourceCount ? sourceCount : 1);
        for (unsigned i = 0; i < sourceCount; ++i) b->previous[i] = ReadField(SourceField(b, i)) + 1;
    }
    for (unsigned i = 0; i < sourceCount; ++i) {
        auto* source = reinterpret_cast<Object*>(b->items[i]);
        b->items[i] = U(LinkDependent(source, reinterpret_cast<uint32_t*>(SourceField(b, i)), b));
    }
    if (ClosesCycle(b)) {
        Unbind(b);
        return Reply(self, 0);
    }
    b->tag = uint32_t(*key + 3527);     // differs from the field, so the first recompute writes it
    RecordRecompute(b);
    return Reply(self, 1);
}

uint8_t BindingRecompute(Object* self, Message&) {
    EachLink(&self->bindings, [](Node* n) { RecordRecompute(static_cast<Binding*>(n)); });
    return Reply(self, 0);
}

uint8_t BindingGet(Object* self, Message& m) { return Reply(self, U(Get(self, Arg1<uint32_t*>(m)))); }

uint8_t BindingFind(Object* self, Message& m) { return Reply(self, U(Find(self, Arg1<uint32_t*>(m)))); }

// Every record is marked first, so that unbinding dependants (which may drop records of this
// same object) leaves the records of this object to the loop below.
void BindingsDetach(Object* self) {
    EachLink(&self->bindings, [](Node* n) { static_cast<Binding*>(n)->flags |= kBindBusy; });
    while (auto* b = static_cast<Binding*>(self->bindings)) {
        while (Node* link = b->dependants) {
            if (Binding* dep = AsBinding(link->tag)) Unbind(dep);
            if (b->dependants == link) NodeFree(link);     // a dependant that did not hold it
        }
        Unbind(b);
        NodeFree(b);
    }
}

bool BindRule::Bind() {
    if (!(mode_ & kBindDescWatch)) Code(op::End);
    if (broken_) return false;
    uintptr_t d[2 + kMaxSources + kMaxItems];
    unsigned n = 0;
    d[n++] = BindHeader(uint8_t(count_), uint8_t(sources_), mode_, notify_);
    d[n++] = U(field_);
    for (unsigned i = 0; i < sources_; ++i) d[n++] = U(sourceObjects_[i]);
    for (unsigned i = 0; i < count_; ++i) d[n++] = formula_[i];
    return BindDescription(owner_, d, n);
}
