// The part of the display every backend shares: the list of windows, event delivery, update
// regions, the event loop with its tick, and the thread-safe queue of posted messages.
#include "platform/display/display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/event_loop.h"
#include "platform/display/backend.h"
#include "platform/display/headless.h"
#include "platform/display/paint.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTickPeriod = std::chrono::milliseconds(30);

// The pair of window and serial names the target: an address can be reused once a window is
// deleted, while serials only count up, so a message for the old window does not reach a new one
// at the same address.
struct Posted {
    DisplayWindow* window;
    uint64_t serial;
    uint32_t number;
    uintptr_t p1, p2;
};

const Backend* gBackend = nullptr;
bool gForceHeadless = false;
DisplayProc gProc = nullptr;
// The null entry stays last, so a size of 1 means no windows, and DisplayWindows can hand out the
// bare array.
std::vector<DisplayWindow*> gWindows{nullptr};   // ends with none
uint64_t gSerial = 0;
DisplayWindow* gActive = nullptr;
DisplayWindow* gCapture = nullptr;
void (*gTick)() = nullptr;
Clock::time_point gNextTick;
bool gQuit = false;
// DisplayRun adds 1 and DisplayRunUntil adds 2; LoopRound treats a depth above 1 as nested.
int gLoopDepth = 0;

// Posted messages come from any thread: a locked queue and a pipe that wakes the loop. The
// serials of the live windows are kept under the same lock, so a poster never reads a window
// that the GUI thread may be destroying.
std::mutex gPostLock;
std::deque<Posted> gPosted;
std::unordered_map<DisplayWindow*, uint64_t> gSerials;
int gWake[2] = {-1, -1};

// Relies on the order of DisplayEventKind: a new pointer or key event must be declared between
// MouseActivate and Wheel, or disabled windows will receive it.
bool IsInput(DisplayEventKind k) {
    return k >= DisplayEventKind::MouseActivate && k <= DisplayEventKind::Wheel;
}

// Takes one message at a time and releases the lock before delivering, because the procedure may
// call DisplayPost, which locks the same mutex. Messages posted meanwhile are delivered in this
// same call.
void DeliverPosted() {
    for (;;) {
        Posted p;
        {
            std::lock_guard<std::mutex> lock(gPostLock);
            if (gPosted.empty()) break;
            p = gPosted.front();
            gPosted.pop_front();
        }
        // DisplayAlive comes first, as the serial may only be read from a window that still
        // exists.
        if (!DisplayAlive(p.window) || p.window->serial != p.serial) continue;
        DisplayEvent e = DisplayMakeEvent(DisplayEventKind::Posted, p.number, p.p1);
        e.c = p.p2;
        DisplayDeliver(p.window, e);
    }
}

void DeliverPaints() {
    for (size_t i = 0; i + 1 < gWindows.size(); ++i) {
        DisplayWindow* w = gWindows[i];
        if (!w->shown || RegionIsEmpty(w->invalid)) continue;
        DisplayRect box = RegionBox(w->invalid);
        // Cleared before the delivery, so that an area invalidated while the procedure paints
        // stays pending instead of being wiped.
        RegionClear(w->invalid);
        DisplayEvent e = DisplayMakeEvent(DisplayEventKind::Paint, uintptr_t(box.w), uintptr_t(box.h));
        e.x = box.x;
        e.y = box.y;
        DisplayDeliver(w, e);
        // The loop's increment wraps this value to 0. Windows painted already have an empty region
        // and are passed over, unless they were invalidated again.
        if (!DisplayAlive(w)) i = size_t(-1);   // the list changed: start over
    }
}

void RunTick() {
    if (gTick) gTick();
}

void DrainWake() {
    char buf[64];
    // Ends only because the read end is non-blocking: an empty pipe makes read return -1 instead
    // of waiting.
    while (read(gWake[0], buf, sizeof buf) > 0) {}
}

