// The colour picker's model: colours as red, green and blue and as hue, saturation and value,
// the page fields' numbers bounded to 0..255, and the basic palette.
#pragma once
#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Hue in degrees 0..359, saturation and value 0..255.
struct Hsv {
    int32_t h, s, v;
    bool operator==(const Hsv&) const = default;
};

Hsv RgbToHsv(Rgb c);
Rgb HsvToRgb(Hsv c);
inline uint32_t RgbValue(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
inline Rgb RgbOf(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A field's text read as a number and bounded to 0..255: "300" is 255, "-4" and "" are 0,
// digits before other characters count ("12px" is 12).
uint8_t ColourComponent(const char* text);

// The basic palette: six rows of eight colours.
constexpr int kPaletteRows = 6, kPaletteColumns = 8;
extern const uint32_t kBasicColours[kPaletteRows * kPaletteColumns];
