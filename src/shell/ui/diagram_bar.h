// DiagramBar ("Diagr"): the build dialog's progress bar of the file being packed. It shows the
// percentage as text in the middle, in the background colour over the bar and in the bar's
// colour over the rest, so the text changes colour where the bar ends.
#pragma once
#include <cstdint>

#include "gui/window.h"

struct DiagramBar : Window {
    uint32_t barColour, backColour;     // 0xRRGGBB
    uint32_t minimum, maximum, scale, position;
    uint32_t painted;                   // the percentage painted last
};

namespace diagram {
constexpr uint16_t SetPosition = 5122;  // kept within minimum and maximum; repaints at once
constexpr uint16_t SetMaximum = 5123;
constexpr uint16_t SetMinimum = 5124;
constexpr uint16_t SetBarColour = 5125;
constexpr uint16_t SetBackColour = 5126;
}  // namespace diagram

extern const ClassDesc kDiagramBarClass;

// The percentage shown: scale x position / 10000000, truncated, while the position is below the
// maximum; 100 from there on (an empty file too).
uint32_t DiagramPercent(const DiagramBar* d);

inline void DiagramSet(DiagramBar* d, uint16_t operation, uint32_t value) { ObjSend1(d, operation, value); }
