/*
 * Turns the picker's fields into a font description and back, both ways through Scale, so heights
 * and points round alike.
 */
#include "shell/ui/font_choice.h"

namespace {

// Half the divisor is added away from zero before dividing: 10 points at 96 dpi give (960 + 36) /
// 72 = 13 pixels, and 13 pixels give (936 + 48) / 96 = 10 points.
int32_t Scale(int32_t value, int32_t times, int32_t by) {
    if (by <= 0) by = 96;
    int64_t v = int64_t(value) * times;
    return int32_t((v + (v >= 0 ? by / 2 : -by / 2)) / by);
}

}  // namespace

int32_t PointsToPixels(int32_t points, int32_t dpi) { return Scale(points, dpi > 0 ? dpi : 96, 72); }
int32_t PixelsToPoints(int32_t pixels, int32_t dpi) { return Scale(pixels < 0 ? -pixels : pixels, 72, dpi); }

FontDescription DescribeFont(const FontChoice& choice, bool hasSize, int32_t dpi) {
    FontDescription d;
    d.face = choice.face;
    d.weight = choice.bold ? 700 : 400;
    d.italic = choice.italic;
    int32_t points = choice.points < kSmallestPoints ? kSmallestPoints : choice.points;
    d.height = hasSize ? -PointsToPixels(points, dpi) : kHeightWithoutSize;
    return d;
}

FontChoice ChoiceOf(const FontDescription& d, int32_t dpi) {
    FontChoice c;
    c.face = d.face;
    c.bold = d.weight == 700;
    c.italic = d.italic;
    c.points = PixelsToPoints(d.height, dpi);
    return c;
}
