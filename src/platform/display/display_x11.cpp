// The X11 backend: one system window per frame, the frame's off-screen bitmap copied to it
// through a cairo Xlib surface, X events turned into the display's events (keys as Windows
// virtual-key codes, typed characters as Windows-1252), and the CLIPBOARD selection.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/paint.h"

namespace {

// The X side of one window, hung on DisplayWindow::native from Create until Destroy. The last four
// fields remember the previous press, from which Button recognises a double click.
struct XWin {
    Window id;
    cairo_surface_t* surface;
    unsigned lastButton;
    Time lastPress;
    int lastX, lastY;
};

::Display* gDpy = nullptr;
int gScreen = 0;
Window gHelper = 0;          // owns the clipboard text
std::string gClipboard;      // what we offer while we own CLIPBOARD
// One cursor per id, made on first use in SetCursor and shared by all windows until Close frees
// them.
std::map<uint32_t, Cursor> gCursors;
cairo_device_t* gDevice = nullptr;   // cairo's side of the connection, finished before it closes
// These are filled by Open and belong to its connection, so nothing may use them before Open has
// succeeded.
Atom aHidden, aIcon, aProtocols, aDelete, aState, aAbove, aMaxV, aMaxH, aClipboard, aUtf8, aTargets, aProperty, aName,
    aType, aTypeMenu, aTypeDialog;

// The second press must come in less than this time: 499 ms apart is a double click, 500 is not.
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

bool gWindowManager = false;   // without one, a shown window takes the keyboard itself

// Valid only while native is set, which is between Create and Destroy.
XWin* X(DisplayWindow* w) { return static_cast<XWin*>(w->native); }

// Requests on windows that went meanwhile (focus, grabs) may fail; that is no reason to end
// the program as Xlib's own handler would.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// Gives null for an id that is not a listed window, such as gHelper. Handle drops such events
// after it has dealt with the clipboard's own.
DisplayWindow* Find(Window id) {
    for (DisplayWindow* const* p = DisplayWindows(); *p; ++p)
        if (X(*p)->id == id) return *p;
    return nullptr;
}

// A busy server refuses a new client for a moment (the connection reset, or "try again" while
// its queue of new clients is full; seen under load while other clients come and go): no reason
// to run without windows. A server that is not there fails at once and is not asked again.
::Display* Connect() {
    // Up to 101 attempts with 20 ms between them, so a server that stays busy is given up after
    // about two seconds. errno is cleared first so that an old value cannot decide about the
    // retry, and Open reads what is left in it for its message.
    for (int attempt = 0;; ++attempt) {
        errno = 0;
        if (::Display* d = XOpenDisplay(nullptr)) return d;
        if ((errno != EAGAIN && errno != ECONNRESET) || attempt == 100) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Open() {
    const char* display = std::getenv("DISPLAY");
    // With no display named, as on a server or in a test run, this fails without a message.
    if (!display || !*display) return false;
    gDpy = Connect();
    if (!gDpy) {
        // Someone meant windows to be seen: say why there are none instead of running unseen.
        const int reason = errno;
        // The reason is 0 when the connection failed without setting errno; the colon and the text
        // are then left out.
        std::fprintf(stderr, "The display \"%s\" could not be opened%s%s; no windows are shown.\n", display,
                     reason ? ": " : "", reason ? std::strerror(reason) : "");
        return false;
    }
    gScreen = DefaultScreen(gDpy);
    Bool supported;
    // Makes a held key arrive as repeated presses with one release at the end. Without it X sends
    // a release before every repeat, and each would become a KeyUp.
    XkbSetDetectableAutoRepeat(gDpy, True, &supported);
    auto atom = [](const char* n) { return XInternAtom(gDpy, n, False); };
    aProtocols = atom("WM_PROTOCOLS");
    aDelete = atom("WM_DELETE_WINDOW");
    aState = atom("_NET_WM_STATE");
    aAbove = atom("_NET_WM_STATE_ABOVE");
    aMaxV = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    aMaxH = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    aClipboard = atom("CLIPBOARD");
    aUtf8 = atom("UTF8_STRING");
    aTargets = atom("TARGETS");
    aProperty = atom("PW_SELECTION");
    aName = atom("_NET_WM_NAME");
    aHidden = atom("_NET_WM_STATE_HIDDEN");
    aIcon = atom("_NET_WM_ICON");
    aType = atom("_NET_WM_WINDOW_TYPE");
    aTypeMenu = atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    aTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    // This window is never mapped. It gives the clipboard an owner and a place to receive replies
    // that does not depend on any frame being open.
    gHelper = XCreateSimpleWindow(gDpy, RootWindow(gDpy, gScreen), 0, 0, 1, 1, 0, 0, 0);
    // Set before any frame exists, because Xlib's default handler ends the process at the first
    // error. The handler is one for the whole process.
    XSetErrorHandler(IgnoreError);
    Atom check = atom("_NET_SUPPORTING_WM_CHECK"), type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // A window manager that follows the EWMH standard leaves its own window's id in this property
    // of the root. The call also succeeds when the property is absent, so the count has to be
    // tested as well.
    gWindowManager = XGetWindowProperty(gDpy, RootWindow(gDpy, gScreen), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success && count == 1;
    if (data) XFree(data);
    return true;
}

void Close() {
    // Cursors live on the connection and must be freed while it is still open.
    for (auto& c : gCursors) XFreeCursor(gDpy, c.second);
    gCursors.clear();
    XDestroyWindow(gDpy, gHelper);
    // cairo keeps resources on the server for this connection. Finishing the device releases them
    // now; after XCloseDisplay cairo would be working on a closed connection.
    if (gDevice) {
        cairo_device_finish(gDevice);
        cairo_device_destroy(gDevice);
        gDevice = nullptr;
    }
    XCloseDisplay(gDpy);
    // Dispatch tests this pointer, so it stops quietly once the connection is closed.
    gDpy = nullptr;
    gClipboard.clear();
}

// Writes the title twice: as UTF-8 in _NET_WM_NAME for current window managers, and with its bytes
// unchanged in the older WM_NAME through XStoreName.
void SetTitle(DisplayWindow* w, const char* title) {
    std::string utf8 = DisplayToUtf8(title);
    XChangeProperty(gDpy, X(w)->id, aName, aUtf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    XStoreName(gDpy, X(w)->id, title);
}

bool Create(DisplayWindow* w, const char* title) {
    Window root = RootWindow(gDpy, gScreen);
    XSetWindowAttributes a{};
    a.background_pixmap = None;   // the toolkit paints every pixel: no flash of a background
    // Popups bypass the window manager, so they get no frame and stay where they are put. The
    // price is that nobody hands them the keyboard, which Show does itself.
    a.override_redirect = w->popup;
    // The server sends just the kinds of event chosen here, so a new case in Handle may need its
    // mask added. Client messages and selection events come without one.
    a.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;
    Window id = XCreateWindow(gDpy, root, w->client.x, w->client.y, unsigned(w->client.w), unsigned(w->client.h),
                              0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
    if (!id) return false;
    auto* x = new XWin{};
    x->id = id;
    // This must come before SetTitle below, which finds the window through native.
    w->native = x;
    // Asks the window manager to send a message when the user closes the window, instead of
    // cutting the connection. Handle turns that message into a Close event.
    XSetWMProtocols(gDpy, id, &aDelete, 1);
    XSizeHints hints{};
    // Claims the position as the user's choice, since many window managers otherwise place a new
    // window themselves.
    hints.flags = USPosition | PPosition;
    hints.x = w->client.x;
    hints.y = w->client.y;
    XSetWMNormalHints(gDpy, id, &hints);
    XWMHints wm{};
    wm.flags = InputHint;
    // A noActivate window tells the window manager not to give it the keyboard.
    wm.input = w->noActivate ? False : True;
    XSetWMHints(gDpy, id, &wm);
    if (w->owner) XSetTransientForHint(gDpy, id, X(w->owner)->id);
    // Popup wins over owner, so an owned popup is a menu and not a dialog. A window that is
    // neither gets no type and is treated as a normal one.
    Atom type = w->popup ? aTypeMenu : w->owner ? aTypeDialog : 0;
    if (type) XChangeProperty(gDpy, id, aType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    // Window managers read the initial state from this property when the window is mapped, so it
    // is set before Show. Items of format 32 are passed as longs, which is what an Atom is.
    if (w->topmost) XChangeProperty(gDpy, id, aState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&aAbove), 1);
    SetTitle(w, title);
    // cairo cannot see the window's size change by itself; the ConfigureNotify case in Handle
    // keeps this size up to date.
    x->surface = cairo_xlib_surface_create(gDpy, id, DefaultVisual(gDpy, gScreen), w->client.w, w->client.h);
    // All the windows' surfaces share the connection's one device. The extra reference keeps it
    // alive after the first window has gone, so that Close can finish it.
    if (!gDevice) gDevice = cairo_device_reference(cairo_surface_get_device(x->surface));
    return true;
}

// The surface goes before the window it draws on, since cairo may still have work pending for it.
void Destroy(DisplayWindow* w) {
    XWin* x = X(w);
    cairo_surface_destroy(x->surface);
    XDestroyWindow(gDpy, x->id);
    XFlush(gDpy);
    delete x;
    w->native = nullptr;
}

void Show(DisplayWindow* w, int how) {
    XWin* x = X(w);
    if (!how) {
        XUnmapWindow(gDpy, x->id);
    } else {
        if (how == 2) {
            // Replaces the whole list of states, so a topmost window has to name aAbove again. It
            // stands last so that a count of 2 leaves it out.
            Atom states[3] = {aMaxV, aMaxH, aAbove};
            XChangeProperty(gDpy, x->id, aState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(states), w->topmost ? 3 : 2);
        }
        XMapRaised(gDpy, x->id);
        if (w->popup && !w->noActivate) {
            // Unmanaged windows get the keyboard only when asked for it, once they are mapped.
            XSync(gDpy, False);
            // The server refuses the focus to a window that is not viewable, hence the wait for
            // the mapping just before. Managed windows get theirs from the window manager, or in
            // Handle at MapNotify when there is none.
            XSetInputFocus(gDpy, x->id, RevertToParent, CurrentTime);
        }
    }
    XFlush(gDpy);
}

// The position is noted at once, but the size is not: it reaches DisplayNoteSize through the
// ConfigureNotify event, after the server or the window manager has settled it.
void Move(DisplayWindow* w, DisplayRect r) {
    XMoveResizeWindow(gDpy, X(w)->id, r.x, r.y, unsigned(r.w), unsigned(r.h));
    XFlush(gDpy);
    w->client.x = r.x;
    w->client.y = r.y;
}

// A window manager may have put the window inside a frame of its own, so the position on the
// screen is asked from the server by translating the window's corner (0, 0) to the root. The size
// is the toolkit's own record.
DisplayRect ClientRect(DisplayWindow* w) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(gDpy, X(w)->id, RootWindow(gDpy, gScreen), 0, 0, &x, &y, &child);
    return {x, y, w->client.w, w->client.h};
}

void Activate(DisplayWindow* w) {
    XRaiseWindow(gDpy, X(w)->id);
    // A hidden window is not viewable, and the server would refuse it the focus.
    if (w->shown) XSetInputFocus(gDpy, X(w)->id, RevertToParent, CurrentTime);
    XFlush(gDpy);
}

// On the usual 24-bit true-colour visual the image surface's pixels are the server's own
// format: they go up as they are. Other visuals take cairo's conversion.
void Blit(DisplayWindow* w, Surface* s, DisplayRect r) {
    auto* image = reinterpret_cast<cairo_surface_t*>(s);
    // cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(image);
    Visual* visual = DefaultVisual(gDpy, gScreen);
    if (DefaultDepth(gDpy, gScreen) == 24 && visual->red_mask == 0xFF0000 && visual->blue_mask == 0xFF) {
        // The XImage only borrows the surface's pixels, nothing is copied here. The surface's own
        // stride is passed because its rows may be padded.
        XImage* x = XCreateImage(gDpy, visual, 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(image)),
                                 unsigned(cairo_image_surface_get_width(image)),
                                 unsigned(cairo_image_surface_get_height(image)), 32,
                                 cairo_image_surface_get_stride(image));
        if (x) {
            // Tells Xlib that the lowest byte of a pixel, blue, comes first in memory, so that it
            // can swap for a server with the other order.
            x->byte_order = LSBFirst;
            // The rectangle gives both source and destination, because bitmap and window share one
            // coordinate system.
            XPutImage(gDpy, X(w)->id, DefaultGC(gDpy, gScreen), x, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h));
            x->data = nullptr;   // the surface keeps its pixels
            XDestroyImage(x);
            XFlush(gDpy);
            return;
        }
    }
    cairo_t* cr = cairo_create(X(w)->surface);
    // Replaces the window's pixels instead of blending over them, so alpha in the bitmap does not
    // let old content through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Two buffers have to be emptied in this order: cairo's into Xlib's, then Xlib's to the
    // server.
    cairo_surface_flush(X(w)->surface);
    XFlush(gDpy);
}

void SetCursor(DisplayWindow* w, uint32_t id) {
    auto it = gCursors.find(id);
    if (it == gCursors.end()) {
        // An id the switch does not know keeps the arrow, and is remembered under its own id like
        // the others.
        unsigned shape = XC_left_ptr;
        switch (id) {
        case cursor::IBeam:  shape = XC_xterm; break;
        case cursor::Wait:   shape = XC_watch; break;
        case cursor::Cross:  shape = XC_crosshair; break;
        case cursor::SizeWE: shape = XC_sb_h_double_arrow; break;
        case cursor::SizeNS: shape = XC_sb_v_double_arrow; break;
        case cursor::Hand:   shape = XC_hand2; break;
        default:             break;
        }
        it = gCursors.emplace(id, XCreateFontCursor(gDpy, shape)).first;
    }
    XDefineCursor(gDpy, X(w)->id, it->second);
    XFlush(gDpy);
}

// With owner_events False, the pointer's events are reported relative to w wherever the pointer
// is, so coordinates can be negative or beyond the window's size during a drag.
void Capture(DisplayWindow* w, bool on) {
    if (on)
        XGrabPointer(gDpy, X(w)->id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    else
        XUngrabPointer(gDpy, CurrentTime);
    XFlush(gDpy);
}

void SetClipboard(const std::string& text) {
    // The text stays here and nothing is sent yet: other programs ask for it later, and
    // AnswerSelection replies from this copy.
    gClipboard = text;
    XSetSelectionOwner(gDpy, aClipboard, gHelper, CurrentTime);
    XFlush(gDpy);
}

// Reads up to 1 << 24 units of 4 bytes, 64 MiB, and deletes the property once it is read to the
// end. UTF-8 is converted to Windows-1252 and XA_STRING is taken as it is. Any other type gives an
// empty string.
std::string ReadProperty(Window id, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(gDpy, id, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type != aUtf8 && type != XA_STRING) text.clear();
        else if (type == aUtf8) text = DisplayFromUtf8(text);
    }
    return text;
}

std::string GetClipboard() {
    Window owner = XGetSelectionOwner(gDpy, aClipboard);
    // Our own text is returned directly. Asking through the server would wait in vain, since the
    // request would come back to this program while the loop below is not answering requests.
    if (owner == gHelper) return gClipboard;
    if (owner == None) return std::string();
    XConvertSelection(gDpy, aClipboard, aUtf8, aProperty, gHelper, CurrentTime);
    XFlush(gDpy);
    // Another program answers on its own time; give it half a second.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        XEvent e;
        // Takes just the reply out of the queue; other events stay there in their order for
        // Dispatch.
        if (XCheckTypedWindowEvent(gDpy, gHelper, SelectionNotify, &e)) {
            // The owner answers with no property when it cannot supply the text as UTF-8.
            if (e.xselection.property == None) return std::string();
            return ReadProperty(gHelper, aProperty);
        }
        pollfd fd{ConnectionNumber(gDpy), POLLIN, 0};
        // Wakes as soon as the server sends something, and after 20 ms at the latest so that the
        // deadline is checked again.
        poll(&fd, 1, 20);
    }
    return std::string();
}

void AnswerSelection(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    // Old clients may leave the property empty; the convention is then to use the target's name as
    // the property.
    reply.property = r.property ? r.property : r.target;
    // A program asks for TARGETS first to learn which formats it can have. The list must match the
    // formats answered in the next branch.
    if (r.target == aTargets) {
        Atom targets[3] = {aTargets, aUtf8, XA_STRING};
        XChangeProperty(gDpy, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets), 3);
    } else if (r.target == aUtf8 || r.target == XA_STRING) {
        // UTF8_STRING gets the converted text, XA_STRING the stored bytes unchanged.
        std::string data = r.target == aUtf8 ? DisplayToUtf8(gClipboard.c_str()) : gClipboard;
        XChangeProperty(gDpy, r.requestor, reply.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    } else {
        // A refusal is still sent, so the other program need not wait until it gives up.
        reply.property = None;
    }
    // Sent last, because the requestor reads the property as soon as this notice arrives.
    XSendEvent(gDpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
}

// Xft.dpi of the resource database, as desktops set it for their scaling; 0 when absent.
int ResourceDpi() {
    const char* db = XResourceManagerString(gDpy);
    const char* at = db ? std::strstr(db, "Xft.dpi:") : nullptr;
    // The 8 skips the length of "Xft.dpi:", and strtod skips the blanks after it. Adding 0.5
    // rounds to the nearest whole number, so 143.6 gives 144.
    return at ? int(std::strtod(at + 8, nullptr) + 0.5) : 0;
}

DisplayRect Screen() {
    int w = DisplayWidth(gDpy, gScreen), mm = DisplayWidthMM(gDpy, gScreen);
    int dpi = ResourceDpi();
    // Without a setting, the density follows from the screen's reported width: 1920 pixels on 508
    // mm give 1920 * 25.4 / 508 = 96. A screen that reports no width counts as 96.
    if (dpi <= 0) dpi = mm > 0 ? int(w * 25.4 / mm + 0.5) : 96;
    return {dpi, 0, w, DisplayHeight(gDpy, gScreen)};
}

// Asks the server on each call, because the user can change the state through the window manager
// at any time. A window stretched in just one direction does not count as maximised.
uint32_t WindowState(DisplayWindow* w) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    uint32_t state = 0;
    if (XGetWindowProperty(gDpy, X(w)->id, aState, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data) {
        // Xlib hands out items of format 32 as longs, even where a long has 64 bits, so they can
        // be read as Atoms.
        auto* atoms = reinterpret_cast<Atom*>(data);
        bool v = false, h = false;
        for (unsigned long i = 0; i < count; ++i) {
            v = v || atoms[i] == aMaxV;
            h = h || atoms[i] == aMaxH;
            if (atoms[i] == aHidden) state |= kStateMinimised;
        }
        if (v && h) state |= kStateMaximised;
    }
    if (data) XFree(data);
    return state;
}

// _NET_WM_ICON: width, height, then one ARGB value per pixel, each in a long.
void SetIcon(DisplayWindow* w, Bitmap* icon) {
    int32_t iw = BitmapWidth(icon), ih = BitmapHeight(icon);
    std::vector<unsigned long> data;
    // The 2 is for width and height: a 32 x 32 icon takes 1026 entries. The pixels follow row by
    // row from the top, with alpha forced to opaque.
    data.reserve(size_t(iw) * size_t(ih) + 2);
    data.push_back(static_cast<unsigned long>(iw));
    data.push_back(static_cast<unsigned long>(ih));
    for (int32_t y = 0; y < ih; ++y)
        for (int32_t x = 0; x < iw; ++x) data.push_back(0xFF000000ul | BitmapPixel(icon, x, y));
    XChangeProperty(gDpy, X(w)->id, aIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), int(data.size()));
    XFlush(gDpy);
}

int EventFd() {
    // Requests still in Xlib's buffer would otherwise stay there while a caller waits on the
    // descriptor for their effects.
    XFlush(gDpy);
    return ConnectionNumber(gDpy);
}

void Beep() {
    XBell(gDpy, 0);
    XFlush(gDpy);
}

// By X convention Mod1 is Alt and Mod4 the Super key, which stands for the Windows key here.
uint32_t Modifiers(unsigned state) {
    return (state & ShiftMask ? kKeyShift : 0) | (state & ControlMask ? kKeyCtrl : 0) |
           (state & Mod1Mask ? kKeyAlt : 0) | (state & Mod4Mask ? kKeyWin : 0);
}

// X numbers the buttons left, middle, right, so button 3 is the right one. The state is the one
// before the event; Button corrects it for the button that changed.
uint32_t PointerKeys(unsigned state) {
    return (state & Button1Mask ? kMkLeft : 0) | (state & Button3Mask ? kMkRight : 0) |
           (state & Button2Mask ? kMkMiddle : 0) | (state & ShiftMask ? kMkShift : 0) |
           (state & ControlMask ? kMkControl : 0);
}

// Maps by symbol, not by the key's position. A result of 0 means that the symbol has no code here,
// and Key relies on that.
uint32_t VirtualKey(KeySym k) {
    if (k >= XK_a && k <= XK_z) return uint32_t('A' + (k - XK_a));
    if (k >= XK_A && k <= XK_Z) return uint32_t('A' + (k - XK_A));
    if (k >= XK_0 && k <= XK_9) return uint32_t('0' + (k - XK_0));
    if (k >= XK_F1 && k <= XK_F24) return vk::F1 + uint32_t(k - XK_F1);
    // The number pad's digits have codes of their own: 5 becomes 0x65, which DisplayKeyName shows
    // as "Num 5".
    if (k >= XK_KP_0 && k <= XK_KP_9) return 0x60 + uint32_t(k - XK_KP_0);
    switch (k) {
    case XK_BackSpace: return vk::Back;
    // Shift+Tab usually arrives as a symbol of its own, XK_ISO_Left_Tab; the Shift is still in the
    // event's modifiers.
    case XK_Tab: case XK_ISO_Left_Tab: return vk::Tab;
    case XK_Return: case XK_KP_Enter: return vk::Return;
    case XK_Escape: return vk::Escape;
    case XK_space: return vk::Space;
    // With Num Lock off the number pad sends the KP forms of the navigation keys, which count as
    // the plain ones.
    case XK_Prior: case XK_KP_Prior: return vk::Prior;
    case XK_Next: case XK_KP_Next: return vk::Next;
    case XK_End: case XK_KP_End: return vk::End;
    case XK_Home: case XK_KP_Home: return vk::Home;
    case XK_Left: case XK_KP_Left: return vk::Left;
    case XK_Up: case XK_KP_Up: return vk::Up;
    case XK_Right: case XK_KP_Right: return vk::Right;
    case XK_Down: case XK_KP_Down: return vk::Down;
    case XK_Insert: case XK_KP_Insert: return vk::Insert;
    case XK_Delete: case XK_KP_Delete: return vk::Delete;
    case XK_Shift_L: case XK_Shift_R: return vk::Shift;
    case XK_Control_L: case XK_Control_R: return vk::Control;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return vk::Menu;
    case XK_Super_L: return vk::LWin;
    case XK_Super_R: return vk::RWin;
    case XK_Menu: return vk::Apps;
    case XK_Pause: return 0x13;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    // The punctuation codes from here on must agree with those in kKeyNames, or a key would be
    // shown under the wrong name.
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    default: return 0;
    }
}

// One X key event can become two: the key itself, then the character it types. The key's code
// comes from its unshifted symbol and the character from the symbol with modifiers, so on a US
// keyboard Shift+; gives the code 0xBA and types a colon.
void Key(DisplayWindow* w, XKeyEvent& k, bool down) {
    char buf[16];
    KeySym typed = 0;
    int n = XLookupString(&k, buf, sizeof buf, &typed, nullptr);
    uint32_t code = VirtualKey(XLookupKeysym(&k, 0));
    // On some layouts the unshifted symbol has no code but the shifted one does, as where digits
    // need Shift.
    if (!code) code = VirtualKey(typed);
    DisplayEvent e = DisplayMakeEvent(down ? DisplayEventKind::KeyDown : DisplayEventKind::KeyUp, code);
    e.keys = Modifiers(k.state);
    // A key without a code, such as an accented letter, sends no key event but can still type its
    // character below.
    if (code) DisplayDeliver(w, e);
    // Delivering the KeyDown may have destroyed the window, so its life is checked before a
    // character is sent.
    if (!down || !DisplayAlive(w) || (k.state & Mod1Mask)) return;   // Alt combinations type nothing
    uint32_t cp = 0;
    // Ctrl with a letter types its control character (Ctrl+A is 1), never the letter itself.
    if ((k.state & ControlMask) && typed >= 0x20 && typed <= 0x7E) typed = 0;
    // Symbols from 0x20 to 0xFF equal their Latin-1 code points. Others carry their code point
    // plus 0x1000000, so 0x1000416 stands for 0x416; the euro has an older symbol of its own.
    if (typed >= 0x20 && typed <= 0xFF) cp = uint32_t(typed);
    else if (typed >= 0x1000000 && typed <= 0x110FFFF) cp = uint32_t(typed - 0x1000000);
    else if (typed == XK_EuroSign) cp = 0x20AC;
    else if (n == 1 && uint8_t(buf[0]) < 0x20) cp = uint8_t(buf[0]);   // Enter, Tab, Ctrl+letter
    // The character travels as one Windows-1252 byte; one that does not exist there arrives as
    // '?'.
    if (cp) DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Char, uint8_t(DisplayFromCodePoint(cp))));
}

