// Small pictures drawn in code and written as 24-bit BMP files: the program's interface
// pictures and the example project's picture, so no binary picture is kept in the sources.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace picture {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGrey{128, 128, 128},
    kLight{224, 224, 224}, kRed{200, 40, 40}, kGreen{40, 150, 60}, kBlue{40, 90, 190},
    kYellow{240, 200, 60}, kBrown{170, 120, 60}, kDarkBrown{110, 70, 30}, kTeal{30, 140, 150},
    kPurple{120, 70, 160}, kOrange{230, 130, 40}, kSky{120, 170, 230};

// An image drawn on a white ground; (0,0) is the top left pixel.
class Picture {
public:
    Picture(int w, int h, Rgb ground = kWhite) : w_(w), h_(h), px_(size_t(w) * h, ground) {}
    // Pixels outside the picture are dropped here, so the shapes may run over its edges without
    // checks of their own.
    void Set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * w_ + x] = c;
    }
    // Covers columns x to x + w - 1 and rows y to y + h - 1; a width or height of 0 or less draws
    // nothing.
    void Fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    void Frame(int x, int y, int w, int h, Rgb c) {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    // Bresenham's line, both ends included. A thick line stamps a square at each step: thickness 3
    // reaches one pixel to each side, thickness 2 only up and left.
    void Line(int x0, int y0, int x1, int y1, Rgb c, int thick = 1) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            Fill(x0 - thick / 2, y0 - thick / 2, thick, thick, c);
            if (x0 == x1 && y0 == y1) break;
            // Both tests use the error from before the step, so one pass can move in x and y at
            // once: (0, 0) to (2, 1) goes through (1, 1).
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void Disc(int cx, int cy, int r, Rgb c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
    }
    // The band grows inward from r: radius 6 with thickness 2 keeps squared distances from 17 to
    // 36. The thickness must not exceed r, since the squared difference would grow again.
    void Ring(int cx, int cy, int r, int thick, Rgb c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i) {
                int d = i * i + j * j;
                if (d <= r * r && d > (r - thick) * (r - thick)) Set(cx + i, cy + j, c);
            }
    }
    // A filled triangle: every pixel centre on the inner side of all three edges.
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgb c) {
        // The sign tells on which side of the edge from a to b the point lies; 0 is on it.
        auto side = [](double ax, double ay, double bx, double by, double px, double py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                double px = x + 0.5, py = y + 0.5;
                double a = side(x0, y0, x1, y1, px, py), b = side(x1, y1, x2, y2, px, py),
                       d = side(x2, y2, x0, y0, px, py);
                // Accepting either sign lets the corners come in either turning direction.
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
            }
    }
    // Repaints the whole picture, so it belongs before other shapes. The first column is exactly
    // from and the last exactly to; a width of 1 avoids the division by zero.
    void Gradient(Rgb from, Rgb to) {
        for (int x = 0; x < w_; ++x) {
            double t = w_ > 1 ? double(x) / (w_ - 1) : 0;
            Rgb c{uint8_t(from.r + (to.r - from.r) * t), uint8_t(from.g + (to.g - from.g) * t),
                  uint8_t(from.b + (to.b - from.b) * t)};
            Fill(x, 0, 1, h_, c);
        }
    }
    int W() const { return w_; }
    int H() const { return h_; }

    // The picture as a BMP file: file header, 40-byte info header, bottom-up rows of 24 bits.
    std::string Bmp() const {
        // Rows are padded to a multiple of 4 bytes, as BMP requires: 3 pixels take 9 bytes, stored
        // as 12.
        uint32_t row = uint32_t((w_ * 3 + 3) & ~3), data = row * uint32_t(h_);
        std::string out;
        auto u16 = [&](uint32_t v) { out += char(v & 255), out += char(v >> 8 & 255); };
        auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        out += "BM";
        // The pixels start after 14 + 40 header bytes; an 8 by 8 picture makes 54 + 192 = 246
        // bytes.
        u32(54 + data), u32(0), u32(54);
        u32(40), u32(uint32_t(w_)), u32(uint32_t(h_)), u16(1), u16(24), u32(0), u32(data);
        u32(2835), u32(2835), u32(0), u32(0);
        // A positive height in the header means the bottom row comes first.
        for (int y = h_ - 1; y >= 0; --y) {
            for (int x = 0; x < w_; ++x) {
                const Rgb& c = px_[size_t(y) * w_ + x];
                out += char(c.b), out += char(c.g), out += char(c.r);
            }
            for (uint32_t pad = uint32_t(w_) * 3; pad < row; ++pad) out += char(0);
        }
        return out;
    }

private:
    int w_, h_;
    // Row by row from the top: pixel (x, y) is at y * w_ + x.
    std::vector<Rgb> px_;
};

}  // namespace picture
