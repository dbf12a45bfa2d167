// The menu bar: a MenuWindow laid out in a row whose entries open their submenus below.
#include "core/base/text.h"
#include "gui/label.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/popup.h"
#include "platform/display/paint.h"

namespace {

MenuWindow* AsBar(Object* o) { return static_cast<MenuWindow*>(o); }

int32_t EntryWidth(const MenuItem& i) { return TextWidthOf(i.text) + 2 * menubar::kPad; }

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

uint8_t BarInit(MenuWindow* b) {
    b->openEntry = -1;
    b->state &= ~ws::AcceptsFocus;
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
        DrawCaption(p, nullptr, item.text, {x, 0, w, b->height}, label::Centre, ink);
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
    Repaint(b);
    return kHandled;
}

uint8_t BarHandler(Object* self) {
    MenuWindow* b = AsBar(self);
    Message& m = Msg(self);
    auto* r = reinterpret_cast<const PointerRecord*>(m.arg1);
    switch (m.number) {
    case msg::Init:              return BarInit(b);
    case win::Draw:              return BarDraw(b, reinterpret_cast<Painter*>(m.arg1));
    case win::LeftDown:          return BarPress(b, r);
    case win::LeftUp:            return kHandled;
    case win::PointerMove:       return BarMove(b, r);
    case win::PointerLeft:       if (b->openEntry < 0) b->hot = -1; Repaint(b); return kHandled;
    case win::GetHint:           return Reply(b, b->hot >= 0 ? U(b->menu->items[b->hot].hint) : 0);
    case menubar::OpenEntry:     return BarOpen(b, int32_t(uint32_t(m.arg1)));
    case menubar::CloseEntry:    return BarClose(b);
    case popup::Closed:          return BarSubmenuClosed(b);
    case msg::Release:           BarClose(b); return kNotHandled;
    default:                     return kNotHandled;
    }
}

}  // namespace

const ClassDesc kMenuWindowVariantClass{sizeof(MenuWindow), 1024, &kMenuWindowClass, BarHandler, kInitBaseParam};
