// Button (class 832) and its kin: CheckBox (1248) with its CheckMark glyph (1216), MenuEntry and
// LinedMenuEntry (entries of menus and tool bars), RepeatButton, and the ArrowGlyph (1056).
// A button acts by sending its command to its target with itself as argument 1.
#pragma once
#include "gui/control.h"

struct Bitmap;

struct ButtonRecord : WindowRecord {
    const char* text;
    uint32_t command;
    Object* target;         // none: the command climbs from the button's parent
    uint32_t flags;         // btn::Toggle, btn::Default, btn::Ticked
    uint32_t keyCode;       // MenuEntry: the accelerator shown, 0 none
};

struct Button : Control {
    char* text;
    uint32_t command;
    Object* target;
    uint32_t flags;
    uint32_t keyCode;
    uint32_t repeatTicks;
    Window* mark;           // CheckBox: its CheckMark
    Bitmap* picture;        // owned; alone in the middle, or before the caption
};

namespace btn {
// Default: Enter in its frame presses it; Cancel: Escape in its frame presses it.
constexpr uint32_t Toggle = 1, Default = 2, Ticked = 4, Cancel = 8;
constexpr uint32_t Pressing = 0x100, KeyPressing = 0x200;   // held by the pointer or by Space

constexpr uint16_t Action = 832;
constexpr uint16_t SetTicked = 833;
constexpr uint16_t Click = 834;
constexpr uint16_t DrawState = 835;         // answers 1 pressed, 2 hot, 0 resting
constexpr uint16_t IsTicked = 836;
constexpr uint16_t SetText = 837;
constexpr uint16_t SetPicture = 838;        // 1: Bitmap (the button owns it from now on), none removes
constexpr uint16_t TextWidth = 866;         // the width that shows the caption (and picture) uncut
constexpr int32_t kFaceMargin = 6;         // each side of a push button's picture and caption

constexpr uint16_t CheckMarkSet = 1216;
constexpr uint16_t CheckMarkGet = 1217;
}  // namespace btn

struct CheckMark : Control {
    uint32_t ticked;
};

namespace arrow {
constexpr uint32_t Down = 0, Up = 1, Left = 2, Right = 3;
}
struct ArrowRecord : WindowRecord {
    uint32_t direction;
};
struct ArrowGlyph : Window {
    uint32_t direction;
};

extern const ClassDesc kButtonClass;
extern const ClassDesc kCheckBoxClass;
extern const ClassDesc kCheckMarkClass;
extern const ClassDesc kMenuEntryClass;
extern const ClassDesc kLinedMenuEntryClass;
extern const ClassDesc kRepeatButtonClass;
extern const ClassDesc kArrowGlyphClass;

// Draws a filled triangle pointing in the direction, centred in r.
void DrawArrow(Painter* p, const Rect& r, uint32_t direction, uint32_t colour);

inline Button* MakeButton(Window* parent, const ClassDesc* desc, int32_t l, int32_t t, int32_t w, int32_t h,
                          const char* text, uint32_t command, Object* target = nullptr, uint32_t flags = 0) {
    ButtonRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.text = text;
    r.command = command;
    r.target = target;
    r.flags = flags;
    return static_cast<Button*>(ObjCreate(parent, desc, uintptr_t(&r)));
}
inline void ButtonSetTicked(Button* b, bool ticked) { ObjSend1(b, btn::SetTicked, ticked); }
inline bool ButtonTicked(Button* b) { return ObjSend0(b, btn::IsTicked) != 0; }
inline void ButtonClick(Button* b) { ObjSend0(b, btn::Click); }
inline void ButtonSetPicture(Button* b, Bitmap* picture) { ObjSend1(b, btn::SetPicture, uintptr_t(picture)); }
// The Default (Enter) or Cancel (Escape) button among the visible, enabled windows under w.
Button* FindDialogButton(Window* w, uint32_t flag);
