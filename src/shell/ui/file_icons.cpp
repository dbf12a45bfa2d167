// The pictures are drawn by rule on a magenta ground, the key colour that becomes transparent.
#include "shell/ui/file_icons.h"

#include <cstdint>
#include <vector>

#include "gui/look.h"
#include "platform/display/paint.h"
#include "shell/ui/pixel_bitmap.h"

namespace {

// Pixels no shape covers keep this value and turn transparent, so no shape may be painted in it.
constexpr uint32_t kKey = 0xFF00FF;

struct Canvas {
    int32_t n;
    std::vector<uint32_t> px;   // rows top-down
    // Corners are fractions of the side: the start is cut down to a whole pixel, the end rounded.
    // With n = 16, 0.06 to 0.94 covers pixels 0 to 14. Only the far side is clipped, so x0 and y0
    // must not be negative.
    void Fill(double x0, double y0, double x1, double y1, uint32_t c) {
        for (int32_t y = int32_t(y0 * n); y < int32_t(y1 * n + 0.5) && y < n; ++y)
            for (int32_t x = int32_t(x0 * n); x < int32_t(x1 * n + 0.5) && x < n; ++x) px[size_t(y * n + x)] = c;
    }
    void Frame(double x0, double y0, double x1, double y1, uint32_t fill, uint32_t edge) {
        Fill(x0, y0, x1, y1, edge);
        double t = 1.0 / n;
        // One pixel in from each side, so the edge keeps its width at every scale.
        Fill(x0 + t, y0 + t, x1 - t, y1 - t, fill);
    }
};

Bitmap* Draw(FileIcon kind) {
    Canvas c{Scaled(16), {}};
    c.px.assign(size_t(c.n * c.n), kKey);
    switch (kind) {
    case FileIcon::Folder:
        c.Frame(0.06, 0.16, 0.46, 0.34, 0xE9B949, 0xB98A1E);   // the tab
        c.Frame(0.06, 0.28, 0.94, 0.86, 0xF4C95D, 0xB98A1E);
        break;
    case FileIcon::File:
        c.Frame(0.19, 0.06, 0.81, 0.94, 0xFFFFFF, 0x8A939E);
        for (double y = 0.3; y < 0.8; y += 0.16) c.Fill(0.31, y, 0.69, y + 0.06, 0xB8C0CA);
        break;
    case FileIcon::Drive:
        c.Frame(0.06, 0.31, 0.94, 0.75, 0xD5DAE1, 0x59636E);
        c.Fill(0.69, 0.47, 0.81, 0.59, 0x2DA44E);
        break;
    case FileIcon::Home:
        c.Frame(0.19, 0.44, 0.81, 0.88, 0xF3F4F6, 0x59636E);
        // Each step is a pixel wider to either side and 0.7 of a pixel lower; at n = 16 the last
        // ends at 0.1 + 0.5 * 0.7 = 0.45, just past the walls' top at 0.44.
        for (int32_t i = 0; i < c.n / 2; ++i) c.Fill(0.5 - double(i) / c.n, 0.1 + double(i) / c.n * 0.7, 0.5 + double(i + 1) / c.n, 0.1 + double(i + 1) / c.n * 0.7, 0xD1242F);
        c.Fill(0.44, 0.62, 0.56, 0.88, 0x59636E);
        break;
    case FileIcon::Up:   // an arrow pointing up, as "one folder up" buttons have it
        for (int32_t i = 0; i < c.n * 3 / 8; ++i) {
            double y = 0.12 + double(i) / c.n;
            c.Fill(0.5 - double(i + 1) / c.n, y, 0.5 + double(i + 1) / c.n, y + 1.0 / c.n, 0x59636E);
        }
        c.Fill(0.42, 0.45, 0.58, 0.9, 0x59636E);
        break;
    }
    return BitmapFromPixels(c.n, c.n, c.px, true);
}

}  // namespace

Bitmap* FileIconOf(FileIcon kind) {
    static Bitmap* made[5] = {};
    Bitmap*& b = made[int(kind)];
    // A bitmap handed out earlier is freed here, so callers must ask again for each use rather
    // than keep the pointer.
    if (b && BitmapWidth(b) != Scaled(16)) BitmapDestroy(b), b = nullptr;   // another display scale
    if (!b) b = Draw(kind);
    return b;
}

Bitmap* NewFileIcon(FileIcon kind) { return Draw(kind); }
