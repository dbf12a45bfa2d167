// The control gallery: one frame with every control, for looking at them and for screenshots.
//   gallery                     opens the frame (X11 when DISPLAY opens, else headless)
//   gallery --screenshot FILE   writes a PNG of the frame and ends
//   gallery --smoke FILE        writes the PNG, clicks OK and types a key with synthetic events
//                               through the display, closes the frame; exit 0 when both arrived
//   gallery --tour DIR          headless: PNGs of the frame and of its pop-ups in their states
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/app.h"
#include "base/memory.h"
#include "gui/button.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "gui/font.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/list.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/areas.h"
#include "gui/image.h"
#include "gui/startup.h"
#include "gui/tabs.h"
#include "gui/msgbox_frame.h"
#include "gui/popup.h"
#include "gui/hint.h"
#include "platform/display/headless.h"
#include "platform/display/paint.h"

namespace {

// Builds one frame full of controls and runs it in one of several modes. Build creates the
// controls and stores the few that other code needs in the Gallery object, which also handles
// their commands and supplies the file list's rows. main then picks the mode: Tour poses the frame
// by direct headless input, the Driver feeds display events from a timer, and a plain run waits
// for the user. Results leave through gShotFailed, the Driver's failed flag and gClicks, which
// outlives the frame.
constexpr uint16_t kOk = 10001, kCancel = 10002, kToggle = 10003, kCheck = 10004, kChoice = 10005, kRow = 10006,
                   kSmokeTick = 10100;

// The pointers refer to children made in Build, so they are usable only while the frame exists.
// Build does not set clicks, so the count relies on the new object starting zeroed.
struct Gallery : Frame {
    Label* status;
    Button* ok;
    Button* cancel;
    Edit* name;
    ComboBox* combo;
    ListView* files;
    MenuWindow* bar;
    uint32_t clicks;
};

struct FileRow {
    const char* name;
    const char* size;
    const char* when;
};
// These eight rows answer for list rows 0 to 7; GalleryHandler computes the texts of rows 8 to 39.
constexpr FileRow kRows[] = {
    {"setup.exe", "1 482 KB", "2026-12-01 09:14"},   {"readme.txt", "4 KB", "2026-11-28 17:40"},
    {"app\\demo.exe", "2 210 KB", "2026-12-02 11:02"}, {"app\\demo.dll", "640 KB", "2026-12-02 11:02"},
    {"help\\index.html", "18 KB", "2026-10-15 08:30"}, {"license.rtf", "9 KB", "2026-09-01 12:00"},
    {"fonts\\DejaVuSans.ttf", "741 KB", "2026-08-20 10:10"}, {"uninstal.num", "1 KB", "2026-12-02 11:03"},
};

constexpr uint32_t kRowCount = 40;

// Build makes the status label near its end, so a command that arrives while earlier controls are
// being set up finds no label and is dropped here.
void SetStatus(Gallery* g, const char* text) {
    if (g->status) LabelSetText(g->status, text);
}

// Receives two kinds of message: commands, whose first argument is the control that sent them, and
// the list's questions, answered through Reply. Messages it does not know return kNotHandled.
uint8_t GalleryHandler(Object* self) {
    auto* g = static_cast<Gallery*>(self);
    Message& m = Msg(self);
    static char buf[96];
    switch (m.number) {
    case kOk:
        ++g->clicks;
        std::snprintf(buf, sizeof buf, "OK pressed %u time%s", g->clicks, g->clicks == 1 ? "" : "s");
        SetStatus(g, buf);
        return kHandled;
    case kCancel:  SetStatus(g, "Cancel pressed"); return kHandled;
    case kToggle:  SetStatus(g, ButtonTicked(Arg1<Button*>(m)) ? "Toggle on" : "Toggle off"); return kHandled;
    case kCheck:   SetStatus(g, ButtonTicked(Arg1<Button*>(m)) ? "Ticked" : "Cleared"); return kHandled;
    case kChoice: {
        auto* c = Arg1<ComboBox*>(m);
        std::snprintf(buf, sizeof buf, "Volume size: %s", c->entries[ComboCurrent(c)]);
        SetStatus(g, buf);
        return kHandled;
    }
    case list::AskCount:  return Reply(self, kRowCount);
    // The first argument is the row and the second the column: 0 name, 1 size, 2 date. The numbers
    // follow the order of the ListAddColumn calls in Build, so a change there must be matched
    // here.
    case list::AskCell: {
        constexpr size_t known = sizeof kRows / sizeof kRows[0];
        if (Arg1(m) < known) {
            const FileRow& r = kRows[Arg1(m)];
            return Reply(self, uintptr_t(!Arg2<bool>(m) ? r.name : Arg2(m) == 1 ? r.size : r.when));
        }
        // Static because its address is the reply and must outlast this call. The next generated
        // cell overwrites it, so the text has to be used or copied before another cell is asked
        // for.
        static char cell[48];
        // Row 8 gives part01.bin and row 39 part32.bin. Sizes stay between 12 and 911 KB: row 8
        // gives 8 * 37 = 296, plus 12 makes 308 KB. Row 39 is dated day 39 % 28 + 1 = 12, at
        // 14:39.
        if (!Arg2<bool>(m)) std::snprintf(cell, sizeof cell, "data\\part%02u.bin", unsigned(Arg1(m) - known + 1));
        else if (Arg2(m) == 1) std::snprintf(cell, sizeof cell, "%u KB", unsigned(Arg1(m) * 37 % 900 + 12));
        else std::snprintf(cell, sizeof cell, "2026-11-%02u 14:%02u", unsigned(Arg1(m) % 28 + 1), unsigned(Arg1(m) % 60));
        return Reply(self, uintptr_t(cell));
    }
    case kRow: {
        auto* l = Arg1<ListView*>(m);
        // A negative current row means no selection, and the status line then keeps its text.
        // Otherwise the frame asks itself for column 0, so the status shows the same name as the
        // list for table rows and generated rows alike.
        if (ListCurrent(l) >= 0) SetStatus(g, reinterpret_cast<const char*>(ObjSend2(g, list::AskCell, uint32_t(ListCurrent(l)), 0)));
        return kHandled;
    }
    default:       return kNotHandled;
    }
}

// The size has to be that of Gallery, not Frame, or the added fields would lie outside the object.
const ClassDesc kGalleryClass{sizeof(Gallery), 288, &kFrameClass, GalleryHandler, kInitBaseParam};

// A 32 x 32 picture made as BMP data, so the Image goes through the reader.
std::string MakeIconBmp() {
    // A BMP row must fill a multiple of four bytes. 32 * 3 = 96 already does, so there is no
    // padding; another width could need some.
    const int w = 32, h = 32, stride = w * 3;
    // 54 bytes of headers plus 96 * 32 of pixels make 3126 bytes. The zero fill also supplies the
    // header fields not set below, among them compression 0, meaning plain pixels.
    std::string b(54 + stride * h, '\0');
    // Writes the number lowest byte first, the order BMP headers use, whatever the byte order of
    // the machine.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    // Pixels begin at byte 54, after the 14-byte file header and the 40-byte info header whose
    // size goes in next.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    // One plane and 24 bits per pixel. Both are 16-bit fields whose high bytes stay zero.
    b[26] = 1, b[28] = 24;
    // A positive height means that rows are stored from the bottom up, so y = 0 is the lowest row
    // and the lid, at y 19 to 26, appears at the top of the box.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = 54 + size_t(y) * stride + size_t(x) * 3;
            bool box = x > 4 && x < 27 && y > 4 && y < 27, lid = box && y > 18;
            uint32_t c = lid ? 0x2F6FEB : box ? 0x6FA0F8 : 0xF3F4F6;
            // BMP stores blue first: 0x2F6FEB goes in as EB, 6F, 2F.
            b[at] = char(c & 0xFF), b[at + 1] = char((c >> 8) & 0xFF), b[at + 2] = char(c >> 16);
        }
    return b;
}

