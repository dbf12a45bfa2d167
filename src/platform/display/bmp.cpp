// The BMP reader: device-independent bitmaps as resources and files hold them. Supported are
// the core (12-byte) and info (40, 52, 56, 108, 124-byte) headers with 1, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed or with bit fields, bottom-up and top-down. Every read is checked
// against the data's size, so a damaged bitmap is refused instead of read past its end.
#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "platform/display/paint.h"

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Spreads a masked channel value to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t max = mask >> shift, v = (pixel & mask) >> shift;
    return max ? v * 255 / max : 0;
}

}  // namespace

Bitmap* BitmapFromBmp(const uint8_t* data, size_t size) {
    if (!data) return nullptr;
    const uint8_t* start = data;
    size_t total = size;
    size_t pixelOffset = 0;
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        pixelOffset = Le32(data + 10);
        data += 14;
        size -= 14;
    }
    if (size < 12) return nullptr;
    uint32_t headerSize = Le32(data);
    int32_t width, height;
    uint32_t bpp, compression = 0, colours = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) {
        width = int32_t(Le16(data + 4));
        height = int16_t(Le16(data + 6));
        bpp = Le16(data + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        width = int32_t(Le32(data + 4));
        height = int32_t(Le32(data + 8));
        bpp = Le16(data + 14);
        compression = Le32(data + 16);
        colours = Le32(data + 32);
    } else {
        return nullptr;
    }
    bool topDown = height < 0;
    // The lowest height has no positive counterpart; it goes to 0 and is refused below.
    if (topDown) height = height == INT32_MIN ? 0 : -height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (compression != 0 && compression != 3) return nullptr;   // run-length data is not used

    uint32_t rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    if (bpp == 32) rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
    size_t afterHeader = headerSize;
    if (compression == 3) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        if (size < 52) return nullptr;
        rMask = Le32(data + 40);
        gMask = Le32(data + 44);
        bMask = Le32(data + 48);
        if (headerSize == 40) afterHeader = 52;
    }
    uint32_t paletteCount = 0;
    if (bpp <= 8) paletteCount = colours && colours < (1u << bpp) ? colours : 1u << bpp;
    const uint8_t* palette = data + afterHeader;
    if (afterHeader + size_t(paletteCount) * paletteEntry > size) return nullptr;

    size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
    const uint8_t* pixels = palette + size_t(paletteCount) * paletteEntry;
    if (pixelOffset) {
        if (pixelOffset >= total) return nullptr;
        pixels = start + pixelOffset;
    }
    size_t available = size_t(start + total - pixels);
    if (stride * size_t(height) > available) return nullptr;

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* out = cairo_image_surface_get_data(s);
    int outStride = cairo_image_surface_get_stride(s);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + stride * size_t(topDown ? y : height - 1 - y);
        auto* dst = reinterpret_cast<uint32_t*>(out + size_t(y) * outStride);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t rgb;
            if (bpp <= 8) {
                uint32_t bit = uint32_t(x) * bpp;
                uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (index >= paletteCount) index = 0;
                const uint8_t* e = palette + index * paletteEntry;
                rgb = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            } else if (bpp == 24) {
                const uint8_t* e = row + x * 3;
                rgb = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            } else {
                uint32_t v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
                rgb = Channel(v, rMask) << 16 | Channel(v, gMask) << 8 | Channel(v, bMask);
            }
            dst[x] = rgb;
        }
    }
    cairo_surface_mark_dirty(s);
    return reinterpret_cast<Bitmap*>(s);
}

// Toolbar and list pictures are drawn on a plain ground; the ground's colour, as the bottom-left
// pixel shows it, becomes transparent so the pictures sit on any row or face colour.
Bitmap* BitmapFromBmpKeyed(const uint8_t* data, size_t size) {
    Bitmap* opaque = BitmapFromBmp(data, size);
    if (!opaque) return nullptr;
    auto* from = reinterpret_cast<cairo_surface_t*>(opaque);
    int32_t w = cairo_image_surface_get_width(from), h = cairo_image_surface_get_height(from);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return opaque;
    }
    cairo_surface_flush(s);
    const uint8_t* in = cairo_image_surface_get_data(from);
    uint8_t* out = cairo_image_surface_get_data(s);
    int inStride = cairo_image_surface_get_stride(from), outStride = cairo_image_surface_get_stride(s);
    uint32_t key = reinterpret_cast<const uint32_t*>(in + size_t(h - 1) * inStride)[0] & 0xFFFFFF;
    for (int32_t y = 0; y < h; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(in + size_t(y) * inStride);
        auto* dst = reinterpret_cast<uint32_t*>(out + size_t(y) * outStride);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t rgb = src[x] & 0xFFFFFF;
            dst[x] = rgb == key ? 0 : 0xFF000000 | rgb;   // premultiplied: transparent is all zero
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_surface_destroy(from);
    return reinterpret_cast<Bitmap*>(s);
}
