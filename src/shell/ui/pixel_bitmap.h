// Pictures the dialogs draw by rule (icons, the colour field): pixels made into a bitmap.
#pragma once
#include <cstdint>
#include <vector>

struct Bitmap;

// `pixels` holds width x height colours (0xRRGGBB), rows from the top. With `keyed`, the colour
// of the bottom-left pixel is transparent.
Bitmap* BitmapFromPixels(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, bool keyed);