// Returns the box so that it can be the parent of its controls, whose positions then count from
// the box's corner, not from the body's.
GroupBox* Group(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, const char* caption) {
    GroupBoxRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.caption = caption;
    return static_cast<GroupBox*>(ObjCreate(parent, &kGroupBoxClass, uintptr_t(&r)));
}

// Creates parents before their children and returns the frame not yet shown. Positions are fixed
// numbers, so resizing one group means checking its neighbours by hand.
Gallery* Build() {
    FrameRecord fr{};
    fr.left = 80, fr.top = 60, fr.width = 800, fr.height = 610;
    fr.style = fst::Overlapped;
    fr.title = "Parcelwright control gallery";
    auto* g = static_cast<Gallery*>(AppCreateWith(&kGalleryClass, uintptr_t(&fr)));

    // The menu bar over the body, which holds everything else.
    auto* top = static_cast<PopupMenu*>(ObjCreate(g, &kPopupMenuClass, 0));
    auto* fileMenu = static_cast<PopupMenu*>(ObjCreate(g, &kPopupMenuClass, 0));
    auto* recent = static_cast<PopupMenu*>(ObjCreate(g, &kPopupMenuClass, 0));
    auto* helpMenu = static_cast<PopupMenu*>(ObjCreate(g, &kPopupMenuClass, 0));
    MenuAdd(top, 0, 0, "&Project");
    MenuAdd(top, 1, 0, "&Help");
    MenuSetSubmenu(top, 0, fileMenu);
    MenuSetSubmenu(top, 1, helpMenu);
    // The entries borrow the buttons' commands: Build counts as an OK press, and Exit merely
    // reports Cancel in the status line without closing the frame.
    MenuAdd(fileMenu, 0, kCancel, "New...");
    MenuAdd(fileMenu, 1, 0, "Open");
    MenuSetSubmenu(fileMenu, 1, recent);
    MenuAdd(fileMenu, 2, kCancel, "Save as...");
    MenuAdd(fileMenu, -1, 0, nullptr);
    MenuAdd(fileMenu, 3, kOk, "Build");
    MenuAdd(fileMenu, 4, kCancel, "Exit");
    for (const char* name : {"Hello Notes", "Demo Setup", "Old Project"}) MenuAdd(recent, 0, kCancel, name);
    MenuAdd(helpMenu, 0, kCancel, "Help on this page");
    MenuAdd(helpMenu, 1, kCancel, "About");
    MenuSetTarget(top, g);
    // F1 + 8 is F9, as the function keys have consecutive codes.
    MenuSetAccelerator(top, kOk, vk::F1 + 8);
    MenuWindowRecord mr0{};
    mr0.width = fr.width;
    mr0.height = 30;
    mr0.menu = top;
    g->bar = static_cast<MenuWindow*>(ObjCreate(g, &kMenuWindowVariantClass, uintptr_t(&mr0)));
    Layout(g->bar, win::WidthPlus, 0);
    // The body starts below the 30-pixel menu bar and is shorter by the same amount, 610 - 30 =
    // 580, so positions inside it need not allow for the bar.
    WindowRecord br{0, 30, fr.width, fr.height - 30};
    auto* body = static_cast<Window*>(ObjCreate(g, &kWindowClass, uintptr_t(&br)));

    Font* heading = FontNew(g, kDefaultFace, 22, kFontBold);
    Label* title = MakeLabel(body, 20, 14, 400, 28, "Control gallery");
    ObjSend1(title, label::SetFont, uintptr_t(heading));
    Label* sub = MakeLabel(body, 20, 40, 500, 20, "Every control of the toolkit, drawn by the toolkit itself.");
    ObjSend1(sub, label::SetLook, label::Dimmed);
    WindowRecord ir{740, 16, 36, 36};
    auto* icon = static_cast<Image*>(ObjCreate(body, &kImageClass, uintptr_t(&ir)));
    std::string bmp = MakeIconBmp();
    ObjSend2(icon, image::LoadBitmap, uintptr_t(bmp.data()), bmp.size());

    GroupBox* buttons = Group(body, 20, 72, 248, 212, "Buttons");
    // Kept in the Gallery because the Driver and Tour aim the pointer at it. The hint set next is
    // the one Tour waits for.
    g->ok = MakeButton(buttons, &kButtonClass, 16, 28, 102, 30, "OK", kOk, g, btn::Default);
    SetHint(g->ok, "Confirms the dialog");
    g->cancel = MakeButton(buttons, &kButtonClass, 128, 28, 102, 30, "Cancel", kCancel, g);
    Button* disabled = MakeButton(buttons, &kButtonClass, 16, 68, 102, 30, "Disabled", kOk, g);
    EnableWindow(disabled, false);
    MakeButton(buttons, &kButtonClass, 128, 68, 102, 30, "Toggle", kToggle, g, btn::Toggle);
    Button* c1 = MakeButton(buttons, &kCheckBoxClass, 16, 110, 220, 26, "Create a desktop shortcut", kCheck, g);
    ButtonSetTicked(c1, true);
    MakeButton(buttons, &kCheckBoxClass, 16, 140, 220, 26, "Run the program afterwards", kCheck, g);
    Button* c3 = MakeButton(buttons, &kCheckBoxClass, 16, 170, 220, 26, "Restart (not available)", kCheck, g);
    EnableWindow(c3, false);

    GroupBox* text = Group(body, 284, 72, 248, 212, "Text");
    MakeLabel(text, 14, 24, 200, 20, "Program name");
    // The text matters to other code: Tour selects its first 12 characters, exactly
    // "Parcelwright", and the Driver's key check relies on it not starting with a small q.
    Edit* name = g->name = MakeEdit(text, 16, 46, 216, 28, "Parcelwright Demo 2.1");
    MakeLabel(text, 14, 82, 200, 20, "Password");
    EditRecord pr{};
    pr.left = 16, pr.top = 104, pr.width = 216, pr.height = 28;
    pr.text = "secret";
    pr.flags = edit::Password;
    ObjCreate(text, &kEditClass, uintptr_t(&pr));
    MakeLabel(text, 14, 140, 200, 20, "Output folder (locked)");
    Edit* locked = MakeEdit(text, 16, 162, 216, 28, "C:\\Setups\\Demo");
    EnableWindow(locked, false);

    GroupBox* choice = Group(body, 548, 72, 232, 212, "Choices");
    MakeLabel(choice, 14, 24, 200, 20, "Volume size");
    ComboBox* combo = g->combo = MakeCombo(choice, 16, 46, 200, 28, kChoice, g);
    for (const char* e : {"Floppy 1.44 MB", "CD-ROM 650 MB", "DVD 4.7 GB", "Custom size"}) ComboAdd(combo, e);
    ComboSelect(combo, 1);
    MakeLabel(choice, 14, 84, 200, 20, "Compression");
    Label* bar = MakeLabel(choice, 16, 108, 200, 14, "");
    ObjSend1(bar, label::SetLook, label::ValueBar);
    LabelSetValue(bar, 65);
    ButtonRecord mr{};
    mr.left = 12, mr.top = 134, mr.width = 208, mr.height = 28;
    mr.text = "Save project";
    mr.command = kCancel;
    mr.target = g;
    mr.keyCode = 'S' | key::Ctrl;
    ObjCreate(choice, &kMenuEntryClass, uintptr_t(&mr));
    // The record is used again, so the second entry keeps the left edge, size, target and kCancel
    // command of the first; only position, text and key change.
    mr.top = 164;
    mr.text = "Build all";
    mr.keyCode = (vk::F1 + 8) | key::Shift;
    auto* buildAll = static_cast<Button*>(ObjCreate(choice, &kMenuEntryClass, uintptr_t(&mr)));
    buildAll->state |= ws::Embossed;   // the other disabled look
    EnableWindow(buildAll, false);

    // The list holds no row texts here. The frame is its target and gets the count and cell
    // questions as well as kRow when the row changes.
    ListView* files = g->files = MakeList(body, &kListViewClass, 20, 300, 512, 220, g, kRow);
    ListAddColumn(files, "File", 230);
    ListAddColumn(files, "Size", 110, label::Right);
    ListAddColumn(files, "Modified", 150);
    ListRefresh(files);
    ListSelect(files, 2);

    TabControlRecord tr{};
    tr.left = 548, tr.top = 300, tr.width = 232, tr.height = 220;
    auto* tabs = static_cast<TabControl*>(ObjCreate(body, &kTabControlClass, uintptr_t(&tr)));
    const char* pages[][2] = {{"General", "Name, version and output."},
                              {"Files", "What the setup installs."},
                              {"Options", "Languages and passwords."}};
    for (auto& pg : pages) {
        // Inside the loop this pr hides the password field's record of the same name.
        WindowRecord pr{0, 0, 10, 10};
        auto* page = static_cast<Control*>(ObjCreate(tabs, &kControlClass, uintptr_t(&pr)));
        MakeLabel(page, 12, 14, 200, 20, pg[1]);
        EditRecord er{};
        er.left = 14, er.top = 44, er.width = 190, er.height = 110;
        er.text = "Hello Notes 2.1\nA small editor for notes.\nBuilt with Parcelwright.";
        er.flags = edit::MultiLine;
        ObjCreate(page, &kEditClass, uintptr_t(&er));
        TabAdd(tabs, pg[0], page);
    }

    g->status = MakeLabel(body, 20, 534, 760, 24, "Ready");
    ObjSend1(g->status, label::SetLook, label::Dimmed);
    // Puts the focus in the name field, so the plain screenshot and the tour's first picture are
    // taken with it there.
    SetFocus(g, name);
    return g;
}

