/*
 * Builds the main window from top to bottom (menu bar, toolbar, then the page list beside the page
 * area) and keeps it in step with the current project. MainWindowCreate does the building, and
 * each part takes its position from the one above, so the order of the Build calls is fixed.
 * Menus, buttons and lists send their commands to the window, whose handler passes them to
 * RunCommand and itself answers the page list's questions. MainWindowShowProject refills the
 * project names and rebuilds the page; it also runs through a hook whenever a project is opened.
 */
#include "shell/ui/main_window.h"

#include <iterator>
#include <string>
#include <vector>

#include "base/msgbox.h"
#include "core/app.h"
#include "gui/areas.h"
#include "gui/button.h"
#include "gui/combo.h"
#include "gui/font.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/owned.h"
#include "gui/popup.h"
#include "gui/splitter.h"
#include "platform/display/paint.h"
#include "core/item_store.h"
#include "project/project_files.h"
#include "shell/languages.h"
#include "shell/shell.h"
#include "shell/string_list.h"
#include "shell/ui/commands.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/pictures.h"
#include "shell/ui/project_page.h"

namespace {

// Numbers of the page's title text and of its picture.
struct PageRecord {
    uint16_t title, icon;
};
// The position in this table is the page number: it is the row in the page list, the index into
// `pageIcons` and the value stored as the page setting. Reordering it changes what a stored page
// number opens.
constexpr PageRecord kPages[kPageCount] = {{1237, 24}, {1001, 25}, {1216, 26}, {1226, 27}, {1059, 36},
                                           {1228, 29}, {1009, 30}, {1233, 31}, {1286, 37}};
constexpr int32_t kPageIndent = 9;
constexpr int32_t kSplitterWidth = 6;

MainWindow* AsMain(Object* o) { return static_cast<MainWindow*>(o); }
uint32_t Setting(uint16_t n) { return ResourceNumber(Resources(), n); }

// --- the menu bar ---

struct EntryDef {
    uint32_t command;       // 0: a separator
    uint16_t caption, hint;
    uint16_t picture;       // 0: none
};

// A separator is added at -1 and does not use up an index, so in the project menu Delete is 4 and
// Build, after the separator, is 5. Hints and pictures are set by command, hence after the entry
// has been added.
PopupMenu* MakeMenu(MainWindow* w, const EntryDef* defs, size_t count) {
    auto* m = static_cast<PopupMenu*>(ObjCreate0(w, &kPopupMenuClass));
    int32_t index = 0;
    for (size_t i = 0; i < count; ++i) {
        const EntryDef& d = defs[i];
        if (!d.command) {
            MenuAdd(m, -1, 0, nullptr);
            continue;
        }
        MenuAdd(m, index++, d.command, UiText(d.caption));
        MenuSetHint(m, d.command, UiText(d.hint));
        if (d.picture) MenuSetPicture(m, d.command, ResourceBitmap(d.picture));
    }
    return m;
}

void BuildMenus(MainWindow* w) {
    static const EntryDef kProject[] = {
        {cmd::New, 1202, 521, 28},    {cmd::OpenMenu, 1203, 523, 17}, {cmd::Rename, 1201, 1205, 0},
        {cmd::SaveAs, 526, 527, 21},  {cmd::Delete, 530, 531, 11},    {0, 0, 0, 0},
        {cmd::Build, 541, 542, 33},   {cmd::Run, 543, 544, 0},        {cmd::BuildAll, 1280, 1281, 0},
        {0, 0, 0, 0},                 {cmd::Exit, 504, 506, 0},
    };
    static const EntryDef kOptions[] = {{cmd::LanguageMenu, 503, 505, 0}};
    static const EntryDef kHelp[] = {
        {cmd::Help, 1206, 1207, 10}, {cmd::HelpContents, 808, 809, 0}, {cmd::HelpIndex, 810, 811, 0},
        {0, 0, 0, 0},                {cmd::About, 548, 549, 12},
    };
    w->projectMenu = MakeMenu(w, kProject, std::size(kProject));
    auto* options = MakeMenu(w, kOptions, std::size(kOptions));
    w->helpMenu = MakeMenu(w, kHelp, std::size(kHelp));
    w->openMenu = static_cast<PopupMenu*>(ObjCreate0(w, &kPopupMenuClass));
    w->languageMenu = static_cast<PopupMenu*>(ObjCreate0(w, &kPopupMenuClass));
    // The 1 is the place of OpenMenu in kProject, and the 0 below that of LanguageMenu in
    // kOptions; moving those entries means changing these numbers.
    MenuSetSubmenu(w->projectMenu, 1, w->openMenu);
    MenuSetSubmenu(options, 0, w->languageMenu);

    // The language submenu: one entry per language file, the current one ticked.
    w->languages = LanguageMenuNames(w, ProgramFolder().c_str());
    const char* current = ResourceText(Resources(), kSettingLanguage);
    for (uint32_t i = 0; i < ListCount(w->languages); ++i) {
        MenuAdd(w->languageMenu, int32_t(i), cmd::Language, ListText(w->languages, i));
        // All languages share one command, so a hint set by command could not tell them apart; the
        // item is fetched by its position and changed directly.
        MenuItem* item = MenuItemAt(w->languageMenu, i);
        TextSet(item->hint, UiText(ui_text::LanguageHint));
        if (IsCurrentLanguage(item->text, current)) item->flags |= kItemChecked;
    }

    w->menus = static_cast<PopupMenu*>(ObjCreate0(w, &kPopupMenuClass));
    MenuAdd(w->menus, 0, 0, UiText(ui_text::ProjectMenu));
    MenuAdd(w->menus, 1, 0, UiText(ui_text::OptionsMenu));
    MenuAdd(w->menus, 2, 0, UiText(ui_text::Help));
    MenuSetSubmenu(w->menus, 0, w->projectMenu);
    MenuSetSubmenu(w->menus, 1, options);
    MenuSetSubmenu(w->menus, 2, w->helpMenu);
    MenuSetAccelerator(w->menus, cmd::Help, vk::F1);
    // Every menu, submenus included, gets the window as its target, so that their commands arrive
    // in MainWindowHandler. The open menu is still empty here and is filled by
    // MainWindowShowProject.
    for (PopupMenu* m : {w->menus, w->projectMenu, options, w->helpMenu, w->openMenu, w->languageMenu})
        MenuSetTarget(m, w);
    MenuWindowRecord r{};
    r.width = w->width;
    r.height = gGui.textHeight + Scaled(12);
    r.menu = w->menus;
    w->menuBar = static_cast<MenuWindow*>(ObjCreate(w, &kMenuWindowVariantClass, U(&r)));
    Layout(w->menuBar, win::WidthPlus, 0);
}

// The toolkit's edit menu speaks the interface's language: its six entries from texts 793-798.
void TranslateEditMenu() {
    auto* edit = static_cast<PopupMenu*>(gGui.editMenu);
    if (!edit) return;
    // Relies on the six edit commands being numbered consecutively from Undo, in the same order as
    // the texts.
    for (uint32_t i = 0; i < 6; ++i) ObjSend2(edit, menu::SetItemText, editcmd::Undo + i, U(UiText(ui_text::EditMenuFirst + i)));
}

// --- the toolbar ---

Window* MakePanel(Window* parent, int32_t l, int32_t t, int32_t wd, int32_t h, uint32_t background) {
    WindowRecord r{l, t, wd, h};
    auto* c = CreateWindow<Control>(parent, &kControlClass, r);
    SetBackground(c, background);
    return c;
}

Button* MakeToolButton(MainWindow* w, uint16_t caption, uint16_t hint, uint16_t picture, uint32_t command) {
    int32_t h = Metrics().button;
    Bitmap* bitmap = ResourceBitmap(picture);
    // Room for caption, picture, a gap of 6 and a scaled 24 of padding: a caption of 40 with a
    // picture of 16 gives 86 where nothing is scaled up. The left edge is 0 because BuildToolbar
    // binds the button beside its neighbour.
    int32_t width = TextWidthOf(UiText(caption)) + BitmapWidth(bitmap) + 6 + Scaled(24);
    Button* b = MakeButton(w->toolbar, &kButtonClass, 0, (w->toolbar->height - h) / 2, width, h, UiText(caption), command, w);
    ButtonSetPicture(b, bitmap);
    SetHint(b, UiText(hint));
    return b;
}

// Needs the menu bar in place, since its height is the toolbar's top.
void BuildToolbar(MainWindow* w) {
    ShellMetrics m = Metrics();
    int32_t height = m.button + Scaled(12);
    w->toolbar = MakePanel(w, 0, w->menuBar->height, w->width, height, back::Face);
    Layout(w->toolbar, win::WidthPlus, 0);

    int32_t selectorWidth = LengthSetting(setting::SelectorWidth);
    w->selectorArea = MakePanel(w->toolbar, 0, 0, selectorWidth, height, back::Face);
    Bitmap* icon = ResourceBitmap(12);
    int32_t side = BitmapWidth(icon);
    WindowRecord ir{Scaled(8), (height - side) / 2, side, side};
    auto* picture = CreateWindow<Image>(w->selectorArea, &kImageClass, ir);
    ObjSend1(picture, image::SetPicture, U(icon));
    picture->state |= ws::Transparent;
    const char* caption = UiText(ui_text::SelectorLabel);
    Label* label = MakeLabel(w->selectorArea, Scaled(8) + side + Scaled(6), (height - m.label) / 2,
                             TextWidthOf(caption) + 2 * label::kPadding, m.label, caption);
    SetBackground(label, back::None);
    int32_t left = label->left + label->width + Scaled(6);
    // The selector takes what the icon and label leave of the area, less a margin. The binding
    // below keeps that margin when the splitter changes the area's width.
    w->selector = MakeCombo(w->selectorArea, left, (height - m.choice) / 2, selectorWidth - left - Scaled(6), m.choice,
                            cmd::Selector, w);
    BindWidthToRight(w->selector, Scaled(6));

    SplitterRecord sr{};
    sr.left = selectorWidth;
    sr.width = kSplitterWidth;
    sr.height = height;
    sr.vertical = 1;
    sr.minimum = Scaled(120);
    w->toolSplit = static_cast<Splitter*>(ObjCreate(w->toolbar, &kSplitterClass, U(&sr)));
    // Can be set only now that the splitter exists; from here on the area follows the splitter
    // instead of its starting width.
    Layout(w->selectorArea, win::FillLeftOf, U(w->toolSplit));

    // Each right of the one before, the first right of the splitter.
    static const EntryDef kTools[] = {{cmd::New, 520, 521, 13}, {cmd::Build, 1215, 542, 16}, {cmd::Run, 1029, 544, 20},
                                      {cmd::Help, 550, 1207, 19}};
    // Must run parallel to kTools: entry i of the table becomes the button stored through pointer
    // i.
    Button** buttons[] = {&w->newButton, &w->buildButton, &w->runButton, &w->helpButton};
    Window* before = w->toolSplit;
    for (size_t i = 0; i < std::size(kTools); ++i) {
        *buttons[i] = MakeToolButton(w, kTools[i].caption, kTools[i].hint, kTools[i].picture, kTools[i].command);
        BindRightOf(*buttons[i], before, Scaled(6));
        before = *buttons[i];
    }
}

// --- the page list and the page area ---

void DrawHeader(Window* area, Painter* p) {
    // The drawing callback is given just the area, so the window with its picture, font and banner
    // is reached through the area's frame.
    MainWindow* w = AsMain(area->frame);
    PainterFillRect(p, {0, 0, area->width, area->height}, 0xFFFFFF);
    if (w->headerPicture)
        PainterBitmap(p, w->headerPicture, 0, (area->height - BitmapHeight(w->headerPicture)) / 2);
    int32_t x = w->headerPicture ? BitmapHeight(w->headerPicture) + Scaled(12) : Scaled(12);
    // The text's width stops short of the banner: with an area of 600, x at 60 and a banner of
    // 100, it gets 424 at a scale of 1.
    DrawCaption(p, SystemFont(w->headerFont), UiText(ui_text::HeaderText), {x, 0, area->width - x - w->banner->width - Scaled(16), area->height},
                label::Left, Colour(colour::WindowText));
    PainterFillRect(p, {0, area->height - 1, area->width, 1}, Colour(colour::Border));
}

// The page list keeps its one column as wide as its rows.
uint8_t PageListHook(Object* self) {
    if (Msg(self).number != cmd::PageListResized) return kNotHandled;
    auto* l = static_cast<ListView*>(self);
    // The size message arrives at the list itself; it is passed to the frame with the list as
    // argument, where it runs as a command like the others.
    if (Object* f = l->frame) ObjSend1(f, cmd::PageListResized, U(l));
    return kHandled;
}

// Fills the window below the toolbar, so the toolbar must already have its height. Inside it, each
// splitter neighbour is laid out against the splitter, and the header and page body split the
// right side between them.
void BuildBody(MainWindow* w) {
    int32_t top = w->toolbar->top + w->toolbar->height;
    w->body = MakePanel(w, 0, top, w->width, w->height - top, back::Face);
    Layout(w->body, win::WidthPlus, 0);
    Layout(w->body, win::HeightPlus, uint32_t(-top));

    int32_t listWidth = LengthSetting(setting::PageListWidth);
    Window* left = MakePanel(w->body, 0, 0, listWidth, w->body->height, back::Face);
    ListRecord lr{};
    lr.left = Scaled(6);
    lr.top = Scaled(6);
    lr.width = listWidth - Scaled(12);
    lr.height = w->body->height - Scaled(12);
    // As the owner, the window is asked for the row count and for each row's entry, which
    // MainWindowHandler answers from kPages.
    lr.owner = w;
    lr.selectCommand = cmd::PageSelected;
    lr.flags = list::Entries | list::NoHeader;
    w->pages = static_cast<ListView*>(ObjCreate(left, &kListViewClass, U(&lr)));
    ListAddColumn(w->pages, "", lr.width - 2);
    AddHandler(w->pages, PageListHook, 0);
    Layout(w->pages, win::WatchSize, cmd::PageListResized);

    SplitterRecord sr{};
    sr.left = listWidth;
    sr.width = kSplitterWidth;
    sr.height = w->body->height;
    sr.vertical = 1;
    sr.minimum = Scaled(100);
    w->pageSplit = static_cast<Splitter*>(ObjCreate(w->body, &kSplitterClass, U(&sr)));
    Layout(w->pageSplit, win::HeightPlus, 0);
    // The list fills the room left of the splitter, less a margin round it.
    Layout(left, win::FillLeftOf, U(w->pageSplit));
    BindFill(w->pages, Scaled(6));

    // Starts where the splitter ends: with a list width of 180 and a body of 800, the area begins
    // at 186 and is 614 wide.
    w->pageArea = MakePanel(w->body, listWidth + kSplitterWidth, 0, w->body->width - listWidth - kSplitterWidth,
                            w->body->height, back::Window);
    Layout(w->pageArea, win::FillRightOf, U(w->pageSplit));

    w->headerPicture = ResourceBitmap(15, false);
    w->headerFont = FontNew(w, kDefaultFace, Scaled(22), kFontBold);
    int32_t headerHeight = Scaled(48);
    DrawAreaRecord dr{};
    dr.width = w->pageArea->width;
    dr.height = headerHeight;
    dr.draw = DrawHeader;
    w->header = static_cast<DrawArea*>(ObjCreate(w->pageArea, &kDrawAreaClass, U(&dr)));
    Layout(w->header, win::WidthPlus, 0);
    Bitmap* bannerPicture = ResourceBitmap(14, false);
    int32_t bw = BitmapWidth(bannerPicture) + Scaled(8), bh = BitmapHeight(bannerPicture) + Scaled(8);
    w->banner = MakeButton(w->header, &kButtonClass, 0, (headerHeight - bh) / 2, bw, bh, "", cmd::Web1, w);
    ButtonSetPicture(w->banner, bannerPicture);
    SetHint(w->banner, UiText(ui_text::BannerHint));
    BindRightMargin(w->banner, Scaled(8));

    // The part under the header; it keeps the area's height less the header's when the window is
    // resized.
    w->pageBody = MakePanel(w->pageArea, 0, headerHeight, w->pageArea->width, w->pageArea->height - headerHeight,
                            back::Window);
    Layout(w->pageBody, win::WidthPlus, 0);
    Layout(w->pageBody, win::HeightPlus, uint32_t(-headerHeight));
}

// The reply points to `w->entry`, which the next question overwrites. The range test protects both
// kPages and `pageIcons`, and a row beyond them gets 0.
uint8_t PageEntry(MainWindow* w, uint32_t row) {
    if (row >= kPageCount) return Reply(w, 0);
    w->entry = {UiText(kPages[row].title), w->pageIcons[row], kPageIndent};
    return Reply(w, U(&w->entry));
}

// Undoes what MainWindowCreate set up outside the window: it leaves the owner stack and clears the
// hook, so that a project opened later does not call into a released window.
uint8_t MainRelease(MainWindow* w) {
    for (Bitmap*& b : w->pageIcons) BitmapDestroy(b);
    BitmapDestroy(w->headerPicture);
    PageRelease(w);
    OwnerPop(w);
    SetProjectOpenedHook(nullptr);
    return kNotHandled;
}

uint8_t MainWindowHandler(Object* self) {
    MainWindow* w = AsMain(self);
    Message& m = Msg(self);
    // Commands are taken before the switch, so the toolkit messages handled below must have
    // numbers under cmd::First.
    if (m.number >= cmd::First) return RunCommand(w, m.number, Arg1(m));
    switch (m.number) {
    case frm::Close:        return CloseRequest(w);
    case list::AskCount:    return Reply(w, kPageCount);
    case list::AskCell:     return PageEntry(w, Arg1<uint32_t>(m));
    case msg::Release:      return MainRelease(w);
    default:                return kNotHandled;
    }
}

MainWindow* gMain = nullptr;

void ProjectOpened() {
    if (gMain) MainWindowShowProject(gMain);
}

}  // namespace

