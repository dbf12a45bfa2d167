// The display: top-level system windows, their events, the event loop with its 30 ms tick,
// posted messages, cursors, the clipboard and the screen. Two backends sit behind it: X11 when
// the DISPLAY opens, and headless memory surfaces (PARCELWRIGHT_DISPLAY=headless forces it,
// and it is the fallback). Texts crossing this interface are Windows-1252; the backends convert
// to and from UTF-8 at the system's side.
#pragma once
#include <cstdint>
#include <string>

struct DisplayWindow;   // one top-level system window
struct Surface;         // an off-screen bitmap (paint.h)
struct Bitmap;          // a decoded picture (paint.h)

struct DisplayRect {
    int32_t x, y, w, h;
};

// What a system window reports to its procedure. Pointer events carry client coordinates in
// x and y and the button and modifier state in `keys` (the kMk* bits).
enum class DisplayEventKind : uint8_t {
    Create,         // the window exists; the procedure learns it before any other event
    Destroy,        // the window goes; nothing follows
    Size,           // a, b: the new client width and height
    Activate,       // a: 1 active, 0 inactive
    Enable,         // a: 1 enabled, 0 disabled
    Paint,          // x, y, a, b: bounding box of the update region
    Close,          // the user asked to close the window
    MouseActivate,  // a press on an inactive window; a nonzero result activates it
    KeyDown,        // a: virtual-key code; keys: kKey* modifier bits
    KeyUp,
    Char,           // a: the Windows-1252 character
    PointerMove,
    LeftDown,
    LeftUp,
    LeftDouble,     // the second press of a double click, in place of its LeftDown
    RightDown,
    RightUp,
    RightDouble,
    Wheel,          // a: 1 forward (away from the user), 0 backward
    Posted,         // a: message number, b, c: its parameters (DisplayPost)
};

struct DisplayEvent {
    DisplayEventKind kind;
    int32_t x, y;
    uint32_t keys;
    uintptr_t a, b, c;
};

// Pointer state bits, as the system gives them with pointer events.
constexpr uint32_t kMkLeft = 0x01;
constexpr uint32_t kMkRight = 0x02;
constexpr uint32_t kMkShift = 0x04;
constexpr uint32_t kMkControl = 0x08;
constexpr uint32_t kMkMiddle = 0x10;

// Modifier bits of key events (the same bits the toolkit's key codes use).
constexpr uint32_t kKeyAlt = 0x1000;
constexpr uint32_t kKeyCtrl = 0x2000;
constexpr uint32_t kKeyShift = 0x4000;
constexpr uint32_t kKeyWin = 0x40000;

// Windows virtual-key codes of the keys the toolkit names.
namespace vk {
constexpr uint32_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                   Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
                   Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
                   LWin = 0x5B, RWin = 0x5C, Apps = 0x5D, F1 = 0x70, F12 = 0x7B;
}  // namespace vk

// System cursor ids.
namespace cursor {
constexpr uint32_t Arrow = 32512, IBeam = 32513, Wait = 32514, Cross = 32515, SizeWE = 32644,
                   SizeNS = 32645, Hand = 32649;
}  // namespace cursor

using DisplayProc = uintptr_t (*)(DisplayWindow* window, void* user, const DisplayEvent& event);

struct WindowSpec {
    DisplayRect client;         // position and size of the client area on the screen
    const char* title;
    DisplayWindow* owner;       // kept above its owner (dialogs, pop-ups)
    bool popup;                 // no decorations, not managed (menus, hints, drop-down lists)
    bool topmost;               // always on top
    bool noActivate;            // showing it leaves the keyboard where it is (hints)
    void* user;                 // handed to the procedure with every event
};

// Opens the backend (idempotent); false only when nothing at all can be opened.
bool DisplayOpen();
// Destroys every window and closes the backend.
void DisplayClose();
bool DisplayIsHeadless();
// The one procedure that receives the events of every window.
void DisplaySetProc(DisplayProc proc);

DisplayWindow* DisplayCreateWindow(const WindowSpec& spec);   // sends Create and Size
void DisplayDestroyWindow(DisplayWindow* w);                  // sends Destroy
void* DisplayWindowUser(DisplayWindow* w);
// 0 hide, 1 show, 2 show maximised; a shown window becomes the active one.
void DisplayShowWindow(DisplayWindow* w, int how);
bool DisplayWindowShown(DisplayWindow* w);
// What the window manager made of the window (the user may maximise or minimise it).
bool DisplayWindowMaximised(DisplayWindow* w);
bool DisplayWindowMinimised(DisplayWindow* w);
// The picture the window manager shows for the window (the display keeps a copy).
void DisplaySetIcon(DisplayWindow* w, Bitmap* icon);
void DisplayMoveWindow(DisplayWindow* w, DisplayRect client);
DisplayRect DisplayClientRect(DisplayWindow* w);              // on the screen
void DisplaySetTitle(DisplayWindow* w, const char* title);
// A disabled window gets no pointer or key events; the change is reported with Enable.
void DisplayEnableWindow(DisplayWindow* w, bool enabled);
bool DisplayWindowEnabled(DisplayWindow* w);
void DisplayActivate(DisplayWindow* w);
DisplayWindow* DisplayActiveWindow();
// Adds a client rectangle to the update region; the loop sends Paint for it.
void DisplayInvalidate(DisplayWindow* w, DisplayRect r);
// Copies the rectangle r of the surface (client coordinates) to the window.
void DisplayBlit(DisplayWindow* w, Surface* s, DisplayRect r);
void DisplaySetCursor(DisplayWindow* w, uint32_t cursorId);
// While captured, every pointer event goes to this window, also outside it.
void DisplayCapture(DisplayWindow* w, bool on);

// The event loop. The tick function runs every 30 ms in every loop, the nested ones included.
void DisplaySetTick(void (*tick)());
int DisplayRun();                        // until DisplayQuit; returns 0
void DisplayQuit();                      // ends DisplayRun (and any nested loop on the way)
bool DisplayQuitting();
// A nested loop that runs until *done becomes true (or quit); false when quit ended it.
bool DisplayRunUntil(const bool* done);
// Thread-safe: delivers a Posted event to the window from the loop.
void DisplayPost(DisplayWindow* w, uint32_t number, uintptr_t p1, uintptr_t p2);
// Delivers posted messages and pending paints without waiting.
void DisplayPump();
// The display's loop in the form the application's timer and loop use (SetEventLoop).
struct EventLoop;
const EventLoop* DisplayEventLoop();

// Clipboard text (Windows-1252).
void DisplaySetClipboard(const std::string& text);
std::string DisplayGetClipboard();

int32_t DisplayScreenWidth();
int32_t DisplayScreenHeight();
int32_t DisplayDpi();
// How much larger than at 96 dots per inch the interface is drawn: PARCELWRIGHT_SCALE when set
// (for example "2" or "1.5"), else the display's resolution over 96 in steps of a quarter,
// never below 1.
double DisplayScale();
void DisplayBeep();

// Sends a pointer event (LeftDown, LeftUp, PointerMove), a key (KeyDown, KeyUp: x is the
// virtual-key code of a letter or digit) or Close through the system as if the user made it:
// X11 sends it to the window through the server; headless delivers it.
void DisplaySendEvent(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y);

// The key's name as shown in menus ("Del", "F5", "A"); empty for unknown keys.
const char* DisplayKeyName(uint32_t vkCode);
