// Surfaces, regions, fonts and the painter on cairo. A Surface is a cairo image surface, a
// Region a cairo region; fonts are fontconfig matches rendered through cairo's FreeType side.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/paint.h"

// Draws on cairo image surfaces and measures and renders text in faces picked by fontconfig.
// Surfaces, bitmaps and regions are cairo objects behind opaque pointers, while fonts and painters
// are small structs around a cairo handle. A painter runs from PainterBegin to PainterEnd; in
// between it tracks its origin and font beside cairo's own state, so Save, Restore and Translate
// must change both together. Text goes through DisplayToUtf8 for measuring as well as drawing,
// which keeps widths and output in step. PaintShutdown releases the font caches and does so only
// once the count of living fonts is back to zero.
struct DisplayFont {
    cairo_scaled_font_t* font;
    // height is the line height asked for, not a measured one; ascent is measured on the opened
    // font and rounded to whole pixels.
    int32_t height, ascent;
    uint32_t style;
};

struct Painter {
    cairo_t* cr;
    // Sum of the translations in force, in surface pixels. It must mirror cairo's translation,
    // because PainterClipRegion uses it to get back to surface coordinates.
    Point origin;
    // Borrowed: the painter never frees it, so the font must outlive its use here, including by
    // entries on the stack.
    DisplayFont* font;
    struct Saved {
        Point origin;
        DisplayFont* font;
    };
    // One entry for each open cairo_save of PainterSave; cairo keeps the clip and translation,
    // this keeps the rest.
    std::vector<Saved> stack;
};

namespace {

int gFonts = 0;   // fonts alive: the font caches may only be let go without any

// The pointer is the cairo object itself, so these casts add no reference and hold only for
// handles that began as that kind of cairo object.
cairo_surface_t* C(Surface* s) { return reinterpret_cast<cairo_surface_t*>(s); }
cairo_region_t* C(DisplayRegion* r) { return reinterpret_cast<cairo_region_t*>(r); }
const cairo_region_t* C(const DisplayRegion* r) { return reinterpret_cast<const cairo_region_t*>(r); }
cairo_surface_t* C(Bitmap* b) { return reinterpret_cast<cairo_surface_t*>(b); }

void SetColour(cairo_t* cr, uint32_t c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          alpha);
}

cairo_rectangle_int_t R(DisplayRect r) { return {r.x, r.y, r.w, r.h}; }

// Returns either the constant or the caller's own pointer, so the result lives no longer than the
// argument. Null and empty names get the default face; the comparison ignores case.
const char* FaceFor(const char* face) {
    if (!face || !*face || strcasecmp(face, "MS Sans") == 0 || strcasecmp(face, "MS Sans Serif") == 0 ||
        strcasecmp(face, "MS Shell Dlg") == 0)
        return kDefaultFace;
    return face;
}

// Opens a face at an em size in pixels. Returns null when nothing matches or cairo cannot open the
// match; otherwise the caller owns the font.
cairo_scaled_font_t* OpenScaled(const char* face, double pixels, uint32_t style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FaceFor(face)));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcPatternAddInteger(pattern, FC_WEIGHT, style & kFontBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style & kFontItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig needs both substitutions before matching: first the configured rules and aliases,
    // then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    cairo_matrix_t size, ctm;
    // The size sits in the font matrix and the other matrix stays identity, so one unit is one
    // pixel and extents come back in pixels.
    cairo_matrix_init_scale(&size, pixels, pixels);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Rounds advances and extents to whole pixels, which suits callers that lay text out in
    // integers.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* font = cairo_scaled_font_create(ff, &size, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(ff);
    // cairo reports failure through an object in an error state, not a null pointer, so the status
    // must be asked and the object still released.
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(font);
        return nullptr;
    }
    return font;
}

}  // namespace

// --- surfaces ---

Surface* SurfaceCreate(int32_t w, int32_t h) {
    // Sizes below 1 become 1, so a window of no size still has a surface that can be drawn on.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(w, 1), std::max(h, 1));
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return reinterpret_cast<Surface*>(s);
}

void SurfaceDestroy(Surface* s) {
    if (s) cairo_surface_destroy(C(s));
}
int32_t SurfaceWidth(Surface* s) { return cairo_image_surface_get_width(C(s)); }
int32_t SurfaceHeight(Surface* s) { return cairo_image_surface_get_height(C(s)); }

