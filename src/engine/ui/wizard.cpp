// The wizard window. It opens at the first record it shows and stays until the end of the run;
// each dialog record becomes a page. Back returns to the pages shown before (the records between
// them are not run again); after the progress page the pages before it are gone, since the
// files are written by then. Keyboard handling is the dialog manager's (IsDialogMessage), so
// Tab, Enter (Next), Escape (Cancel) and the Alt+letter mnemonics work as in any dialog.
#include "engine/ui/wizard.h"

#include <windows.h>
#include <cctype>
#include <commctrl.h>
#include <shlobj.h>

#include "engine/core/macros.h"
#include "engine/ui/background.h"
#include "engine/ui/wizard_frame.h"
#include "engine/win32/system.h"
#include "script/command_table.h"

namespace {

// The install's side of the window; the window itself is the frame's.
struct Wizard {
    Installer* inst = nullptr;
    std::vector<DecodedRecord> history;   // the pages Back can return to
    bool processing = false, processed = false, pagesAfter = false;
    bool languageChosen = false;
    std::string customText, customOpens, customArguments;   // the author's button
    uint64_t done = 0, fileDone = 0;      // bytes of the finished files, of the current one
};

Wizard g;   // one per run
Frame& f = TheFrame();

const RecordField* Field(const DecodedRecord& r, const std::string& name) {
    for (const RecordField& field : r.fields)
        if (field.name == name) return &field;
    return nullptr;
}

std::string Arg(const DecodedRecord& r, const char* name) { return Expand(*g.inst, TextOf(r, name)); }

std::string Value(const std::string& macro) {
    const std::string* v = MacroFind(g.inst->macros, macro);
    return v ? *v : std::string();
}

// A line that starts a list entry ("1.", "a)", "-", "*") starts its own line on the page.
bool StartsEntry(const std::string& line) {
    size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (line[i] == '-' || line[i] == '*') return true;
    size_t j = i;
    while (j < line.size() && std::isalnum(static_cast<unsigned char>(line[j])) && j - i < 3) ++j;
    return j > i && j < line.size() && (line[j] == '.' || line[j] == ')') && j + 1 < line.size() && line[j + 1] == ' ';
}

// The text file of a licence or readme page, with Windows line ends for the edit control. A
// file wrapped by its author's editor would be wrapped twice in a narrower box, leaving ragged
// half lines: a line continues the one before when that one is long (60 characters or more)
// and stops mid-sentence (no ".", ":", ";", "!" or "?" at its end), unless it is empty or starts
// a list entry.
std::wstring FileText(const std::string& path) {
    std::string bytes, out, previous;
    sys::ReadWhole(path, bytes);
    size_t at = 0;
    bool first = true;
    while (at <= bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        const size_t text = line.find_first_not_of(' ');
        const bool cut = previous.size() >= 60 && std::string(".:;!?").find(previous.back()) == std::string::npos;
        if (!first && cut && text != std::string::npos && !StartsEntry(line)) {
            out += ' ' + line.substr(text);
        } else {
            if (!first) out += "\r\n";
            out += line;
        }
        previous = line;
        first = false;
    }
    return sys::Wide(out);
}

// Sizes with one decimal: megabytes, and gigabytes from ten of them up.
std::wstring Megabytes(uint64_t bytes) {
    wchar_t b[64];
    const uint64_t unit = bytes >= 10ull << 30 ? 1ull << 30 : 1ull << 20;
    wsprintfW(b, L"%u.%u %s", unsigned(bytes / unit), unsigned(bytes % unit * 10 / unit), unit == 1ull << 30 ? L"GB" : L"MB");
    return b;
}

// The language whose English name the system's interface language has, else the first.
size_t SystemLanguage() {
    wchar_t name[64] = {};
    GetLocaleInfoW(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SENGLANGUAGE, name, 64);
    const std::string wanted = Lower(sys::Narrow(name));
    for (size_t k = 0; k < g.inst->languageNames.size(); ++k)
        if (!wanted.empty() && Lower(g.inst->languageNames[k]) == wanted) return k;
    return 0;
}

bool FolderWritable(const std::string& folder) {
    std::vector<std::string> created;
    if (!sys::MakeFolders(folder, &created)) return false;
    const std::string probe = folder + "\\~pw" + std::to_string(GetCurrentProcessId()) + ".tmp";
    sys::Handle h = sys::CreateWrite(probe);
    sys::Close(h);
    if (h) sys::RemoveFile(probe);
    for (size_t k = created.size(); k-- > 0;) sys::RemoveFolder(created[k]);
    return h != nullptr;
}

void ShowSpace() {
    std::wstring path = sys::Wide(WindowText(f.control[IdPath]));
    ULARGE_INTEGER free{};
    std::wstring root = path.size() >= 3 && path[1] == L':' ? path.substr(0, 3) : L"C:\\";
    GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr);
    SetWindowTextW(f.control[IdFree], (sys::Wide(UiText(21, "Free space:")) + L" " + Megabytes(free.QuadPart)).c_str());
}

