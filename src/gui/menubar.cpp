// The menu bar: a MenuWindow laid out in a row whose entries open their submenus below, from
// the pointer or the keyboard.
#include <string>

#include "base/text.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/popup.h"
#include "gui/shortcuts.h"
#include "platform/display/paint.h"

namespace {

MenuWindow* AsBar(Object* o) { return static_cast<MenuWindow*>(o); }

// The text an entry shows: "&" marks the letter that opens it with Alt, "&&" stands for "&".
std::string Shown(const char* text, int32_t* mark = nullptr) {
    std::string shown;
    if (mark) *mark = -1;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '&' && c[1]) {
            ++c;
            if (*c != '&' && mark && *mark < 0) *mark = int32_t(shown.size());
        }
        shown += *c;
    }
    return shown;
}

int32_t EntryWidth(const MenuItem& i) { return TextWidthOf(Shown(i.text).c_str()) + 2 * menubar::kPad; }

int32_t EntryLeft(MenuWindow* b, int32_t index) {
    int32_t x = 4;
    for (int32_t i = 0; i < index; ++i) x += EntryWidth(b->menu->items[i]);
    return x;
}

int32_t EntryAt(MenuWindow* b, int32_t x) {
    if (!b->menu) return -1;
    int32_t left = 4;
    for (uint32_t i = 0; i < b->menu->count; ++i) {
        int32_t w = EntryWidth(b->menu->items[i]);
        if (x >= left && x < left + w) return b->menu->items[i].index < 0 ? -1 : int32_t(i);
        left += w;
    }
    return -1;
}

bool Usable(const MenuItem& i) { return i.index >= 0 && !(i.flags & kItemDisabled); }

// The next usable entry from `from` in direction dir (+1, -1), wrapping; -1 when there is none.
int32_t NextEntry(MenuWindow* b, int32_t from, int32_t dir) {
    int32_t n = b->menu ? int32_t(b->menu->count) : 0, i = from;
    for (int32_t k = 0; k < n; ++k) {
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Usable(b->menu->items[i])) return i;
    }
    return -1;
}

// The entry whose marked letter is the key (a virtual-key code: "A".."Z", "0".."9").
int32_t MarkedEntry(MenuWindow* b, uint32_t k) {
    for (uint32_t i = 0; b->menu && i < b->menu->count; ++i) {
        int32_t mark;
        std::string shown = Shown(b->menu->items[i].text, &mark);
        if (mark >= 0 && Usable(b->menu->items[i]) && CharUpper(shown[size_t(mark)]) == char(k)) return int32_t(i);
    }
    return -1;
}

uint8_t BarInit(MenuWindow* b) {
    b->openEntry = -1;
    b->state &= ~ws::AcceptsFocus;
    ShortcutOwnerAdd(b);   // F10, Alt and Alt+letter reach it whichever control has the focus
    return kHandled;
}

uint8_t BarDraw(MenuWindow* b, Painter* p) {
    PainterFillRect(p, {0, 0, b->width, b->height}, Colour(colour::ButtonFace));
    PainterFillRect(p, {0, b->height - 1, b->width, 1}, Colour(colour::Border));
    PopupMenu* m = b->menu;
    for (uint32_t i = 0; m && i < m->count; ++i) {
        const MenuItem& item = m->items[i];
        if (item.index < 0) continue;
        int32_t x = EntryLeft(b, int32_t(i)), w = EntryWidth(item);
        bool open = int32_t(i) == b->openEntry, hot = int32_t(i) == b->hot;
        if (open || hot) PainterRoundRect(p, {x, 3, w, b->height - 6}, 4, open ? Colour(colour::Pressed) : Colour(colour::Hover), kNoColour);
        uint32_t ink = item.flags & kItemDisabled ? Colour(colour::ButtonShadow) : Colour(colour::ButtonText);
        int32_t mark;
        std::string shown = Shown(item.text, &mark);
        DrawCaption(p, nullptr, shown.c_str(), {x, 0, w, b->height}, label::Centre, ink);
        if (mark >= 0) {
            int32_t left = x + menubar::kPad + TextWidthOf(shown.substr(0, size_t(mark)).c_str());
            int32_t under = TextWidthOf(shown.substr(size_t(mark), 1).c_str());
            PainterFillRect(p, {left, (b->height + gGui.textHeight) / 2 - 1, under, 1}, ink);
        }
    }
    return kHandled;
}

