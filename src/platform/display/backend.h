// What a display backend provides, and the shared state of system windows the common part
// keeps for every backend (display.cpp).
#pragma once
#include <string>

#include "platform/display/display.h"

struct DisplayRegion;

struct DisplayWindow {
    void* user;
    uint64_t serial;            // tells a posted message for a window from one for its successor
    DisplayRect client;         // on the screen
    DisplayWindow* owner;
    bool popup, topmost, noActivate;
    bool shown, enabled;
    bool maximised, minimised;  // headless: as shown or as a test set it
    bool hasIcon;               // headless: an icon was set
    DisplayRegion* invalid;
    Surface* screen;            // headless: what the window shows
    void* native;               // backend data
};

struct Backend {
    bool (*open)();
    void (*close)();
    bool (*create)(DisplayWindow* w, const char* title);
    void (*destroy)(DisplayWindow* w);
    void (*show)(DisplayWindow* w, int how);
    void (*move)(DisplayWindow* w, DisplayRect client);
    DisplayRect (*clientRect)(DisplayWindow* w);
    void (*setTitle)(DisplayWindow* w, const char* title);
    void (*activate)(DisplayWindow* w);
    void (*blit)(DisplayWindow* w, Surface* s, DisplayRect r);
    void (*setCursor)(DisplayWindow* w, uint32_t cursorId);
    void (*capture)(DisplayWindow* w, bool on);
    void (*setClipboard)(const std::string& text);
    std::string (*getClipboard)();
    DisplayRect (*screen)();    // w, h of the screen; x holds the resolution in dots per inch
    int (*eventFd)();           // descriptor that becomes readable with native events; -1 none
    void (*dispatch)();         // handles every native event that has arrived
    void (*beep)();
    void (*sendEvent)(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y);
    // A nested loop's chance to act instead of waiting; true: it did (none: the loop waits).
    bool (*nestedIdle)();
    // The active window went away or hid; a backend without a window manager hands the
    // keyboard to its owner as a system would (none: the window manager does).
    void (*activeGone)(DisplayWindow* owner);
    uint32_t (*windowState)(DisplayWindow* w);     // kStateMaximised | kStateMinimised
    void (*setIcon)(DisplayWindow* w, Bitmap* icon);
};
constexpr uint32_t kStateMaximised = 1, kStateMinimised = 2;

extern const Backend kHeadlessBackend;
// The X11 backend, or none when this build has no X11.
const Backend* X11Backend();

// --- for the backends ---
// Hands an event to the procedure; pointer and key events of disabled windows are dropped.
uintptr_t DisplayDeliver(DisplayWindow* w, const DisplayEvent& e);
DisplayEvent DisplayMakeEvent(DisplayEventKind kind, uintptr_t a = 0, uintptr_t b = 0);
// The backend's report that the window became active or inactive.
void DisplayNoteActive(DisplayWindow* w, bool active);
// The backend's report of a new client size (sends Size when it changed).
void DisplayNoteSize(DisplayWindow* w, int32_t width, int32_t height);
// Every live window, for the backends' event lookup; the list ends with none.
DisplayWindow* const* DisplayWindows();
bool DisplayAlive(DisplayWindow* w);
DisplayWindow* DisplayCapturing();
// Runs the tick function once.
void DisplayRunTick();

// Lets go of the font and drawing caches once no font is left (at DisplayClose).
void PaintShutdown();

// Windows-1252 and UTF-8 at the border.
std::string DisplayToUtf8(const char* text);
// One Unicode code point as Windows-1252; '?' when it has none.
char DisplayFromCodePoint(uint32_t cp);
std::string DisplayFromUtf8(const std::string& text);
