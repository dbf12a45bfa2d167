// Edit (class 1184): a text field with a selection, the clipboard, one level of undo, word
// selection on a double click, the edit pop-up menu on a right click, and the blinking Caret
// (1600), which toggles on its frame's ticks. One line, or several (edit::MultiLine: Enter
// breaks the line, "\n" in the text, Up, Down and the page keys move between lines, a vertical
// scroll bar and the wheel scroll the lines).
#pragma once
#include "gui/control.h"

struct EditRecord : WindowRecord {
    const char* text;
    uint32_t maxLength;     // 0: no limit
    uint32_t flags;         // edit::ReadOnly, edit::Password, edit::MultiLine
    uint32_t changeCommand; // sent to the parent (climbing) after the text changed, 0 none
};

struct Caret;
struct ScrollBar;

struct Edit : Control {
    char* text;
    uint32_t length, capacity;
    uint32_t caret, anchor;     // the selection runs between them
    int32_t scroll;             // pixels of text hidden at the left
    int32_t scrollY;            // multi-line: pixels of lines hidden above
    Caret* caretWin;
    char* undoText;
    uint32_t undoCaret;
    uint32_t maxLength;
    uint32_t flags;
    uint32_t changeCommand;
    int32_t pointerX;           // while selecting with the pointer
    bool selecting;
    ScrollBar* vbar;            // multi-line: the vertical scroll bar at the right
};

struct Caret : Window {
    uint32_t on;
    uint32_t ticks;
    Frame* hooked;
};

namespace edit {
constexpr uint32_t ReadOnly = 1, Password = 2, MultiLine = 4;

constexpr uint16_t Clipboard = 1184;        // 1: edit::Copy, Cut or Paste
constexpr uint16_t SelectAllRepaint = 1185;
constexpr uint16_t SetText = 1186;
constexpr uint16_t Undo = 1187;
constexpr uint16_t Cut = 1188;
constexpr uint16_t Copy = 1189;
constexpr uint16_t Paste = 1190;
constexpr uint16_t Delete = 1191;
constexpr uint16_t SelectAll = 1192;
constexpr uint16_t GetText = 1193;
constexpr uint16_t SetSelection = 1194;     // 1: anchor, 2: caret
constexpr uint32_t kBlinkTicks = 11;
constexpr int32_t kPadding = 6;

constexpr uint16_t CaretOn = 1600;          // 1: on / off
constexpr uint16_t CaretTick = 1601;
}  // namespace edit

extern const ClassDesc kEditClass;
extern const ClassDesc kCaretClass;

inline Edit* MakeEdit(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, const char* text = "",
                      uint32_t changeCommand = 0) {
    EditRecord r{};
    r.left = l, r.top = t, r.width = w, r.height = h;
    r.text = text;
    r.changeCommand = changeCommand;
    return static_cast<Edit*>(ObjCreate(parent, &kEditClass, uintptr_t(&r)));
}
inline void EditSetText(Edit* e, const char* text) { ObjSend1(e, edit::SetText, uintptr_t(text)); }
inline const char* EditText(Edit* e) { return reinterpret_cast<const char*>(ObjSend0(e, edit::GetText)); }
inline void EditSelect(Edit* e, uint32_t anchor, uint32_t caret) { ObjSend2(e, edit::SetSelection, anchor, caret); }
