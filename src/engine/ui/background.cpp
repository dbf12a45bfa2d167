// The background and the pop-ups (see background.h). Both paint themselves; the background
// keeps to the bottom of the window order and never takes the focus, so a click on it cannot
// hide the wizard.
#include "engine/ui/background.h"

#include "engine/ui/wizard_frame.h"
#include "engine/win32/system.h"

namespace {

// Shows two kinds of window, a full-screen backdrop and a small centred notice, each with one
// global state that its window procedure reads while painting. Showing one closes the one before
// it, loads its pictures, fills the state and only then creates the window, so the first paint
// finds everything in place. Closing destroys the window, frees the bitmaps and resets the state,
// which makes a second close harmless. Sizes are worked out from the window's dpi at each paint.
struct Background {
    HWND window = nullptr;
    BackgroundLook look;
    HBITMAP picture = nullptr, corner = nullptr;
} bg;

// Either picture is set and text is empty, or the text is drawn. shownAt and leastMs tell
// ClosePopup how long it still has to wait.
struct Popup {
    HWND window = nullptr;
    std::wstring text;
    HBITMAP picture = nullptr;
    DWORD shownAt = 0;
    int leastMs = 0;
} popup;

// Turns 96-dpi units into pixels: 20 stays 20 at 96 dpi and becomes 30 at 144.
int Scaled(HWND h, int v) { return MulDiv(v, DpiOf(h), 96); }

// Whole multiples of a picture's size only: crisp on every screen.
int Factor(HWND h) { return DpiOf(h) >= 192 ? DpiOf(h) / 96 : 1; }

// A null bitmap measures 0 by 0, so callers may ask before they know whether a picture was loaded.
SIZE SizeOf(HBITMAP b) {
    BITMAP info{};
    if (b) GetObjectW(b, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

void DrawPicture(HDC dc, HBITMAP b, int x, int y, int factor) {
    const SIZE s = SizeOf(b);
    HDC from = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(from, b);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, s.cx * factor, s.cy * factor, from, 0, 0, s.cx, s.cy, SRCCOPY);
    // The bitmap must leave this DC: it can be selected into only one at a time, and it could not
    // be deleted while selected.
    SelectObject(from, old);
    DeleteDC(from);
}

HFONT MakeFont(HWND h, const BackgroundLook& l, int points) {
    LOGFONTW f{};
    // Negative means character height without the internal leading: 24 points at 96 dpi give -32.
    // The caller deletes the font.
    f.lfHeight = -MulDiv(points, DpiOf(h), 72);
    f.lfWeight = l.bold ? FW_BOLD : FW_NORMAL;
    f.lfItalic = BYTE(l.italic);
    f.lfCharSet = DEFAULT_CHARSET;
    f.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(f.lfFaceName, sys::Wide(l.font.empty() ? "Times New Roman" : l.font).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&f);
}

// A text with a soft shadow; returns its height.
int DrawTitle(HWND h, HDC dc, const std::string& text, HFONT font, int x, int y) {
    const std::wstring w = sys::Wide(text);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
    const int shadow = std::max(1, Scaled(h, 2));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // The shadow goes first so that the text lies over it; the returned height leaves the shadow's
    // offset out.
    TextOutW(dc, x + shadow, y + shadow, w.c_str(), int(w.size()));
    SetTextColor(dc, bg.look.ink);
    TextOutW(dc, x, y, w.c_str(), int(w.size()));
    SelectObject(dc, old);
    return size.cy;
}

void PaintBackground(HWND h, HDC dc, const RECT& all) {
    const BackgroundLook& l = bg.look;
    // At least 1, because mix divides by it.
    const int height = std::max<int>(1, all.bottom - all.top);
    // The gradient in bands two pixels high: smooth enough, and quick on a large screen.
    for (int y = 0; y < height; y += 2) {
        // Signed arithmetic, so a channel may fall as well as rise: from 200 to 100, halfway down,
        // gives 150.
        auto mix = [&](int a, int b) { return a + (b - a) * y / height; };
        HBRUSH b = CreateSolidBrush(RGB(mix(GetRValue(l.top), GetRValue(l.bottom)), mix(GetGValue(l.top), GetGValue(l.bottom)),
                                        mix(GetBValue(l.top), GetBValue(l.bottom))));
        RECT band{all.left, all.top + y, all.right, all.top + y + 2};
        FillRect(dc, &band, b);
        DeleteObject(b);
    }
    const int factor = Factor(h);
    const SIZE corner = SizeOf(bg.corner);
    // The null check also keeps the tiling steps above zero, as a missing picture measures 0.
    if (bg.corner && l.tile) {
        for (int y = 0; y < all.bottom; y += corner.cy * factor)
            for (int x = 0; x < all.right; x += corner.cx * factor) DrawPicture(dc, bg.corner, x, y, factor);
    } else if (bg.corner) {
        const int margin = Scaled(h, 20);
        DrawPicture(dc, bg.corner, all.right - margin - corner.cx * factor, all.bottom - margin - corner.cy * factor, factor);
    }
    int x = Scaled(h, l.x), y = Scaled(h, l.y);
    if (bg.picture) {
        DrawPicture(dc, bg.picture, x, y, factor);
        // The texts move below the picture: at 96 dpi, y 10 and a picture 100 pixels high put the
        // title at 118.
        y += SizeOf(bg.picture).cy * factor + Scaled(h, 8);
    }
    const int points = l.points > 0 ? l.points : 24;
    if (!l.title.empty()) {
        HFONT font = MakeFont(h, l, points);
        y += DrawTitle(h, dc, l.title, font, x, y);
        DeleteObject(font);
    }
    if (!l.subtitle.empty()) {
        // Two thirds of the title's size but never under 8 points: 24 gives 16, and 9 gives 8
        // rather than 6.
        HFONT font = MakeFont(h, l, std::max(8, points * 2 / 3));
        DrawTitle(h, dc, l.subtitle, font, x + Scaled(h, 4), y + Scaled(h, 4));
        DeleteObject(font);
    }
}

LRESULT CALLBACK BackgroundProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT all;
        GetClientRect(h, &all);
        // Painted off the screen first, so the screen never flickers through the bands.
        HDC off = CreateCompatibleDC(dc);
        // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and a canvas
        // compatible with that would lose the colours.
        HBITMAP canvas = CreateCompatibleBitmap(dc, all.right, all.bottom);
        HGDIOBJ old = SelectObject(off, canvas);
        PaintBackground(h, off, all);
        BitBlt(dc, 0, 0, all.right, all.bottom, off, 0, 0, SRCCOPY);
        SelectObject(off, old);
        DeleteObject(canvas);
        DeleteDC(off);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erasing is done; the paint covers the whole client area, and an erase before
        // it would flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING:
        // Rewrites the pending change before it is applied, so a request to raise the window still
        // leaves it at the bottom.
        reinterpret_cast<WINDOWPOS*>(lp)->hwndInsertAfter = HWND_BOTTOM;
        break;
    case WM_DPICHANGED:
        // No stored size needs updating, since painting asks for the dpi again.
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_CLOSE:
        return 0;   // the setup closes it
    default:
        break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT all;
        GetClientRect(h, &all);
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        if (popup.picture) {
            DrawPicture(dc, popup.picture, 0, 0, Factor(h));
        } else {
            HFONT font = CreateMessageFont(DpiOf(h), false);
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            InflateRect(&all, -Scaled(h, 16), -Scaled(h, 12));
            // Centred both ways: measured first, since only single lines centre themselves.
            RECT text = all;
            DrawTextW(dc, popup.text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            // With 84 pixels of height inside and a text 32 high, the text moves down 26. A text
            // too tall for the box starts at its top instead of above it.
            OffsetRect(&all, 0, std::max<LONG>(0, (all.bottom - all.top - (text.bottom - text.top)) / 2));
            DrawTextW(dc, popup.text.c_str(), -1, &all, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(font);
        }
        EndPaint(h, &ps);
        return 0;
    }
    // Ignored, so that the window goes only through ClosePopup, which keeps its least time.
    if (msg == WM_CLOSE) return 0;
    return DefWindowProcW(h, msg, wp, lp);
}

void Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = proc;
    // The null name gives the process's executable, even when this code runs inside a DLL; the
    // windows are created with the same instance.
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.lpszClassName = name;
    c.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterClassExW(&c);
}

}  // namespace

