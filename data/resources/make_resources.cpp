// Writes the program's resource store (parcelwright.tvx): the default settings read from a text
// source and the interface's pictures, drawn here as small 24-bit BMP files. Nothing binary is
// kept in the sources.
//
// Usage: make_resources SETTINGS OUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using namespace picture;

// --- pictograms, each drawn into a square of side s ---

void Parcel(Picture& p, int x, int y, int s) {
    // Each fraction is an integer division that rounds down: with s 32 the box is 24 by 20 pixels
    // from (4, 8).
    p.Fill(x + s / 8, y + s / 4, s * 3 / 4, s * 5 / 8, kBrown);
    p.Frame(x + s / 8, y + s / 4, s * 3 / 4, s * 5 / 8, kDarkBrown);
    // The strips come after the frame so that they cross the outline too. Below a side of 8, s / 8
    // is 0 and Fill would draw nothing, so the thickness is held at 1.
    p.Fill(x + s / 2 - s / 16, y + s / 4, s / 8 > 0 ? s / 8 : 1, s * 5 / 8, kYellow);
    p.Fill(x + s / 8, y + s / 2 - s / 16, s * 3 / 4, s / 8 > 0 ? s / 8 : 1, kYellow);
}
// The side is taken from the width alone, so the picture has to be square. At 16 the upright bar
// is 4 by 10 from (6, 2), the level one 10 by 4 from (2, 6).
void Plus(Picture& p, Rgb c) {
    int s = p.W();
    p.Fill(s / 2 - s / 8, s / 6, s / 4, s * 2 / 3, c);
    p.Fill(s / 6, s / 2 - s / 8, s * 2 / 3, s / 4, c);
}
// At side 16 the strokes join (3, 3) to (12, 12) and (12, 3) to (3, 12), 3 pixels thick.
void Cross(Picture& p, Rgb c) {
    int s = p.W();
    p.Line(s / 5, s / 5, s - 1 - s / 5, s - 1 - s / 5, c, s / 6 + 1);
    p.Line(s - 1 - s / 5, s / 5, s / 5, s - 1 - s / 5, c, s / 6 + 1);
}
// Only the signs of dx and dy count, and each axis is drawn by itself: (1, -1) gives an up and a
// right arrow over each other, (0, 0) nothing. At side 16 m, a and b are 8, 2 and 13; the up
// arrow's head then reaches down to row 8, where its shaft begins, so no gap shows.
void Arrow(Picture& p, int dx, int dy, Rgb c) {  // pointing along (dx, dy)
    int s = p.W(), m = s / 2, a = s / 6, b = s - 1 - s / 6;
    if (dy < 0) p.Triangle(m, a, a, m + 1, b, m + 1, c), p.Fill(m - s / 8, m, s / 4, b - m, c);
    if (dy > 0) p.Triangle(m, b, a, m - 1, b, m - 1, c), p.Fill(m - s / 8, a, s / 4, m - a, c);
    if (dx > 0) p.Triangle(b, m, m - 1, a, m - 1, b, c), p.Fill(a, m - s / 8, m - a, s / 4, c);
    if (dx < 0) p.Triangle(a, m, m + 1, a, m + 1, b, c), p.Fill(m, m - s / 8, b - m, s / 4, c);
}
// The strokes share their middle point, which closes the corner: at side 16 they run (2, 8), (6,
// 12), (13, 4).
void Check(Picture& p, Rgb c) {
    int s = p.W();
    p.Line(s / 6, s / 2, s * 5 / 12, s * 3 / 4, c, s / 6 + 1);
    p.Line(s * 5 / 12, s * 3 / 4, s * 5 / 6, s / 4, c, s / 6 + 1);
}
// The order makes the shape: the ring goes over the disc, then a blue block wipes out the ring's
// lower left part to leave a hook, and the stem and dot follow. At side 16 the block covers
// columns 4 to 7 of rows 6 to 8.
void Question(Picture& p) {
    int s = p.W();
    p.Disc(s / 2, s / 2, s / 2 - 1, kBlue);
    p.Ring(s / 2, s * 2 / 5, s / 5, s / 10 + 1, kWhite);
    p.Fill(s / 2 - s / 4, s * 2 / 5, s / 4, s / 5, kBlue);
    p.Fill(s / 2 - s / 16, s * 7 / 12, s / 8 + 1, s / 8, kWhite);
    p.Fill(s / 2 - s / 16, s * 3 / 4, s / 8 + 1, s / 10 + 1, kWhite);
}
// The line offset multiplies before it divides, so rounding doesn't add up from line to line: with
// s 16 the offsets are 2, 4, 7 and 9.
void Page(Picture& p, int x, int y, int s, Rgb ink) {
    p.Fill(x + s / 5, y + s / 10, s * 3 / 5, s * 4 / 5, kWhite);
    p.Frame(x + s / 5, y + s / 10, s * 3 / 5, s * 4 / 5, kGrey);
    for (int k = 1; k < 5; ++k) p.Fill(x + s * 3 / 10, y + s / 10 + k * s * 3 / 20, s * 2 / 5, 1, ink);
}
// The body is painted over the lower part of the tab. With s 16 the tab starts at row 4 and the
// body at row 5, so one row of it stays visible.
void Folder(Picture& p, int x, int y, int s) {
    p.Fill(x + s / 10, y + s / 4, s * 2 / 5, s / 8 + 1, kOrange);
    p.Fill(x + s / 10, y + s / 3, s * 4 / 5, s / 2, kYellow);
    p.Frame(x + s / 10, y + s / 3, s * 4 / 5, s / 2, kOrange);
}
// With s 32 the ring's right edge and the shaft meet at column 16. The tooth starts inside the
// shaft and ends two rows below it.
void Key(Picture& p, int s, Rgb c) {
    p.Ring(s / 3, s / 2, s / 5, s / 10 + 1, c);
    p.Fill(s / 2, s / 2 - s / 16, s * 2 / 5, s / 8 + 1, c);
    p.Fill(s * 3 / 4, s / 2, s / 12 + 1, s / 6, c);
}

