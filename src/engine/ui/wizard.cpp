// The wizard window. It opens at the first record it shows and stays until the end of the run;
// each dialog record becomes a page. Back returns to the pages shown before (the records between
// them are not run again); after the progress page the pages before it are gone, since the
// files are written by then. Keyboard handling is the dialog manager's (IsDialogMessage), so
// Tab, Enter (Next), Escape (Cancel) and the Alt+letter mnemonics work as in any dialog.
#include "engine/ui/wizard.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "engine/core/macros.h"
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

// The text file of a licence or readme page, with Windows line ends for the edit control.
std::wstring FileText(const std::string& path) {
    std::string bytes, out;
    sys::ReadWhole(path, bytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return sys::Wide(out);
}

std::wstring Megabytes(uint64_t bytes) {
    wchar_t b[64];
    wsprintfW(b, L"%u.%u MB", unsigned(bytes / 1048576), unsigned(bytes % 1048576 * 10 / 1048576));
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

void BuildPage(const DecodedRecord& r) {
    ClearPage();
    const std::string a1 = Arg(r, "a1");
    SetCaption(Arg(r, r.opcode == opcode::DlgProcess ? "a2" : "a0"));
    switch (r.opcode) {
    case opcode::DlgLanguage: {
        SetHeader(a1.empty() ? UiText(75, "Choose the language of the setup") : a1, "");
        AddControl(IdNone, L"STATIC", UiText(76, "Language:"), 0, 20, 80, 300, 16);
        HWND list = AddControl(IdList, L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 20, 100, 300, 200);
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
                               20, 72, 460, licence ? 170 : 220);
        SetWindowTextW(edit, FileText(Arg(r, "a5")).c_str());
        if (licence) {
            AddControl(IdAccept, L"BUTTON", UiText(41, "I accept the agreement"), BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 20, 248, 460, 18);
            HWND no = AddControl(IdDecline, L"BUTTON", UiText(42, "I do not accept the agreement"), BS_AUTORADIOBUTTON, 20, 268, 460, 18);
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
        AddControl(IdNone, L"STATIC", UiText(20, "Installation folder:"), 0, 20, 80, 460, 16);
        AddControl(IdPath, L"EDIT", Value(TextOf(r, "pair2")), ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 20, 100, 360, 23);
        AddControl(IdBrowse, L"BUTTON", UiText(19, "Browse..."), BS_PUSHBUTTON | WS_TABSTOP, 390, 99, 90, 25);
        HWND need = AddControl(IdNone, L"STATIC", "", 0, 20, 140, 460, 16);
        SetWindowTextW(need, (sys::Wide(UiText(22, "Required space:")) + L" " + Megabytes(g.inst->in.header.unpackedTotal)).c_str());
        AddControl(IdFree, L"STATIC", "", 0, 20, 160, 460, 16);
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
            HWND box = AddControl(IdCheck + k, L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, 20, 80 + 24 * k, 460, 20);
            SendMessageW(box, BM_SETCHECK, Value(macro) != "0" && !Value(macro).empty() ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
    }
    case opcode::DlgProcess: {
        SetHeader(UiText(7, "Copying files..."), UiText(63, "Please wait..."));
        AddControl(IdFile, L"STATIC", "", SS_PATHELLIPSIS, 20, 90, 460, 16);
        HWND bar = AddControl(IdProgress, PROGRESS_CLASSW, "", 0, 20, 112, 460, 20);
        SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
        break;
    }
    default:
        break;
    }
    FocusFirst();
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
    return OpenWindow(inst.texts);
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
    case opcode::BackgroundShow: case opcode::BackgroundClose: case opcode::PopupBitmap:
    case opcode::PopupBitmapClose: case opcode::PopupText: case opcode::PopupTextClose:
    case opcode::DlgCustomBtn:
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
    if (f.control[IdProgress] && total)
        SendMessageW(f.control[IdProgress], PBM_SETPOS, WPARAM(std::min<uint64_t>(1000, (g.done + g.fileDone) * 1000 / total)), 0);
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
    if (!f.window) return;
    if (code == exitcode::Installed || code == exitcode::Restart) {
        if (!g.pagesAfter) {
            // A last page says it is done, unless the setup's own last page just did.
            ClearPage();
            SetHeader(UiText(8, "Installation complete."), "");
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
}

const InstallerFace kFace{OnRecord, OnWorking, OnPassword, OnFinished};

}  // namespace

const InstallerFace* WizardFace() { return &kFace; }