void ShowBackground(const BackgroundLook& look) {
    PrepareWindows();
    CloseBackground();
    bg.look = look;
    bg.picture = LoadPicture(look.picture);
    bg.corner = LoadPicture(look.corner);
    static bool registered = false;
    // A class name can be registered once per process, while the background may be shown several
    // times.
    if (!registered) Register(L"PwSetupBackground", BackgroundProc);
    registered = true;
    bg.window = CreateWindowExW(0, L"PwSetupBackground", sys::Wide(look.caption).c_str(), WS_POPUP, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // The pictures already loaded stay in bg, where the next CloseBackground frees them.
    if (!bg.window) return;
    ShowWindow(bg.window, SW_SHOWNOACTIVATE);
    UpdateWindow(bg.window);
    // The wizard, if it is open, is brought back in front of the new window.
    if (TheFrame().window) SetForegroundWindow(TheFrame().window);
    Pump();
}

void CloseBackground() {
    // The window goes before the bitmaps its painting uses; the reset then drops the stale
    // handles.
    if (bg.window) DestroyWindow(bg.window);
    if (bg.picture) DeleteObject(bg.picture);
    if (bg.corner) DeleteObject(bg.corner);
    bg = Background{};
}

void ShowPopup(const std::string& text, const std::string& picture, int leastMs) {
    PrepareWindows();
    // May block until an earlier pop-up has had its time.
    ClosePopup();
    static bool registered = false;
    if (!registered) Register(L"PwSetupPopup", PopupProc);
    registered = true;
    popup.picture = LoadPicture(picture);
    // The text is kept only when no picture could be loaded.
    popup.text = sys::Wide(popup.picture ? std::string() : text);
    // Bounds the wait in ClosePopup to ten seconds: -5 becomes 0, and 60000 becomes 10000.
    popup.leastMs = std::min(std::max(leastMs, 0), 10000);
    // Created hidden at a placeholder size, because the dpi for the real size is asked of the
    // window itself.
    popup.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"PwSetupPopup", L"", WS_POPUP | WS_BORDER, 0, 0, 10,
                                   10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!popup.window) return;
    HWND h = popup.window;
    SIZE size = SizeOf(popup.picture);
    // The 2 makes room for the one-pixel border on both sides: a 200 by 100 picture at factor 1
    // needs 202 by 102.
    if (popup.picture) size = {size.cx * Factor(h) + 2, size.cy * Factor(h) + 2};
    else size = {Scaled(h, 360), Scaled(h, 110)};
    SetWindowPos(h, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2,
                 size.cx, size.cy, SWP_NOACTIVATE);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    UpdateWindow(h);
    // Taken after the first paint, so the least time counts from when the content is visible.
    popup.shownAt = GetTickCount();
    Pump();
}

void ClosePopup() {
    // Without a window there is nothing to wait for. The wait compares an unsigned difference of
    // ticks, which stays right when the tick counter wraps, and pumps messages so the windows keep
    // painting.
    if (popup.window) {
        // Up for its time, however quickly the setup got ready.
        while (GetTickCount() - popup.shownAt < DWORD(popup.leastMs)) {
            Pump();
            sys::Sleep(30);
        }
        DestroyWindow(popup.window);
    }
    if (popup.picture) DeleteObject(popup.picture);
    popup = Popup{};
}
