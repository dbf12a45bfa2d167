// The wizard's window frame: the header band with the page's title, the buttons, the page's
// controls laid out in 96-dpi units and scaled to the monitor's, the system's message font, and
// the loop that waits for the user's choice.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "engine/core/installer.h"

enum ControlId {
    IdNone = 0, IdBack = 100, IdBrowse, IdList, IdAccept, IdDecline, IdPath, IdText, IdProgress,
    IdFile, IdFree, IdPassword, IdCheck = 120
};
constexpr int kMaxChoices = 16;
enum class Choice { None, Next, Back, Cancel };

struct Placed {
    HWND handle;
    int x, y, w, h;               // at 96 dpi
};

struct Wizard {
    Installer* inst = nullptr;
    HWND window = nullptr, title = nullptr, subtitle = nullptr, back = nullptr, next = nullptr,
         cancel = nullptr;
    HWND control[IdCheck + kMaxChoices] = {};
    std::vector<Placed> placed, page;
    HFONT font = nullptr, bold = nullptr;
    HBRUSH white = nullptr;
    std::wstring taken;                   // the page's Alt letters
    int dpi = 96;
    Choice choice = Choice::None;
    std::vector<DecodedRecord> history;   // the pages Back can return to
    bool processing = false, processed = false, pagesAfter = false, cancelled = false;
    bool languageChosen = false, openFailed = false;
    uint64_t done = 0, fileDone = 0;      // bytes of the finished files, of the current one
};

Wizard& TheWizard();

bool OpenWindow(Installer& inst);
void CloseWindow();
void SetCaption(const std::string& caption);
void SetHeader(const std::string& title, const std::string& subtitle);
void SetButtons();                         // the button texts of the chosen language
void SetNextText(const std::string& text);
void ClearPage();
HWND AddControl(int id, const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h);
void FocusFirst();
Choice WaitForChoice();
void Pump();                               // handles what is waiting, while files are written
int Say(const std::string& text, UINT kind);
std::string WindowText(HWND h);
// Text n of the chosen language, or the English one when the setup lacks it.
std::string UiText(unsigned n, const char* fallback);
// A page's own control was used (wizard.cpp).
void PageCommand(int id, int code);