uint8_t BarClose(MenuWindow* b) {
    if (b->openEntry < 0) return kHandled;
    PopupMenu* sub = b->menu->items[b->openEntry].submenu;
    b->openEntry = -1;
    if (sub) {
        sub->closeReport = nullptr;
        MenuClose(sub);
    }
    Repaint(b);
    return kHandled;
}

uint8_t BarOpen(MenuWindow* b, int32_t index) {
    if (!b->menu || index < 0 || uint32_t(index) >= b->menu->count || index == b->openEntry) return kHandled;
    const MenuItem& item = b->menu->items[index];
    if (item.index < 0 || (item.flags & kItemDisabled) || !item.submenu) return kHandled;
    BarClose(b);
    b->openEntry = index;
    b->hot = index;
    MenuShowAt(item.submenu, b->menu->target, b->frame, {b->absLeft + EntryLeft(b, index), b->absTop + b->height});
    item.submenu->closeReport = b;
    Repaint(b);
    return kHandled;
}

// A press on an entry opens its submenu (or runs its command); on the open one it closes it.
uint8_t BarPress(MenuWindow* b, const PointerRecord* r) {
    int32_t i = EntryAt(b, r->x);
    if (i < 0) return kHandled;
    if (!b->menu->items[i].submenu) return MenuChoose(b->menu, uint32_t(i)), kHandled;
    return BarOpen(b, i);
}

uint8_t BarMove(MenuWindow* b, const PointerRecord* r) {
    int32_t i = EntryAt(b, r->x);
    if (b->openEntry >= 0 && i >= 0 && i != b->openEntry) return BarOpen(b, i);
    if (i != b->hot) {
        b->hot = i;
        Repaint(b);
    }
    return kHandled;
}

// The open submenu closed by itself (chosen, Escape, a press elsewhere).
uint8_t BarSubmenuClosed(MenuWindow* b) {
    b->openEntry = -1;
    b->hot = -1;
    b->keyMode &= ~menubar::kKeys;
    Repaint(b);
    return kHandled;
}

// --- the keyboard ---
// While keys move the highlight and no submenu shows, the bar is its frame's pointer filter: it
// takes the keys, and any press (or the frame's deactivation) ends the keyboard mode.

void LeaveKeys(MenuWindow* b) {
    b->keyMode &= ~menubar::kKeys;
    BarClose(b);
    b->hot = -1;
    if (b->frame && b->frame->pointerFilter == b) b->frame->pointerFilter = nullptr;
    Repaint(b);
}

// Highlights entry i from the keyboard; its submenu, if any, opens.
void ShowEntry(MenuWindow* b, int32_t i) {
    if (i < 0) return;
    b->keyMode |= menubar::kKeys;
    if (b->menu->items[i].submenu) {
        if (b->frame && b->frame->pointerFilter == b) b->frame->pointerFilter = nullptr;
        BarOpen(b, i);
        return;
    }
    BarClose(b);
    b->hot = i;
    if (b->frame) b->frame->pointerFilter = b;
    Repaint(b);
}

uint8_t BarStep(MenuWindow* b, int32_t dir) {
    ShowEntry(b, NextEntry(b, b->openEntry >= 0 ? b->openEntry : b->hot, dir));
    return kHandled;
}

