#include "core/record_array.h"

#include "base/msgbox.h"
#include "base/text.h"
#include "kernel/root.h"

namespace {

inline RecordArray* AsArray(Object* o) { return static_cast<RecordArray*>(o); }
inline uint8_t* Rec(RecordArray* a, uint32_t index) { return a->data + size_t(index) * a->recordSize; }
inline uint8_t* Spare(RecordArray* a) { return Rec(a, a->capacity); }

// Capacity for n records: n rounded down to a multiple of 32, plus 32; the block is reallocated
// for that many plus the spare record.
void Grow(RecordArray* a, uint64_t n) {
    uint64_t capacity = n / 32 * 32 + 32;
    uint64_t bytes = (capacity + 1) * a->recordSize;
    if (bytes > UINT32_MAX) FatalError("HeapAlloc");
    a->capacity = uint32_t(capacity);
    BufferReallocate(a, uint32_t(bytes));
}

uint8_t Init(RecordArray* a, uintptr_t param) {
    a->recordSize = uint16_t(param);
    // The spare record must fit even before the first growth.
    if (a->recordSize > a->Buffer::capacity) BufferReallocate(a, a->recordSize);
    CollectionAddN(a, uint32_t(param >> 16) & 0xFFFF, nullptr);
    return kHandled;
}

uint8_t AddN(RecordArray* a, uint32_t n, const void* src) {
    if (uint64_t(a->count) + n > a->capacity) {
        // A source inside the array (a record copied within it) moves with the block.
        auto* s = static_cast<const uint8_t*>(src);
        bool inside = s >= a->data && s < a->data + a->Buffer::capacity;
        size_t offset = inside ? size_t(s - a->data) : 0;
        Grow(a, uint64_t(a->count) + n);
        if (inside) src = a->data + offset;
    }
    size_t bytes = size_t(n) * a->recordSize;
    // Records appended without a source are zero, whatever the block held there before.
    if (src) MemMove(Rec(a, a->count), src, bytes);
    else MemZero(Rec(a, a->count), bytes);
    a->count += n;
    return kHandled;
}

uint8_t Move(RecordArray* a, uint32_t from, uint32_t to) {
    if (a->count == 0) return kHandledSelf;
    if (to > a->count - 1) to = a->count - 1;
    if (from == to) return kHandledSelf;
    MemCopy(Spare(a), Rec(a, from), a->recordSize);
    if (from < to) MemMove(Rec(a, from), Rec(a, from + 1), size_t(to - from) * a->recordSize);
    else MemMove(Rec(a, to + 1), Rec(a, to), size_t(from - to) * a->recordSize);
    MemCopy(Rec(a, to), Spare(a), a->recordSize);
    return kHandledSelf;
}

uint8_t InsertAt(RecordArray* a, const void* src, uint32_t index) {
    CollectionAdd(a, src);
    return Move(a, a->count - 1, index);
}

uint8_t Reserve(RecordArray* a, uint32_t n) {
    Grow(a, n);
    return kHandledSelf;
}

uint8_t SetCount(RecordArray* a, uint32_t n) {
    if (n > a->capacity) Grow(a, n);
    a->count = n;
    return kHandledSelf;
}

uint8_t DeleteAt(RecordArray* a, uint32_t index) {
    MemMove(Rec(a, index), Rec(a, index + 1), size_t(a->count - index - 1) * a->recordSize);
    --a->count;
    if (a->current > a->count) a->current = a->count;
    return kHandled;
}

void Swap(RecordArray* a, uint32_t i, uint32_t j) {
    if (i != j) MemSwap(Rec(a, i), Rec(a, j), a->recordSize);
}

// Quicksort without recursion: the middle record is the pivot, moved to the front of its range;
// the smaller part is sorted next while the larger one waits on the stack, so 30 ranges cover
// any count a 32-bit index can reach.
uint8_t Sort(RecordArray* a, RecordCompare compare) {
    if (a->recordSize == 0 || a->count < 2) return kHandledSelf;
    struct Range { uint32_t lo, hi; };
    Range stack[30];
    unsigned depth = 0;
    uint32_t lo = 0, hi = a->count - 1;
    for (;;) {
        while (lo < hi) {
            Swap(a, lo, lo + (hi - lo) / 2);
            const uint8_t* pivot = Rec(a, lo);
            uint32_t i = lo + 1, j = hi;
            for (;;) {
                while (i <= hi && compare(Rec(a, i), pivot) < 0) ++i;
                while (j > lo && compare(Rec(a, j), pivot) > 0) --j;
                if (i >= j) break;
                Swap(a, i, j);
                ++i;
                --j;
            }
            Swap(a, lo, j);
            // Parts [lo, j - 1] and [j + 1, hi]; j - 1 is taken only when j > lo.
            uint32_t leftSize = j - lo, rightSize = hi - j;
            if (leftSize < rightSize) {
                if (rightSize > 1 && depth < 30) stack[depth++] = {j + 1, hi};
                if (leftSize < 2) break;
                hi = j - 1;
            } else {
                if (leftSize > 1 && depth < 30) stack[depth++] = {lo, j - 1};
                if (rightSize < 2) break;
                lo = j + 1;
            }
        }
        if (depth == 0) return kHandledSelf;
        --depth;
        lo = stack[depth].lo;
        hi = stack[depth].hi;
    }
}

uint8_t RecordArrayHandler(Object* self) {
    RecordArray* a = AsArray(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:                return Init(a, Arg1(m));
    case record_array::InsertAt:   return InsertAt(a, Arg1<const void*>(m), Arg2<uint32_t>(m));
    case record_array::Reserve:    return Reserve(a, Arg1<uint32_t>(m));
    case record_array::Move:       return Move(a, Arg1<uint32_t>(m), Arg2<uint32_t>(m));
    case record_array::Sort:       return Sort(a, Arg1<RecordCompare>(m));
    case record_array::SetCount:   return SetCount(a, Arg1<uint32_t>(m));
    case collection::Add:          return AddN(a, 1, Arg1<const void*>(m));
    case collection::AddN:         return AddN(a, Arg1<uint32_t>(m), Arg2<const void*>(m));
    case collection::Count:        return Reply(self, a->count);
    case collection::Ignored:      return kHandled;
    case collection::DeleteAt:     return DeleteAt(a, Arg1<uint32_t>(m));
    case collection::ItemAt:       return Reply(self, U(Rec(a, Arg1<uint32_t>(m))));
    default:                       return kNotHandled;
    }
}

}  // namespace

const ClassDesc kRecordArrayClass{sizeof(RecordArray), 416, &kBufferClass, RecordArrayHandler, kInitBaseZero};
