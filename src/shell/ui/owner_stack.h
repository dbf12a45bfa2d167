// The OwnerStack: the windows that own message boxes and modal dialogs, the top one owning the
// next. Slot 0 is the desktop (no window); the main window pushes itself when it is made, the
// input dialog while it shows.
#pragma once
#include <cstdint>

struct Frame;

constexpr uint32_t kOwnerStackSlots = 16;

void OwnerPush(Frame* f);
// Takes f off the stack, wherever it lies (a dialog that closes out of order).
void OwnerPop(Frame* f);
Frame* OwnerTop();
uint32_t OwnerDepth();
// Depth 0: the start of the application and the close of the main window.
void OwnerReset();