// Drives the smoke run from the application's timer: screenshot, click, close.
struct Driver : Object {
    Gallery* gallery;
    const char* shot;
    // Counts timer messages and serves as the step number. It and failed are not set in main, so
    // they rely on the object starting at zero.
    uint32_t ticks;
    bool failed;
};

// Runs at most one step per tick, then returns to the message loop, so an event sent in one step
// can travel through the display and be handled before a later step depends on it. The count goes
// up first, so the first tick is 1.
uint8_t DriverHandler(Object* self) {
    auto* d = static_cast<Driver*>(self);
    if (Msg(self).number != kSmokeTick) return kNotHandled;
    Gallery* g = d->gallery;
    Button* ok = g->ok;
    // The centre of the button, 51 right and 15 down from its corner for the 102 x 30 size given
    // in Build.
    int32_t x = ok->absLeft + ok->width / 2, y = ok->absTop + ok->height / 2;
    switch (++d->ticks) {
    case 5:
        // A picture that cannot be written is reported but leaves failed alone; the smoke result
        // depends on the input events.
        if (d->shot && !FrameWritePng(g, d->shot)) std::fprintf(stderr, "gallery: cannot write %s\n", d->shot);
        break;
    case 6:  DisplaySendEvent(g->system, DisplayEventKind::PointerMove, x, y); break;
    case 7:  DisplaySendEvent(g->system, DisplayEventKind::LeftDown, x, y); break;
    case 8:  DisplaySendEvent(g->system, DisplayEventKind::LeftUp, x, y); break;
    // With the caret at 0 and nothing selected, the typed key becomes the first character, giving
    // "qParcelwright Demo 2.1". Step 18 can then look at character 0 alone, after six idle ticks
    // for the key to arrive.
    case 9:  SetFocus(g, g->name); EditSelect(g->name, 0, 0); break;
    case 10: DisplaySendEvent(g->system, DisplayEventKind::KeyDown, 'Q', 0); break;
    case 11: DisplaySendEvent(g->system, DisplayEventKind::KeyUp, 'Q', 0); break;
    case 18:
        // Keys travel as virtual-key codes, the character as Windows-1252, into the focused field.
        if (EditText(g->name)[0] != 'q') {
            std::fprintf(stderr, "gallery: the typed key did not reach the field (\"%s\")\n", EditText(g->name));
            d->failed = true;
        }
        break;
    // Comes after the check in step 18, because the field's text goes away with the frame.
    case 20: DisplaySendEvent(g->system, DisplayEventKind::Close, 0, 0); break;
    case 400:   // about 12 seconds: the events never came back
        std::fprintf(stderr, "gallery: the frame did not close in time\n");
        d->failed = true;
        AppQuit();
        break;
    default: break;
    }
    return kHandled;
}
const ClassDesc kDriverClass{sizeof(Driver), 0, &kRootClass, DriverHandler, kInitBaseZero};

