/*
 * Converts colours between red, green, blue and hue, saturation, value, and reads a field's text
 * as a colour component. The conversions work in integers and round to the nearest, so a way there
 * and back may differ slightly. No function keeps state; the palette is a constant table.
 */
#include "shell/ui/colour_model.h"

namespace {

int32_t Max3(int32_t a, int32_t b, int32_t c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
int32_t Min3(int32_t a, int32_t b, int32_t c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }
// n / d rounded to the nearest, halves away from zero (d > 0).
int32_t RoundDiv(int32_t n, int32_t d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }

}  // namespace

Hsv RgbToHsv(Rgb c) {
    int32_t r = c.r, g = c.g, b = c.b;
    int32_t max = Max3(r, g, b), min = Min3(r, g, b), delta = max - min;
    // Adding half of max rounds the division: for 200, 100, 100 the saturation is (25500 + 100) /
    // 200 = 128. Black has a max of 0 and would divide by zero, so it gets saturation 0.
    Hsv out{0, max ? (delta * 255 + max / 2) / max : 0, max};
    if (!delta) return out;
    // Sixty degrees per sector, rounded to the nearest degree.
    int32_t h;
    if (max == r) h = RoundDiv(60 * (g - b), delta);
    else if (max == g) h = 120 + RoundDiv(60 * (b - r), delta);
    else h = 240 + RoundDiv(60 * (r - g), delta);
    // Reds that lean to blue come out negative: 255, 0, 255 gives -60, which wraps to 300.
    out.h = ((h % 360) + 360) % 360;
    return out;
}

Rgb HsvToRgb(Hsv c) {
    int32_t h = ((c.h % 360) + 360) % 360;
    int32_t s = c.s < 0 ? 0 : c.s > 255 ? 255 : c.s, v = c.v < 0 ? 0 : c.v > 255 ? 255 : c.v;
    if (!s) return {uint8_t(v), uint8_t(v), uint8_t(v)};
    int32_t sector = h / 60, within = h % 60;   // 0..59 degrees into the sector
    // Exact in integers up to the final rounding: v * (255 - s * f) / 255 with f in sixtieths.
    int32_t p = (v * (255 - s) + 127) / 255;
    // The added half divisor rounds to the nearest. For hue 90 with s and v at 255, sector is 1
    // and within is 30, so q is (255 * 7650 + 7650) / 15300 = 128 and the colour is 128, 255, 0.
    int32_t q = (v * (255 * 60 - s * within) + 255 * 30) / (255 * 60);
    int32_t t = (v * (255 * 60 - s * (60 - within)) + 255 * 30) / (255 * 60);
    auto rgb = [](int32_t r, int32_t g, int32_t b) { return Rgb{uint8_t(r), uint8_t(g), uint8_t(b)}; };
    switch (sector) {
    case 0:  return rgb(v, t, p);
    case 1:  return rgb(q, v, p);
    case 2:  return rgb(p, v, t);
    case 3:  return rgb(p, q, v);
    case 4:  return rgb(t, p, v);
    default: return rgb(v, p, q);
    }
}

uint8_t ColourComponent(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int32_t value = 0;
    // Holding the value at 256 keeps a long run of digits from overflowing the integer.
    for (; *text >= '0' && *text <= '9'; ++text)
        if ((value = value * 10 + (*text - '0')) > 255) value = 256;   // stays above the bound
    if (negative) return 0;
    return uint8_t(value > 255 ? 255 : value);
}

// Stored row by row as red, green, blue from the high byte down; a cell's index is its row times
// kPaletteColumns plus its column.
const uint32_t kBasicColours[kPaletteRows * kPaletteColumns] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};
