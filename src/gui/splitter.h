// Splitter (768): a bar the user drags between two panes.
#pragma once
#include "gui/window.h"

struct SplitterRecord : WindowRecord {
    uint32_t vertical;      // 1: a vertical bar that moves left and right
    int32_t minimum;        // the bar stays at least this far from either edge
};
struct Splitter : Window {
    uint32_t vertical;
    int32_t minimum;
    int32_t grab;           // pointer offset into the bar while dragging, -1 none
};
namespace splitter {
constexpr uint16_t MakeHandle = 768;
}

extern const ClassDesc kSplitterClass;
