/*
 * Open frames lie in a fixed array with gDepth as the index of the top one, so at most 15 are held
 * and a push beyond that is dropped.
 */
#include "shell/ui/owner_stack.h"

#include "gui/msgbox_frame.h"

namespace {

Frame* gSlots[kOwnerStackSlots];
uint32_t gDepth = 0;

}  // namespace

void OwnerPush(Frame* f) {
    if (gDepth + 1 < kOwnerStackSlots) gSlots[++gDepth] = f;
    SetBoxOwnerLookup(OwnerTop);
}

void OwnerPop(Frame* f) {
    for (uint32_t i = gDepth; i > 0; --i) {
        if (gSlots[i] != f) continue;
        for (uint32_t j = i; j < gDepth; ++j) gSlots[j] = gSlots[j + 1];
        --gDepth;
        return;
    }
}

Frame* OwnerTop() { return gDepth ? gSlots[gDepth] : nullptr; }
uint32_t OwnerDepth() { return gDepth; }
void OwnerReset() { gDepth = 0; }
