// MainWindow: the one top-level window of the authoring program: the menu bar, the toolbar with
// the project selector, the page list and the page area with its header strip. It is the
// target of every command (shell/ui/commands.h).
#pragma once
#include <cstdint>

#include "gui/frame.h"
#include "gui/list.h"

struct PopupMenu;
struct MenuWindow;
struct Control;
struct ComboBox;
struct Splitter;
struct Button;
struct DrawArea;
struct Font;
struct StringList;
struct PageState;

constexpr uint32_t kPageCount = 9;

struct MainWindow : Frame {
    PopupMenu* menus;               // the bar's entries
    PopupMenu* projectMenu;
    PopupMenu* openMenu;            // one entry per project name
    PopupMenu* languageMenu;        // one entry per language file
    PopupMenu* helpMenu;
    MenuWindow* menuBar;
    Window* toolbar;
    Window* selectorArea;           // picture, label and selector, as wide as setting 2010
    ComboBox* selector;
    Splitter* toolSplit;
    Button* newButton;
    Button* buildButton;
    Button* runButton;
    Button* helpButton;
    Window* body;
    ListView* pages;
    Splitter* pageSplit;
    Window* pageArea;
    DrawArea* header;
    Button* banner;
    Window* pageBody;               // the current page's fields
    Bitmap* pageIcons[kPageCount];
    Bitmap* headerPicture;
    Bitmap* selectorPicture;
    Font* headerFont;
    ListEntry entry;                // the answer to a page list's cell question
    StringList* names;              // the project names, sorted
    StringList* languages;
    int32_t currentName;
    uint32_t exitWithoutAsking;
    uint32_t pagesLive;             // page edits reach the project only while set
    uint32_t batch;                 // Build all runs: the setups do not wait for OK
    PageState* page;                // the current page's fields (project_page.h)
};

// Settings of the main window.
namespace setting {
constexpr uint16_t Left = 2001, Top = 2002, Width = 2003, Height = 2004, Maximised = 2005;
constexpr uint16_t AboutWidth = 2006, AboutHeight = 2007, InputWidth = 2008, InputHeight = 2009;
constexpr uint16_t SelectorWidth = 2010, PageListWidth = 2011, Page = 2012;
}  // namespace setting

// A length setting (placement, sizes, splitters): the user's value as it was saved, the
// program's default scaled to the display (the defaults are for 96 dots per inch).
int32_t LengthSetting(uint16_t n);

// Layout metrics from the text height H.
struct ShellMetrics {
    int32_t label, field, choice, button;
};
ShellMetrics Metrics();

// Makes a dialog frame of `desc` with a caption, centred on the screen, owned by `owner`.
Frame* MakeCentredDialog(const ClassDesc* desc, int32_t width, int32_t height, const char* title, Frame* owner);

extern const ClassDesc kMainWindowClass;

// Makes the main window from the settings (hidden) and pushes it on the OwnerStack.
MainWindow* MainWindowCreate();
// The window shows what the current project is: the names, the selector, the title, Run.
void MainWindowShowProject(MainWindow* w);
int32_t CurrentPage(MainWindow* w);
// The current page writes its fields into the project (the pages do, once they have fields).
void CommitPage(MainWindow* w);
void RebuildPageArea(MainWindow* w);
