// The toolkit's look and its process-wide state: the colour table, the default font and its
// text height, the screen, the hint service and the edit menu (gui/startup.h fills them).
#pragma once
#include <cstdint>

#include "kernel/object.h"

struct Font;
struct DisplayFont;
struct Painter;
struct Window;

// Entries of the colour table (0xRRGGBB). The first ten are the system colours the toolkit
// has always had; the rest give the controls their modern details.
namespace colour {
constexpr unsigned Window = 0, WindowText = 1, Highlight = 2, HighlightText = 3, ButtonFace = 4,
                   DarkShadow = 5, ButtonHighlight = 6, LightFace = 7, ButtonShadow = 8, ButtonText = 9,
                   Border = 10, Hover = 11, Pressed = 12, FocusRing = 13, Accent = 14, HintBack = 15,
                   HintText = 16, Count = 17;
}  // namespace colour

struct GuiGlobals {
    uint32_t colours[colour::Count];
    int32_t screenWidth, screenHeight;
    int32_t arrowWidth;             // scroll-bar arrow width
    Font* font;                     // the default font
    int32_t textHeight;             // H: the line height of the default font
    Object* hints;                  // the hint service
    Object* editMenu;               // the edit fields' pop-up menu
    bool pointerHeld;               // the left button is down on a control: keys wait
    double scale;                   // the display's scale (1 at 96 dots per inch)
    char className[16];
};
extern GuiGlobals gGui;

inline uint32_t Colour(unsigned index) { return gGui.colours[index]; }
// A length of the 96-dpi layout at the display's scale.
inline int32_t Scaled(int32_t pixels) { return int32_t(pixels * (gGui.scale > 0 ? gGui.scale : 1) + 0.5); }
DisplayFont* DefaultFont();
