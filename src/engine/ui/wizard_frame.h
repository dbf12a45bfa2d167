// The window frame of the setup's wizard and of the uninstaller: the header band with the page's
// title, the buttons, the page's controls laid out in 96-dpi units and scaled to the monitor's,
// the system's message font, and the loop that waits for the user's choice. It knows texts by
// number only, so the uninstaller shows it without the installer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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

struct Frame {
    const std::vector<std::string>* texts = nullptr;   // the chosen language's texts by number
    void (*command)(int id, int code) = nullptr;       // a page's own control was used
    bool confirmCancel = true;                         // Cancel asks once before it counts
    HWND window = nullptr, title = nullptr, subtitle = nullptr, back = nullptr, next = nullptr,
         cancel = nullptr;
    HWND control[IdCheck + kMaxChoices] = {};
    std::vector<Placed> placed, page;
    HFONT font = nullptr, bold = nullptr;
    HBRUSH white = nullptr;
    std::wstring taken;                   // the page's Alt letters
    int dpi = 96;
    Choice choice = Choice::None;
    bool cancelled = false, openFailed = false;
};

Frame& TheFrame();

// Opens the window once (later calls only say whether it is open); its title is text 0.
bool OpenWindow(const std::vector<std::string>& texts);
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
// Text n with its %s replaced by the value.
std::string UiTextWith(unsigned n, const char* fallback, const std::string& value);
// Common controls version 6 from a manifest file, for a program whose resources hold none.
void UseManifestFile(const std::string& path);
