// The field and the strip are bitmaps made when the colour they show changes; the marker of the
// current colour is drawn over them. The palette, the field and the strip take the pointer
// (a press, then the drag with the pointer captured).
#include "shell/ui/colour_picker.h"

#include <cstdio>

#include "gui/edit.h"
#include "gui/label.h"
#include "gui/look.h"
#include "platform/display/paint.h"
#include "shell/ui/dialog_base.h"
#include "shell/ui/pixel_bitmap.h"

namespace {

namespace cmd {
constexpr uint32_t Typed = 10720;
}

enum class AreaKind : uint8_t { Palette, Field, Strip, Swatch };

struct ColourFrame;

// One of the picker's drawn areas.
struct ColourArea : Window {
    // Set by MakeArea after ObjCreate has returned, so the handler tests it before it draws or
    // takes keys.
    ColourFrame* picker;
    AreaKind kind;
    // Owned by the area: replaced when the picture is remade and destroyed on release. The palette
    // and the swatch draw directly and make none.
    Bitmap* picture;
    // True only between a press on the field or the strip and the release or loss of the capture.
    bool dragging;
};

struct ColourFrame : Frame {
    // The original stays as it was on opening; the swatch shows it and can bring it back.
    Rgb colour, original;
    Hsv hsv;                    // kept apart so that greys keep their hue and saturation
    ColourArea* palette;
    ColourArea* field;
    ColourArea* strip;
    ColourArea* swatch;
    Edit* fields[3];            // red, green, blue
    Edit* hex;
    bool updating;              // fields written by code: their change commands are not typing
    bool confirmed;
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t Cell() { return Scaled(22); }
// The field and the strip keep a margin round their picture, so the markers show whole at the edges.
int32_t Margin() { return Scaled(6); }
int32_t CellGap() { return Scaled(4); }

// --- the pictures ---

void MakeFieldPicture(ColourArea* a) {
    int32_t w = a->width - 2 * Margin(), h = a->height - 2 * Margin();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // Hue runs from left to right and saturation from 255 at the top to 0 at the bottom, at full
    // value. The picture therefore does not depend on the current colour and is made once.
    // Dividing by w - 1 lets the last column reach 359: with w at 240, x = 120 gives hue 180 and x
    // = 239 gives 359. The inner tests avoid a division by zero for a size of 1.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            px[size_t(y * w + x)] = RgbValue(HsvToRgb({x * 359 / (w > 1 ? w - 1 : 1), 255 - y * 255 / (h > 1 ? h - 1 : 1), 255}));
    BitmapDestroy(a->picture);
    a->picture = BitmapFromPixels(w, h, px, false);
}

void MakeStripPicture(ColourArea* a, const Hsv& c) {
    int32_t w = a->width - 2 * Margin(), h = a->height - 2 * Margin();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        // The value falls from 255 in the top row to 0 in the bottom one. Hue and saturation are
        // those of the current colour, so the strip must be remade when either changes.
        uint32_t v = RgbValue(HsvToRgb({c.h, c.s, 255 - y * 255 / (h > 1 ? h - 1 : 1)}));
        for (int32_t x = 0; x < w; ++x) px[size_t(y * w + x)] = v;
    }
    BitmapDestroy(a->picture);
    a->picture = BitmapFromPixels(w, h, px, false);
}

void DrawMarkerRing(Painter* p, int32_t x, int32_t y) {
    int32_t r = Scaled(5);
    // A black ring with a white one just inside it stands out on light and dark colours alike.
    // With r at 5 they are 11 and 9 pixels wide, both centred on the point.
    PainterRoundRect(p, {x - r, y - r, 2 * r + 1, 2 * r + 1}, r, kNoColour, 0x000000);
    PainterRoundRect(p, {x - r + 1, y - r + 1, 2 * r - 1, 2 * r - 1}, r - 1, kNoColour, 0xFFFFFF);
}

void DrawPalette(ColourArea* a, Painter* p) {
    int32_t cell = Cell(), step = cell + CellGap();
    uint32_t now = RgbValue(a->picker->colour);
    for (int row = 0; row < kPaletteRows; ++row)
        for (int col = 0; col < kPaletteColumns; ++col) {
            uint32_t c = kBasicColours[row * kPaletteColumns + col];
            // The offset of 2 leaves room for the ring of the current colour, which reaches two
            // pixels outside its cell: the first cell starts at 2 and its ring at 0.
            DisplayRect r{col * step + 2, row * step + 2, cell, cell};
            PainterRoundRect(p, r, 3, c, Colour(colour::Border));
            if (c == now) {
                // Two outlines one pixel apart make a ring two pixels thick.
                PainterRoundRect(p, {r.x - 2, r.y - 2, r.w + 4, r.h + 4}, 4, kNoColour, Colour(colour::Accent));
                PainterRoundRect(p, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, 4, kNoColour, Colour(colour::Accent));
            }
        }
}

uint8_t AreaDraw(ColourArea* a, Painter* p) {
    ColourFrame* f = a->picker;
    switch (a->kind) {
    case AreaKind::Palette: DrawPalette(a, p); break;
    case AreaKind::Field: {
        int32_t m = Margin(), w = a->width - 2 * m, h = a->height - 2 * m;
        if (a->picture) PainterBitmap(p, a->picture, m, m);
        PainterFrameRect(p, {m - 1, m - 1, w + 2, h + 2}, Colour(colour::Border));
        // The reverse of the mapping in PointAt. With a picture 240 wide, hue 180 puts the marker
        // 180 * 239 / 359 = 119 pixels from its left edge; full saturation is at the top.
        DrawMarkerRing(p, m + f->hsv.h * (w - 1) / 359, m + (255 - f->hsv.s) * (h - 1) / 255);
        break;
    }
    case AreaKind::Strip: {
        int32_t m = Margin(), w = a->width - 2 * m, h = a->height - 2 * m;
        if (a->picture) PainterBitmap(p, a->picture, m, m);
        PainterFrameRect(p, {m - 1, m - 1, w + 2, h + 2}, Colour(colour::Border));
        int32_t y = m + (255 - f->hsv.v) * (h - 1) / 255;   // a pointer at each side of the strip
        // Each step draws a column one pixel wide and shorter than the last, which makes a
        // triangle pointing at the strip. With a margin of 6, columns 0 to 4 are 5, 4, 3, 2 and 1
        // pixels high, and column 5 belongs to the border.
        for (int32_t i = 0; i < m - 1; ++i) {
            PainterFillRect(p, {i, y - (m - 1 - i) / 2, 1, m - 1 - i}, Colour(colour::DarkShadow));
            PainterFillRect(p, {a->width - 1 - i, y - (m - 1 - i) / 2, 1, m - 1 - i}, Colour(colour::DarkShadow));
        }
        break;
    }
    case AreaKind::Swatch: {   // the colour it opened with at the left, the new one at the right
        int32_t half = a->width / 2;
        PainterFillRect(p, {0, 0, half, a->height}, RgbValue(f->original));
        // The right half takes the odd pixel when the width does not divide evenly.
        PainterFillRect(p, {half, 0, a->width - half, a->height}, RgbValue(f->colour));
        PainterFrameRect(p, {0, 0, a->width, a->height}, Colour(colour::Border));
        break;
    }
    }
    return kHandled;
}

// --- the colour changes ---

void ShowFields(ColourFrame* f, Edit* except) {
    // Writing the edits can send their change command; with this set, OnTyped ignores it and does
    // not set the colour again from half-updated fields.
    f->updating = true;
    uint8_t parts[3] = {f->colour.r, f->colour.g, f->colour.b};
    // The edit being typed in is left out, so that its text is not rewritten under the user's
    // hands.
    for (int i = 0; i < 3; ++i)
        if (f->fields[i] != except) EditSetText(f->fields[i], std::to_string(parts[i]).c_str());
    if (f->hex != except) {
        // Exactly the sign, six digits and the closing zero: 255, 128, 0 becomes "#FF8000".
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", unsigned(RgbValue(f->colour)));
        EditSetText(f->hex, hex);
    }
    f->updating = false;
}

void Changed(ColourFrame* f, Edit* except, bool stripToo) {
    // Only a new hue or saturation changes the strip's picture. A change of value just moves its
    // pointers, for which the repaint is enough.
    if (stripToo) MakeStripPicture(f->strip, f->hsv);
    ShowFields(f, except);
    Repaint(f->palette);
    Repaint(f->field);
    Repaint(f->strip);
    Repaint(f->swatch);
}

void SetRgb(ColourFrame* f, Rgb c, Edit* except) {
    Hsv h = RgbToHsv(c);
    // RgbToHsv reports hue 0 for every grey. Going from a blue of hue 240 to a grey keeps 240, so
    // the marker moves down in its column and does not jump to the left edge.
    if (h.s == 0) h.h = f->hsv.h;   // a grey has no hue of its own: the field keeps its place
    // Black comes back with saturation 0 as well, so the earlier saturation is kept and the marker
    // does not move at all.
    if (h.v == 0) h.s = f->hsv.s;
    // Compared before f->hsv is overwritten below.
    bool strip = h.h != f->hsv.h || h.s != f->hsv.s;
    f->colour = c;
    f->hsv = h;
    Changed(f, except, strip);
}

void SetHsv(ColourFrame* f, Hsv h) {
    bool strip = h.h != f->hsv.h || h.s != f->hsv.s;
    f->hsv = h;
    // The colour follows from the hue, saturation and value, which are kept as given. Converting
    // back from the rounded colour could shift the marker under the pointer.
    f->colour = HsvToRgb(h);
    Changed(f, nullptr, strip);
}

void PointAt(ColourArea* a, int32_t x, int32_t y) {
    ColourFrame* f = a->picker;
    switch (a->kind) {
    case AreaKind::Palette: {
        // A gap counts with the cell before it: with a step of 26, x = 27 is column 0 and x = 28
        // is column 1. The tests for 2 and more are needed because the division truncates towards
        // zero, which would take x = 0 for column 0.
        int32_t step = Cell() + CellGap(), col = (x - 2) / step, row = (y - 2) / step;
        if (x >= 2 && y >= 2 && col < kPaletteColumns && row < kPaletteRows)
            SetRgb(f, RgbOf(kBasicColours[row * kPaletteColumns + col]), nullptr);
        break;
    }
    case AreaKind::Field: {
        int32_t m = Margin(), w = a->width - 2 * m, h = a->height - 2 * m;
        // During a drag the pointer can leave the area; clamping holds the marker at the nearest
        // edge. A value of 0 is raised to 255, as every point of the field would otherwise give
        // black.
        SetHsv(f, {Clamp((x - m) * 359 / (w - 1), 0, 359), 255 - Clamp((y - m) * 255 / (h - 1), 0, 255), f->hsv.v ? f->hsv.v : 255});
        break;
    }
    case AreaKind::Strip: {
        int32_t m = Margin(), h = a->height - 2 * m;
        SetHsv(f, {f->hsv.h, f->hsv.s, 255 - Clamp((y - m) * 255 / (h - 1), 0, 255)});
        break;
    }
    case AreaKind::Swatch:
        if (x < a->width / 2) SetRgb(f, f->original, nullptr);   // back to the colour it opened with
        break;
    }
}

uint8_t AreaPress(ColourArea* a, const PointerRecord* r) {
    a->dragging = a->kind == AreaKind::Field || a->kind == AreaKind::Strip;
    // With the pointer captured, moves still arrive when it leaves the area, until AreaRelease
    // gives it back.
    if (a->dragging) FrameCapture(a->frame, true);
    // The press itself already picks, so a click without a move is enough.
    PointAt(a, r->x, r->y);
    return kHandled;
}

uint8_t AreaMove(ColourArea* a, const PointerRecord* r) {
    if (a->dragging) PointAt(a, r->x, r->y);
    return kHandled;
}

uint8_t AreaRelease(ColourArea* a) {
    if (a->dragging) FrameCapture(a->frame, false);
    a->dragging = false;
    return kHandled;
}

int32_t PaletteIndex(ColourFrame* f) {
    // Gives the first cell with the current colour, or -1 when the colour is not in the palette.
    for (int32_t i = 0; i < kPaletteRows * kPaletteColumns; ++i)
        if (kBasicColours[i] == RgbValue(f->colour)) return i;
    return -1;
}

// The arrows walk the palette, move the marker on the field (Shift: ten steps) and the value
// on the strip; other keys go on (Tab, Enter and Escape are the dialog's).
uint8_t AreaKey(ColourArea* a, uint32_t code) {
    // A reply of 1 passes the key on and 0 marks it as used; key releases are passed on.
    if (code & key::Released) return Reply(a, 1);
    uint32_t k = code & key::CodeMask;
    // The range test works because the four arrow keys have consecutive codes.
    if (k < vk::Left || k > vk::Down) return Reply(a, 1);
    int32_t dx = k == vk::Left ? -1 : k == vk::Right ? 1 : 0, dy = k == vk::Up ? -1 : k == vk::Down ? 1 : 0;
    int32_t step = (code & key::Shift) ? 10 : 1;
    ColourFrame* f = a->picker;
    switch (a->kind) {
    case AreaKind::Palette: {
        // With no palette colour current, the first arrow only selects the first cell. Otherwise
        // it moves from the current one and stops at the edges: from index 10, which is row 1 and
        // column 2, Down goes to 18.
        int32_t i = PaletteIndex(f), col = i < 0 ? 0 : i % kPaletteColumns, row = i < 0 ? 0 : i / kPaletteColumns;
        if (i >= 0) col = Clamp(col + dx, 0, kPaletteColumns - 1), row = Clamp(row + dy, 0, kPaletteRows - 1);
        SetRgb(f, RgbOf(kBasicColours[row * kPaletteColumns + col]), nullptr);
        break;
    }
    case AreaKind::Field:
        // Up has dy = -1 and must raise the saturation, since 255 is at the top; hence the
        // subtraction. As with the pointer, a value of 0 becomes 255.
        SetHsv(f, {Clamp(f->hsv.h + dx * step, 0, 359), Clamp(f->hsv.s - dy * step, 0, 255), f->hsv.v ? f->hsv.v : 255});
        break;
    case AreaKind::Strip:
        // The strip has one direction only, so Left and Right are passed on.
        if (!dy) return Reply(a, 1);
        SetHsv(f, {f->hsv.h, f->hsv.s, Clamp(f->hsv.v - dy * step, 0, 255)});
        break;
    case AreaKind::Swatch: return Reply(a, 1);
    }
    return Reply(a, 0);
}

uint8_t AreaHandler(Object* self) {
    auto* a = static_cast<ColourArea*>(self);
    Message& m = Msg(self);
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Release:       BitmapDestroy(a->picture); a->picture = nullptr; return kNotHandled;
    case win::Draw:          return a->picker ? AreaDraw(a, Arg1<Painter*>(m)) : kHandled;
    case win::LeftDown:
    case win::DoubleClick:   return AreaPress(a, r);
    case win::PointerMove:   return AreaMove(a, r);
    case win::LeftUp:        return AreaRelease(a);
    // The capture is already gone here, so only the flag is cleared and FrameCapture is not
    // called.
    case win::CancelCapture: a->dragging = false; return kHandled;
    case frm::Key:           return a->picker ? AreaKey(a, Arg1<uint32_t>(m)) : Reply(a, 1);
    default:                 return kNotHandled;
    }
}