void Browse() {
    BROWSEINFOW bi{};
    bi.hwndOwner = f.window;
    std::wstring title = sys::Wide(UiText(17, "Choose a folder"));
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE id = SHBrowseForFolderW(&bi);
    if (!id) return;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(id, path)) SetWindowTextW(f.control[IdPath], path);
    CoTaskMemFree(id);
}

// The entries of a choices page: the macro of entry k and its text.
bool ChoiceEntry(const DecodedRecord& r, int k, std::string& macro, std::string& text) {
    const std::string e = "entry" + std::to_string(k + 1) + ".";
    const RecordField* m = Field(r, e + "e0");
    if (!m) return false;
    macro = m->text;
    text = Expand(*g.inst, TextOf(r, (e + "e2").c_str()));
    return true;
}

// A colour of the record: three bytes red, green, blue.
COLORREF Colour(const DecodedRecord& r, const char* name) {
    const std::string& b = TextOf(r, name);
    return b.size() == 3 ? RGB(uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2])) : RGB(0, 0, 0);
}

// The slides of the progress page: its Text and Image entries, each shown from the percentage
// e0 on, and for at least e1 milliseconds before a later one takes its place.
struct Slide {
    int from = 0, least = 0;
    bool picture = false;
    std::string file;
    LOGFONTW font{};
    Drawn look;                // without its picture and font, which each showing makes anew
};

std::vector<Slide> SlidesOf(const DecodedRecord& r) {
    std::vector<Slide> slides;
    for (int k = 1;; ++k) {
        const std::string e = "entry" + std::to_string(k) + ".";
        if (!Field(r, e + "kind")) break;
        auto num = [&](const char* n) { return NumberOf(r, (e + n).c_str()); };
        Slide s;
        s.from = int(num("e0"));
        s.least = int(num("e1"));
        s.picture = num("kind") != 0;
        const std::string e2 = Expand(*g.inst, TextOf(r, (e + "e2").c_str()));
        if (s.picture) s.file = e2;
        if (!s.picture) {
            // The size was made a pixel height at the build machine's dpi (96 on most); it
            // grows with this screen's.
            LOGFONTW& lf = s.font;
            lf.lfHeight = -MulDiv(std::max<int>(8, std::abs(int(num("e8")))), f.dpi, 96);
            lf.lfWeight = num("e4") ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = BYTE(num("e5") != 0);
            lf.lfUnderline = BYTE(num("e6") != 0);
            lf.lfCharSet = DEFAULT_CHARSET;
            lf.lfQuality = CLEARTYPE_QUALITY;
            std::string face = TextOf(r, (e + "e3").c_str());
            if (face.size() >= 2 && face.front() == '"' && face.back() == '"') face = face.substr(1, face.size() - 2);
            lstrcpynW(lf.lfFaceName, sys::Wide(face.empty() ? "Tahoma" : face).c_str(), LF_FACESIZE);
            s.look.text = sys::Wide(e2);
            s.look.ink = COLORREF(num("e9"));
            s.look.paper = COLORREF(num("e10"));
            s.look.fill = true;
            const int align = int(num("e7"));
            s.look.align = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
        }
        slides.push_back(s);
    }
    return slides;
}

