// The toolkit's start-up: the display and its loop, the colour table, the default font, the
// hint service and the edit menu.
#include "gui/startup.h"

#include "core/app.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "gui/font.h"
#include "gui/frame.h"
#include "gui/hint.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/msgbox_frame.h"
#include "gui/shortcuts.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"
#include "platform/event_loop.h"

GuiGlobals gGui;

namespace {

// A light theme: white fields on a soft grey face, one blue accent for selection and focus.
constexpr uint32_t kColours[colour::Count] = {
    0xFFFFFF,   // Window
    0x1F2328,   // WindowText
    0x2F6FEB,   // Highlight
    0xFFFFFF,   // HighlightText
    0xF3F4F6,   // ButtonFace
    0x59636E,   // DarkShadow
    0xFFFFFF,   // ButtonHighlight
    0,          // LightFace: the average of the face and the highlight
    0x9AA1AB,   // ButtonShadow
    0x1F2328,   // ButtonText
    0xC4C9D0,   // Border
    0xE8EBEF,   // Hover
    0xD5DAE1,   // Pressed
    0x2F6FEB,   // FocusRing
    0x2F6FEB,   // Accent
    0x2B3137,   // HintBack
    0xF6F8FA,   // HintText
};

uint32_t Average(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

// The system's default GUI font: DejaVu Sans with a 16-pixel line ("MS Sans" maps to it).
constexpr int32_t kGuiHeight = 16;

const AppGuiHooks kHooks{GuiInit, GuiStop};

}  // namespace

DisplayFont* DefaultFont() { return gGui.font ? gGui.font->system : nullptr; }

void GuiInstall() { SetAppGuiHooks(&kHooks); }

uintptr_t GuiInit() {
    TextCopy(gGui.className, "Ombrel");
    if (!DisplayOpen()) return 0;
    DisplaySetProc(FrameProc);
    // The application's tick moves to the display's loop, which also runs the modal loops.
    CurrentEventLoop().stopTick();
    SetEventLoop(DisplayEventLoop());
    CurrentEventLoop().startTick(AppTick);

    MemCopy(gGui.colours, kColours, sizeof kColours);
    gGui.colours[colour::LightFace] = Average(kColours[colour::ButtonFace], kColours[colour::ButtonHighlight]);
    gGui.screenWidth = DisplayScreenWidth();
    gGui.screenHeight = DisplayScreenHeight();

    // On a high-resolution screen the font grows with the display, and every metric that
    // follows from the text height with it.
    gGui.scale = DisplayScale();
    gGui.font = FontNew(AppObject(), kDefaultFace, Scaled(kGuiHeight), 0);
    gGui.textHeight = FontHeight(gGui.font->system);
    gGui.arrowWidth = Scaled(16);
    gGui.hints = AppCreate(&kHintServiceClass);
    gGui.editMenu = MakeEditMenu(AppObject());
    gGui.pointerHeld = false;
    NoteGuiThread();
    if (!DisplayIsHeadless()) SetMsgBoxPresenter(ToolkitPresenter);
    return 1;
}

void GuiStop() {
    SetMsgBoxPresenter(nullptr);
    gGui.hints = nullptr;
    gGui.editMenu = nullptr;
    gGui.font = nullptr;   // goes with the application object
    gGui.pointerHeld = false;
    ShortcutOwnersClear();
}