uint32_t SurfacePixel(Surface* s, int32_t x, int32_t y) {
    if (!s || x < 0 || y < 0 || x >= SurfaceWidth(s) || y >= SurfaceHeight(s)) return 0;
    // Drawing may still be pending inside cairo; the flush brings the memory up to date before it
    // is read directly.
    cairo_surface_flush(C(s));
    const unsigned char* data = cairo_image_surface_get_data(C(s));
    int stride = cairo_image_surface_get_stride(C(s));
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels. The mask
    // drops the top byte, which is unused or alpha.
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

bool SurfaceWritePng(Surface* s, const std::string& hostPath) {
    return s && cairo_surface_write_to_png(C(s), hostPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

void SurfaceCopy(Surface* to, Surface* from, DisplayRect r) {
    cairo_t* cr = cairo_create(C(to));
    // SOURCE replaces the target's pixels instead of blending. The source lies at (0, 0), so r
    // names the same place in both surfaces.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, C(from), 0, 0);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(C(to));
}

// --- regions ---

DisplayRegion* RegionCreate() { return reinterpret_cast<DisplayRegion*>(cairo_region_create()); }
void RegionDestroy(DisplayRegion* r) {
    if (r) cairo_region_destroy(C(r));
}
// Intersecting with an empty rectangle empties the region in place, so the handle stays valid.
void RegionClear(DisplayRegion* r) {
    cairo_rectangle_int_t none{0, 0, 0, 0};
    cairo_region_intersect_rectangle(C(r), &none);
}
void RegionAddRect(DisplayRegion* r, DisplayRect rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    cairo_rectangle_int_t c = R(rect);
    cairo_region_union_rectangle(C(r), &c);
}
void RegionUnion(DisplayRegion* r, const DisplayRegion* other) { cairo_region_union(C(r), C(other)); }
void RegionIntersectRect(DisplayRegion* r, DisplayRect rect) {
    // A negative size counts as empty and leaves the region empty, whereas RegionAddRect ignores
    // such a rectangle.
    if (rect.w < 0) rect.w = 0;
    if (rect.h < 0) rect.h = 0;
    cairo_rectangle_int_t c = R(rect);
    cairo_region_intersect_rectangle(C(r), &c);
}
void RegionOffset(DisplayRegion* r, int32_t dx, int32_t dy) { cairo_region_translate(C(r), dx, dy); }
bool RegionIsEmpty(const DisplayRegion* r) { return cairo_region_is_empty(C(r)); }
bool RegionContains(const DisplayRegion* r, int32_t x, int32_t y) { return cairo_region_contains_point(C(r), x, y); }
DisplayRect RegionBox(const DisplayRegion* r) {
    cairo_rectangle_int_t c;
    cairo_region_get_extents(C(r), &c);
    return {c.x, c.y, c.width, c.height};
}
void RegionCopy(DisplayRegion* to, const DisplayRegion* from) {
    // The two must be different regions: with the same one twice, the clear would lose the
    // contents before the union.
    RegionClear(to);
    cairo_region_union(C(to), C(from));
}

// --- fonts ---

DisplayFont* FontCreate(const char* face, int32_t height, uint32_t style) {
    if (height <= 0) height = 16;
    // Sizes are asked as em pixels; scale so that ascent plus descent is the height asked for.
    cairo_scaled_font_t* probe = OpenScaled(face, height, style);
    if (!probe) return nullptr;
    cairo_font_extents_t e;
    cairo_scaled_font_extents(probe, &e);
    // Scales the em by the ratio the probe shows. For height 16 and a probe with ascent plus
    // descent of 20, em is 256 / 20 = 12.8, and the second font measures about 16. A font that
    // reports no extents keeps the height as its em.
    double em = e.ascent + e.descent > 0 ? height * height / (e.ascent + e.descent) : height;
    cairo_scaled_font_destroy(probe);
    cairo_scaled_font_t* font = OpenScaled(face, em, style);
    if (!font) return nullptr;
    cairo_scaled_font_extents(font, &e);
    auto* f = new DisplayFont{font, height, int32_t(std::lround(e.ascent)), style};
    ++gFonts;
    return f;
}

void FontDestroy(DisplayFont* f) {
    if (!f) return;
    cairo_scaled_font_destroy(f->font);
    delete f;
    --gFonts;
}

// cairo's static data may be reset only when its objects are gone, so a living font cancels the
// whole step. cairo goes first because its font caches hold fontconfig patterns.
void PaintShutdown() {
    if (gFonts) return;
    cairo_debug_reset_static_data();
    FcFini();
}
int32_t FontHeight(DisplayFont* f) { return f ? f->height : 0; }
int32_t FontAscent(DisplayFont* f) { return f ? f->ascent : 0; }

int32_t TextWidth(DisplayFont* f, const char* text, size_t length) {
    if (!f || !length) return 0;
    // The copy bounds the text to length bytes, as DisplayToUtf8 takes a C string and the caller's
    // text may run on.
    std::string utf8 = DisplayToUtf8(std::string(text, length).c_str());
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(f->font, utf8.c_str(), &e);
    // The advance, not the inked width, so trailing spaces count and the next piece of text can
    // start there.
    return int32_t(std::lround(e.x_advance));
}

// --- bitmaps: the decoder is bmp.cpp; the pixels live in an image surface ---

void BitmapDestroy(Bitmap* b) {
    if (b) cairo_surface_destroy(C(b));
}
int32_t BitmapWidth(Bitmap* b) { return b ? cairo_image_surface_get_width(C(b)) : 0; }
int32_t BitmapHeight(Bitmap* b) { return b ? cairo_image_surface_get_height(C(b)) : 0; }
uint32_t BitmapPixel(Bitmap* b, int32_t x, int32_t y) {
    // A bitmap is an image surface as well, so the null and bounds checks of SurfacePixel serve
    // here too and give 0.
    return SurfacePixel(reinterpret_cast<Surface*>(b), x, y);
}

// Leaves b alone and returns a new bitmap for the caller to destroy; null for no bitmap or a
// factor that is not positive.
Bitmap* BitmapScaled(Bitmap* b, double factor) {
    if (!b || factor <= 0) return nullptr;
    cairo_surface_t* from = C(b);
    int w = std::max(1, int(std::lround(BitmapWidth(b) * factor)));
    int h = std::max(1, int(std::lround(BitmapHeight(b) * factor)));
    cairo_surface_t* s = cairo_image_surface_create(cairo_image_surface_get_format(from), w, h);
    cairo_t* cr = cairo_create(s);
    // Scales by the rounded size, not by factor, so the picture fills the new surface exactly. A
    // width of 15 at 1.5 gives 22.5, rounded to 23, and is drawn at 23 / 15.
    cairo_scale(cr, double(w) / BitmapWidth(b), double(h) / BitmapHeight(b));
    cairo_set_source_surface(cr, from, 0, 0);
    // Whole factors keep the pictures' pixels crisp; others are smoothed.
    double whole = std::floor(factor + 0.5);
    cairo_pattern_set_filter(cairo_get_source(cr), std::fabs(factor - whole) < 0.01 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    return reinterpret_cast<Bitmap*>(s);
}

// --- the painter ---

Painter* PainterBegin(Surface* s) {
    // Starts with origin (0, 0) and no font; until PainterSetFont is called, PainterText draws
    // nothing.
    auto* p = new Painter{};
    p->cr = cairo_create(C(s));
    cairo_set_line_width(p->cr, 1);
    return p;
}

void PainterEnd(Painter* p) {
    if (!p) return;
    cairo_destroy(p->cr);
    delete p;
}

void PainterSave(Painter* p) {
    cairo_save(p->cr);
    p->stack.push_back({p->origin, p->font});
}

void PainterRestore(Painter* p) {
    // A Restore without a Save is ignored; an unmatched cairo_restore would put the context into
    // an error state and stop all further drawing.
    if (p->stack.empty()) return;
    cairo_restore(p->cr);
    p->origin = p->stack.back().origin;
    p->font = p->stack.back().font;
    p->stack.pop_back();
}

void PainterTranslate(Painter* p, int32_t dx, int32_t dy) {
    cairo_translate(p->cr, dx, dy);
    p->origin.x += dx;
    p->origin.y += dy;
}

Point PainterOrigin(Painter* p) { return p->origin; }

void PainterClipRect(Painter* p, DisplayRect r) {
    // Negative sizes become 0, which clips everything away instead of spanning a rectangle to the
    // other side.
    cairo_rectangle(p->cr, r.x, r.y, std::max(r.w, 0), std::max(r.h, 0));
    cairo_clip(p->cr);
}

void PainterClipRegion(Painter* p, const DisplayRegion* r) {
    cairo_t* cr = p->cr;
    // Undoes the origin while the rectangles are added. With origin (10, 20), a region rectangle
    // at (30, 50) lands there on the surface, not at (40, 70). The path keeps its place when the
    // translation returns.
    cairo_translate(cr, -p->origin.x, -p->origin.y);
    int n = cairo_region_num_rectangles(C(r));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(C(r), i, &c);
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
    }
    // An empty region must let nothing through, so the clip gets a shape without area.
    if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    cairo_translate(cr, p->origin.x, p->origin.y);
}

void PainterFillRect(Painter* p, DisplayRect r, uint32_t colour) {
    if (r.w <= 0 || r.h <= 0) return;
    SetColour(p->cr, colour);
    cairo_rectangle(p->cr, r.x, r.y, r.w, r.h);
    cairo_fill(p->cr);
}

void PainterFrameRect(Painter* p, DisplayRect r, uint32_t colour) {
    if (r.w <= 0 || r.h <= 0) return;
    PainterFillRect(p, {r.x, r.y, r.w, 1}, colour);
    PainterFillRect(p, {r.x, r.y + r.h - 1, r.w, 1}, colour);
    // The sides leave out the corner rows already drawn. At a height of 2 or less nothing remains,
    // and PainterFillRect drops the call.
    PainterFillRect(p, {r.x, r.y + 1, 1, r.h - 2}, colour);
    PainterFillRect(p, {r.x + r.w - 1, r.y + 1, 1, r.h - 2}, colour);
}

void PainterRoundRect(Painter* p, DisplayRect r, int32_t radius, uint32_t fill, uint32_t outline) {
    if (r.w <= 1 || r.h <= 1) return;
    cairo_t* cr = p->cr;
    // The path runs through the centres of the border pixels, so a 1-pixel stroke covers them
    // whole. A rectangle 10 wide at 0 gives a path from 0.5 to 9.5 and a stroke from 0 to 10.
    double x = r.x + 0.5, y = r.y + 0.5, w = r.w - 1, h = r.h - 1;
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a height of
    // 20 allows at most 9.5.
    double rad = std::min<double>(radius, std::min(w, h) / 2);
    // Keeps the first arc from being joined to a leftover current point; the arcs then connect
    // themselves with straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - rad, y + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    if (fill != kNoColour) {
        SetColour(cr, fill);
        cairo_fill_preserve(cr);
    }
    if (outline != kNoColour) {
        SetColour(cr, outline);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Filling keeps the path for the outline, so without an outline it would still be there for
    // the next shape.
    cairo_new_path(cr);
}

// Orthogonal lines are filled pixel runs (the end point excluded, as the system draws them);
// others are stroked through the pixel centres.
void PainterLine(Painter* p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Pen& pen) {
    int32_t width = std::max(pen.width, 1);
    if (x1 == x2 || y1 == y2) {
        int32_t len = x1 == x2 ? std::abs(y2 - y1) : std::abs(x2 - x1);
        int32_t sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
        SetColour(p->cr, pen.colour);
        if (!pen.dotted) {
            // A line drawn backwards shifts by one to leave out its end point. From x 10 to 4, len
            // is 6 and x is min(10, 5) = 5, covering 5 to 10; from 4 to 10 it covers 4 to 9. Extra
            // width grows down or right. Equal points draw nothing.
            int32_t x = std::min(x1, x2 + (sx < 0 ? 1 : 0)), y = std::min(y1, y2 + (sy < 0 ? 1 : 0));
            if (sx) cairo_rectangle(p->cr, x, y1, len, width);
            else cairo_rectangle(p->cr, x1, y, width, len);
        } else {
            // Every second pixel from the starting point: a length of 6 gives dots at 0, 2 and 4.
            for (int32_t i = 0; i < len; i += 2)
                cairo_rectangle(p->cr, x1 + sx * i, y1 + sy * i, sx ? 1 : width, sy ? 1 : width);
        }
        cairo_fill(p->cr);
        return;
    }
    cairo_t* cr = p->cr;
    // Dash and line width are cairo state, and the save keeps them from reaching later strokes.
    cairo_save(cr);
    SetColour(cr, pen.colour);
    cairo_set_line_width(cr, width);
    if (pen.dotted) {
        double dash[] = {1, 1};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PainterPolygon(Painter* p, const Point* points, size_t count, uint32_t fill, bool filled, const Pen* outline) {
    if (count < 2) return;
    cairo_t* cr = p->cr;
    cairo_save(cr);
    // Points are pixel corners here, without the half-pixel shift of PainterLine: a fill from 0 to
    // 10 covers pixels 0 to 9.
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
    if (filled) {
        SetColour(cr, fill);
        if (outline) cairo_fill_preserve(cr);
        else cairo_fill(cr);
    }
    if (outline) {
        SetColour(cr, outline->colour);
        cairo_set_line_width(cr, std::max(outline->width, 1));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The path is not part of what cairo_save keeps, so it is cleared by hand.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void PainterSetFont(Painter* p, DisplayFont* f) { p->font = f; }

void PainterText(Painter* p, int32_t x, int32_t y, const char* text, size_t length, uint32_t colour) {
    DisplayFont* f = p->font;
    if (!f || !length) return;
    std::string utf8 = DisplayToUtf8(std::string(text, length).c_str());
    cairo_t* cr = p->cr;
    // cairo expects the context's matrix to match the font's apart from translation, which holds
    // because the painter only translates.
    cairo_set_scaled_font(cr, f->font);
    SetColour(cr, colour);
    // cairo places text by its baseline, so the ascent turns the top edge into that.
    cairo_move_to(cr, x, y + f->ascent);
    cairo_show_text(cr, utf8.c_str());
    cairo_new_path(cr);
    if (f->style & (kFontUnderline | kFontStrike)) {
        int32_t w = TextWidth(f, text, length);
        if (f->style & kFontUnderline) PainterFillRect(p, {x, y + f->ascent + 1, w, 1}, colour);
        // With an ascent of 12 the strike lies 8 pixels below the top, and the underline above it
        // 13.
        if (f->style & kFontStrike) PainterFillRect(p, {x, y + f->ascent * 2 / 3, w, 1}, colour);
    }
}

void PainterBitmap(Painter* p, Bitmap* b, int32_t x, int32_t y) {
    if (!b) return;
    cairo_set_source_surface(p->cr, C(b), x, y);
    // The source is anchored at (x, y), and the rectangle limits the fill to the picture.
    // Transparent pixels leave the ground as it was.
    cairo_rectangle(p->cr, x, y, BitmapWidth(b), BitmapHeight(b));
    cairo_fill(p->cr);
}

void PainterShade(Painter* p, DisplayRect r, uint32_t colour, uint8_t alpha) {
    SetColour(p->cr, colour, alpha / 255.0);
    cairo_rectangle(p->cr, r.x, r.y, r.w, r.h);
    cairo_fill(p->cr);
}

void PainterEmboss(Painter* p, Surface* drawn, uint32_t background, uint32_t light, uint32_t shadow) {
    cairo_surface_t* src = C(drawn);
    cairo_surface_flush(src);
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    const unsigned char* in = cairo_image_surface_get_data(src);
    unsigned char* out = cairo_image_surface_get_data(mask);
    int inStride = cairo_image_surface_get_stride(src), outStride = cairo_image_surface_get_stride(mask);
    // Weighted brightness from 0 to 2550, in integers: 3 parts red, 6 green, 1 blue.
    auto luma = [](uint32_t c) { return int((c >> 16) & 0xFF) * 3 + int((c >> 8) & 0xFF) * 6 + int(c & 0xFF); };
    int back = luma(background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = reinterpret_cast<const uint32_t*>(in + y * inStride)[x] & 0xFFFFFF;
            // On a background of 0xC0C0C0 (1920), white (2550) differs by 630 and enters the mask,
            // while 0xA0A0A0 (1600) differs by 320 and stays out.
            out[y * outStride + x] = std::abs(luma(c) - back) > 400 ? 255 : 0;   // a monochrome mask
        }
    // The mask was written behind cairo's back, so cairo must be told before it uses the surface.
    cairo_surface_mark_dirty(mask);
    SetColour(p->cr, light);
    cairo_mask_surface(p->cr, mask, 1, 1);
    SetColour(p->cr, shadow);
    cairo_mask_surface(p->cr, mask, 0, 0);
    cairo_surface_destroy(mask);
}
