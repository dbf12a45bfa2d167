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
    IdFile, IdFree, IdPassword, IdPicture, IdSlide, IdCustom, IdCheck = 120
};
constexpr int kMaxChoices = 16;
enum class Choice { None, Next, Back, Cancel };

struct Placed {
    HWND handle;
    int x, y, w, h;               // at 96 dpi
};

// What a drawn control shows: a picture, centred, at a whole multiple of its own size (never
// blurred), or a text in its own font and colours.
struct Drawn {
    HWND handle = nullptr;
    HBITMAP picture = nullptr;    // owned
    std::wstring text;
    HFONT font = nullptr;         // owned
    COLORREF ink = 0, paper = 0;
    bool fill = false;
    UINT align = DT_LEFT;
    int permille = -1;            // 0 to 1000: a progress bar this far in ink on paper
};

struct Frame {
    const std::vector<std::string>* texts = nullptr;   // the chosen language's texts by number
    void (*command)(int id, int code) = nullptr;       // a page's own control was used
    bool confirmCancel = true;                         // Cancel asks once before it counts
    HWND window = nullptr, title = nullptr, subtitle = nullptr, back = nullptr, next = nullptr,
         cancel = nullptr;
    HWND control[IdCheck + kMaxChoices] = {};
    std::vector<Placed> placed, page;
    std::vector<Drawn> drawn;     // the page's drawn controls
    HWND custom = nullptr;        // the author's own button (DlgCustomBtn), left of the row
    std::string customOpens, customArguments;
    HFONT font = nullptr, bold = nullptr;
    HBRUSH white = nullptr;
    std::wstring taken;                   // the page's Alt letters
    int dpi = 96;
    Choice choice = Choice::None;
    bool cancelled = false, openFailed = false;
};

Frame& TheFrame();

// Before the first window of a run: DPI awareness and the common controls of version 6.
void PrepareWindows();
// The system's message font at the given dpi.
HFONT CreateMessageFont(int dpi, bool bold);
// The dots per inch of the monitor the window is on (the system's before Windows 10).
int DpiOf(HWND window);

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
// A BMP picture file; nullptr when there is none. Its size in pixels comes back in `size`.
HBITMAP LoadPicture(const std::string& path, SIZE* size = nullptr);
// A drawn control of the page; it owns the picture and font of what it shows.
HWND AddDrawn(int id, const Drawn& what, int x, int y, int w, int h);
void SetDrawn(HWND h, const Drawn& what);
// The width in 96-dpi units a picture of this many pixels takes on the screen.
int PictureUnits(int pixels);
// A progress bar in the given colours (a themed bar would ignore an author's colours), and
// how far it is, 0 to 1000.
HWND AddBar(int id, COLORREF ink, COLORREF paper, int x, int y, int w, int h);
void SetBar(HWND bar, unsigned permille);
// The author's button: its text, and what the shell opens when it is pressed; empty text hides it.
void SetCustomButton(const std::string& text, const std::string& opens, const std::string& arguments);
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
