// PopupMenu, the MenuWindow that shows it, the PopupFrame around that, and the key-code text.
#include "gui/menu.h"

#include "core/base/memory.h"
#include "core/base/text.h"
#include "gui/control.h"
#include "gui/look.h"
#include "gui/popup.h"
#include "platform/display/paint.h"

namespace {

constexpr int32_t kRowPad = 8, kSeparator = 9, kSide = 12, kInset = 4;

PopupMenu* AsMenu(Object* o) { return static_cast<PopupMenu*>(o); }

int32_t RowHeight(const MenuItem& i) { return i.index < 0 ? kSeparator : gGui.textHeight + kRowPad; }

MenuItem* FindCommand(PopupMenu* m, uint32_t command) {
    for (uint32_t i = 0; i < m->count; ++i)
        if (m->items[i].index >= 0 && m->items[i].command == command) return &m->items[i];
    return nullptr;
}

uint8_t MenuAddEntry(PopupMenu* m, const MenuEntryRecord* r) {
    GrowFor(m->items, m->count, m->capacity);
    MenuItem& i = m->items[m->count++];
    i.index = r->index;
    i.command = r->index < 0 ? 0 : r->command;
    i.text = nullptr;
    TextSet(i.text, r->index < 0 ? "" : r->text);
    return kHandled;
}

void ClearItems(PopupMenu* m) {
    for (uint32_t i = 0; i < m->count; ++i) TextFree(m->items[i].text);
    m->count = 0;
}

uint8_t MenuCloseOpen(PopupMenu* m) {
    Frame* open = m->open;
    if (!open) return kHandled;
    m->open = nullptr;
    if (open->owner && open->owner->pointerFilter == open) open->owner->pointerFilter = nullptr;
    DisplayShowWindow(open->system, 0);
    ObjDestroy(open);
    return kHandled;
}

uint8_t MenuShowAt(PopupMenu* m, Object* target, Frame* f, const Point* at) {
    MenuCloseOpen(m);
    m->target = target;
    if (!f || !f->system || !m->count) return kHandled;
    int32_t width = m->minWidth > 160 ? m->minWidth : 160, height = 2 * kInset;
    for (uint32_t i = 0; i < m->count; ++i) {
        int32_t w = TextWidthOf(m->items[i].text) + 2 * kSide + 2 * kInset;
        if (w > width) width = w;
        height += RowHeight(m->items[i]);
    }
    DisplayRect client = DisplayClientRect(f->system);
    PopupRecord r{};
    r.left = client.x + (at ? at->x : f->pointerX);
    r.top = client.y + (at ? at->y : f->pointerY);
    if (r.left + width > gGui.screenWidth) r.left = gGui.screenWidth - width;
    if (r.top + height > gGui.screenHeight) r.top = r.top - height;
    r.width = width;
    r.height = height;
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
    MenuItem item = m->items[index];
    if (item.index < 0 || (item.flags & kItemDisabled)) return kHandled;
    Object* target = m->target;
    m->chosen = int32_t(index);
    MenuCloseOpen(m);
    if (target && item.command) ObjSend1(target, item.command, U(m));
    return kHandled;
}

uint8_t MenuFlag(PopupMenu* m, uint32_t command, uint32_t flag, bool on) {
    if (MenuItem* i = FindCommand(m, command)) i->flags = on ? i->flags | flag : i->flags & ~flag;
    return kHandled;
}

uint8_t MenuSetText(PopupMenu* m, uint32_t command, const char* text) {
    if (MenuItem* i = FindCommand(m, command)) TextSet(i->text, text);
    return kHandled;
}

uint8_t MenuRelease(PopupMenu* m) {
    MenuCloseOpen(m);
    ClearItems(m);
    MemFree(m->items);
    return kNotHandled;
}

uint8_t PopupMenuHandler(Object* self) {
    PopupMenu* m = AsMenu(self);
    Message& msg = Msg(self);
    switch (msg.number) {
    case menu::ShowAt:      return MenuShowAt(m, reinterpret_cast<Object*>(msg.arg1), reinterpret_cast<Frame*>(msg.arg2), reinterpret_cast<const Point*>(msg.arg3));
    case menu::Close:       return MenuCloseOpen(m);
    case menu::Add:         return MenuAddEntry(m, reinterpret_cast<const MenuEntryRecord*>(msg.arg1));
    case menu::Count:       return Reply(m, m->count);
    case menu::Item:        return Reply(m, msg.arg1 < m->count ? U(&m->items[msg.arg1]) : 0);
    case menu::Choose:      return MenuChooseItem(m, uint32_t(msg.arg1));
    case menu::EnableItem:  return MenuFlag(m, uint32_t(msg.arg1), kItemDisabled, msg.arg2 == 0);
    case menu::CheckItem:   return MenuFlag(m, uint32_t(msg.arg1), kItemChecked, msg.arg2 != 0);
    case menu::SetItemText: return MenuSetText(m, uint32_t(msg.arg1), reinterpret_cast<const char*>(msg.arg2));
    case menu::Clear:       ClearItems(m); return kHandled;
    case popup::Closed:     m->open = nullptr; return kHandled;
    case msg::Release:      return MenuRelease(m);
    default:                return kNotHandled;
    }
}

// --- MenuWindow ---

MenuWindow* AsMenuWindow(Object* o) { return static_cast<MenuWindow*>(o); }

int32_t ItemAt(MenuWindow* w, int32_t y) {
    PopupMenu* m = w->menu;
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
    int32_t top = kInset;
    for (uint32_t i = 0; i < m->count; ++i) {
        const MenuItem& item = m->items[i];
        int32_t h = RowHeight(item);
        if (item.index < 0) {
            PainterFillRect(p, {kInset + 4, top + h / 2, w->width - 2 * kInset - 8, 1}, Colour(colour::Border));
        } else {
            bool hot = int32_t(i) == w->hot && !(item.flags & kItemDisabled);
            if (hot) PainterRoundRect(p, {kInset, top, w->width - 2 * kInset, h}, 4, Colour(colour::Highlight), Colour(colour::Highlight));
            uint32_t ink = item.flags & kItemDisabled ? Colour(colour::ButtonShadow)
                           : hot                     ? Colour(colour::HighlightText)
                                                     : Colour(colour::WindowText);
            if (item.flags & kItemChecked) PainterText(p, kInset + 2, top + kRowPad / 2, "\x95", 1, ink);
            PainterText(p, kInset + kSide, top + kRowPad / 2, item.text, TextLength(item.text), ink);
        }
        top += h;
    }
    return kHandled;
}

void SetHot(MenuWindow* w, int32_t hot) {
    if (w->hot == hot) return;
    w->hot = hot;
    Repaint(w);
}

// Up and Down step over separators and disabled entries, wrapping around.
void Step(MenuWindow* w, int dir) {
    PopupMenu* m = w->menu;
    if (!m || !m->count) return;
    int32_t n = int32_t(m->count), i = w->hot;
    for (int32_t k = 0; k < n; ++k) {
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (m->items[i].index >= 0 && !(m->items[i].flags & kItemDisabled)) {
            SetHot(w, i);
            return;
        }
    }
}

uint8_t MenuWindowKey(MenuWindow* w, uint32_t code) {
    if (code & key::Released) return Reply(w, 0);
    switch (code & key::CodeMask) {
    case vk::Up:     Step(w, -1); break;
    case vk::Down:   Step(w, 1); break;
    case vk::Return:
    case vk::Space:  if (w->hot >= 0) MenuChoose(w->menu, uint32_t(w->hot)); break;
    case vk::Escape: MenuClose(w->menu); break;
    default:         break;
    }
    return Reply(w, 0);
}

uint8_t MenuWindowInit(MenuWindow* w, const MenuWindowRecord* r) {
    w->menu = r->menu;
    w->hot = -1;
    return kHandled;
}

// A release over an entry chooses it.
uint8_t MenuWindowRelease(MenuWindow* w, const PointerRecord* r) {
    int32_t i = ItemAt(w, r->y);
    if (i >= 0) MenuChoose(w->menu, uint32_t(i));
    return kHandled;
}

uint8_t MenuWindowHandler(Object* self) {
    MenuWindow* w = AsMenuWindow(self);
    Message& m = Msg(self);
    auto* r = reinterpret_cast<const PointerRecord*>(m.arg1);
    switch (m.number) {
    case msg::Init:             return MenuWindowInit(w, reinterpret_cast<const MenuWindowRecord*>(m.arg1));
    case win::Draw:             return MenuWindowDraw(w, reinterpret_cast<Painter*>(m.arg1));
    case win::PointerMove:      SetHot(w, ItemAt(w, r->y)); return kHandled;
    case win::PointerLeft:      SetHot(w, -1); return kHandled;
    case win::LeftUp:
    case win::RightUp:          return MenuWindowRelease(w, r);
    case win::LeftDown:
    case win::RightDown:        return kHandled;
    case frm::Key:              return MenuWindowKey(w, uint32_t(m.arg1));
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
        if (n) text[n++] = '+';
        for (size_t i = 0; part[i] && i < limit && n < sizeof text - 1; ++i) text[n++] = part[i];
        text[n] = 0;
    };
    if (code & key::Alt) add("Alt", 3);
    if (code & key::Ctrl) add("Ctrl", 4);
    if (code & key::Shift) add("Shift", 5);
    if (code & key::Win) add("Win", 3);
    add(DisplayKeyName(code & key::CodeMask), 10);
    size_t len = n < size - 1 ? n : size - 1;
    TextCopyN(out, text, len);
}

PopupMenu* MakeEditMenu(Object* parent) {
    auto* m = AsMenu(ObjCreate(parent, &kPopupMenuClass, 0));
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
