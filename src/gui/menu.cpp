// PopupMenu, the MenuWindow that shows it, the PopupFrame around that, and the key-code text.
#include "gui/menu.h"

#include "base/memory.h"
#include "base/text.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/owned.h"
#include "gui/popup.h"
#include "gui/shortcuts.h"
#include "platform/display/paint.h"

namespace {

// Pixel measures shared by sizing, drawing and hit testing: kRowPad is added to the text height of
// a row, kSeparator is the height of a separator, kInset the margin inside the border, and kSide
// the space beside the texts.
constexpr int32_t kRowPad = 8, kSeparator = 9, kSide = 12, kInset = 4;

PopupMenu* AsMenu(Object* o) { return static_cast<PopupMenu*>(o); }

// A negative index marks a separator. Opening, drawing, hit testing and placing submenus add up
// these heights, so they agree on where an entry lies only as long as they go on using this
// function.
int32_t RowHeight(const MenuItem& i) { return i.index < 0 ? kSeparator : gGui.textHeight + kRowPad; }

// Separators are passed over because their command is 0, which a search must not find. If two
// entries share a command, the first one is taken. Submenus are not searched; FindCommandDeep does
// that.
MenuItem* FindCommand(PopupMenu* m, uint32_t command) {
    for (uint32_t i = 0; i < m->count; ++i)
        if (m->items[i].index >= 0 && m->items[i].command == command) return &m->items[i];
    return nullptr;
}

uint8_t MenuAddEntry(PopupMenu* m, const MenuEntryRecord* r) {
    GrowFor(m->items, m->count, m->capacity);
    MenuItem& i = m->items[m->count++];
    i = MenuItem{};   // a slot used before keeps nothing
    i.index = r->index;
    // A separator gets neither a command nor a text from the record, so its caller may pass a null
    // text, as MakeEditMenu does.
    i.command = r->index < 0 ? 0 : r->command;
    i.text = nullptr;
    TextSet(i.text, r->index < 0 ? "" : r->text);
    return kHandled;
}

// Texts, hints and pictures belong to the menu and go here; submenus are only pointed to and are
// left alone. The array stays for later entries.
void ClearItems(PopupMenu* m) {
    for (uint32_t i = 0; i < m->count; ++i) {
        TextFree(m->items[i].text);
        TextFree(m->items[i].hint);
        BitmapDestroy(m->items[i].picture);
    }
    m->count = 0;
}

void CloseOwnPopup(PopupMenu* m) {
    Frame* open = m->open;
    if (!open) return;
    // The field is emptied before the window is destroyed, so a call that comes back to this menu
    // meanwhile finds nothing open and does not destroy it twice.
    m->open = nullptr;
    // The filter is cleared only if it still points to this pop-up; by now it may belong to
    // another one, such as a submenu's.
    if (open->owner && open->owner->pointerFilter == open) open->owner->pointerFilter = nullptr;
    DisplayShowWindow(open->system, 0);
    ObjDestroy(open);
}

// Closes the submenu that shows from m; m's own pop-up takes the pointer and keys back.
void CloseChild(PopupMenu* m) {
    PopupMenu* c = m->openChild;
    if (!c) return;
    // Both links are cut before the recursion, so the levels below are closed one by one without
    // leading back to m. The deepest pop-up goes first. Menus closed this way send no Closed
    // report.
    m->openChild = nullptr;
    c->parentMenu = nullptr;
    CloseChild(c);
    CloseOwnPopup(c);
    // Closing the child's pop-up left the owner frame without a pointer filter. If m still shows,
    // its own pop-up must be put back, or the menu would no longer get its input.
    if (m->open && m->open->owner) m->open->owner->pointerFilter = m->open;
}

void TellClosed(PopupMenu* m) {
    Object* to = m->closeReport;
    // Each report is sent once: the receiver is forgotten before the call, so a handler that
    // closes or shows the menu again does not cause a second one.
    m->closeReport = nullptr;
    if (to) ObjSend1(to, popup::Closed, U(m));
}

// The whole chain goes: the submenus below m, m, and the menus it shows from.
uint8_t MenuCloseOpen(PopupMenu* m) {
    CloseChild(m);
    CloseOwnPopup(m);
    if (PopupMenu* parent = m->parentMenu) {
        // The links to the parent are cut first, since closing the parent starts with its children
        // and would otherwise come back to m. The calls nest, so the topmost menu reports its
        // closing before the ones below it.
        m->parentMenu = nullptr;
        parent->openChild = nullptr;
        MenuCloseOpen(parent);
    }
    TellClosed(m);
    return kHandled;
}

// m's pop-up closed by itself (a press elsewhere, Escape): the rest of the chain follows.
uint8_t MenuPopupClosed(PopupMenu* m) {
    // The pop-up is already on its way out, so the pointer is dropped here and CloseOwnPopup does
    // not destroy it a second time.
    m->open = nullptr;
    return MenuCloseOpen(m);
}

// Room at the right of an entry for its accelerator or its submenu arrow.
int32_t AcceleratorRoom(const MenuItem& i) {
    // A submenu arrow takes the place of the accelerator, just as in the drawing, so an entry with
    // both reserves only the arrow's 24 pixels.
    if (i.submenu) return 24;
    if (!i.keyCode) return 0;
    char accel[48];
    KeyCodeText(i.keyCode, accel, sizeof accel);
    return TextWidthOf(accel) + 32;
}

// Entries with pictures move every text of the menu right by the widest picture.
int32_t PictureRoom(const PopupMenu* m) {
    // With pictures 16 and 20 wide the room is 26, and it also applies to entries without a
    // picture, so the texts stay in one column. Without pictures it is 0.
    int32_t room = 0;
    for (uint32_t i = 0; i < m->count; ++i)
        if (m->items[i].picture && BitmapWidth(m->items[i].picture) + 6 > room) room = BitmapWidth(m->items[i].picture) + 6;
    return room;
}

uint8_t MenuShowAt(PopupMenu* m, Object* target, Frame* f, const Point* at) {
    // An open showing of this menu ends first, with its whole chain, because a menu has only one
    // pop-up at a time.
    MenuCloseOpen(m);
    m->target = target;
    // The target is stored even when nothing can be shown, and shortcuts use it as well. An empty
    // menu or a frame without a system window opens no pop-up.
    if (!f || !f->system || !m->count) return kHandled;
    int32_t width = m->minWidth > 160 ? m->minWidth : 160, height = 2 * kInset;
    for (uint32_t i = 0; i < m->count; ++i) {
        // A text 100 wide without extras needs 100 + 24 + 8 = 132, so the minimum of 160 holds. An
        // accelerator 60 wide adds 60 + 32 and makes it 224.
        int32_t w = TextWidthOf(m->items[i].text) + 2 * kSide + 2 * kInset + AcceleratorRoom(m->items[i]) + PictureRoom(m);
        if (w > width) width = w;
        height += RowHeight(m->items[i]);
    }
    DisplayRect client = DisplayClientRect(f->system);
    PopupRecord r{};
    // Positions are given in the frame's client area and turned into screen coordinates here.
    // Without a point the menu opens at the frame's last pointer position.
    r.left = client.x + (at ? at->x : f->pointerX);
    r.top = client.y + (at ? at->y : f->pointerY);
    // At the right edge the menu is pushed back in; at the bottom it opens upwards from the same
    // point. On a screen 1000 high, a menu of 300 asked for at 900 starts at 600.
    if (r.left + width > gGui.screenWidth) r.left = gGui.screenWidth - width;
    if (r.top + height > gGui.screenHeight) r.top = r.top - height;
    r.width = width;
    r.height = height;
    // The pop-up does not become the active window, so the frame below it stays active; the
    // pointer filter set below is what leads the input to the menu.
    r.style = fst::Popup | fst::NoActivate;
    r.owner = f;
    r.title = "";
    r.reportTo = m;
    Frame* popup = AsFrame(AppCreateWith(&kPopupFrameClass, U(&r)));
    MenuWindowRecord mr{};
    mr.width = width;
    mr.height = height;
    mr.menu = m;
    ObjCreate(popup, &kMenuWindowClass, U(&mr));
    m->open = popup;
    f->pointerFilter = popup;
    FrameShow(popup);
    return kHandled;
}

uint8_t MenuChooseItem(PopupMenu* m, uint32_t index) {
    if (index >= m->count) return kHandled;
    // The entry is copied, and the target below too, because closing the menu sends reports whose
    // receivers may change or clear the menu before the command goes out.
    MenuItem item = m->items[index];
    if (item.index < 0 || (item.flags & kItemDisabled)) return kHandled;
    // An entry with a submenu opens it and sends no command of its own.
    if (item.submenu) return ObjSend1(m, menu::OpenSubmenu, index), kHandled;
    Object* target = m->target;
    m->chosen = int32_t(index);
    MenuCloseOpen(m);
    // The command goes out after the menus have closed, so its handler can open a dialog or
    // another menu. It gets the menu as argument and can read the chosen position from it.
    if (target && item.command) ObjSend1(target, item.command, U(m));
    return kHandled;
}

uint8_t MenuFlag(PopupMenu* m, uint32_t command, uint32_t flag, bool on) {
    // Other flags of the entry stay as they are, and an unknown command is ignored. An open menu
    // is not repainted from here.
    if (MenuItem* i = FindCommand(m, command)) i->flags = on ? i->flags | flag : i->flags & ~flag;
    return kHandled;
}

uint8_t MenuSetText(PopupMenu* m, uint32_t command, const char* text) {
    if (MenuItem* i = FindCommand(m, command)) TextSet(i->text, text);
    return kHandled;
}

// A submenu opens at the right of its entry, over the menu that shows it.
uint8_t MenuOpenSubmenu(PopupMenu* m, uint32_t index) {
    // Whether the entry is disabled is not checked here; MenuChooseItem, MenuWindowMove and
    // Sideways test that before they send the message.
    if (!m->open || index >= m->count || !m->items[index].submenu) return kHandled;
    PopupMenu* sub = m->items[index].submenu;
    // Pointer moves over the same entry send this message again and again, so a submenu that is
    // already open must stay as it is and not be built anew.
    if (m->openChild == sub) return kHandled;
    CloseChild(m);
    Frame* owner = m->open->owner;
    if (!owner || !owner->system) return kHandled;
    int32_t top = kInset;
    for (uint32_t i = 0; i < index; ++i) top += RowHeight(m->items[i]);
    DisplayRect popup = DisplayClientRect(m->open->system), client = DisplayClientRect(owner->system);
    // MenuShowAt adds the client origin again, so it is taken off here. With the pop-up at (300,
    // 200), 180 wide, the client at (100, 100) and the entry 32 down, the point is (376, 128). The
    // submenu overlaps by 4 pixels, and its first row lies level with the entry.
    Point at{popup.x + m->open->width - 4 - client.x, popup.y + top - kInset - client.y};
    MenuShowAt(sub, m->target, owner, &at);
    // The links are set only after MenuShowAt, which starts by closing the submenu's chain; with
    // parentMenu already set, that would close m as well.
    sub->parentMenu = m;
    m->openChild = sub;
    return kHandled;
}

// As a shortcut owner: a fresh key-down that is an entry's accelerator runs its command.
MenuItem* FindKey(PopupMenu* m, uint32_t code) {
    for (uint32_t i = 0; i < m->count; ++i) {
        MenuItem& item = m->items[i];
        // A key code of 0 means the entry has no accelerator. Separators and disabled entries do
        // not match, so their keys stay free for others.
        if (item.index >= 0 && item.keyCode && item.keyCode == code && !(item.flags & kItemDisabled)) return &item;
        if (item.submenu)
            if (MenuItem* found = FindKey(item.submenu, code)) return found;
    }
    return nullptr;
}

uint8_t MenuShortcut(PopupMenu* m, uint32_t code) {
    // Repeats of a held key and releases are declined with 1, so a held accelerator runs its
    // command only once.
    if (!(code & key::Fresh) || (code & key::Released)) return Reply(m, 1);
    // The state bits such as Fresh are masked off, leaving the same bits that
    // MenuSetAcceleratorNow stores; the two masks must stay alike, or the comparison for equality
    // fails.
    MenuItem* item = FindKey(m, code & (key::CodeMask | key::Alt | key::Ctrl | key::Shift | key::Win));
    if (!item || !m->target || !item->command) return Reply(m, 1);
    // The command goes to the target of the menu that owns the shortcuts, even when the entry was
    // found in a submenu, whose own target may not be set before it is first shown.
    ObjSend1(m->target, item->command, U(m));
    return Reply(m, 0);
}

// The entry with the command in the menu or its submenus.
MenuItem* FindCommandDeep(PopupMenu* m, uint32_t command) {
    if (MenuItem* i = FindCommand(m, command)) return i;
    // The menu's own entries come before those of its submenus, and each submenu is searched to
    // the bottom before the next one. If a command appears twice, this decides which entry gets
    // the accelerator.
    for (uint32_t k = 0; k < m->count; ++k)
        if (PopupMenu* sub = m->items[k].submenu)
            if (MenuItem* i = FindCommandDeep(sub, command)) return i;
    return nullptr;
}

// Set on the menu whose target gets the commands (a menu bar's menu): it owns the shortcuts of
// its submenus as well.
uint8_t MenuSetAcceleratorNow(PopupMenu* m, uint32_t command, uint32_t keyCode) {
    if (MenuItem* i = FindCommandDeep(m, command)) i->keyCode = keyCode & (key::CodeMask | key::Alt | key::Ctrl | key::Shift | key::Win);
    // The menu signs up once, however many accelerators it gets; the flag also tells MenuRelease
    // that it has to sign off.
    if (!m->shortcuts) ShortcutOwnerAdd(m);
    m->shortcuts = 1;
    return kHandled;
}

uint8_t MenuSetSubmenuNow(PopupMenu* m, uint32_t position, PopupMenu* sub) {
    // The entry is named by its position in the menu, separators counted, and not by its command.
    // The submenu stays the property of whoever made it.
    if (position < m->count && m->items[position].index >= 0) m->items[position].submenu = sub;
    return kHandled;
}

uint8_t MenuSetHintNow(PopupMenu* m, uint32_t command, const char* text) {
    if (MenuItem* i = FindCommand(m, command)) TextSet(i->hint, text);
    return kHandled;
}

uint8_t MenuSetPictureNow(PopupMenu* m, uint32_t command, Bitmap* picture) {
    MenuItem* i = FindCommand(m, command);
    // The menu takes over the picture in each case, so one that finds no entry is destroyed here
    // and does not leak. The caller must not use it afterwards unless the entry holds it.
    if (!i) {
        BitmapDestroy(picture);
        return kHandled;
    }
    // Setting the picture that is already there must not destroy it, as the entry goes on using
    // it.
    if (i->picture != picture) BitmapDestroy(i->picture);
    i->picture = picture;
    return kHandled;
}

uint8_t MenuRelease(PopupMenu* m) {
    // The order matters: first no more shortcuts arrive, then the pop-ups close while the entries
    // they draw from still exist, and only then are the entries and their array freed.
    if (m->shortcuts) ShortcutOwnerRemove(m);
    MenuCloseOpen(m);
    ClearItems(m);
    MemFree(m->items);
    return kNotHandled;
}

uint8_t PopupMenuHandler(Object* self) {
    PopupMenu* m = AsMenu(self);
    Message& msg = Msg(self);
    switch (msg.number) {
    case menu::ShowAt:      return MenuShowAt(m, Arg1<Object*>(msg), Arg2<Frame*>(msg), Arg3<const Point*>(msg));
    case menu::Close:       return MenuCloseOpen(m);
    case menu::Add:         return MenuAddEntry(m, Arg1<const MenuEntryRecord*>(msg));
    case menu::Count:       return Reply(m, m->count);
    // The reply points into the menu's own array, so it should be used at once and not kept while
    // entries are added or cleared.
    case menu::Item:        return Reply(m, Arg1(msg) < m->count ? U(&m->items[Arg1(msg)]) : 0);
    case menu::Choose:      return MenuChooseItem(m, Arg1<uint32_t>(msg));
    // The message says whether the entry is enabled but the flag says disabled, hence the
    // negation.
    case menu::EnableItem:  return MenuFlag(m, Arg1<uint32_t>(msg), kItemDisabled, !Arg2<bool>(msg));
    case menu::CheckItem:   return MenuFlag(m, Arg1<uint32_t>(msg), kItemChecked, Arg2<bool>(msg));
    case menu::SetItemText: return MenuSetText(m, Arg1<uint32_t>(msg), Arg2<const char*>(msg));
    case menu::Clear:       ClearItems(m); return kHandled;
    case menu::SetAccelerator: return MenuSetAcceleratorNow(m, Arg1<uint32_t>(msg), Arg2<uint32_t>(msg));
    case menu::SetSubmenu:  return MenuSetSubmenuNow(m, Arg1<uint32_t>(msg), Arg2<PopupMenu*>(msg));
    case menu::SetItemHint: return MenuSetHintNow(m, Arg1<uint32_t>(msg), Arg2<const char*>(msg));
    case menu::SetItemPicture: return MenuSetPictureNow(m, Arg1<uint32_t>(msg), Arg2<Bitmap*>(msg));
    case menu::SetTarget:   m->target = Arg1<Object*>(msg); return kHandled;
    case menu::OpenSubmenu: return MenuOpenSubmenu(m, Arg1<uint32_t>(msg));
    case menu::CloseSubmenu: CloseChild(m); return kHandled;
    case frm::Key:          return MenuShortcut(m, Arg1<uint32_t>(msg));
    case popup::Closed:     return MenuPopupClosed(m);
    case msg::Release:      return MenuRelease(m);
    default:                return kNotHandled;
    }
}

// --- MenuWindow ---

MenuWindow* AsMenuWindow(Object* o) { return static_cast<MenuWindow*>(o); }

int32_t ItemAt(MenuWindow* w, int32_t y) {
    PopupMenu* m = w->menu;
    // Walks the rows just as the drawing does. With a text height of 16, entry 0 covers 4 to 27, a
    // separator 28 to 36 and the next entry 37 to 60, so y = 40 answers 2. Separators and the
    // margins give -1; disabled entries are found like others.
    int32_t top = kInset;
    for (uint32_t i = 0; m && i < m->count; ++i) {
        int32_t h = RowHeight(m->items[i]);
        if (y >= top && y < top + h) return m->items[i].index < 0 ? -1 : int32_t(i);
        top += h;
    }
    return -1;
}

uint8_t MenuWindowDraw(MenuWindow* w, Painter* p) {
    PainterFillRect(p, {0, 0, w->width, w->height}, Colour(colour::Window));
    PainterFrameRect(p, {0, 0, w->width, w->height}, Colour(colour::Border));
    PopupMenu* m = w->menu;
    if (!m) return kHandled;
    PainterSetFont(p, DefaultFont());
    int32_t top = kInset, room = PictureRoom(m);
    for (uint32_t i = 0; i < m->count; ++i) {
        const MenuItem& item = m->items[i];
        int32_t h = RowHeight(item);
        if (item.index < 0) {
            PainterFillRect(p, {kInset + 4, top + h / 2, w->width - 2 * kInset - 8, 1}, Colour(colour::Border));
        } else {
            // The highlight is held back for a disabled entry, though w->hot may name one, since
            // the pointer can rest on it and its hint can still be shown.
            bool hot = int32_t(i) == w->hot && !(item.flags & kItemDisabled);
            if (hot) PainterRoundRect(p, {kInset, top, w->width - 2 * kInset, h}, 4, Colour(colour::Highlight), Colour(colour::Highlight));
            uint32_t ink = item.flags & kItemDisabled ? Colour(colour::ButtonShadow)
                           : hot                     ? Colour(colour::HighlightText)
                                                     : Colour(colour::WindowText);
            // The mark sits in the side space left of pictures and texts, so checking an entry
            // does not shift its text.
            if (item.flags & kItemChecked) PainterText(p, kInset + 2, top + kRowPad / 2, "\x95", 1, ink);
            if (item.picture)
                PainterBitmap(p, item.picture, kInset + kSide, top + (h - BitmapHeight(item.picture)) / 2);
            PainterText(p, kInset + kSide + room, top + kRowPad / 2, item.text, TextLength(item.text), ink);
            Rect right{kInset, top, w->width - 2 * kInset - kSide, h};
            if (item.submenu) {
                DrawArrow(p, {w->width - kInset - 20, top, 16, h}, arrow::Right, ink);
            } else if (item.keyCode) {
                char accel[48];
                KeyCodeText(item.keyCode, accel, sizeof accel);
                // The accelerator is right-aligned in the room that AcceleratorRoom reserved, and
                // darker than the text unless the row is highlighted.
                DrawCaption(p, nullptr, accel, right, label::Right, hot ? ink : Colour(colour::DarkShadow));
            }
        }
        top += h;
    }
    return kHandled;
}

void SetHot(MenuWindow* w, int32_t hot) {
    // Pointer moves within one entry end here, so the window is repainted only when the highlight
    // really changes.
    if (w->hot == hot) return;
    w->hot = hot;
    Repaint(w);
}

// Up and Down step over separators and disabled entries, wrapping around.
void Step(MenuWindow* w, int dir) {
    PopupMenu* m = w->menu;
    if (!m || !m->count) return;
    int32_t n = int32_t(m->count), i = w->hot;
    // At most one full round is made, so a menu with only separators and disabled entries leaves
    // the highlight as it was and does not loop forever.
    for (int32_t k = 0; k < n; ++k) {
        // Without a highlight, Down starts at the first entry and Up at the last. Adding n keeps
        // the remainder from turning negative: with 5 entries, Up from 0 gives (0 - 1 + 5) % 5 =
        // 4.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (m->items[i].index >= 0 && !(m->items[i].flags & kItemDisabled)) {
            SetHot(w, i);
            return;
        }
    }
}