// One round of the loop: waits for native events, posted messages or the next tick.
void LoopRound() {
    // Messages go before paints, so what they invalidate is painted in the same round. Both may
    // call DisplayQuit, hence the test before the wait.
    DeliverPosted();
    DeliverPaints();
    if (gQuit) return;
    // When the backend acted, the round ends without waiting, and the tick runs at once whatever
    // gNextTick says.
    if (gLoopDepth > 1 && gBackend->nestedIdle && gBackend->nestedIdle()) {
        RunTick();
        return;
    }
    auto now = Clock::now();
    int timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(gNextTick - now).count());
    // A tick that is overdue gives a negative time, which poll would take as waiting without
    // limit.
    if (timeout < 0) timeout = 0;
    pollfd fds[2] = {{gWake[0], POLLIN, 0}, {gBackend->eventFd(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    if (fds[0].revents) DrainWake();
    // Runs whatever woke the poll, since a backend without a descriptor (-1) has no readiness to
    // report.
    gBackend->dispatch();
    now = Clock::now();
    if (now >= gNextTick) {
        // Stepping from the due time keeps the rhythm steady: a tick due at 100 ms and run at 105
        // puts the next at 130. Run at 200 instead, 130 is already past, so the next is set to
        // 230.
        gNextTick += kTickPeriod;
        if (gNextTick < now) gNextTick = now + kTickPeriod;   // after a long stall, no burst
        RunTick();
    }
}

}  // namespace

// Takes effect only before DisplayOpen has chosen a backend, and DisplayClose resets it.
void HeadlessForce() { gForceHeadless = true; }

bool DisplayOpen() {
    if (gBackend) return true;
    // The pipe is made once and outlives DisplayClose, so a later open uses it again.
    if (gWake[0] < 0) {
        if (pipe(gWake) != 0) return false;
        // Non-blocking at both ends: DrainWake reads until empty, and a poster must not hang on a
        // full pipe. A byte lost that way does no harm, as a full pipe wakes the loop anyway.
        for (int fd : gWake) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    const char* force = std::getenv("PARCELWRIGHT_DISPLAY");
    bool headless = gForceHeadless || (force && std::strcmp(force, "headless") == 0);
    const Backend* x11 = headless ? nullptr : X11Backend();
    if (x11 && x11->open()) gBackend = x11;
    else if (kHeadlessBackend.open()) gBackend = &kHeadlessBackend;
    gNextTick = Clock::now() + kTickPeriod;
    return gBackend != nullptr;
}

void DisplayClose() {
    if (!gBackend) return;
    while (gWindows.size() > 1) DisplayDestroyWindow(gWindows[0]);
    // Only after the windows are gone, because destroying each one still calls the backend.
    gBackend->close();
    gBackend = nullptr;
    PaintShutdown();
    gForceHeadless = false;
    gQuit = false;
    gActive = gCapture = nullptr;
    std::lock_guard<std::mutex> lock(gPostLock);
    gPosted.clear();
}

bool DisplayIsHeadless() { return gBackend == &kHeadlessBackend; }
void DisplaySetProc(DisplayProc proc) { gProc = proc; }

DisplayEvent DisplayMakeEvent(DisplayEventKind kind, uintptr_t a, uintptr_t b) {
    DisplayEvent e{};
    e.kind = kind;
    e.a = a;
    e.b = b;
    return e;
}

uintptr_t DisplayDeliver(DisplayWindow* w, const DisplayEvent& e) {
    if (!gProc || !w) return 0;
    if (IsInput(e.kind) && !w->enabled) return 0;
    return gProc(w, w->user, e);
}

DisplayWindow* const* DisplayWindows() { return gWindows.data(); }
bool DisplayAlive(DisplayWindow* w) {
    // Compares addresses without reading through w, so it may be asked about a window already
    // deleted. It cannot tell a successor at the same address; that takes the serial.
    return w && std::find(gWindows.begin(), gWindows.end() - 1, w) != gWindows.end() - 1;
}
DisplayWindow* DisplayCapturing() { return gCapture; }

void DisplayNoteActive(DisplayWindow* w, bool active) {
    // Drops reports that change nothing: active for the window already active, or inactive for one
    // that is not.
    if (active == (gActive == w)) return;
    if (active) {
        DisplayWindow* old = gActive;
        gActive = w;
        if (old) DisplayDeliver(old, DisplayMakeEvent(DisplayEventKind::Activate, 0));
        // The old window's procedure may have activated another window or destroyed w; both change
        // gActive, so w is told only if it still holds.
        if (gActive == w) DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Activate, 1));
    } else {
        gActive = nullptr;
        DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Activate, 0));
    }
}

void DisplayNoteSize(DisplayWindow* w, int32_t width, int32_t height) {
    if (w->client.w == width && w->client.h == height) return;
    w->client.w = width;
    w->client.h = height;
    if (w->screen) {
        Surface* s = SurfaceCreate(width, height);
        SurfaceCopy(s, w->screen, {0, 0, width, height});
        SurfaceDestroy(w->screen);
        w->screen = s;
    }
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Size, uintptr_t(width), uintptr_t(height)));
    // Safe to reach even if the procedure destroyed w during Size, since DisplayInvalidate checks
    // that it is alive first.
    DisplayInvalidate(w, {0, 0, width, height});
}

