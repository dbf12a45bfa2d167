// PopupMenu (class 992): an ordered list of entries that a MenuWindow shows in a PopupFrame;
// the choice goes to the menu's target as its command number. Also the key-code text that
// menus show as accelerators, and the toolkit's edit menu.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gui/frame.h"
#include "platform/display/paint.h"

struct MenuEntryRecord {
    int32_t index;          // -1: a separator
    uint32_t command;
    const char* text;
};

struct PopupMenu;
struct Bitmap;

struct MenuItem {
    int32_t index;
    uint32_t command;
    char* text;
    uint32_t flags;         // kItemDisabled, kItemChecked
    uint32_t keyCode;       // the accelerator (a key code), 0 none
    PopupMenu* submenu;     // opens in place of a command
    char* hint;
    Bitmap* picture;        // shown before the text, owned by the menu; none: no picture
};
constexpr uint32_t kItemDisabled = 1, kItemChecked = 2;

struct PopupMenu : Object {
    MenuItem* items;
    uint32_t count, capacity;
    Object* target;         // receives the chosen command
    Frame* open;            // the PopupFrame while the menu shows
    int32_t chosen;         // index of the last entry chosen, -1 none
    int32_t minWidth;       // the pop-up is at least this wide (drop-down lists)
    PopupMenu* parentMenu;  // while this menu shows as another's submenu
    PopupMenu* openChild;   // this menu's submenu that shows
    Object* closeReport;    // told with 1088 when this menu's pop-up closes (a menu bar)
    uint32_t shortcuts;     // registered as a shortcut owner for its accelerators
};

namespace menu {
constexpr uint16_t ShowAt = 993;            // 1: target, 2: frame, 3: position in it (Point*) or none
constexpr uint16_t Close = 994;
constexpr uint16_t Add = 995;               // 1: MenuEntryRecord
constexpr uint16_t Count = 996;
constexpr uint16_t Item = 997;              // 1: index; answers the MenuItem
constexpr uint16_t Choose = 998;            // 1: index; closes and sends the command
constexpr uint16_t EnableItem = 999;        // 1: command, 2: 1 enabled / 0 disabled
constexpr uint16_t CheckItem = 1000;        // 1: command, 2: 1 checked / 0 not
constexpr uint16_t SetItemText = 1001;      // 1: command, 2: text
constexpr uint16_t Clear = 1002;
constexpr uint16_t SetAccelerator = 1003;   // 1: command (also in a submenu), 2: key code: the key runs it
constexpr uint16_t SetSubmenu = 1004;       // 1: entry position, 2: PopupMenu
constexpr uint16_t SetItemHint = 1005;      // 1: command, 2: text
constexpr uint16_t SetTarget = 1006;        // 1: the object that receives the commands
constexpr uint16_t OpenSubmenu = 1007;      // 1: entry position (of the open menu)
constexpr uint16_t CloseSubmenu = 1008;
constexpr uint16_t SetItemPicture = 1009;   // 1: command, 2: Bitmap (the menu owns it from now on)
}  // namespace menu

// The edit menu's commands, in menu order.
namespace editcmd {
constexpr uint32_t Undo = 1187, Cut = 1188, Copy = 1189, Paste = 1190, Delete = 1191, SelectAll = 1192;
}

extern const ClassDesc kPopupMenuClass;

// "Ctrl+Shift+Del": the modifiers present, in the order Alt, Ctrl, Shift, Win, then the key's
// name (at most 10 characters), joined by "+". Writes at most size bytes with the terminator.
void KeyCodeText(uint32_t keyCode, char* out, size_t size);
// Creates the edit menu with its eight entries.
PopupMenu* MakeEditMenu(Object* parent);

// --- typed front ---
inline void MenuAdd(PopupMenu* m, int32_t index, uint32_t command, const char* text) {
    MenuEntryRecord r{index, command, text};
    ObjSend1(m, menu::Add, uintptr_t(&r));
}
inline void MenuShow(PopupMenu* m, Object* target, Frame* f) { ObjSend3(m, menu::ShowAt, uintptr_t(target), uintptr_t(f), 0); }
inline void MenuShowAt(PopupMenu* m, Object* target, Frame* f, Point at) { ObjSend3(m, menu::ShowAt, uintptr_t(target), uintptr_t(f), uintptr_t(&at)); }
inline void MenuClose(PopupMenu* m) { ObjSend0(m, menu::Close); }
inline void MenuChoose(PopupMenu* m, uint32_t index) { ObjSend1(m, menu::Choose, index); }
inline void MenuEnable(PopupMenu* m, uint32_t command, bool on) { ObjSend2(m, menu::EnableItem, command, on); }
inline void MenuSetAccelerator(PopupMenu* m, uint32_t command, uint32_t keyCode) { ObjSend2(m, menu::SetAccelerator, command, keyCode); }
inline void MenuSetSubmenu(PopupMenu* m, uint32_t position, PopupMenu* sub) { ObjSend2(m, menu::SetSubmenu, position, uintptr_t(sub)); }
inline void MenuSetHint(PopupMenu* m, uint32_t command, const char* text) { ObjSend2(m, menu::SetItemHint, command, uintptr_t(text)); }
inline void MenuSetPicture(PopupMenu* m, uint32_t command, Bitmap* picture) { ObjSend2(m, menu::SetItemPicture, command, uintptr_t(picture)); }
inline void MenuSetTarget(PopupMenu* m, Object* target) { ObjSend1(m, menu::SetTarget, uintptr_t(target)); }
inline uint32_t MenuCount(PopupMenu* m) { return uint32_t(ObjSend0(m, menu::Count)); }
inline MenuItem* MenuItemAt(PopupMenu* m, uint32_t i) { return reinterpret_cast<MenuItem*>(ObjSend1(m, menu::Item, i)); }
