// Image (800), a picture in its middle, and IconLabel (864), a picture with a label beside it.
#pragma once
#include "gui/control.h"
#include "gui/label.h"

struct Bitmap;

struct Image : Window {
    Bitmap* bitmap;
    uintptr_t palette;      // true-colour displays need none; kept for the protocol
};

namespace image {
constexpr uint16_t FreeBitmap = 800;
constexpr uint16_t FreePalette = 801;
constexpr uint16_t LoadBitmap = 802;        // 1: BMP data, 2: its size
constexpr uint16_t SetPicture = 803;        // 1: Bitmap (the image owns it from now on)
constexpr uint16_t MakePalette = 804;
}  // namespace image

struct IconLabelRecord : LabelRecord {
    int32_t imageSize;
};
struct IconLabel : Control {
    Image* image;
    Label* label;
    int32_t gap;
};
namespace iconlabel {
constexpr uint16_t Fit = 864;               // image left, the label beside it, sized to the text
constexpr uint16_t SetGap = 865;
}  // namespace iconlabel

extern const ClassDesc kImageClass;
extern const ClassDesc kIconLabelClass;