// Resting on an entry with a submenu opens it; on another entry the open submenu goes.
uint8_t MenuWindowMove(MenuWindow* w, int32_t hot) {
    SetHot(w, hot);
    // Over a separator or the margin an open submenu stays, so the pointer may cross them on its
    // way without closing it.
    if (hot < 0 || !w->menu) return kHandled;
    if (w->menu->items[hot].submenu && !(w->menu->items[hot].flags & kItemDisabled))
        ObjSend1(w->menu, menu::OpenSubmenu, uint32_t(hot));
    else
        ObjSend0(w->menu, menu::CloseSubmenu);
    return kHandled;
}

// The menu bar a menu shows from, through the menus above it; none for a free pop-up menu.
Object* BarOf(PopupMenu* m) {
    while (m->parentMenu) m = m->parentMenu;
    // Only the topmost menu knows the bar, as the object that wants to hear of its closing, which
    // is why the walk goes up first.
    return m->closeReport;
}

// Right opens the highlighted submenu, Left goes back to the menu above; where there is none,
// the menu bar moves on to its next or previous entry.
void Sideways(MenuWindow* w, int32_t dir) {
    PopupMenu* m = w->menu;
    // The cases are tried in order. Right on an entry without a usable submenu passes on to the
    // bar, even from deep in a submenu; Left reaches the bar only from the topmost menu.
    if (dir > 0 && w->hot >= 0 && m->items[w->hot].submenu && !(m->items[w->hot].flags & kItemDisabled))
        ObjSend1(m, menu::OpenSubmenu, uint32_t(w->hot));
    else if (dir < 0 && m->parentMenu)
        ObjSend0(m->parentMenu, menu::CloseSubmenu);
    else if (Object* bar = BarOf(m))
        ObjSend1(bar, menubar::Step, uintptr_t(intptr_t(dir)));
}

