// ComboBox (class 1568): a choice box showing the current entry and an arrow; its entries open
// in a pop-up list. Selecting keeps the index inside the entries and sends the change command
// only when the index really changes.
#pragma once
#include "gui/control.h"

struct PopupMenu;

struct ComboRecord : WindowRecord {
    uint32_t changeCommand;
    Object* target;         // none: the command climbs from the combo's parent
};

struct ComboBox : Control {
    char** entries;
    uint32_t count, capacity;
    int32_t current;        // -1 while there are no entries
    uint32_t changeCommand;
    Object* target;
    PopupMenu* list;
};

namespace combo {
constexpr uint16_t Select = 1446;           // 1: index, limited to the entries
constexpr uint16_t Count = 1448;
constexpr uint16_t EntryText = 1449;        // 1: index
constexpr uint16_t Current = 1450;
constexpr uint16_t Add = 1568;              // 1: text
constexpr uint16_t Clear = 1569;
constexpr uint16_t Picked = 1570;           // from the pop-up list
constexpr uint16_t Open = 1571;
constexpr uint16_t TextWidth = 1572;         // the width that shows the widest entry uncut
}  // namespace combo

extern const ClassDesc kComboBoxClass;

inline ComboBox* MakeCombo(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, uint32_t changeCommand,
                           Object* target = nullptr) {
    ComboRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.changeCommand = changeCommand;
    r.target = target;
    return static_cast<ComboBox*>(ObjCreate(parent, &kComboBoxClass, uintptr_t(&r)));
}
inline void ComboAdd(ComboBox* c, const char* text) { ObjSend1(c, combo::Add, uintptr_t(text)); }
inline void ComboSelect(ComboBox* c, int32_t index) { ObjSend1(c, combo::Select, uint32_t(index)); }
inline int32_t ComboCurrent(ComboBox* c) { return int32_t(ObjSend0(c, combo::Current)); }
inline void ComboOpen(ComboBox* c) { ObjSend0(c, combo::Open); }
