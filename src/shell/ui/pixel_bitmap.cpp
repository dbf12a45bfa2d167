// The pixels become a 24-bit BMP image in memory, read by the same decoder as the program's
// pictures, so one path makes every bitmap.
#include "shell/ui/pixel_bitmap.h"

#include "platform/display/paint.h"

Bitmap* BitmapFromPixels(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, bool keyed) {
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return nullptr;
    int32_t stride = (width * 3 + 3) & ~3;
    uint32_t dataSize = uint32_t(stride * height), fileSize = 54 + dataSize;
    std::vector<uint8_t> b(fileSize, 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    le32(2, fileSize);
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(width));
    le32(22, uint32_t(height));
    b[26] = 1, b[28] = 24;
    le32(34, dataSize);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v = pixels[size_t((height - 1 - y) * width + x)];   // BMP rows go bottom-up
            uint8_t* p = &b[54 + size_t(y * stride + x * 3)];
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
        }
    return keyed ? BitmapFromBmpKeyed(b.data(), b.size()) : BitmapFromBmp(b.data(), b.size());
}