using Painter = std::function<void(Picture&)>;
// The painter gets a white picture already sized w by h, and may read its width to scale itself.
struct ImageDef {
    uint16_t id;
    int w, h;
    Painter paint;
};

// Commas within a painter run left to right, so later shapes cover earlier ones and a gradient has
// to come first. The ids become item ids in the store, in the same number space as those of the
// settings.
std::vector<ImageDef> Images() {
    return {
        // list editor buttons
        {1, 16, 16, [](Picture& p) { Plus(p, kGreen); }},
        {2, 16, 16, [](Picture& p) { Cross(p, kRed); }},
        {3, 16, 16, [](Picture& p) { Arrow(p, 0, -1, kBlue); }},
        {4, 16, 16, [](Picture& p) { Arrow(p, 0, 1, kBlue); }},
        {5, 16, 16, [](Picture& p) { p.Ring(8, 8, 6, 2, kGrey), p.Line(4, 12, 12, 4, kGrey, 2); }},
        {6, 16, 16, [](Picture& p) { p.Line(3, 13, 12, 4, kOrange, 3), p.Line(2, 14, 3, 13, kBlack); }},
        {7, 16, 16, [](Picture& p) { p.Frame(2, 2, 9, 9, kBlue), p.Fill(6, 6, 9, 9, kSky), p.Frame(6, 6, 9, 9, kBlue); }},
        // window icon, dialog buttons, toolbar
        {8, 32, 32, [](Picture& p) { Parcel(p, 0, 0, 32); }},
        {9, 16, 16, [](Picture& p) { Check(p, kGreen); }},
        {10, 16, 16, [](Picture& p) { Question(p); }},
        {11, 16, 16, [](Picture& p) { Cross(p, kRed); }},
        {12, 16, 16, [](Picture& p) { Parcel(p, 0, 0, 16); }},
        {13, 24, 24, [](Picture& p) { Page(p, 0, 0, 24, kLight), Plus(p, kGreen); }},
        {14, 88, 31, [](Picture& p) { p.Gradient(kBlue, kSky), Parcel(p, 2, 0, 31), p.Fill(36, 13, 46, 5, kWhite); }},
        {15, 400, 40, [](Picture& p) { p.Gradient(kSky, kWhite), Parcel(p, 4, 2, 36); }},
        {16, 24, 24, [](Picture& p) { Parcel(p, 0, 4, 20), Arrow(p, 1, 0, kGreen); }},
        {17, 16, 16, [](Picture& p) { Folder(p, 0, 0, 16); }},
        {18, 8, 8, [](Picture& p) { p.Disc(4, 4, 3, kRed); }},
        {19, 24, 24, [](Picture& p) { Question(p); }},
        {20, 24, 24, [](Picture& p) { p.Triangle(6, 3, 6, 21, 20, 12, kGreen); }},
        {21, 16, 16, [](Picture& p) { Page(p, 0, 0, 16, kGrey); }},
        {22, 16, 16, [](Picture& p) { p.Triangle(8, 2, 2, 14, 14, 14, kBlack), p.Triangle(8, 7, 6, 12, 10, 12, kWhite); }},
        {23, 16, 16, [](Picture& p) { for (int k = 3; k < 14; k += 3) p.Fill(2, k, 12, 2, kBlue); }},
        // page icons
        {24, 32, 32, [](Picture& p) { Parcel(p, 0, 0, 32), Arrow(p, 1, 0, kGreen); }},
        {25, 32, 32, [](Picture& p) { p.Fill(4, 6, 24, 20, kSky), p.Frame(4, 6, 24, 20, kBlue), p.Fill(4, 6, 24, 4, kBlue); }},
        {26, 32, 32, [](Picture& p) { p.Fill(3, 5, 26, 22, kLight), p.Frame(3, 5, 26, 22, kGrey), p.Fill(3, 5, 26, 4, kTeal), p.Fill(18, 20, 8, 4, kGrey); }},
        {27, 32, 32, [](Picture& p) { Folder(p, 0, 0, 32), Page(p, 10, 6, 18, kGrey); }},
        {28, 16, 16, [](Picture& p) { Plus(p, kGreen); }},
        {29, 32, 32, [](Picture& p) { Key(p, 32, kPurple); }},
        {30, 32, 32, [](Picture& p) { p.Fill(4, 4, 24, 24, kWhite), p.Frame(4, 4, 24, 24, kGrey), Arrow(p, 1, -1, kBlue), p.Line(10, 22, 22, 10, kBlue, 3); }},
        {31, 32, 32, [](Picture& p) { p.Triangle(9, 5, 9, 27, 26, 16, kGreen); }},
        {32, 16, 16, [](Picture& p) { Page(p, 0, 0, 16, kBlue); }},
        {33, 16, 16, [](Picture& p) { Arrow(p, 1, 0, kGreen); }},
        {34, 16, 16, [](Picture& p) { Arrow(p, -1, 0, kRed); }},
        {35, 16, 16, [](Picture& p) { p.Fill(1, 1, 7, 7, kRed), p.Fill(8, 1, 7, 7, kGreen), p.Fill(1, 8, 7, 7, kBlue), p.Fill(8, 8, 7, 7, kYellow); }},
        {36, 32, 32, [](Picture& p) { p.Frame(3, 12, 26, 9, kBlack), p.Fill(4, 13, 15, 7, kBlue); }},
        {37, 32, 32, [](Picture& p) { p.Disc(16, 16, 12, kGrey), p.Disc(16, 16, 5, kWhite), p.Fill(14, 1, 4, 30, kGrey), p.Fill(1, 14, 30, 4, kGrey), p.Disc(16, 16, 5, kWhite); }},
    };
}

