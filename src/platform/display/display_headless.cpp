// The headless backend: every frame is a memory surface the size of its client area, showing
// what the toolkit last copied to it. There is one fixed 1280 x 800 screen at 96 dots per inch.
#include <cstring>

#include "platform/display/backend.h"
#include "platform/display/headless.h"
#include "platform/display/paint.h"

namespace {

// Held in this process alone, so tests neither see nor disturb the desktop's clipboard.
std::string gClipboard;
// Null means that no callback is set, and NestedIdle then reports false.
void (*gIdle)(void*) = nullptr;
void* gIdleData = nullptr;

bool Open() { return true; }
void Close() {
    gClipboard.clear();
    gIdle = nullptr;
}

// The surface takes the client size as it stands now, so w->client must be filled in before this
// call.
bool Create(DisplayWindow* w, const char*) {
    w->screen = SurfaceCreate(w->client.w, w->client.h);
    return true;
}

void Destroy(DisplayWindow*) {}

// A how of 0 changes no state here, 2 maximises, and other values show the window normally. A
// noActivate window is shown without becoming the active one.
void Show(DisplayWindow* w, int how) {
    if (how) {
        w->maximised = how == 2;   // showing normally restores, as the system does
        w->minimised = false;
    }
    if (how && !w->noActivate) DisplayNoteActive(w, true);
}

// The position is stored directly, but the size goes through DisplayNoteSize, the same entry the
// X11 backend uses when the server reports a new size.
void Move(DisplayWindow* w, DisplayRect client) {
    w->client.x = client.x;
    w->client.y = client.y;
    DisplayNoteSize(w, client.w, client.h);
}

DisplayRect ClientRect(DisplayWindow* w) { return w->client; }
void SetTitle(DisplayWindow*, const char*) {}
void Activate(DisplayWindow* w) {
    if (w->shown) DisplayNoteActive(w, true);
}
void Blit(DisplayWindow* w, Surface* s, DisplayRect r) { SurfaceCopy(w->screen, s, r); }
void SetCursor(DisplayWindow*, uint32_t) {}
void Capture(DisplayWindow*, bool) {}
void SetClipboard(const std::string& text) { gClipboard = text; }
std::string GetClipboard() { return gClipboard; }
// The first field carries the dots per inch and the second is unused, as in the X11 backend's
// Screen.
DisplayRect Screen() { return {96, 0, 1280, 800}; }
// There is no connection to wait on. Injected events are delivered directly by the functions
// below, which is also why Dispatch has nothing to do.
int EventFd() { return -1; }
void Dispatch() {}
void Beep() {}

// Where an injected pointer event goes: the capturing window takes all of them.
DisplayWindow* PointerTarget(DisplayWindow* w, int32_t& x, int32_t& y) {
    // The point is relative to w and has to become relative to the capturing window. With w at 100
    // and the capturing window at 40, an x of 5 becomes 5 + 100 - 40 = 65.
    DisplayWindow* c = DisplayCapturing();
    if (c && c != w) {
        x += w->client.x - c->client.x;
        y += w->client.y - c->client.y;
        return c;
    }
    return w;
}

void SendEvent(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y) {
    if (kind == DisplayEventKind::Close) {
        HeadlessClose(w);
    } else if (kind == DisplayEventKind::KeyDown || kind == DisplayEventKind::KeyUp) {
        bool down = kind == DisplayEventKind::KeyDown;
        HeadlessKey(w, uint32_t(x), down);
        // Key codes name letters by their capitals, so the code 'A' types 'a'. Codes other than
        // letters and digits send the key without a character.
        if (down && x >= 'A' && x <= 'Z') HeadlessChar(w, char(x - 'A' + 'a'));
        else if (down && x >= '0' && x <= '9') HeadlessChar(w, char(x));
    } else {
        HeadlessPointer(w, kind, x, y);
    }
}

// A test acts inside a nested loop instead of a user.
bool NestedIdle() {
    if (!gIdle) return false;
    gIdle(gIdleData);
    return true;
}

// The owner takes over as the system would, so a closed dialog gives the keyboard back.
void ActiveGone(DisplayWindow* owner) {
    // The owner may itself be gone or hidden by now, so it is checked for life before its fields
    // are read.
    if (DisplayAlive(owner) && owner->shown) DisplayNoteActive(owner, true);
}

uint32_t WindowState(DisplayWindow* w) {
    return (w->maximised ? kStateMaximised : 0) | (w->minimised ? kStateMinimised : 0);
}
void SetIcon(DisplayWindow* w, Bitmap*) { w->hasIcon = true; }

// Delivers an event at a point, then what it left to paint.
void Inject(DisplayWindow* w, DisplayEvent e, int32_t x, int32_t y, uint32_t keys) {
    e.x = x;
    e.y = y;
    e.keys = keys;
    DisplayDeliver(w, e);
    DisplayPump();
}

}  // namespace