uint8_t MenuWindowKey(MenuWindow* w, uint32_t code) {
    // The reply is 0 for releases and unknown keys too, so an open menu keeps the keyboard to
    // itself and nothing leaks to the window below.
    if (code & key::Released) return Reply(w, 0);
    switch (code & key::CodeMask) {
    case vk::Up:     Step(w, -1); break;
    case vk::Down:   Step(w, 1); break;
    case vk::Right:  Sideways(w, 1); break;
    case vk::Left:   Sideways(w, -1); break;
    // F1 + 9 is F10. It closes a menu that hangs from a bar; a free pop-up menu ignores it.
    case vk::F1 + 9: if (BarOf(w->menu)) MenuClose(w->menu); break;
    case vk::Return:
    case vk::Space:  if (w->hot >= 0) MenuChoose(w->menu, uint32_t(w->hot)); break;
    case vk::Escape: MenuClose(w->menu); break;
    default:         break;
    }
    return Reply(w, 0);
}

uint8_t MenuWindowInit(MenuWindow* w, const MenuWindowRecord* r) {
    w->menu = r->menu;
    // -1 means that no entry is highlighted; a zero left here would highlight the first one.
    w->hot = -1;
    return kHandled;
}

// A release over an entry chooses it.
uint8_t MenuWindowRelease(MenuWindow* w, const PointerRecord* r) {
    int32_t i = ItemAt(w, r->y);
    // Separators and margins are dropped here, and disabled entries later in MenuChooseItem, so a
    // release on either leaves the menu open.
    if (i >= 0) MenuChoose(w->menu, uint32_t(i));
    return kHandled;
}

