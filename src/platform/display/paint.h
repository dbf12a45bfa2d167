// Off-screen bitmaps and the drawing context the toolkit paints with, on cairo: rectangles,
// lines with pens, polygons, clip regions, origin moves, text in fontconfig faces, bitmaps.
// Colours are 0xRRGGBB. Coordinates are whole pixels; a 1-pixel line covers exactly the pixels
// between its end points, so borders stay crisp. Texts are Windows-1252.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/display.h"

struct Painter;
struct DisplayFont;
struct DisplayRegion;
struct Bitmap;

// --- surfaces ---
Surface* SurfaceCreate(int32_t w, int32_t h);     // white, opaque
void SurfaceDestroy(Surface* s);
int32_t SurfaceWidth(Surface* s);
int32_t SurfaceHeight(Surface* s);
uint32_t SurfacePixel(Surface* s, int32_t x, int32_t y);   // 0xRRGGBB; 0 outside
bool SurfaceWritePng(Surface* s, const std::string& hostPath);
void SurfaceCopy(Surface* to, Surface* from, DisplayRect r);

// --- regions (sets of pixels made of rectangles) ---
DisplayRegion* RegionCreate();
void RegionDestroy(DisplayRegion* r);
void RegionClear(DisplayRegion* r);
void RegionAddRect(DisplayRegion* r, DisplayRect rect);
void RegionUnion(DisplayRegion* r, const DisplayRegion* other);
void RegionIntersectRect(DisplayRegion* r, DisplayRect rect);
void RegionOffset(DisplayRegion* r, int32_t dx, int32_t dy);
bool RegionIsEmpty(const DisplayRegion* r);
bool RegionContains(const DisplayRegion* r, int32_t x, int32_t y);
DisplayRect RegionBox(const DisplayRegion* r);
void RegionCopy(DisplayRegion* to, const DisplayRegion* from);

// --- fonts ---
constexpr uint32_t kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrike = 8;
// height: the line height in pixels (ascent plus descent). "MS Sans" and "MS Sans Serif" are
// served by the default face, DejaVu Sans; unknown faces go to fontconfig's nearest match.
DisplayFont* FontCreate(const char* face, int32_t height, uint32_t style);
void FontDestroy(DisplayFont* f);
int32_t FontHeight(DisplayFont* f);
int32_t FontAscent(DisplayFont* f);
// Width of the first `length` bytes of the text.
int32_t TextWidth(DisplayFont* f, const char* text, size_t length);
constexpr const char* kDefaultFace = "DejaVu Sans";

// --- bitmaps ---
// Decodes BMP data (with or without the 14-byte file header; 1, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed or bit fields); none for data that is damaged or of another kind.
Bitmap* BitmapFromBmp(const uint8_t* data, size_t size);
// The same with one transparent colour: the one of the bottom-left pixel (the picture's ground,
// as toolbar bitmaps have it). Pictures that fill their square (banners) use BitmapFromBmp.
Bitmap* BitmapFromBmpKeyed(const uint8_t* data, size_t size);
void BitmapDestroy(Bitmap* b);
int32_t BitmapWidth(Bitmap* b);
int32_t BitmapHeight(Bitmap* b);
uint32_t BitmapPixel(Bitmap* b, int32_t x, int32_t y);
// A new bitmap `factor` times as large (the display's scale); transparency stays.
Bitmap* BitmapScaled(Bitmap* b, double factor);

// --- the drawing context ---
struct Pen {
    uint32_t colour;
    int32_t width;
    bool dotted;
};
struct Point {
    int32_t x, y;
};

Painter* PainterBegin(Surface* s);
void PainterEnd(Painter* p);
// A stack of clip, origin and font; Restore returns to the state of the matching Save.
void PainterSave(Painter* p);
void PainterRestore(Painter* p);
void PainterTranslate(Painter* p, int32_t dx, int32_t dy);
Point PainterOrigin(Painter* p);
void PainterClipRect(Painter* p, DisplayRect r);          // intersects, current coordinates
void PainterClipRegion(Painter* p, const DisplayRegion* r);      // intersects, surface coordinates
void PainterFillRect(Painter* p, DisplayRect r, uint32_t colour);
void PainterFrameRect(Painter* p, DisplayRect r, uint32_t colour);     // 1-pixel outline inside r
// kNoColour as fill or outline leaves that part out.
constexpr uint32_t kNoColour = 0xFF000000;
void PainterRoundRect(Painter* p, DisplayRect r, int32_t radius, uint32_t fill, uint32_t outline);
void PainterLine(Painter* p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Pen& pen);
void PainterPolygon(Painter* p, const Point* points, size_t count, uint32_t fill, bool filled,
                    const Pen* outline);
void PainterSetFont(Painter* p, DisplayFont* f);
// Draws the text with its top-left corner at (x, y).
void PainterText(Painter* p, int32_t x, int32_t y, const char* text, size_t length, uint32_t colour);
void PainterBitmap(Painter* p, Bitmap* b, int32_t x, int32_t y);
// Draws the shape of what `drawn` shows (every pixel that stands out from `background`) as
// an embossed mask at the origin: a light copy one pixel down and right, the shadow over it.
void PainterEmboss(Painter* p, Surface* drawn, uint32_t background, uint32_t light, uint32_t shadow);
// Blends the colour over r with the given opacity (0-255).
void PainterShade(Painter* p, DisplayRect r, uint32_t colour, uint8_t alpha);
