// The uninstaller's window (see uninstall_window.h), on the wizard's frame: the pages have no
// Back, the question's Cancel needs no second question, and the removal cannot be stopped
// half-way (a half-removed program helps nobody).
#include "engine/uninstall/uninstall_window.h"

#include <windows.h>

#include "engine/ui/wizard_frame.h"
#include "engine/win32/system.h"

namespace {

void Page(const std::string& title, const std::string& subtitle) {
    ClearPage();
    SetHeader(title, subtitle);
    ShowWindow(TheFrame().back, SW_HIDE);
}

// Runs for each step the undo reports. The unnamed context is the nullptr held in kProgress, so
// the page's controls are found through TheFrame().
void Step(void*, size_t done, size_t total, const LogLine& line) {
    Frame& f = TheFrame();
    if (!f.window) return;
    // Other kinds of log line leave the last name standing while the bar still moves on.
    if (f.control[IdFile] && line.size() >= 2 && (line[0] == "file" || line[0] == "folder" || line[0] == "font"))
        SetWindowTextW(f.control[IdFile], sys::Wide(line[1]).c_str());
    // The bar counts in thousandths: 3 of 8 steps give 3000 / 8 = 375. A total of 0 is skipped, as
    // it would divide by zero.
    if (total) SetBar(f.control[IdProgress], unsigned(done * 1000 / total));
    Pump();
}

const UndoProgress kProgress{Step, nullptr};

}  // namespace

bool ConfirmRemoval(const std::vector<std::string>& texts, const std::string& program, const std::string& folder,
                    const std::string& manifest) {
    // Goes before OpenWindow, because the version of the common controls must be settled before
    // the first control is created.
    if (!manifest.empty()) UseManifestFile(manifest);
    Frame& f = TheFrame();
    f.confirmCancel = false;   // this page is the question
    // Without a window a message box puts the same question. RemovalProgress then returns nullptr
    // and RemovalDone returns at once, so the removal runs without pages.
    if (!OpenWindow(texts)) {
        const std::string caption = UiText(50, "Uninstall");
        return sys::Ask(caption, UiTextWith(51, "Do you really want to remove %s and all of its components?", program),
                        MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    SetCaption(program + " - " + UiText(50, "Uninstall"));
    Page(UiText(50, "Uninstall"), UiTextWith(51, "Do you really want to remove %s and all of its components?", program));
    AddControl(IdNone, L"STATIC", UiText(20, "Installation folder:"), SS_NOPREFIX, 20, 80, 460, 16);
    AddControl(IdPath, L"STATIC", folder, SS_NOPREFIX | SS_PATHELLIPSIS, 32, 100, 448, 16);
    SetNextText(UiText(74, "Uninstall"));
    SetFocus(f.next);
    // Only Next is a yes. The window is not closed here, since the two later pages use it again.
    return WaitForChoice() == Choice::Next;
}

// The result points to a constant that lives as long as the program, so the caller may keep it and
// never frees it; nullptr means that no window is open.
const UndoProgress* RemovalProgress() {
    Frame& f = TheFrame();
    if (!f.window) return nullptr;
    Page(UiText(52, "Removing files..."), UiText(63, "Please wait..."));
    AddControl(IdFile, L"STATIC", "", SS_PATHELLIPSIS | SS_NOPREFIX, 20, 90, 460, 16);
    AddBar(IdProgress, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 20, 112, 460, 20);
    EnableWindow(f.next, FALSE);
    EnableWindow(f.cancel, FALSE);
    // Lets the page appear before the first step is reported.
    Pump();
    return &kProgress;
}

// Blocks until the user answers; whichever choice it is, the window then closes.
void RemovalDone(const std::string& program, int failures) {
    Frame& f = TheFrame();
    if (!f.window) return;
    Page(UiText(57, "Uninstall complete."),
         failures ? UiText(54, "Some files could not be removed. Please delete them yourself.")
                  : UiTextWith(53, "%s was removed from your computer.", program));
    ShowWindow(f.cancel, SW_HIDE);
    SetNextText(UiText(91, "Close"));
    SetFocus(f.next);
    SetForegroundWindow(f.window);
    WaitForChoice();
    CloseWindow();
}