uint8_t MenuWindowHandler(Object* self) {
    MenuWindow* w = AsMenuWindow(self);
    Message& m = Msg(self);
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:             return MenuWindowInit(w, Arg1<const MenuWindowRecord*>(m));
    case win::Draw:             return MenuWindowDraw(w, Arg1<Painter*>(m));
    case win::PointerMove:      return MenuWindowMove(w, ItemAt(w, r->y));
    // The hint is that of the highlighted entry, so it follows the keys as well as the pointer.
    case win::GetHint:          return Reply(w, w->hot >= 0 ? U(w->menu->items[w->hot].hint) : 0);
    case win::PointerLeft:      SetHot(w, -1); return kHandled;
    case win::LeftUp:
    case win::RightUp:          return MenuWindowRelease(w, r);
    // Presses are taken without effect because the choice is made on release. This allows
    // pressing, dragging to an entry and letting go.
    case win::LeftDown:
    case win::RightDown:        return kHandled;
    case frm::Key:              return MenuWindowKey(w, Arg1<uint32_t>(m));
    default:                    return kNotHandled;
    }
}

}  // namespace

const ClassDesc kPopupMenuClass{sizeof(PopupMenu), 992, &kRootClass, PopupMenuHandler, kInitBaseZero};
const ClassDesc kMenuWindowClass{sizeof(MenuWindow), 1024, &kControlClass, MenuWindowHandler, kInitBaseParam};