struct Item {
    uint32_t id;
    std::string data;
};

// Appends the value low byte first, whatever the host's byte order: 258 becomes 2, 1, 0, 0. The
// shift binds tighter than the mask.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i) & 255);
}

// Appends to the items already there and stops at the first bad line. Items read before it stay in
// the list, so on false the caller must drop the list.
bool ReadSettings(const char* path, std::vector<Item>& items) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "make_resources: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A source with Windows line ends would otherwise leave a carriage return in texts, and
        // its blank lines would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment needs its semicolon in the first column; after leading spaces it fails as a
        // missing number.
        if (line.empty() || line[0] == ';') continue;
        std::istringstream fields(line);
        uint32_t id = 0;
        std::string kind;
        if (!(fields >> id >> kind)) {
            std::cerr << path << ":" << number << ": expected a number and a kind\n";
            return false;
        }
        Item item{id, {}};
        if (kind == "text") {
            std::string rest;
            // Only the blanks before the text are skipped; inner and trailing ones belong to it.
            // With no text at all, rest stays empty and the item is a single zero byte.
            std::getline(fields >> std::ws, rest);
            item.data = rest + '\0';
        } else if (kind == "number" || kind == "array") {
            uint32_t v;
            while (fields >> v) PutU32(item.data, v);
            // Four bytes mean exactly one value for a number; an array needs at least one.
            if (item.data.empty() || (kind == "number" && item.data.size() != 4)) {
                std::cerr << path << ":" << number << ": wrong values for " << kind << "\n";
                return false;
            }
        } else {
            std::cerr << path << ":" << number << ": unknown kind " << kind << "\n";
            return false;
        }
        items.push_back(item);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_resources SETTINGS OUT\n";
        return 2;
    }
    std::vector<Item> items;
    for (const ImageDef& def : Images()) {
        Picture p(def.w, def.h);
        def.paint(p);
        items.push_back({def.id, p.Bmp()});
    }
    // The settings are read before the output is opened, so a bad source leaves an existing output
    // file untouched.
    if (!ReadSettings(argv[1], items)) return 1;

    // The item-store file: total and count, then per item its id, size, a reserved 0 and data.
    std::string area;
    // The stored size counts the data alone; a record takes 9 bytes more. The text "ab" has size 3
    // with its closing zero and fills 12 bytes.
    for (const Item& item : items) {
        PutU32(area, item.id);
        PutU32(area, uint32_t(item.data.size()));
        area += '\0';
        area += item.data;
    }
    std::string file;
    // The total leaves out these 8 leading bytes: one item with 4 bytes of data gives total 13,
    // count 1 and a file of 21 bytes.
    PutU32(file, uint32_t(area.size()));
    PutU32(file, uint32_t(items.size()));
    file += area;
    // Text mode would turn each byte 10 into two bytes on Windows and spoil the sizes.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    if (!out) {
        std::cerr << "make_resources: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
