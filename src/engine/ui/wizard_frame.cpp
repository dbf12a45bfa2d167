// The wizard's window frame (see wizard_frame.h).
#include "engine/ui/wizard_frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include "engine/win32/system.h"

namespace {

// Shared by the free functions and the window procedure through W(), and handed out by TheFrame().
// Positions kept in it are in units of 1/96 inch and become pixels only in Scale(), so a dpi
// change can lay everything out again.
Frame g;   // one window per run

// Client-area measures at 96 dpi. The buttons are 25 high, so they end at 347 and leave 13 units
// below.
constexpr int kWidth = 500, kHeight = 360, kHeader = 58, kButtonsTop = 322;
const wchar_t kClass[] = L"PwSetupWizard";

Frame& W() { return g; }

// MulDiv rounds to the nearest pixel: 25 units at 144 dpi are 37.5 and become 38. The frame's dpi
// has to be set before any control is placed.
int Scale(int v) { return MulDiv(v, W().dpi, 96); }

// Alt plus a letter presses a button: the first letter of a button's text, and for the page's
// own controls the first letter that no other control of the page has taken.
wchar_t Lowered(wchar_t c) { return wchar_t(reinterpret_cast<UINT_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(UINT_PTR(c))))); }

// A text that brings its own & keeps it, even if the letter is taken. Otherwise the first free
// letter gets one: with "bn" taken, "Browse" becomes "B&rowse" and taken grows to "bnr". With no
// list the first letter wins, so "< Back" becomes "< &Back". If no letter is free, the text comes
// back without a mnemonic.
std::wstring Mnemonic(const std::string& text, std::wstring* taken) {
    std::wstring w = sys::Wide(text);
    size_t amp = w.find(L'&');
    if (amp != std::wstring::npos) {
        if (taken && amp + 1 < w.size()) *taken += Lowered(w[amp + 1]);
        return w;
    }
    for (size_t i = 0; i < w.size(); ++i)
        if (IsCharAlphaW(w[i]) && (!taken || taken->find(Lowered(w[i])) == std::wstring::npos)) {
            if (taken) *taken += Lowered(w[i]);
            return w.insert(i, 1, L'&');
        }
    return w;
}

// The button's caption already holds its &, so Mnemonic() only records the letter here and the
// returned text is dropped.
void TakeMnemonicOf(HWND button, std::wstring& taken) {
    wchar_t text[128] = {};
    GetWindowTextW(button, text, 128);
    Mnemonic(sys::Narrow(text), &taken);
}

// The old fonts are deleted, so Place() has to run afterwards for every existing control to hand
// it the new ones, as WM_DPICHANGED does.
void MakeFonts() {
    if (W().font) DeleteObject(W().font);
    if (W().bold) DeleteObject(W().bold);
    W().font = CreateMessageFont(W().dpi, false);
    W().bold = CreateMessageFont(W().dpi, true);
}

void Place(const Placed& p) {
    MoveWindow(p.handle, Scale(p.x), Scale(p.y), Scale(p.w), Scale(p.h), TRUE);
    SendMessageW(p.handle, WM_SETFONT, WPARAM(p.handle == W().title ? W().bold : W().font), TRUE);
}

// The control starts with no size; Place() then gives it its scaled position and font. The list
// passed in decides how long it lives: ClearPage() destroys what is in the page list, while the
// placed list stays with the window.
HWND Make(int id, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h,
          std::vector<Placed>& into) {
    HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, W().window,
                             HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    into.push_back({c, x, y, w, h});
    Place(into.back());
    return c;
}

}  // namespace

int DpiOf(HWND window) {
    using GetDpi = UINT(WINAPI*)(HWND);
    // Looked up at run time because older systems lack this export, and a direct import would keep
    // the program from loading there. Without it the dpi of the whole screen is used.
    auto get = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get && window) return int(get(window));
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi ? dpi : 96;
}