void KeyCodeText(uint32_t code, char* out, size_t size) {
    if (!size) return;
    char text[64] = "";
    size_t n = 0;
    auto add = [&](const char* part, size_t limit) {
        // The plus sign goes only between parts. The longest result, four modifiers and a name cut
        // to 10 characters, has 3 + 4 + 5 + 3 + 10 and four signs, 29 in all, so it fits the
        // buffer of 64.
        if (n) text[n++] = '+';
        for (size_t i = 0; part[i] && i < limit && n < sizeof text - 1; ++i) text[n++] = part[i];
        text[n] = 0;
    };
    // The order of the modifiers is fixed here, so a combination reads the same wherever it is
    // shown: Shift and Ctrl with S give "Ctrl+Shift+S".
    if (code & key::Alt) add("Alt", 3);
    if (code & key::Ctrl) add("Ctrl", 4);
    if (code & key::Shift) add("Shift", 5);
    if (code & key::Win) add("Win", 3);
    add(DisplayKeyName(code & key::CodeMask), 10);
    // One place in the caller's buffer is kept for the terminating zero; a longer text is cut at
    // the end.
    size_t len = n < size - 1 ? n : size - 1;
    TextCopyN(out, text, len);
}

PopupMenu* MakeEditMenu(Object* parent) {
    auto* m = AsMenu(ObjCreate(parent, &kPopupMenuClass, 0));
    // The first number is the entry's index, where -1 makes a separator; it is not the position.
    // Cut has index 1 but stands at position 2, and the position is what choosing an entry works
    // with.
    MenuAdd(m, 0, editcmd::Undo, "Undo");
    MenuAdd(m, -1, 0, nullptr);
    MenuAdd(m, 1, editcmd::Cut, "Cut");
    MenuAdd(m, 2, editcmd::Copy, "Copy");
    MenuAdd(m, 3, editcmd::Paste, "Paste");
    MenuAdd(m, 4, editcmd::Delete, "Delete");
    MenuAdd(m, -1, 0, nullptr);
    MenuAdd(m, 5, editcmd::SelectAll, "Select All");
    return m;
}
