// Label (class 640): a text in the default font (or a Font of its own), aligned in its
// rectangle, optionally over a 0-100 value bar; it can size itself to its text.
#pragma once
#include <string>

#include "gui/control.h"

struct Font;

struct LabelRecord : WindowRecord {
    const char* text;
    uint32_t align;         // label::Left, Centre, Right
};

struct Label : Control {
    char* text;
    Font* font;             // none: the default font
    uint32_t value;         // 0 to 100
    uint32_t align;
    uint32_t look;          // bit 0: value bar, bit 1: secondary (dimmed) text
};

namespace label {
constexpr uint16_t SetText = 640;
constexpr uint16_t SetValue = 641;          // clamped to 0-100
constexpr uint16_t SetAlign = 642;
constexpr uint16_t SetFont = 643;
constexpr uint16_t FitText = 644;           // width and height to the text
constexpr uint16_t FitWidth = 645;
constexpr uint16_t GetText = 646;
constexpr uint16_t FitHeight = 647;
constexpr uint16_t SetLook = 648;
constexpr uint32_t Left = 0, Centre = 1, Right = 2;
constexpr uint32_t ValueBar = 1, Dimmed = 2;
constexpr int32_t kPadding = 2;             // each side when sized to the text
}  // namespace label

extern const ClassDesc kLabelClass;

// Draws a text the way labels do (shared by the controls that show captions).
// font: none for the default font.
struct DisplayFont;
// A text wider than the rectangle is cut after its last letter that fits with "\x85" (the
// ellipsis) behind it, and drawn from the left.
void DrawCaption(Painter* p, DisplayFont* font, const char* text, const Rect& r, uint32_t align, uint32_t ink);
// The text as DrawCaption shows it in `width` pixels.
std::string FitCaption(DisplayFont* font, const char* text, int32_t width);

inline Label* MakeLabel(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, const char* text,
                        uint32_t align = label::Left) {
    LabelRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.text = text;
    r.align = align;
    return static_cast<Label*>(ObjCreate(parent, &kLabelClass, uintptr_t(&r)));
}
inline void LabelSetText(Label* l, const char* text) { ObjSend1(l, label::SetText, uintptr_t(text)); }
inline const char* LabelText(Label* l) { return reinterpret_cast<const char*>(ObjSend0(l, label::GetText)); }
inline void LabelSetValue(Label* l, int32_t v) { ObjSend1(l, label::SetValue, uint32_t(v)); }
inline void LabelFit(Label* l) { ObjSend0(l, label::FitText); }
