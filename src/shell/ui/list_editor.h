// ListEditor (class 1665): a project list edited row by row, a multi-column list below a row of
// seven picture buttons (add, delete, up, down, disable, edit, duplicate). The rows live in
// the editor between loading and committing; its owner turns cells into display texts, keeps
// the column widths and the list text, and opens the item editor for new and edited rows.
#pragma once
#include <cstdint>

#include "gui/list.h"
#include "shell/list_rows.h"
#include "shell/list_table.h"

struct Button;

struct ListEditorRecord : WindowRecord {
    uint16_t list;          // the list number (lists::*)
    Object* owner;          // none: the messages climb from the editor's parent
    const char* text;       // the list text to load
};

struct ListEditorState;     // rows and the texts handed to the inner list

struct ListEditor : Window {
    const ListSpec* spec;
    Object* owner;
    ListView* inner;
    Button* buttons[kListButtons];
    ListEditorState* data;
    uint32_t restore;       // 1 + the row to select after the next refresh; 0 keeps
};

namespace listed {
// To the owner (with the editor): 1665 and 1670 come with the pressed button as argument 1.
constexpr uint16_t AddRow = 1665;           // 1: button, 2: editor; open the item editor on a new row
constexpr uint16_t Delete = 1666;
constexpr uint16_t Up = 1667;
constexpr uint16_t Down = 1668;
constexpr uint16_t Disable = 1669;
constexpr uint16_t EditRow = 1670;          // 1: button, 2: editor; open the item editor on the current row
constexpr uint16_t Duplicate = 1671;
constexpr uint16_t UpdateButtons = 1672;
constexpr uint16_t CellText = 1673;         // to the owner: 1: editor, 2: row, 3: column; answers the text
constexpr uint16_t GetWidth = 1674;         // to the owner: 1: editor, 2: column; answers the stored width
constexpr uint16_t AddFromText = 1675;      // 1: "flag,cells"
constexpr uint16_t StoreText = 1676;        // to the owner: 1: editor, 2: the list text
constexpr uint16_t StoreWidth = 1677;       // to the owner: 1: editor, 2: column, 3: width
constexpr uint16_t Commit = 1678;
constexpr uint16_t Refresh = 1679;
constexpr uint16_t ReplaceRow = 1680;       // 1: the current row's new cells; its flag stays
constexpr uint16_t PressButton = 1681;      // 1: ListButton; acts only while the button is enabled
constexpr uint16_t Load = 1682;             // 1: a list text: its rows replace the editor's

constexpr uint32_t kDisabledPicture = 5;
constexpr int32_t kButtonSize = 24, kButtonStep = 30;
}  // namespace listed

extern const ClassDesc kListEditorClass;

inline ListEditor* MakeListEditor(Window* parent, const Rect& r, uint16_t list, const char* text,
                                  Object* owner = nullptr) {
    ListEditorRecord rec{};
    rec.left = r.left, rec.top = r.top, rec.width = r.width, rec.height = r.height;
    rec.list = list;
    rec.owner = owner;
    rec.text = text;
    return static_cast<ListEditor*>(ObjCreate(parent, &kListEditorClass, U(&rec)));
}
// The rows as they stand in the editor (read only; edit through the messages).
const ListRows& EditorRows(ListEditor* e);
inline void EditorCommit(ListEditor* e) { ObjSend0(e, listed::Commit); }
inline void EditorRefresh(ListEditor* e) { ObjSend0(e, listed::Refresh); }
inline void EditorAddFromText(ListEditor* e, const char* flagAndCells) { ObjSend1(e, listed::AddFromText, U(flagAndCells)); }
inline void EditorReplaceRow(ListEditor* e, const char* cells) { ObjSend1(e, listed::ReplaceRow, U(cells)); }
inline void EditorPress(ListEditor* e, ListButton b) { ObjSend1(e, listed::PressButton, uint32_t(b)); }
inline void EditorLoad(ListEditor* e, const char* text) { ObjSend1(e, listed::Load, U(text)); }
inline void EditorSelect(ListEditor* e, int32_t row) { ListSelect(e->inner, row); }