DisplayWindow* DisplayCreateWindow(const WindowSpec& spec) {
    if (!DisplayOpen()) return nullptr;
    auto* w = new DisplayWindow{};
    w->user = spec.user;
    w->serial = ++gSerial;
    w->client = spec.client;
    w->client.w = std::max(spec.client.w, 1);
    w->client.h = std::max(spec.client.h, 1);
    w->owner = spec.owner;
    w->popup = spec.popup;
    w->topmost = spec.topmost;
    w->noActivate = spec.noActivate;
    w->enabled = true;
    w->invalid = RegionCreate();
    // The window is not listed yet, so a failure here needs only its region and memory released,
    // and no event has been sent.
    if (!gBackend->create(w, spec.title ? spec.title : "")) {
        RegionDestroy(w->invalid);
        delete w;
        return nullptr;
    }
    gWindows.insert(gWindows.end() - 1, w);
    {
        std::lock_guard<std::mutex> lock(gPostLock);
        gSerials[w] = w->serial;
    }
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Create));
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Size, uintptr_t(w->client.w), uintptr_t(w->client.h)));
    return w;
}

// The Destroy event goes out while the window is still listed, so calls on it from the procedure
// still work. After that it leaves the list and the serials, which stops further posts, and only
// then is it freed.
void DisplayDestroyWindow(DisplayWindow* w) {
    if (!DisplayAlive(w)) return;
    if (gCapture == w) DisplayCapture(w, false);
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Destroy));
    gWindows.erase(std::find(gWindows.begin(), gWindows.end(), w));
    {
        std::lock_guard<std::mutex> lock(gPostLock);
        gSerials.erase(w);
    }
    // Owned windows live on without an owner; otherwise they would keep a pointer to freed memory.
    for (DisplayWindow* other : gWindows)
        if (other && other->owner == w) other->owner = nullptr;
    bool wasActive = gActive == w;
    // Cleared directly rather than through DisplayNoteActive, so that no Activate follows the
    // Destroy event.
    if (wasActive) gActive = nullptr;
    gBackend->destroy(w);
    RegionDestroy(w->invalid);
    if (w->screen) SurfaceDestroy(w->screen);
    // Saved before the delete, for activeGone below.
    DisplayWindow* owner = w->owner;
    delete w;
    if (wasActive && gBackend->activeGone) gBackend->activeGone(owner);
}

void* DisplayWindowUser(DisplayWindow* w) { return w ? w->user : nullptr; }

void DisplayShowWindow(DisplayWindow* w, int how) {
    if (!DisplayAlive(w)) return;
    bool show = how != 0;
    // Repeated calls are ignored, except that 2 always passes, so a window already shown can still
    // be maximised.
    if (show == w->shown && how != 2) return;
    w->shown = show;
    gBackend->show(w, how);
    if (show) DisplayInvalidate(w, {0, 0, w->client.w, w->client.h});
    if (!show && gActive == w) {
        DisplayNoteActive(w, false);
        if (gBackend->activeGone) gBackend->activeGone(w->owner);
    }
}

bool DisplayWindowShown(DisplayWindow* w) { return DisplayAlive(w) && w->shown; }
bool DisplayWindowMaximised(DisplayWindow* w) {
    return DisplayAlive(w) && (gBackend->windowState(w) & kStateMaximised);
}
bool DisplayWindowMinimised(DisplayWindow* w) {
    return DisplayAlive(w) && (gBackend->windowState(w) & kStateMinimised);
}
void DisplaySetIcon(DisplayWindow* w, Bitmap* icon) {
    if (DisplayAlive(w) && icon) gBackend->setIcon(w, icon);
}

void DisplayMoveWindow(DisplayWindow* w, DisplayRect client) {
    if (!DisplayAlive(w)) return;
    client.w = std::max(client.w, 1);
    client.h = std::max(client.h, 1);
    gBackend->move(w, client);
}

DisplayRect DisplayClientRect(DisplayWindow* w) {
    return DisplayAlive(w) ? gBackend->clientRect(w) : DisplayRect{0, 0, 0, 0};
}

void DisplaySetTitle(DisplayWindow* w, const char* title) {
    if (DisplayAlive(w)) gBackend->setTitle(w, title ? title : "");
}

void DisplayEnableWindow(DisplayWindow* w, bool enabled) {
    if (!DisplayAlive(w) || w->enabled == enabled) return;
    w->enabled = enabled;
    DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Enable, enabled));
}

bool DisplayWindowEnabled(DisplayWindow* w) { return DisplayAlive(w) && w->enabled; }

void DisplayActivate(DisplayWindow* w) {
    if (DisplayAlive(w)) gBackend->activate(w);
}

DisplayWindow* DisplayActiveWindow() { return gActive; }

