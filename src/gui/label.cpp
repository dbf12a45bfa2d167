/*
 * Draws a text in its rectangle, optionally over a percentage bar, and sizes the control to that
 * text. Messages reach LabelHandler, whose setters store the value and call Repaint; win::Draw
 * then reads the stored fields. LabelDraw hands the text to DrawCaption, which calls FitCaption
 * when it is too wide. Fitting and drawing take the font from FontFor, so both measure alike.
 */
#include "gui/label.h"

#include <string>

#include "base/text.h"
#include "gui/font.h"
#include "gui/look.h"
#include "gui/owned.h"
#include "platform/display/paint.h"

namespace {

Label* AsLabel(Object* o) { return static_cast<Label*>(o); }

DisplayFont* FontFor(Label* l) { return l->font ? SystemFont(l->font) : DefaultFont(); }

// Without a record the label is empty and left-aligned. The mask also lets 3 through, which
// DrawCaption draws as left.
uint8_t LabelInit(Label* l, const LabelRecord* r) {
    TextSet(l->text, r ? r->text : "");
    l->align = r ? r->align & 3 : 0;
    l->state |= ws::DisabledLook;
    return kHandled;
}

uint8_t LabelDraw(Label* l, Painter* p) {
    if (l->look & label::ValueBar) {
        PainterRoundRect(p, {0, 0, l->width, l->height}, 4, Colour(colour::Hover), Colour(colour::Border));
        // The fill stays inside a one pixel border: width 102 at value 50 gives 50 pixels.
        // Multiplying first matters, as value / 100 in whole numbers is 0 below 100.
        int32_t fill = (l->width - 2) * int32_t(l->value) / 100;
        if (fill > 0) PainterRoundRect(p, {1, 1, fill, l->height - 2}, 3, Colour(colour::Accent), Colour(colour::Accent));
    } else {
        ObjCallFrom(l, kControlClass.handler);   // the panel's background and border
    }
    uint32_t ink = l->look & label::Dimmed ? Colour(colour::DarkShadow) : Colour(colour::WindowText);
    DrawCaption(p, FontFor(l), l->text, {label::kPadding, 0, l->width - 2 * label::kPadding, l->height}, l->align, ink);
    return kHandled;
}

int32_t TextWidthIn(Label* l) { return TextWidth(FontFor(l), l->text, TextLength(l->text)); }

// The padding added here is what LabelDraw takes off again: a 60 pixel text makes a label 64 wide,
// which leaves 60 to draw in, so nothing is cut.
uint8_t FitToText(Label* l, bool width, bool height) {
    if (width) SetWidth(l, TextWidthIn(l) + 2 * label::kPadding);
    if (height) SetHeight(l, FontHeight(FontFor(l)) + 2);
    return kHandled;
}

// Clamping keeps the bar within its border: -5 becomes 0 and 130 becomes 100.
uint8_t LabelSetValueNow(Label* l, int32_t v) {
    l->value = uint32_t(v < 0 ? 0 : v > 100 ? 100 : v);
    Repaint(l);
    return kHandled;
}

uint8_t LabelHandler(Object* self) {
    Label* l = AsLabel(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return LabelInit(l, Arg1<const LabelRecord*>(m));
    case msg::Release:       TextFree(l->text); return kNotHandled;
    case win::Draw:          return LabelDraw(l, Arg1<Painter*>(m));
    case label::SetText:     TextSet(l->text, Arg1<const char*>(m)); Repaint(l); return kHandled;
    // The value travels unsigned; the cast back to signed lets the clamp see a negative one as
    // below 0.
    case label::SetValue:    return LabelSetValueNow(l, int32_t(Arg1<uint32_t>(m)));
    case label::SetAlign:    l->align = Arg1(m) & 3; Repaint(l); return kHandled;
    case label::SetFont:     l->font = Arg1<Font*>(m); Repaint(l); return kHandled;
    case label::FitText:     return FitToText(l, true, true);
    case label::FitWidth:    return FitToText(l, true, false);
    case label::FitHeight:   return FitToText(l, false, true);
    // Answers the label's own buffer, which Release frees, so callers must neither free it nor
    // hold on to it.
    case label::GetText:     return Reply(l, U(l->text));
    case label::SetLook:     l->look = Arg1(m) & 3; Repaint(l); return kHandled;
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kLabelClass{sizeof(Label), 640, &kControlClass, LabelHandler, kInitBaseParam};

std::string FitCaption(DisplayFont* font, const char* text, int32_t width) {
    if (!font) font = DefaultFont();
    size_t n = TextLength(text);
    if (TextWidth(font, text, n) <= width) return text;
    int32_t dots = TextWidth(font, "\x85", 1);
    // `keep` letters fit together with the dots, or it is 0; `over` letters don't. With 10 letters
    // of 7 pixels, dots of 7 and width 40, the middles 5, 2, 3, 4 end at keep 4. If no letter
    // fits, the dots stand alone.
    size_t keep = 0, over = n;   // the widths grow with the length: halve the range
    while (over - keep > 1) {
        size_t mid = (keep + over) / 2;
        if (TextWidth(font, text, mid) + dots <= width) keep = mid;
        else over = mid;
    }
    while (keep > 0 && text[keep - 1] == ' ') --keep;   // the ellipsis follows the last letter
    return std::string(text, keep) + '\x85';
}

void DrawCaption(Painter* p, DisplayFont* font, const char* text, const Rect& r, uint32_t align, uint32_t ink) {
    if (!text || !*text) return;
    if (!font) font = DefaultFont();
    size_t n = TextLength(text);
    int32_t w = TextWidth(font, text, n);
    // Declared out here because `text` points into it until PainterText has run.
    std::string cut;
    // A single letter is never cut and keeps its alignment, even when it is too wide.
    if (w > r.width && n > 1) {
        cut = FitCaption(font, text, r.width);
        text = cut.c_str();
        n = cut.size();
        w = TextWidth(font, text, n);
        align = label::Left;
    }
    int32_t x = r.left;
    // For a 60 pixel text in a rectangle at 2 and 100 wide, centred starts at 22 and right at 42.
    if (align == label::Centre) x = r.left + (r.width - w) / 2;
    else if (align == label::Right) x = r.left + r.width - w;
    int32_t y = r.top + (r.height - FontHeight(font)) / 2;
    // Save and restore keep the font change from reaching what the caller draws next.
    PainterSave(p);
    PainterSetFont(p, font);
    PainterText(p, x, y, text, n, ink);
    PainterRestore(p);
}
