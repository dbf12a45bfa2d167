// The rows a list editor works on, without any window: read from the list text of a project
// item, edited row by row (add, delete, move, disable, duplicate, replace), written back.
//
// The current row is always a row while there are rows (-1 only for an empty list), so the
// enabling of the editor's buttons follows from the rows and the current row alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "project/list_text.h"

// The seven buttons of a list editor, left to right.
enum class ListButton : uint8_t { Add, Delete, Up, Down, Disable, Edit, Duplicate };
constexpr unsigned kListButtons = 7;
constexpr uint32_t ButtonBit(ListButton b) { return 1u << unsigned(b); }

struct ListRows {
    unsigned cells = 0;         // N: cells per row, the number of columns
    std::vector<ListRow> rows;
    int32_t current = -1;

    // Reads the rows of a list text with `cellCount` cells and selects the first row.
    void Load(const char* text, unsigned cellCount);
    // The list text; "0" for no rows.
    std::string Text() const { return WriteList(rows); }

    uint32_t Count() const { return uint32_t(rows.size()); }
    bool Disabled(uint32_t row) const { return row < rows.size() && rows[row].flag == kRowDisabled; }
    // Cell `column` (from 0) of a row as stored, without its enclosing quotes.
    std::string Cell(uint32_t row, unsigned column) const;
    // Selects a row, kept inside the rows.
    void Select(int32_t row);

    // The buttons that are enabled now (ButtonBit of each).
    uint32_t Enabled() const;
    bool IsEnabled(ListButton b) const { return (Enabled() & ButtonBit(b)) != 0; }

    // Each edit does nothing and answers false when its button is disabled.
    bool Delete();
    bool MoveUp();
    bool MoveDown();
    bool ToggleDisabled();
    // A copy of the current row (cells and flag) after it; the copy becomes current.
    bool Duplicate();
    // A row from "flag,cells" after the current row (first when the list is empty); it
    // becomes current.
    void AddFromText(const std::string& flagAndCells);
    // The current row gets new cells and keeps its flag.
    bool ReplaceCells(const std::string& cellsText);
};