// The tour: each state of interest written as a PNG into the folder (made when missing); a
// picture that could not be written makes the tour fail.
std::string gDir;
bool gShotFailed = false;
// A null frame counts as a failure, so a pop-up that did not open is reported like a file that
// could not be written. The failure is remembered and the tour goes on to the remaining pictures.
bool Shot(Frame* f, const char* name) {
    std::string path = gDir + "/" + name;
    bool ok = f && FrameWritePng(f, path.c_str());
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    if (!ok) gShotFailed = true;
    return ok;
}

// The order is part of the result: each picture starts from the state the previous steps left, so
// moving a block changes later pictures. Pop-ups are closed before the next subject is posed.
int Tour(Gallery* g) {
    DisplayWindow* w = g->system;
    Shot(g, "gallery.png");
    auto at = [](Window* c, int dx, int dy) { return std::pair<int, int>{c->absLeft + dx, c->absTop + dy}; };
    auto [cx, cy] = at(g->cancel, 20, 10);
    HeadlessPointer(w, DisplayEventKind::PointerMove, cx, cy);
    // The pointer rests on Cancel while the focus goes to OK, so one picture shows both states on
    // different buttons.
    SetFocus(g, g->ok);
    Shot(g, "hover_and_focus.png");
    HeadlessPointer(w, DisplayEventKind::LeftDown, cx, cy);
    Shot(g, "pressed.png");
    HeadlessPointer(w, DisplayEventKind::LeftUp, cx, cy);
    HeadlessPointer(w, DisplayEventKind::PointerMove, g->ok->absLeft + 10, g->ok->absTop + 10);
    // One tick more than the hint's delay, counted from the pointer's arrival on OK, so the hint
    // window is open when it is photographed.
    HeadlessTicks(int(kHintDelay) + 1);
    Shot(HintOpenWindow(), "hint.png");
    ComboOpen(g->combo);
    Shot(g->combo->list->open, "combo_list.png");
    MenuClose(g->combo->list);
    SetFocus(g, g->name);
    EditSelect(g->name, 0, 12);
    auto [ex, ey] = at(g->name, 40, 10);
    HeadlessPointer(w, DisplayEventKind::RightDown, ex, ey);
    HeadlessPointer(w, DisplayEventKind::RightUp, ex, ey);
    Shot(static_cast<PopupMenu*>(gGui.editMenu)->open, "edit_menu.png");
    MenuClose(static_cast<PopupMenu*>(gGui.editMenu));
    // Taken after the edit menu has closed, so that the picture shows the selection made before
    // the right click.
    Shot(g, "edit_selection.png");
    ListView* files = g->files;
    SetFocus(g, files);
    // Page Down goes to the focused control, hence the SetFocus before it. The 40 rows give the
    // list enough to scroll.
    HeadlessKey(w, vk::Next, true);
    HeadlessKey(w, vk::Next, true);
    Shot(g, "list_scrolled.png");
    ObjSend1(g->bar, menubar::OpenEntry, 0);
    Shot(static_cast<PopupMenu*>(g->bar->menu->items[0].submenu)->open, "menu_bar.png");
    // Entry 1 of the first menu is "Open", the one to which Build attached the submenu of recent
    // projects.
    ObjSend1(g->bar->menu->items[0].submenu, menu::OpenSubmenu, 1);
    Shot(g, "menu_bar_frame.png");
    ObjSend0(g->bar, menubar::CloseEntry);
    // The message box call below does not return until the box is answered, so the picture has to
    // be taken from inside it. The idle hook is set first, finds the box as the active window,
    // writes it and sends Escape to end the call.
    HeadlessSetIdle([](void*) {
        DisplayWindow* box = DisplayActiveWindow();
        Shot(static_cast<Frame*>(DisplayWindowUser(box)), "message_box.png");
        HeadlessKey(box, vk::Escape, true);
    }, nullptr);
    ToolkitPresenter(BoxKind::YesNo, "Parcelwright", "The project was changed.\nSave it before building?");
    return gShotFailed ? 1 : 0;
}

