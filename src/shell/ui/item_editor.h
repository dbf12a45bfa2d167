// ItemEditor (class 1712): the resizable modal window in which one row of a list is added or
// edited, through the form of that list (item_form.h) above a row of buttons: OK, Cancel and
// Help, and Add for new rows, which adds the row and keeps the window open for the next one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/frame.h"
#include "shell/item_form.h"

struct Button;
struct FormView;
struct ListEditor;
struct ScrollBox;

// A picker the form asks for: the chosen paths in the order chosen (one unless `several`);
// false when cancelled.
struct PickRequest {
    PickKind kind;
    uint16_t title;         // UI text
    bool several;
};
struct ItemEditorServices {
    bool (*pick)(Frame* owner, const PickRequest& request, std::vector<std::string>& chosen);
};
// Pickers in place of the program's own (tests); none: the program's file and folder pickers.
void SetItemEditorServices(const ItemEditorServices& services);

struct ItemEditor : Frame {
    ListEditor* editor;
    uint16_t list;
    uint32_t newRow;
    ScrollBox* box;
    FormView* form;
    Button* buttons[4];     // OK, Cancel, Help, Add (none for an edited row)
    uint32_t maximised;
};

extern const ClassDesc kItemEditorClass;

// The editor for a new row or the list editor's current row, not shown yet.
ItemEditor* ItemEditorCreate(Frame* owner, ListEditor* editor, bool newRow);
// Shows it modal to `owner` and on top of the owner stack until it closes, stores its
// placement and destroys it.
void ItemEditorRun(Frame* owner, ListEditor* editor, bool newRow);