const Backend kHeadlessBackend{Open,     Close,     Create,    Destroy,   Show,         Move,
                               ClientRect, SetTitle, Activate, Blit,      SetCursor,    Capture,
                               SetClipboard, GetClipboard, Screen, EventFd, Dispatch, Beep, SendEvent,
                               NestedIdle, ActiveGone, WindowState, SetIcon};

// Paints before each tick and once more after the last, so what the final tick changed is on the
// surface on return. With n of 0 it still pumps once.
void HeadlessTicks(int n) {
    for (int i = 0; i < n; ++i) {
        DisplayPump();
        DisplayRunTick();
    }
    DisplayPump();
}

void HeadlessSetIdle(void (*idle)(void*), void* data) {
    gIdle = idle;
    gIdleData = data;
}

void HeadlessPointer(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y, uint32_t keys) {
    if (!DisplayAlive(w)) return;
    DisplayWindow* target = PointerTarget(w, x, y);
    bool press = kind == DisplayEventKind::LeftDown || kind == DisplayEventKind::RightDown ||
                 kind == DisplayEventKind::LeftDouble || kind == DisplayEventKind::RightDouble;
    // A press on an inactive, enabled window first asks it with MouseActivate, and the window
    // becomes active only if that delivery returns true. The press itself follows either way.
    if (press && DisplayActiveWindow() != target && target->enabled) {
        if (DisplayDeliver(target, DisplayMakeEvent(DisplayEventKind::MouseActivate)))
            DisplayNoteActive(target, true);
    }
    // The button that goes down counts as held in its own event, as Button does for real X
    // presses.
    if (kind == DisplayEventKind::LeftDown || kind == DisplayEventKind::LeftDouble) keys |= kMkLeft;
    if (kind == DisplayEventKind::RightDown || kind == DisplayEventKind::RightDouble) keys |= kMkRight;
    Inject(target, DisplayMakeEvent(kind), x, y, keys);
}

// The wheel goes to w itself: unlike HeadlessPointer, it does not pass through PointerTarget, so a
// capture does not redirect it.
void HeadlessWheel(DisplayWindow* w, int32_t x, int32_t y, bool forward) {
    if (DisplayAlive(w)) Inject(w, DisplayMakeEvent(DisplayEventKind::Wheel, forward), x, y, 0);
}

void HeadlessKey(DisplayWindow* w, uint32_t code, bool down, uint32_t modifiers) {
    if (!DisplayAlive(w)) return;
    DisplayEvent e = DisplayMakeEvent(down ? DisplayEventKind::KeyDown : DisplayEventKind::KeyUp, code);
    e.keys = modifiers;
    DisplayDeliver(w, e);
    DisplayPump();
}

void HeadlessChar(DisplayWindow* w, char c) {
    if (!DisplayAlive(w)) return;
    // The cast keeps characters above 0x7F positive: where char is signed, 0xE9 would otherwise
    // arrive as -23 instead of 233.
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Char, uint8_t(c)));
    DisplayPump();
}

void HeadlessType(DisplayWindow* w, const char* text) {
    // A key may close the window, so its life is checked again before every character.
    for (const char* p = text; *p && DisplayAlive(w); ++p) {
        unsigned char c = *p;
        // Both cases of a letter share the capital's code: 'a' is 97, and 97 - 32 gives 65. Only
        // the Shift modifier tells them apart.
        uint32_t code = c >= 'a' && c <= 'z' ? c - 32 : c;
        uint32_t mods = c >= 'A' && c <= 'Z' ? kKeyShift : 0;
        HeadlessKey(w, code, true, mods);
        HeadlessChar(w, char(c));
        HeadlessKey(w, code, false, mods);
    }
}

void HeadlessClose(DisplayWindow* w) {
    if (!DisplayAlive(w)) return;
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Close));
    DisplayPump();
}

uint32_t HeadlessPixel(DisplayWindow* w, int32_t x, int32_t y) {
    return DisplayAlive(w) ? SurfacePixel(w->screen, x, y) : 0;
}
Surface* HeadlessScreen(DisplayWindow* w) { return DisplayAlive(w) ? w->screen : nullptr; }
bool HeadlessWritePng(DisplayWindow* w, const std::string& hostPath) {
    return DisplayAlive(w) && SurfaceWritePng(w->screen, hostPath);
}

// Sets the flags that WindowState reads, without delivering an event or changing the size.
void HeadlessSetWindowState(DisplayWindow* w, bool maximised, bool minimised) {
    if (!DisplayAlive(w)) return;
    w->maximised = maximised;
    w->minimised = minimised;
}
bool HeadlessHasIcon(DisplayWindow* w) { return DisplayAlive(w) && w->hasIcon; }