// The clicks counted before the frame goes: the frame's memory is gone after Run.
uint32_t gClicks = 0;
// Answers kNotHandled even for the release message, so the frame's own handlers still see it and
// carry out the clean-up.
uint8_t CountOnClose(Object* self) {
    if (Msg(self).number == msg::Release) gClicks = static_cast<Gallery*>(self)->clicks;
    return kNotHandled;
}

}  // namespace

int main(int argc, char** argv) {
    const char* shot = nullptr;
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        // An option without its value fails the i + 1 test and ends at the usage text with exit
        // code 2. When both options are given, the last one decides the mode and the file.
        if ((!std::strcmp(argv[i], "--screenshot") || !std::strcmp(argv[i], "--smoke")) && i + 1 < argc) {
            smoke = !std::strcmp(argv[i], "--smoke");
            shot = argv[++i];
        } else if (!std::strcmp(argv[i], "--tour") && i + 1 < argc) {
            gDir = argv[++i];
            std::error_code ec;
            // An error here is not reported at once; if the folder is unusable, the pictures fail
            // to write and the tour returns 1.
            std::filesystem::create_directories(gDir, ec);
            // Has to happen before AppStart, which opens the display.
            HeadlessForce();
        } else if (!std::strcmp(argv[i], "--headless")) {
            HeadlessForce();
        } else {
            std::printf("usage: gallery [--headless] [--screenshot FILE | --smoke FILE | --tour DIR]\n");
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    GuiInstall();
    if (!AppStart("Control gallery")) {
        std::fprintf(stderr, "gallery: no display could be opened\n");
        return 1;
    }
    Gallery* g = Build();
    AddHandler(g, CountOnClose, 0);
    FrameShow(g);
    // Handles the events waiting after the frame is shown, before a picture is taken or a mode
    // begins.
    DisplayPump();
    int code = 0;
    if (!gDir.empty()) {
        code = Tour(g);
    } else if (shot && !smoke) {
        code = FrameWritePng(g, shot) ? 0 : 1;
        if (code) std::fprintf(stderr, "gallery: cannot write %s\n", shot);
    } else if (smoke) {
        // Created under the application, not the frame, so its failed flag can still be read after
        // the frame has closed.
        auto* d = static_cast<Driver*>(AppCreate(&kDriverClass));
        // Both fields are set before the timer starts, since the handler uses the gallery on its
        // first tick.
        d->gallery = g;
        d->shot = shot;
        StartTimer(d, kSmokeTick, 1);
        FrameRun(g);
        // Exactly one click is expected: 0 means that it was lost, 2 that it was counted twice.
        // gClicks is used because the frame is gone by now.
        if (d->failed || gClicks != 1) {
            std::fprintf(stderr, "gallery: smoke run failed (%u clicks arrived)\n", gClicks);
            code = 1;
        } else {
            std::printf("gallery: %s backend, click and key arrived, frame closed\n", DisplayIsHeadless() ? "headless" : "X11");
        }
    } else {
        FrameRun(g);
    }
    AppStop();
    DisplayClose();
    return code;
}