void Button(DisplayWindow* w, XButtonEvent& b, bool down) {
    DisplayEvent e = DisplayMakeEvent(DisplayEventKind::PointerMove);
    e.x = b.x;
    e.y = b.y;
    e.keys = PointerKeys(b.state);
    // X reports a wheel notch as a press and release of button 4 (forward) or 5 (back). Counting
    // the press alone gives one event per notch.
    if (b.button == 4 || b.button == 5) {
        if (!down) return;
        e.kind = DisplayEventKind::Wheel;
        e.a = b.button == 4;
        DisplayDeliver(w, e);
        return;
    }
    if (b.button != 1 && b.button != 3) return;
    bool left = b.button == 1;
    if (!down) {
        e.kind = left ? DisplayEventKind::LeftUp : DisplayEventKind::RightUp;
        // X gives the state from before the release, so the button going up is still in it and has
        // to be taken out.
        e.keys &= ~(left ? kMkLeft : kMkRight);
        DisplayDeliver(w, e);
        return;
    }
    XWin* x = X(w);
    bool dbl = x->lastButton == b.button && b.time - x->lastPress < kDoubleClickMs &&
               std::abs(b.x - x->lastX) <= kDoubleClickSlop && std::abs(b.y - x->lastY) <= kDoubleClickSlop;
    // Forgetting the button after a double click makes a third quick press a plain one, not a
    // second double click.
    x->lastButton = dbl ? 0 : b.button;
    x->lastPress = b.time;
    x->lastX = b.x;
    x->lastY = b.y;
    e.keys |= left ? kMkLeft : kMkRight;
    // No window manager activates a popup, so it is told of the press here. Managed windows learn
    // of their activation through FocusIn.
    if (DisplayActiveWindow() != w && w->enabled && w->popup)
        DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::MouseActivate));
    e.kind = left ? (dbl ? DisplayEventKind::LeftDouble : DisplayEventKind::LeftDown)
                  : (dbl ? DisplayEventKind::RightDouble : DisplayEventKind::RightDown);
    DisplayDeliver(w, e);
}