// Only records the area, clipped to the client rectangle. A hidden window keeps its region until
// it is shown, when DeliverPaints picks it up.
void DisplayInvalidate(DisplayWindow* w, DisplayRect r) {
    if (!DisplayAlive(w)) return;
    RegionAddRect(w->invalid, r);
    RegionIntersectRect(w->invalid, {0, 0, w->client.w, w->client.h});
}

void DisplayBlit(DisplayWindow* w, Surface* s, DisplayRect r) {
    if (DisplayAlive(w) && s) gBackend->blit(w, s, r);
}

void DisplaySetCursor(DisplayWindow* w, uint32_t cursorId) {
    if (DisplayAlive(w)) gBackend->setCursor(w, cursorId);
}

void DisplayCapture(DisplayWindow* w, bool on) {
    if (!DisplayAlive(w)) return;
    // Switching off a capture that another window holds changes nothing.
    if (on == (gCapture == w)) return;
    gCapture = on ? w : nullptr;
    gBackend->capture(w, on);
}

void DisplaySetTick(void (*tick)()) { gTick = tick; }

int DisplayRun() {
    if (!DisplayOpen()) return 0;
    ++gLoopDepth;
    while (!gQuit) LoopRound();
    --gLoopDepth;
    // Reset on the way out, so the display can run again. A quit requested before the call ends it
    // without a single round.
    gQuit = false;
    return 0;
}

void DisplayQuit() {
    gQuit = true;
    if (gWake[1] >= 0) (void)!write(gWake[1], "q", 1);
}

bool DisplayQuitting() { return gQuit; }

// Leaves gQuit set, so the loop outside ends too. When *done and quit come together, the result is
// false.
bool DisplayRunUntil(const bool* done) {
    if (!DisplayOpen()) return false;
    gLoopDepth += 2;   // counts as nested even when no outer loop runs
    while (!gQuit && !*done) LoopRound();
    gLoopDepth -= 2;
    return !gQuit;
}

// The window serves only as a lookup key and is not read through, which is what lets other threads
// call this.
void DisplayPost(DisplayWindow* w, uint32_t number, uintptr_t p1, uintptr_t p2) {
    {
        std::lock_guard<std::mutex> lock(gPostLock);
        auto it = gSerials.find(w);
        if (it == gSerials.end()) return;   // the window is gone already
        gPosted.push_back({w, it->second, number, p1, p2});
    }
    if (gWake[1] >= 0) (void)!write(gWake[1], "p", 1);
}

// Dispatch goes first, so messages and invalidations caused by native events are handled in the
// same call. The tick does not run here.
void DisplayPump() {
    if (!gBackend) return;
    gBackend->dispatch();
    DeliverPosted();
    DeliverPaints();
}

void DisplaySetClipboard(const std::string& text) {
    if (DisplayOpen()) gBackend->setClipboard(text);
}
std::string DisplayGetClipboard() { return DisplayOpen() ? gBackend->getClipboard() : std::string(); }

int32_t DisplayScreenWidth() { return DisplayOpen() ? gBackend->screen().w : 0; }
int32_t DisplayScreenHeight() { return DisplayOpen() ? gBackend->screen().h : 0; }
int32_t DisplayDpi() { return DisplayOpen() ? gBackend->screen().x : 96; }

double DisplayScale() {
    if (const char* given = std::getenv("PARCELWRIGHT_SCALE")) {
        double v = std::strtod(given, nullptr);
        // Text that is no number reads as 0 and, like any value outside 0.5 to 8, falls through to
        // the resolution.
        if (v >= 0.5 && v <= 8) return v;
    }
    // Rounds to the nearest quarter: 110 dpi is 1.146, times 4 plus 0.5 is 5.08, cut to 5, giving
    // 1.25. At 100 dpi the result is 1, and 72 dpi gives 0.75, raised to 1.
    double steps = std::floor(DisplayDpi() / 96.0 * 4 + 0.5) / 4;
    return steps < 1 ? 1 : steps;
}
void DisplaySendEvent(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y) {
    if (DisplayAlive(w)) gBackend->sendEvent(w, kind, x, y);
}

void DisplayBeep() {
    if (gBackend) gBackend->beep();
}

void DisplayRunTick() { RunTick(); }

namespace {
bool LoopStartTick(TickFunction tick) {
    DisplaySetTick(tick);
    return DisplayOpen();
}
// Removes only the function; the display stays open.
void LoopStopTick() { DisplaySetTick(nullptr); }
int LoopRun() { return DisplayRun(); }
const EventLoop kDisplayLoop{LoopStartTick, LoopStopTick, LoopRun, DisplayQuit};
}  // namespace

const EventLoop* DisplayEventLoop() { return &kDisplayLoop; }