struct Progress {
    std::vector<Slide> slides;
    int shown = -1;            // the slide on the page
    DWORD shownAt = 0;
} progress;

void ShowSlide(int percent) {
    if (!f.control[IdSlide] || progress.slides.empty()) return;
    int due = -1;
    for (size_t k = 0; k < progress.slides.size(); ++k)
        if (progress.slides[k].from <= percent) due = int(k);
    if (due < 0 || due == progress.shown) return;
    if (progress.shown >= 0 && GetTickCount() - progress.shownAt < DWORD(progress.slides[size_t(progress.shown)].least)) return;
    Slide& s = progress.slides[size_t(due)];
    Drawn shown = s.look;
    if (s.picture) shown.picture = LoadPicture(s.file);
    else shown.font = CreateFontIndirectW(&s.font);
    SetDrawn(f.control[IdSlide], shown);
    progress.shown = due;
    progress.shownAt = GetTickCount();
}

// The page's picture at its left; the controls' column (L, W) moves to its right.
void PagePicture(const std::string& file, int& L, int& W) {
    SIZE size{};
    HBITMAP picture = LoadPicture(file, &size);
    if (!picture) return;
    const int units = std::min(PictureUnits(int(size.cx)), 180);
    Drawn d;
    d.picture = picture;
    AddDrawn(IdPicture, d, 20, 72, units, std::min(PictureUnits(int(size.cy)), 228));
    L = 20 + units + 14;
    W = 480 - L;
}

