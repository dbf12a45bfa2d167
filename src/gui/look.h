// The toolkit's look and its process-wide state: the colour table, the default font and its
// text height, the screen, the hint service, the edit menu, and the start-up that fills them.
#pragma once
#include <cstdint>

#include "core/base/memory.h"
#include "core/base/text.h"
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
    char className[16];
};
extern GuiGlobals gGui;

inline uint32_t Colour(unsigned index) { return gGui.colours[index]; }
DisplayFont* DefaultFont();

// Installs the toolkit's part of start-up and shut-down (window class, colours, fonts, hint
// service, edit menu, the display's loop) into the application object's start-up.
void GuiInstall();
// What the start-up runs: opens the display and fills the globals; answers 1.
uintptr_t GuiInit();
void GuiStop();

// The keyboard shortcut owners (menus add themselves): keys are offered to them first.
void ShortcutOwnerAdd(Object* owner);
void ShortcutOwnerRemove(Object* owner);
// Offers a fresh key to the shortcut owners; true when one consumed it.
bool ShortcutOwnersTake(uint32_t keyCode);

// Makes room for one more entry of a MemAlloc'd array, doubling it (first: the size it starts at).
template <class T> void GrowFor(T*& items, uint32_t count, uint32_t& capacity, uint32_t first = 8) {
    if (count < capacity) return;
    uint32_t bigger = capacity ? capacity * 2 : first;
    T* moved = MemNew<T>(bigger);
    if (count) MemCopy(moved, items, count * sizeof(T));
    MemFree(items);
    items = moved;
    capacity = bigger;
}

// Owned zero-terminated texts in MemAlloc'd blocks.
void TextSet(char*& field, const char* text);
void TextFree(char*& field);

// The toolkit's own visible texts (message box buttons) are UI texts of the program's text
// table; the program installs the lookup, as the toolkit knows no text table of its own.
namespace guitext {
constexpr unsigned Ok = 13, Cancel = 14, Yes = 16, No = 18, Retry = 93, Ignore = 94, Abort = 95;
}  // namespace guitext
using GuiTextLookup = const char* (*)(unsigned number);
void SetGuiTextLookup(GuiTextLookup lookup);
// UI text `number` through the installed lookup; `fallback` when there is none or it is empty.
const char* GuiText(unsigned number, const char* fallback);