const ClassDesc kColourAreaClass{sizeof(ColourArea), 160, &kWindowClass, AreaHandler, kInitBaseParam};

ColourArea* MakeArea(ColourFrame* f, AreaKind kind, int32_t l, int32_t t, int32_t w, int32_t h) {
    WindowRecord r{l, t, w, h};
    auto* a = static_cast<ColourArea*>(ObjCreate(f, &kColourAreaClass, uintptr_t(&r)));
    a->picker = f;
    a->kind = kind;
    a->cursor = kind == AreaKind::Field || kind == AreaKind::Strip ? cursor::Cross : cursor::Hand;
    // The swatch stays out of the focus, as it has no use for keys.
    if (kind != AreaKind::Swatch) a->state |= ws::AcceptsFocus | ws::ShowsFocus;
    return a;
}

// A number typed into red, green or blue counts at once; above 255 the field shows 255.
uint8_t OnTyped(ColourFrame* f, Edit* e) {
    if (f->updating) return kHandled;
    if (e == f->hex) {
        std::string t = EditText(e);
        if (!t.empty() && t[0] == '#') t.erase(0, 1);
        // Anything but six hex digits, with or without the sign, leaves the colour as it is, so a
        // half-typed "#FF80" has no effect yet. The test also ensures that std::stoul below gets
        // text it can convert.
        if (t.size() != 6 || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return kHandled;
        SetRgb(f, RgbOf(uint32_t(std::stoul(t, nullptr, 16))), e);
        return kHandled;
    }
    uint8_t parts[3] = {f->colour.r, f->colour.g, f->colour.b};
    for (int i = 0; i < 3; ++i) {
        if (f->fields[i] != e) continue;
        // Only the edited part is replaced; the other two come from the current colour and not
        // from their edits.
        parts[i] = ColourComponent(EditText(e));
        if (parts[i] == 255 && std::string(EditText(e)) != "255") {   // 300 shows as 255 at once
            // This write would come back as a change command, so it is marked as the code's own.
            // The caret then goes behind the third digit.
            f->updating = true;
            EditSetText(e, "255");
            EditSelect(e, 3, 3);
            f->updating = false;
        }
    }
    // The edit is passed as the exception: clearing it sets its part to 0, yet it stays empty for
    // the next digit.
    SetRgb(f, {parts[0], parts[1], parts[2]}, e);
    return kHandled;
}

uint8_t ColourHandler(Object* self) {
    auto* f = static_cast<ColourFrame*>(self);
    Message& m = Msg(self);
    if (!EndsOpenDialog(f, m.number)) return kHandled;
    switch (m.number) {
    // Set before the loop ends, as PickColour reads it once the dialog has closed; Cancel leaves
    // it false.
    case dlgcmd::Ok:     f->confirmed = true; FrameEndModal(f, dlgcmd::Ok); return kHandled;
    case dlgcmd::Cancel: FrameEndModal(f, dlgcmd::Cancel); return kHandled;
    case cmd::Typed:     return OnTyped(f, Arg1<Edit*>(m));
    default:             return kNotHandled;
    }
}

const ClassDesc kColourFrameClass{sizeof(ColourFrame), 288, &kFrameClass, ColourHandler, kInitBaseParam};

}  // namespace