const ClassDesc kMainWindowClass{sizeof(MainWindow), 288, &kFrameClass, MainWindowHandler, kInitBaseParam};

// A length in the user's store is taken as real pixels and returned unchanged, while a default is
// in unscaled units. A default of 200 thus becomes Scaled(200), but a user's 200 stays 200;
// scaling both would make a saved size grow at each start on a scaled display.
int32_t LengthSetting(uint16_t n) {
    ResourceStore* r = Resources();
    int32_t value = int32_t(ResourceNumber(r, n));
    return r->user && StoreFind(r->user, n) ? value : Scaled(value);
}

// Heights derived from the text height: 16 gives 22 for a label and 24 for a choice. A button is
// at least Scaled(28), so it stays at 28 there without scaling, but a text height of 24 raises it
// to 32.
ShellMetrics Metrics() {
    int32_t h = gGui.textHeight;
    int32_t button = h + 8 > Scaled(28) ? h + 8 : Scaled(28);
    return {h, h + 6, h + 8, button};
}

Frame* MakeCentredDialog(const ClassDesc* desc, int32_t width, int32_t height, const char* title, Frame* owner) {
    FrameRecord r{};
    // A dialog 400 wide on a screen of 1920 starts at 760; one wider than the screen gets a
    // negative left edge.
    r.left = (gGui.screenWidth - width) / 2;
    r.top = (gGui.screenHeight - height) / 2;
    r.width = width;
    r.height = height;
    r.style = fst::Caption;
    r.title = title;
    r.owner = owner;
    return AsFrame(AppCreateWith(desc, U(&r)));
}

