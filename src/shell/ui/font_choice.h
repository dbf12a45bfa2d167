// The font picker's model: what the page fields hold (face, bold, italic, size in points) and
// the font description made from them, whose weight is 700 or 400 and whose height is the
// character height in pixels at the screen's resolution, negative as the font interface takes it.
#pragma once
#include <cstdint>
#include <string>

struct FontChoice {
    std::string face;
    bool bold = false, italic = false;
    int32_t points = 0;     // 0 when there is no size field
};

struct FontDescription {
    std::string face;
    int32_t height;         // negative: character height in pixels
    uint32_t weight;        // 700 bold, 400 regular
    bool italic;
};

constexpr int32_t kSmallestPoints = 8;
constexpr int32_t kHeightWithoutSize = 40;   // the height asked for when no size field is given

FontDescription DescribeFont(const FontChoice& choice, bool hasSize, int32_t dpi);
// What goes back into the fields after a confirmed choice.
FontChoice ChoiceOf(const FontDescription& d, int32_t dpi);
// Points to pixels and back, rounded to the nearest (the pixels positive).
int32_t PointsToPixels(int32_t points, int32_t dpi);
int32_t PixelsToPoints(int32_t pixels, int32_t dpi);