void BuildPage(const DecodedRecord& r) {
    ClearPage();
    const std::string a1 = Arg(r, "a1");
    SetCaption(Arg(r, r.opcode == opcode::DlgProcess ? "a2" : "a0"));
    // The record's picture stands at the left of the page and the controls take the rest;
    // a licence or readme keeps the whole width, so its lines are not broken twice.
    int L = 20, W = 460;
    const bool text = r.opcode == opcode::DlgLicense || r.opcode == opcode::DlgReadme;
    if (!text) PagePicture(r.opcode == opcode::DlgProcess ? Value("#procbmp#") : Arg(r, "a2"), L, W);
    switch (r.opcode) {
    case opcode::DlgLanguage: {
        SetHeader(a1.empty() ? UiText(75, "Choose the language of the setup") : a1, "");
        AddControl(IdNone, L"STATIC", UiText(76, "Language:"), 0, L, 80, W, 16);
        HWND list = AddControl(IdList, L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, L, 100, std::min(W, 300), 200);
        for (const std::string& name : g.inst->languageNames)
            SendMessageW(list, CB_ADDSTRING, 0, LPARAM(sys::Wide(name).c_str()));
        SendMessageW(list, CB_SETCURSEL, g.inst->language, 0);
        break;
    }
    case opcode::DlgLicense:
    case opcode::DlgReadme: {
        const bool licence = r.opcode == opcode::DlgLicense;
        SetHeader(!a1.empty() ? a1 : licence ? UiText(71, "Licence agreement") : UiText(44, "Please read the following information."),
                  licence ? UiText(43, "Please read the following licence agreement.") : "");
        HWND edit = AddControl(IdText, L"EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP | WS_BORDER,
                               L, 72, W, licence ? 170 : 228);
        SetWindowTextW(edit, FileText(Arg(r, "a5")).c_str());
        if (licence) {
            AddControl(IdAccept, L"BUTTON", UiText(41, "I accept the agreement"), BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, L, 250, W, 20);
            HWND no = AddControl(IdDecline, L"BUTTON", UiText(42, "I do not accept the agreement"), BS_AUTORADIOBUTTON, L, 272, W, 20);
            SendMessageW(no, BM_SETCHECK, BST_CHECKED, 0);
            EnableWindow(f.next, FALSE);
        }
        break;
    }
    case opcode::DlgText:
        SetHeader(a1, UiText(24, "Click Next to continue or Cancel to quit."));
        break;
    case opcode::DlgPath: {
        SetHeader(!a1.empty() ? a1 : UiText(23, "Setup will install the program into the following folder."),
                  UiText(24, "Click Next to continue or Cancel to quit."));
        AddControl(IdNone, L"STATIC", UiText(20, "Installation folder:"), 0, L, 80, W, 16);
        // The folder gets the whole width (a long one stays readable), Browse goes below it.
        AddControl(IdPath, L"EDIT", Value(TextOf(r, "pair2")), ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, L, 100, W, 23);
        AddControl(IdBrowse, L"BUTTON", UiText(19, "Browse..."), BS_PUSHBUTTON | WS_TABSTOP, L + W - 110, 130, 110, 25);
        HWND need = AddControl(IdNone, L"STATIC", "", 0, L, 170, W, 16);
        SetWindowTextW(need, (sys::Wide(UiText(22, "Required space:")) + L" " + Megabytes(g.inst->in.header.unpackedTotal)).c_str());
        AddControl(IdFree, L"STATIC", "", 0, L, 190, W, 16);
        ShowSpace();
        break;
    }
    case opcode::DlgTypes:
    case opcode::DlgOptions: {
        // After the progress page the choices are the finish page's (run the program, ...).
        if (g.processed) SetHeader(UiText(8, "Installation complete."), !a1.empty() ? a1 : UiText(84, "Options"));
        else SetHeader(!a1.empty() ? a1 : UiText(84, "Options"), UiText(45, "Select the components to install:"));
        std::string macro, text;
        for (int k = 0; k < kMaxChoices && ChoiceEntry(r, k, macro, text); ++k) {
            HWND box = AddControl(IdCheck + k, L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, L, 80 + 24 * k, W, 20);
            SendMessageW(box, BM_SETCHECK, Value(macro) != "0" && !Value(macro).empty() ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
    }
    case opcode::DlgProcess: {
        SetHeader(UiText(7, "Copying files..."), UiText(63, "Please wait..."));
        AddControl(IdFile, L"STATIC", "", SS_PATHELLIPSIS | SS_NOPREFIX, L, 84, W, 16);
        AddBar(IdProgress, Colour(r, "a0"), Colour(r, "a1"), L, 106, W, 20);
        progress = Progress{};
        progress.slides = SlidesOf(r);
        if (!progress.slides.empty()) AddDrawn(IdSlide, Drawn{}, L, 138, W, 162);
        ShowSlide(0);
        break;
    }
    default:
        break;
    }
    FocusFirst();
    if (f.control[IdPath]) SendMessageW(f.control[IdPath], EM_SETSEL, 0, 0);   // the folder seen from its drive
}

// Takes the page's values into the macros; false keeps the page (its input is not right).
bool TakePage(const DecodedRecord& r) {
    switch (r.opcode) {
    case opcode::DlgLanguage: {
        LRESULT k = SendMessageW(f.control[IdList], CB_GETCURSEL, 0, 0);
        if (k >= 0) ChooseLanguage(*g.inst, size_t(k));
        SetButtons();
        return true;
    }
    case opcode::DlgPath: {
        std::string path = WindowText(f.control[IdPath]);
        while (path.size() > 3 && path.back() == '\\') path.pop_back();
        if (path.size() < 3 || path[1] != ':' || !FolderWritable(path)) {
            Say(UiText(48, "The installation folder could not be created.") + "\n" + path, MB_ICONWARNING);
            return false;
        }
        const std::string& macro = TextOf(r, "pair2");
        if (!macro.empty()) MacroDefine(g.inst->macros, macro, path);
        return true;
    }
    case opcode::DlgTypes:
    case opcode::DlgOptions: {
        std::string macro, text;
        for (int k = 0; k < kMaxChoices && ChoiceEntry(r, k, macro, text); ++k)
            MacroDefine(g.inst->macros, macro, SendMessageW(f.control[IdCheck + k], BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0");
        return true;
    }
    default:
        return true;
    }
}

void PageCommand(int id, int code) {
    if ((id == IdAccept || id == IdDecline) && code == BN_CLICKED)
        EnableWindow(f.next, SendMessageW(f.control[IdAccept], BM_GETCHECK, 0, 0) == BST_CHECKED);
    else if (id == IdBrowse && code == BN_CLICKED)
        Browse();
    else if (id == IdPath && code == EN_CHANGE)
        ShowSpace();
}

bool Open(Installer& inst) {
    f.command = PageCommand;
    const bool opening = !f.window;
    if (!OpenWindow(inst.texts)) return false;
    if (opening && !g.customText.empty()) SetCustomButton(g.customText, g.customOpens, g.customArguments);
    return true;
}

BackgroundLook LookOf(const DecodedRecord& r) {
    BackgroundLook l;
    l.caption = Arg(r, "a0");
    l.title = Arg(r, "a1");
    l.subtitle = Arg(r, "a2");
    l.top = Colour(r, "a3");
    l.bottom = Colour(r, "a4");
    l.ink = Colour(r, "a5");
    l.tile = NumberOf(r, "a6") & 1;
    l.font = Arg(r, "a7");
    l.bold = NumberOf(r, "a8") != 0;
    l.italic = NumberOf(r, "a9") != 0;
    l.points = int(NumberOf(r, "a10"));
    l.picture = Arg(r, "a11");
    l.corner = Arg(r, "a12");
    l.x = int(NumberOf(r, "a13"));
    l.y = int(NumberOf(r, "a14"));
    return l;
}

// Runs the pages from the newest record back and forth until Next leaves the newest.
bool RunPages() {
    size_t at = g.history.size() - 1;
    for (;;) {
        SetNextText(g.processed ? UiText(15, "Finish") : UiText(12, "Next >"));
        BuildPage(g.history[at]);
        EnableWindow(f.back, at > 0);
        Choice c = WaitForChoice();
        if (c == Choice::Cancel) return false;
        if (c == Choice::Back) {
            if (at > 0) --at;
            continue;
        }
        if (!TakePage(g.history[at])) continue;
        Note(*g.inst, "page " + std::string(g.history[at].keyword));
        if (at + 1 == g.history.size()) return true;
        ++at;
    }
}

bool OnRecord(Installer& inst, const DecodedRecord& r) {
    g.inst = &inst;
    switch (r.opcode) {
    case opcode::EndProcess:
        if (g.processing) {
            g.processing = false;
            g.processed = true;
            g.history.clear();
        }
        return true;
    case opcode::BackgroundShow:
        ShowBackground(LookOf(r));
        return true;
    case opcode::BackgroundClose:
        CloseBackground();
        return true;
    case opcode::PopupText:
    case opcode::PopupBitmap: {
        const std::string what = Arg(r, "a1");
        ShowPopup(what, r.opcode == opcode::PopupBitmap ? what : std::string(), int(NumberOf(r, "a0")));
        return true;
    }
    case opcode::PopupBitmapClose:
    case opcode::PopupTextClose:
        ClosePopup();
        return true;
    case opcode::DlgCustomBtn:
        g.customText = Arg(r, "a0");
        g.customOpens = Arg(r, "a1");
        g.customArguments = Arg(r, "a2");
        if (f.window) SetCustomButton(g.customText, g.customOpens, g.customArguments);
        return true;
    default:
        break;
    }
    if (!Open(inst)) return true;   // no window can be made: the defaults stand
    if (r.opcode == opcode::DlgLanguage && g.history.empty() && !g.languageChosen) {
        ChooseLanguage(inst, SystemLanguage());
        g.languageChosen = true;
        SetButtons();
    }
    if (r.opcode == opcode::DlgProcess) {
        g.history.clear();
        g.processing = true;
        g.done = 0;
        BuildPage(r);
        EnableWindow(f.back, FALSE);
        EnableWindow(f.next, FALSE);
        SetFocus(f.cancel);   // a disabled button with the focus would swallow Escape
        Pump();
        return !f.cancelled;
    }
    g.history.push_back(r);
    g.pagesAfter = g.processed;
    return RunPages();
}

bool OnWorking(Installer& inst, const std::string& path, uint64_t done) {
    g.inst = &inst;
    if (!f.window) return true;
    if (done == 0) {
        g.done += g.fileDone;
        g.fileDone = 0;
        if (f.control[IdFile]) SetWindowTextW(f.control[IdFile], (sys::Wide(UiText(65, "Current file:")) + L" " + sys::Wide(path)).c_str());
    } else {
        g.fileDone = done;
    }
    const uint64_t total = inst.in.header.processTotal ? inst.in.header.processTotal : inst.in.header.unpackedTotal;
    const unsigned permille = total ? unsigned(std::min<uint64_t>(1000, (g.done + g.fileDone) * 1000 / total)) : 0;
    SetBar(f.control[IdProgress], permille);
    ShowSlide(int(permille / 10));
    Pump();
    return !f.cancelled;
}

bool AskPasswordPage(std::string& password, bool again) {
    ClearPage();
    g.history.clear();
    SetHeader(UiText(77, "Password"), again ? UiText(79, "The password is wrong.") : "");
    AddControl(IdNone, L"STATIC", UiText(78, "Please enter the setup password:"), 0, 20, 80, 460, 16);
    AddControl(IdPassword, L"EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 20, 100, 300, 23);
    EnableWindow(f.back, FALSE);
    SetNextText(UiText(13, "OK"));
    FocusFirst();
    if (WaitForChoice() != Choice::Next) return false;
    password = WindowText(f.control[IdPassword]);
    SetWindowTextW(f.control[IdPassword], L"");   // not kept in the window
    return true;
}

bool OnPassword(Installer& inst, std::string& password, bool again) {
    g.inst = &inst;
    if (!Open(inst)) return false;
    return AskPasswordPage(password, again);
}

void OnFinished(Installer& inst, int code) {
    g.inst = &inst;
    ClosePopup();
    if (!f.window) return CloseBackground();
    if (code == exitcode::Installed || code == exitcode::Restart) {
        if (!g.pagesAfter) {
            // A last page says it is done, unless the setup's own last page just did.
            ClearPage();
            SetHeader(UiText(8, "Installation complete."), "");
            int L = 20, W = 460;
            PagePicture(Value("#procbmp#"), L, W);
            if (!Value("#setuppath#").empty()) {
                AddControl(IdNone, L"STATIC", UiText(20, "Installation folder:"), SS_NOPREFIX, L, 80, W, 16);
                AddControl(IdNone, L"STATIC", Value("#setuppath#"), SS_NOPREFIX | SS_PATHELLIPSIS, L + 12, 100, W - 12, 16);
            }
            EnableWindow(f.back, FALSE);
            ShowWindow(f.cancel, SW_HIDE);
            SetNextText(UiText(15, "Finish"));
            EnableWindow(f.next, TRUE);
            FocusFirst();
            SetForegroundWindow(f.window);   // a program the setup started may have taken it
            WaitForChoice();
        }
    }
    CloseWindow();
    CloseBackground();
}

void OnPause(Installer&, unsigned ms) {
    const DWORD start = GetTickCount();
    for (DWORD gone = 0; gone < ms; gone = GetTickCount() - start) {
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - gone, QS_ALLINPUT);
    }
    Pump();
}

const InstallerFace kFace{OnRecord, OnWorking, OnPassword, OnFinished, OnPause};

}  // namespace

const InstallerFace* WizardFace() { return &kFace; }