namespace {

// Per-monitor awareness where the system has it (Windows 10), system awareness before.
void BeDpiAware() {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    // A refusal, for instance because the awareness was already set, falls through to the older
    // call.
    if (set && set(HANDLE(INT_PTR(-4)) /*per monitor v2*/)) return;
    SetProcessDPIAware();
}

// A manifest activated through UseManifestFile() before PrepareWindows() sets this too, and the
// module's own manifest is then not put on top of it.
bool g_modern = false;   // an activation context with common controls 6 is active

// An activation context belongs to the calling thread, so this has to run on the thread that
// creates the windows. The cookie is dropped because the context is never deactivated. On failure
// the flag stays as it was.
void Activate(ACTCTXW& context) {
    HANDLE h = CreateActCtxW(&context);
    ULONG_PTR cookie = 0;
    if (h != INVALID_HANDLE_VALUE && ActivateActCtx(h, &cookie)) g_modern = true;   // for the whole run
}

// Common controls version 6: the module's manifest (resource 2) as the activation context.
void UseModernControls() {
    if (!g_modern) {
        HMODULE self = nullptr;
        // Finds the module that contains this very function, which need not be the program's exe.
        // The reference count is unchanged, so there is nothing to free.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&UseModernControls), &self);
        ACTCTXW context{};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.hModule = self;
        context.lpResourceName = MAKEINTRESOURCEW(2);
        Activate(context);
    }
    INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
}

bool ConfirmCancel() {
    return Say(UiText(10, "Do you really want to cancel the installation?"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A whole multiple of the picture's size: 1 up to 191 dpi, 2 from 192 dpi, and so on.
int PictureFactor() { return W().dpi >= 192 ? W().dpi / 96 : 1; }

// A record with permille of 0 or more is drawn as a bar and nothing else; otherwise the picture
// comes first and the text goes over it. A control with no record yet is left unpainted until
// AddDrawn() has stored one and invalidates it.
void Draw(const DRAWITEMSTRUCT& item) {
    const Drawn* d = nullptr;
    for (const Drawn& x : W().drawn)
        if (x.handle == item.hwndItem) d = &x;
    if (!d) return;
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    HBRUSH paper = d->fill ? CreateSolidBrush(d->paper) : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &rc, paper);
    // Only the brush created here is deleted; the other one belongs to the system.
    if (d->fill) DeleteObject(paper);
    if (d->permille >= 0) {
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&rc, -1, -1);
        // The filled part is measured inside the one-pixel frame: a bar 300 pixels wide has 298
        // inside, so 500 permille fills 149.
        rc.right = rc.left + MulDiv(rc.right - rc.left, std::min(d->permille, 1000), 1000);
        HBRUSH ink = CreateSolidBrush(d->ink);
        FillRect(dc, &rc, ink);
        DeleteObject(ink);
        return;
    }
    if (d->picture) {
        BITMAP b{};
        GetObjectW(d->picture, sizeof b, &b);
        const int f = PictureFactor(), w = b.bmWidth * f, ht = b.bmHeight * f;
        HDC from = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(from, d->picture);
        SetStretchBltMode(dc, COLORONCOLOR);   // whole pixels: crisp at every size
        // Centred in the control. A picture larger than the control gets a negative offset and is
        // cut evenly on both sides.
        StretchBlt(dc, rc.left + (rc.right - rc.left - w) / 2, rc.top + (rc.bottom - rc.top - ht) / 2, w, ht, from, 0,
                   0, b.bmWidth, b.bmHeight, SRCCOPY);
        // The bitmap must leave the memory DC before that goes, since a bitmap still selected into
        // a DC cannot be deleted later by Release().
        SelectObject(from, old);
        DeleteDC(from);
    }
    if (!d->text.empty()) {
        HGDIOBJ old = SelectObject(dc, d->font ? d->font : W().font);
        SetTextColor(dc, d->fill ? d->ink : GetSysColor(COLOR_BTNTEXT));
        SetBkMode(dc, TRANSPARENT);
        InflateRect(&rc, -Scale(6), -Scale(4));
        DrawTextW(dc, d->text.c_str(), -1, &rc, d->align | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

// The record owns both handles, so a picture or font given to AddDrawn() or SetDrawn() must not be
// deleted by the caller or shared with a second record.
void Release(Drawn& d) {
    if (d.picture) DeleteObject(d.picture);
    if (d.font) DeleteObject(d.font);
    d.picture = nullptr;
    d.font = nullptr;
}

// The wizard's own buttons only leave their answer in choice, which ends the loop in
// WaitForChoice(); commands from the page's controls go on to the command callback.
LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Frame& w = W();
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        if (id == IDOK) {
            // Enter sends IDOK as well, without a click on the button, so its state has to be
            // checked here.
            if (IsWindowEnabled(w.next) && IsWindowVisible(w.next)) w.choice = Choice::Next;
        } else if (id == IDCANCEL) {
            // On a last page (no Cancel) Escape and the close box finish.
            if (!IsWindowVisible(w.cancel) && IsWindowVisible(w.next) && IsWindowEnabled(w.next)) w.choice = Choice::Next;
            else if (IsWindowVisible(w.cancel) && IsWindowEnabled(w.cancel) && (!w.confirmCancel || ConfirmCancel())) {
                // WaitForChoice() resets choice when it starts but leaves this flag alone, so a
                // cancel that arrives during Pump() can still be seen afterwards.
                w.cancelled = true;
                w.choice = Choice::Cancel;
            }
        } else if (id == IdBack) {
            if (IsWindowEnabled(w.back)) w.choice = Choice::Back;
        } else if (id == IdCustom) {
            if (!w.customOpens.empty())
                ShellExecuteW(h, nullptr, sys::Wide(w.customOpens).c_str(),
                              w.customArguments.empty() ? nullptr : sys::Wide(w.customArguments).c_str(), nullptr,
                              SW_SHOWNORMAL);
        } else {
            if (w.command) w.command(id, HIWORD(wp));
        }
        return 0;
    }
    case WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    // This is a plain window class, not a dialog, so it has to tell IsDialogMessageW itself that
    // Enter means Next.
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        // The close box takes the same path as Cancel, with its question and its checks.
        // DefWindowProcW would destroy the window at once.
        SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_CTLCOLORSTATIC:
        // Read-only edit controls send this message too. The background colour covers the area
        // behind the letters, the returned brush the rest of the control.
        if (HWND(lp) == w.title || HWND(lp) == w.subtitle || HWND(lp) == w.control[IdText]) {
            SetBkColor(HDC(wp), RGB(255, 255, 255));
            return LRESULT(w.white);
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT band{0, 0, Scale(kWidth), Scale(kHeader)};
        // WS_CLIPCHILDREN keeps this band from painting over the title and subtitle that stand on
        // it.
        FillRect(dc, &band, w.white);
        EndPaint(h, &ps);
        return 0;
    }
    // The dpi comes first because MakeFonts() and Place() both read it. Each control is placed
    // from its stored 96-dpi numbers, so moving back and forth between monitors adds up no
    // rounding errors.
    case WM_DPICHANGED: {
        w.dpi = HIWORD(wp);
        MakeFonts();
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(h, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (const Placed& p : w.placed) Place(p);
        for (const Placed& p : w.page) Place(p);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void Dispatch(MSG& m) {
    // Keys typed ahead of a page change were aimed at a control of the page before: the
    // window takes them, so Escape or Enter still count.
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.hwnd && !IsWindow(m.hwnd)) m.hwnd = W().window;
    // IsDialogMessageW handles Tab, Enter, Escape and the Alt letters, and dispatches what it
    // accepts; such a message must not be dispatched a second time.
    if (!IsDialogMessageW(W().window, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace

Frame& TheFrame() { return g; }

HFONT CreateMessageFont(int dpi, bool bold) {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    HDC dc = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    LOGFONTW f = m.lfMessageFont;
    // The system reports the height for its own dpi, so it is converted to the window's: -12 at 96
    // becomes -18 at 144. The caller owns the font.
    f.lfHeight = MulDiv(f.lfHeight, dpi, systemDpi ? systemDpi : 96);
    if (bold) f.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&f);
}

// Has to run before the first window is created: awareness cannot be changed reliably after that,
// and control classes are resolved in the context active at their creation. Later calls do
// nothing.
void PrepareWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    BeDpiAware();
    UseModernControls();
}

void UseManifestFile(const std::string& path) {
    const std::wstring file = sys::Wide(path);
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.lpSource = file.c_str();
    Activate(context);
}

// The fallback is used when no texts are set, when n is past the end and when the entry is empty.
std::string UiText(unsigned n, const char* fallback) {
    const std::vector<std::string>* t = W().texts;
    return t && n < t->size() && !(*t)[n].empty() ? (*t)[n] : fallback;
}

// Only the first %s is replaced, and the value is not scanned again, so percent signs in it stay
// as they are. A text without %s is returned unchanged and the value is left out.
std::string UiTextWith(unsigned n, const char* fallback, const std::string& value) {
    std::string text = UiText(n, fallback);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

bool OpenWindow(const std::vector<std::string>& texts) {
    Frame& w = W();
    // Only the address is kept, so the vector must outlive every later UiText() call. It is stored
    // before the early returns, so a call with the window already open still switches the texts;
    // the buttons follow at the next SetButtons().
    w.texts = &texts;
    if (w.window) return true;
    // A failed creation is remembered and not tried again.
    if (w.openFailed) return false;
    PrepareWindows();
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    c.lpszClassName = kClass;
    c.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterClassExW(&c);
    w.white = CreateSolidBrush(RGB(255, 255, 255));
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // Created at a provisional size, because the dpi is known only once the window is on a
    // monitor; the real size follows below.
    w.window = CreateWindowExW(WS_EX_CONTROLPARENT, kClass, sys::Wide(UiText(0, "Setup")).c_str(), style,
                               CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, c.hInstance, nullptr);
    if (!w.window) {
        w.openFailed = true;
        return false;
    }
    w.dpi = DpiOf(w.window);
    MakeFonts();
    RECT r{0, 0, Scale(kWidth), Scale(kHeight)};
    // Turns the wanted client area into the outer size, with caption and borders.
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(w.window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
    w.title = Make(IdNone, L"STATIC", L"", SS_NOPREFIX, 20, 10, 460, 18, w.placed);
    // Make() placed the title before w.title was set, so Place() gave it the normal font; this
    // corrects it.
    SendMessageW(w.title, WM_SETFONT, WPARAM(w.bold), TRUE);
    w.subtitle = Make(IdNone, L"STATIC", L"", SS_NOPREFIX, 32, 30, 448, 26, w.placed);
    Make(IdNone, L"STATIC", L"", SS_ETCHEDHORZ, 0, kHeader, kWidth, 2, w.placed);
    Make(IdNone, L"STATIC", L"", SS_ETCHEDHORZ, 0, kButtonsTop - 12, kWidth, 2, w.placed);
    w.back = Make(IdBack, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, 226, kButtonsTop, 80, 25, w.placed);
    w.next = Make(IDOK, L"BUTTON", L"", BS_DEFPUSHBUTTON | WS_TABSTOP, 308, kButtonsTop, 80, 25, w.placed);
    w.cancel = Make(IDCANCEL, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, 402, kButtonsTop, 80, 25, w.placed);
    SetButtons();
    ShowWindow(w.window, SW_SHOW);
    SetForegroundWindow(w.window);
    UpdateWindow(w.window);
    return true;
}

void CloseWindow() {
    Frame& w = W();
    if (!w.window) return;
    DestroyWindow(w.window);
    w.window = nullptr;
    // Takes what is still queued off the thread, without Dispatch(), since there is no window left
    // for its dialog keys.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

void SetCaption(const std::string& caption) {
    if (!caption.empty()) SetWindowTextW(W().window, sys::Wide(caption).c_str());
}

void SetHeader(const std::string& title, const std::string& subtitle) {
    SetWindowTextW(W().title, sys::Wide(title).c_str());
    SetWindowTextW(W().subtitle, sys::Wide(subtitle).c_str());
}

// Brings back the standard captions, which also undoes SetNextText(). Cancel gets no added
// mnemonic, as Escape already serves it.
void SetButtons() {
    Frame& w = W();
    if (!w.window) return;
    SetWindowTextW(w.back, Mnemonic(UiText(11, "< Back"), nullptr).c_str());
    SetWindowTextW(w.next, Mnemonic(UiText(12, "Next >"), nullptr).c_str());
    SetWindowTextW(w.cancel, sys::Wide(UiText(14, "Cancel")).c_str());
}

void SetNextText(const std::string& text) { SetWindowTextW(W().next, Mnemonic(text, nullptr).c_str()); }

// The controls go before their pictures and fonts, so none can ask to be drawn with a deleted
// handle. The list of taken letters is then rebuilt from the captions the buttons have now; a
// caption changed later does not reserve its letter.
void ClearPage() {
    Frame& w = W();
    for (const Placed& p : w.page) DestroyWindow(p.handle);
    w.page.clear();
    for (Drawn& d : w.drawn) Release(d);
    w.drawn.clear();
    for (HWND& c : w.control) c = nullptr;
    w.taken.clear();
    TakeMnemonicOf(w.back, w.taken);
    TakeMnemonicOf(w.next, w.taken);
    // A hidden custom button leaves its letter free for the page.
    if (w.custom && IsWindowVisible(w.custom)) TakeMnemonicOf(w.custom, w.taken);
    EnableWindow(w.next, TRUE);
    ShowWindow(w.cancel, SW_SHOW);
    EnableWindow(w.cancel, TRUE);
}

HWND AddControl(int id, const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h) {
    // The comparison is case-sensitive: a class written other than as BUTTON gets no mnemonic.
    const bool button = lstrcmpW(cls, L"BUTTON") == 0;
    HWND c = Make(id, cls, button ? Mnemonic(text, &W().taken) : sys::Wide(text), style, x, y, w, h, W().page);
    // Controls with IdNone or an id beyond the choices stay out of the table. A repeated id
    // replaces the earlier handle.
    if (id > IdNone && id < IdCheck + kMaxChoices) W().control[id] = c;
    return c;
}

// Goes through the controls in the order they were added and passes over the IdText control even
// if it is a tab stop; with no other candidate, Next gets the focus.
void FocusFirst() {
    Frame& w = W();
    for (const Placed& p : w.page)
        if ((GetWindowLongW(p.handle, GWL_STYLE) & WS_TABSTOP) && p.handle != w.control[IdText]) {
            SetFocus(p.handle);
            return;
        }
    SetFocus(w.next);
}

// An answer left from before is discarded first. If GetMessageW reports quit or an error, the
// result is Cancel, though the cancelled flag is not set.
Choice WaitForChoice() {
    Frame& w = W();
    w.choice = Choice::None;
    MSG m;
    while (w.choice == Choice::None && GetMessageW(&m, nullptr, 0, 0) > 0) Dispatch(m);
    return w.choice == Choice::None ? Choice::Cancel : w.choice;
}

// Handles what is waiting and returns without blocking, for use during long work. Button presses
// still land in choice and cancelled, which the caller has to look at.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) Dispatch(m);
}

int Say(const std::string& text, UINT kind) {
    wchar_t caption[256] = {};
    GetWindowTextW(W().window, caption, 256);
    return MessageBoxW(W().window, sys::Wide(text).c_str(), caption, kind);
}

std::string WindowText(HWND h) {
    if (!h) return {};
    // One more character makes room for the terminator. The reported length can exceed the real
    // one, so the string is then cut to the number actually copied.
    std::wstring t(size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    t.resize(size_t(GetWindowTextW(h, t.data(), int(t.size()))));
    return sys::Narrow(t);
}

// The caller owns the bitmap until it hands it to a drawn control. On failure the result is null
// and size is left untouched.
HBITMAP LoadPicture(const std::string& path, SIZE* size) {
    if (path.empty()) return nullptr;
    HBITMAP b = HBITMAP(LoadImageW(nullptr, sys::Wide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (b && size) {
        BITMAP info{};
        GetObjectW(b, sizeof info, &info);
        *size = {info.bmWidth, info.bmHeight};
    }
    return b;
}

HWND AddDrawn(int id, const Drawn& what, int x, int y, int w, int h) {
    HWND c = AddControl(id, L"STATIC", "", SS_OWNERDRAW, x, y, w, h);
    Drawn d = what;
    d.handle = c;
    W().drawn.push_back(d);
    InvalidateRect(c, nullptr, FALSE);   // it may have painted before it was known here
    return c;
}

// The old picture and font are deleted before the copy, so the new record must not carry the same
// handles. If the control is unknown, nothing is taken over.
void SetDrawn(HWND h, const Drawn& what) {
    for (Drawn& d : W().drawn)
        if (d.handle == h) {
            Release(d);
            d = what;
            d.handle = h;
            InvalidateRect(h, nullptr, FALSE);
            return;
        }
}

// The room a picture needs, in layout units: 100 pixels at 144 dpi keep factor 1 and take 67
// units, at 192 dpi they are doubled and take 100.
int PictureUnits(int pixels) { return MulDiv(pixels * PictureFactor(), 96, W().dpi); }

HWND AddBar(int id, COLORREF ink, COLORREF paper, int x, int y, int w, int h) {
    Drawn d;
    d.fill = true;
    d.ink = ink;
    d.paper = paper;
    // Any value from 0 up makes Draw() treat the record as a bar, so it starts empty.
    d.permille = 0;
    return AddDrawn(id, d, x, y, w, h);
}

void SetBar(HWND bar, unsigned permille) {
    for (Drawn& d : W().drawn)
        if (d.handle == bar && d.permille != int(permille)) {
            d.permille = int(std::min(permille, 1000u));
            InvalidateRect(bar, nullptr, FALSE);
        }
}

void SetCustomButton(const std::string& text, const std::string& opens, const std::string& arguments) {
    Frame& w = W();
    if (!w.window) return;
    // Made at first use and kept in the placed list, so it outlasts page changes; an empty text
    // only hides it.
    if (!w.custom) w.custom = Make(IdCustom, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, 18, kButtonsTop, 110, 25, w.placed);
    SetWindowTextW(w.custom, Mnemonic(text, nullptr).c_str());
    ShowWindow(w.custom, text.empty() ? SW_HIDE : SW_SHOW);
    w.customOpens = opens;
    w.customArguments = arguments;
}