bool PickColour(Frame* owner, Rgb& colour) {
    int32_t pad = Scaled(14), gap = Scaled(10), rowH = gGui.textHeight + Scaled(12);
    int32_t step = Cell() + CellGap();
    // Each column and row takes a cell and a gap, plus the offset of 2 used in DrawPalette:
    // unscaled, 8 * 26 + 2 = 210 by 6 * 26 + 2 = 158.
    int32_t paletteW = kPaletteColumns * step + 2, paletteH = kPaletteRows * step + 2;
    int32_t fieldW = Scaled(240) + 2 * Margin(), fieldH = paletteH + 2 * Margin(), stripW = Scaled(20) + 2 * Margin();
    // The field and strip areas include their margins, but the layout aligns their pictures. Three
    // margins therefore overlap the gaps and the right padding and come off again: unscaled, 14 +
    // 210 + 20 + 252 + 32 + 10 - 18 + 14 = 534.
    int32_t width = pad + paletteW + 2 * gap + fieldW + stripW + gap - 3 * Margin() + pad;
    int32_t labelH = gGui.textHeight + Scaled(6);
    int32_t top = pad + labelH;
    int32_t fieldsTop = top + fieldH - 2 * Margin() + gap;
    int32_t height = fieldsTop + 2 * rowH + gap + gap + rowH + pad;
    auto* f = static_cast<ColourFrame*>(MakeDialogFrame(&kColourFrameClass, owner,
                                                        DialogText(dlgtext::ChooseColour, "Choose a colour"), width, height));
    // The colour and its hue, saturation and value must be there before the strip's picture is
    // made from them and before ShowFields.
    f->colour = f->original = colour;
    f->hsv = RgbToHsv(colour);
    MakeLabel(f, pad, pad, paletteW, labelH, DialogText(dlgtext::BasicColours, "Basic colours"));
    f->palette = MakeArea(f, AreaKind::Palette, pad, top, paletteW, paletteH);
    int32_t fieldLeft = pad + paletteW + 2 * gap;
    MakeLabel(f, fieldLeft, pad, fieldW, labelH, DialogText(dlgtext::Colour, "Colour"));
    f->field = MakeArea(f, AreaKind::Field, fieldLeft - Margin(), top - Margin(), fieldW, fieldH);
    f->strip = MakeArea(f, AreaKind::Strip, fieldLeft - Margin() + fieldW + gap - Margin(), top - Margin(), stripW, fieldH);
    MakeFieldPicture(f->field);
    MakeStripPicture(f->strip, f->hsv);

    // The swatch under the palette; the number fields under the colour field.
    f->swatch = MakeArea(f, AreaKind::Swatch, pad, fieldsTop, paletteW, 2 * rowH + gap);
    static const unsigned kLabels[3] = {dlgtext::Red, dlgtext::Green, dlgtext::Blue};
    static const char* const kFallback[3] = {"Red:", "Green:", "Blue:"};
    int32_t labelW = Scaled(56), numberW = Scaled(56);
    for (int i = 0; i < 3; ++i) {
        // The index gives the place in a grid of two columns: 0 and 1 fill the first row, 2 starts
        // the second, and the hex edit takes the fourth place.
        int32_t x = fieldLeft + (i % 2) * (labelW + numberW + 2 * gap);   // red, green / blue, hex
        int32_t y = fieldsTop + (i / 2) * (rowH + gap);
        MakeLabel(f, x, y, labelW, rowH, DialogText(kLabels[i], kFallback[i]));
        EditRecord r{};
        r.left = x + labelW, r.top = y, r.width = numberW, r.height = rowH;
        r.maxLength = 3;
        r.changeCommand = cmd::Typed;
        f->fields[i] = static_cast<Edit*>(ObjCreate(f, &kEditClass, uintptr_t(&r)));
    }
    int32_t hexX = fieldLeft + (labelW + numberW + 2 * gap), hexY = fieldsTop + rowH + gap;
    MakeLabel(f, hexX, hexY, labelW, rowH, DialogText(dlgtext::HexColour, "HTML:"));
    EditRecord hr{};
    hr.left = hexX + labelW, hr.top = hexY, hr.width = Scaled(80), hr.height = rowH;
    // Room for the sign and six digits.
    hr.maxLength = 7;
    hr.changeCommand = cmd::Typed;
    f->hex = static_cast<Edit*>(ObjCreate(f, &kEditClass, uintptr_t(&hr)));
    // Comes after all four edits exist, because it writes to each of them.
    ShowFields(f, nullptr);

    int32_t buttonW = Scaled(100), buttonsY = height - pad - rowH;
    DialogButton(f, f, width - pad - 2 * buttonW - gap, buttonsY, buttonW, rowH, DialogText(dlgtext::Ok, "OK"), dlgcmd::Ok, btn::Default);
    DialogButton(f, f, width - pad - buttonW, buttonsY, buttonW, rowH, DialogText(dlgtext::Cancel, "Cancel"), dlgcmd::Cancel, btn::Cancel);
    SetFocus(f, f->fields[0]);
    RunDialog(f, owner);
    // The result is read before ObjDestroy, as it lives in the frame. The caller's colour is
    // written only after OK.
    bool confirmed = f->confirmed;
    if (confirmed) colour = f->colour;
    ObjDestroy(f);
    return confirmed;
}

bool PickColourFields(Frame* owner, std::string& red, std::string& green, std::string& blue) {
    // Each text is bounded on the way in, so an empty one opens as 0. The strings are rewritten
    // only after OK, when "12px" becomes "12" if that part was left alone; after Cancel they keep
    // their exact text.
    Rgb c{ColourComponent(red.c_str()), ColourComponent(green.c_str()), ColourComponent(blue.c_str())};
    if (!PickColour(owner, c)) return false;
    red = std::to_string(c.r);
    green = std::to_string(c.g);
    blue = std::to_string(c.b);
    return true;
}