// Enter on an entry without a submenu runs it; on one whose submenu shows nothing more happens.
void RunHot(MenuWindow* b) {
    int32_t i = b->hot;
    if (i < 0 || b->menu->items[i].submenu) return ShowEntry(b, i);
    LeaveKeys(b);
    MenuChoose(b->menu, uint32_t(i));
}

bool InActiveFrame(MenuWindow* b) {
    return b->menu && (b->state & ws::Visible) && b->frame && b->frame->system &&
           DisplayActiveWindow() == b->frame->system;
}

uint8_t BarKey(MenuWindow* b, uint32_t code) {
    if (!(code & key::Fresh) || !InActiveFrame(b)) return Reply(b, 1);
    uint32_t k = code & key::CodeMask, mods = code & (key::Alt | key::Ctrl | key::Shift | key::Win);
    bool keys = b->keyMode & menubar::kKeys;
    if (k == vk::Menu) {
        bool lone = (b->keyMode & menubar::kAltDown) && (code & key::Released);
        if (code & key::Released) b->keyMode &= ~menubar::kAltDown;
        else b->keyMode |= menubar::kAltDown;
        if (!lone) return Reply(b, keys ? 0 : 1);
        keys ? LeaveKeys(b) : ShowEntry(b, NextEntry(b, -1, 1));
        return Reply(b, 0);
    }
    if (code & key::Released) return Reply(b, keys ? 0 : 1);
    b->keyMode &= ~menubar::kAltDown;   // Alt was part of a combination
    if (k == vk::F1 + 9 && !mods) {
        keys ? LeaveKeys(b) : ShowEntry(b, NextEntry(b, -1, 1));
        return Reply(b, 0);
    }
    if (mods == key::Alt) {
        int32_t i = MarkedEntry(b, k);
        if (i < 0) return Reply(b, keys ? 0 : 1);
        ShowEntry(b, i);
        if (!b->menu->items[i].submenu) RunHot(b);
        return Reply(b, 0);
    }
    if (!keys) return Reply(b, 1);
    switch (k) {
    case vk::Left:   BarStep(b, -1); break;
    case vk::Right:  BarStep(b, 1); break;
    case vk::Escape: LeaveKeys(b); break;
    case vk::Return:
    case vk::Down:   RunHot(b); break;
    default:         break;
    }
    return Reply(b, 0);   // the keyboard belongs to the menu bar meanwhile
}

uint8_t BarFilterPointer(MenuWindow* b, const PointerRecord* r) {
    if (!r || IsPress(r->event)) LeaveKeys(b);
    return Reply(b, 0);   // the press goes on to wherever it was made
}

uint8_t BarHandler(Object* self) {
    MenuWindow* b = AsBar(self);
    Message& m = Msg(self);
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:              return BarInit(b);
    case win::Draw:              return BarDraw(b, Arg1<Painter*>(m));
    case win::LeftDown:          return BarPress(b, r);
    case win::LeftUp:            return kHandled;
    case win::PointerMove:       return BarMove(b, r);
    case win::PointerLeft:       if (b->openEntry < 0) b->hot = -1; Repaint(b); return kHandled;
    case win::GetHint:           return Reply(b, b->hot >= 0 ? U(b->menu->items[b->hot].hint) : 0);
    case menubar::Step:          return BarStep(b, Arg1<int32_t>(m));
    case menubar::OpenEntry:     return BarOpen(b, int32_t(Arg1<uint32_t>(m)));
    case menubar::CloseEntry:    return BarClose(b);
    case popup::Closed:          return BarSubmenuClosed(b);
    case frm::Key:               return BarKey(b, Arg1<uint32_t>(m));
    case frm::FilterPointer:     return BarFilterPointer(b, r);
    case msg::Release:           ShortcutOwnerRemove(b); BarClose(b); return kNotHandled;
    default:                     return kNotHandled;
    }
}

}  // namespace

const ClassDesc kMenuWindowVariantClass{sizeof(MenuWindow), 1024, &kMenuWindowClass, BarHandler, kInitBaseParam};