// The icons must be loaded before the list is refreshed, as PageEntry hands them out, and
// everything must be built before a page is selected, as that sends a command to the window. No
// project is shown yet; MainWindowShowProject does that.
MainWindow* MainWindowCreate() {
    FrameRecord r{};
    r.left = LengthSetting(setting::Left);
    r.top = LengthSetting(setting::Top);
    r.width = LengthSetting(setting::Width);
    r.height = LengthSetting(setting::Height);
    r.style = fst::Overlapped;
    r.title = "Parcelwright";
    auto* w = static_cast<MainWindow*>(AppCreateWith(&kMainWindowClass, U(&r)));
    if (Bitmap* icon = ResourceBitmap(8, false)) {
        FrameSetIcon(w, icon);
        BitmapDestroy(icon);
    }
    for (uint32_t i = 0; i < kPageCount; ++i) w->pageIcons[i] = ResourceBitmap(kPages[i].icon);
    w->names = StringListCreate(w);
    w->currentName = -1;
    BuildMenus(w);
    TranslateEditMenu();
    BuildToolbar(w);
    BuildBody(w);
    ListRefresh(w->pages);
    uint32_t page = Setting(setting::Page);
    // A stored page number outside the table selects page 0.
    ListSelect(w->pages, int32_t(page < kPageCount ? page : 0));
    SetFocus(w, w->pages);
    OwnerPush(w);
    // Set before the hook is installed, because ProjectOpened does nothing while it is null.
    gMain = w;
    SetProjectOpenedHook(ProjectOpened);
    return w;
}