void Handle(XEvent& ev) {
    // Clipboard events are addressed to gHelper, which Find does not know, so they are handled
    // before the lookup.
    if (ev.type == SelectionRequest) return AnswerSelection(ev.xselectionrequest);
    // Another program has taken the clipboard, so our text is no longer the current one.
    if (ev.type == SelectionClear) {
        gClipboard.clear();
        return;
    }
    DisplayWindow* w = Find(ev.xany.window);
    if (!w) return;
    switch (ev.type) {
    case Expose:
        DisplayInvalidate(w, {ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height});
        break;
    case MapNotify:
        // Waiting for MapNotify matters: before it the window is not viewable and could not take
        // the focus.
        if (!gWindowManager && !w->noActivate && w->enabled) XSetInputFocus(gDpy, X(w)->id, RevertToParent, CurrentTime);
        break;
    case ConfigureNotify:
        cairo_xlib_surface_set_size(X(w)->surface, ev.xconfigure.width, ev.xconfigure.height);
        DisplayNoteSize(w, ev.xconfigure.width, ev.xconfigure.height);
        break;
    case FocusIn:
        // Grabs move the focus for a moment without a real change, and NotifyPointer reports a
        // focus that merely follows the pointer. Counting these would make the window flicker
        // between active and inactive.
        if (ev.xfocus.mode != NotifyGrab && ev.xfocus.mode != NotifyUngrab && ev.xfocus.detail != NotifyPointer)
            DisplayNoteActive(w, true);
        break;
    case FocusOut:
        // NotifyInferior means that the focus went to a child of this window, which therefore
        // stays active.
        if (ev.xfocus.mode != NotifyGrab && ev.xfocus.mode != NotifyUngrab && ev.xfocus.detail != NotifyPointer &&
            ev.xfocus.detail != NotifyInferior)
            DisplayNoteActive(w, false);
        break;
    case ClientMessage:
        // A disabled window, such as one behind a modal dialog, ignores the request to close.
        if (ev.xclient.message_type == aProtocols && Atom(ev.xclient.data.l[0]) == aDelete && w->enabled)
            DisplayDeliver(w, DisplayMakeEvent(DisplayEventKind::Close));
        break;
    case KeyPress:
    case KeyRelease:
        Key(w, ev.xkey, ev.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease:
        Button(w, ev.xbutton, ev.type == ButtonPress);
        break;
    case MotionNotify: {
        while (XCheckTypedWindowEvent(gDpy, ev.xany.window, MotionNotify, &ev)) {}   // the latest is enough
        DisplayEvent e = DisplayMakeEvent(DisplayEventKind::PointerMove);
        e.x = ev.xmotion.x;
        e.y = ev.xmotion.y;
        e.keys = PointerKeys(ev.xmotion.state);
        DisplayDeliver(w, e);
        break;
    }
    case LeaveNotify: {
        // Starting or ending a grab also sends LeaveNotify although the pointer has not moved;
        // those are skipped.
        if (ev.xcrossing.mode != NotifyNormal) break;
        DisplayEvent e = DisplayMakeEvent(DisplayEventKind::PointerMove);
        e.x = ev.xcrossing.x;
        e.y = ev.xcrossing.y;
        // The pointer left the window: report it outside even when it sits on the edge.
        if (e.x >= 0 && e.y >= 0 && e.x < w->client.w && e.y < w->client.h) e.x = -1;
        e.keys = PointerKeys(ev.xcrossing.state);
        DisplayDeliver(w, e);
        break;
    }
    default:
        break;
    }
}

void Dispatch() {
    // An event handled here may end in Close, so gDpy is tested again before every look at the
    // queue.
    while (gDpy && XPending(gDpy)) {
        XEvent ev;
        XNextEvent(gDpy, &ev);
        Handle(ev);
    }
}

// Synthetic events travel through the server, so the whole path from X event to control runs.
void SendEvent(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y) {
    XEvent e{};
    Window id = X(w)->id;
    if (kind == DisplayEventKind::Close) {
        e.xclient.type = ClientMessage;
        e.xclient.window = id;
        e.xclient.message_type = aProtocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(aDelete);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(gDpy, id, False, NoEventMask, &e);
        XFlush(gDpy);
        return;
    }
    if (kind == DisplayEventKind::KeyDown || kind == DisplayEventKind::KeyUp) {
        // The key is looked up by its lower-case symbol, and the state stays 0, so the code 'A'
        // types 'a' as it does in the headless backend.
        KeySym sym = x >= 'A' && x <= 'Z' ? KeySym(XK_a + (x - 'A')) : KeySym(x);
        e.xkey.type = kind == DisplayEventKind::KeyDown ? KeyPress : KeyRelease;
        e.xkey.window = id;
        e.xkey.display = gDpy;
        e.xkey.root = RootWindow(gDpy, gScreen);
        e.xkey.keycode = XKeysymToKeycode(gDpy, sym);
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
    } else if (kind == DisplayEventKind::PointerMove) {
        e.xmotion.type = MotionNotify;
        e.xmotion.window = id;
        e.xmotion.x = x;
        e.xmotion.y = y;
    } else {
        bool down = kind == DisplayEventKind::LeftDown;
        e.xbutton.type = down ? ButtonPress : ButtonRelease;
        e.xbutton.window = id;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        // Follows the server's habit of giving the state before the event: a release still shows
        // the button as held, and Button then removes it.
        e.xbutton.state = down ? 0 : Button1Mask;
        e.xbutton.time = CurrentTime;
        e.xbutton.same_screen = True;
    }
    // With an empty mask the event goes to the client that created the window, which is this
    // program. It takes effect when Dispatch reads it, not before this returns, unlike in the
    // headless backend.
    XSendEvent(gDpy, id, False, NoEventMask, &e);
    XFlush(gDpy);
}

// The entries are matched by position, so their order must follow Backend's fields. The two nulls
// stand where the headless table has NestedIdle and ActiveGone.
const Backend kX11Backend{Open,     Close,     Create,    Destroy,   Show,         Move,
                          ClientRect, SetTitle, Activate, Blit,      SetCursor,    Capture,
                          SetClipboard, GetClipboard, Screen, EventFd, Dispatch, Beep, SendEvent,
                          nullptr,  nullptr,  WindowState, SetIcon};

}  // namespace

// Hands out the table without connecting; whether a display can be used is known only after its
// Open.
const Backend* X11Backend() { return &kX11Backend; }