// `pagesLive` is 0 from the first change to the last, so code that checks it can tell refilling
// and rebuilding from the user's own input.
void MainWindowShowProject(MainWindow* w) {
    w->pagesLive = 0;
    // The names, as the projects folder holds them now; the current one is ticked.
    while (ListCount(w->names)) ListRemove(w->names, 0);
    ObjSend0(w->openMenu, menu::Clear);
    ObjSend0(w->selector, combo::Clear);
    const char* current = ResourceText(Resources(), kSettingProject);
    w->currentName = -1;
    std::vector<std::string> names = ProjectNames();
    // Names, open menu and selector are filled in step, so one index means the same project in all
    // three and `currentName` serves for each.
    for (size_t i = 0; i < names.size(); ++i) {
        ListAddText(w->names, names[i].c_str());
        MenuAdd(w->openMenu, int32_t(i), cmd::Open, names[i].c_str());
        ComboAdd(w->selector, names[i].c_str());
        if (current && names[i] == current) {
            w->currentName = int32_t(i);
            MenuItemAt(w->openMenu, uint32_t(i))->flags |= kItemChecked;
        }
    }
    // The stored project is unset or no longer in the folder: the first name takes its place and
    // is written back to the settings. With no names at all, `currentName` stays -1 and the
    // selector is given that.
    if (w->currentName < 0 && !names.empty()) {
        SetResourceText(Resources(), kSettingProject, names[0].c_str(), true);
        w->currentName = 0;
        MenuItemAt(w->openMenu, 0)->flags |= kItemChecked;
    }
    ComboSelect(w->selector, w->currentName);
    // Read again here, because the setting may just have been replaced.
    std::string title = std::string("Parcelwright - ") + ResourceText(Resources(), kSettingProject);
    DisplaySetTitle(w->system, title.c_str());
    // The menu entry and the toolbar button for Run must agree, so both follow the same answer.
    bool built = SetupExists();
    MenuEnable(w->projectMenu, cmd::Run, built);
    EnableWindow(w->runButton, built);
    RebuildPageArea(w);
    w->pagesLive = 1;
}

int32_t CurrentPage(MainWindow* w) { return ListCurrent(w->pages); }

void CommitPage(MainWindow* w) { PageCommit(w); }

// The selected row is the page number handed to PageBuild. The whole page area is repainted,
// header included.
void RebuildPageArea(MainWindow* w) {
    PageBuild(w, CurrentPage(w));
    Repaint(w->pageArea);
}
