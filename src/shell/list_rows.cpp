/*
 * Keeps the rows and the current index in step through each edit. Enabled derives the usable
 * buttons from these two, and the edits that belong to a button ask it first, so their index
 * arithmetic needs no further checks. Load replaces the whole state at once.
 */
#include "shell/list_rows.h"

#include <utility>

#include "base/text.h"

void ListRows::Load(const char* text, unsigned cellCount) {
    cells = cellCount;
    rows = ReadList(text, cellCount);
    current = rows.empty() ? -1 : 0;
}

std::string ListRows::Cell(uint32_t row, unsigned column) const {
    // ListCell counts cells from 1 while columns here count from 0.
    return row < rows.size() ? ListCell(rows[row].cells, column + 1) : std::string();
}

void ListRows::Select(int32_t row) {
    int32_t last = int32_t(rows.size()) - 1;
    // With three rows, 7 becomes 2 and -1 becomes 0; with no rows, 0 becomes -1.
    current = row > last ? last : row < 0 && last >= 0 ? 0 : row;
}

uint32_t ListRows::Enabled() const {
    uint32_t on = ButtonBit(ListButton::Add);
    if (rows.empty()) return on;
    on |= ButtonBit(ListButton::Delete) | ButtonBit(ListButton::Disable) | ButtonBit(ListButton::Edit) |
          ButtonBit(ListButton::Duplicate);
    if (current > 0) on |= ButtonBit(ListButton::Up);
    if (current + 1 < int32_t(rows.size())) on |= ButtonBit(ListButton::Down);
    return on;
}

bool ListRows::Delete() {
    if (!IsEnabled(ListButton::Delete)) return false;
    rows.erase(rows.begin() + current);
    // The same index now means the row that followed. If the last row went, Select steps back by
    // one, and to -1 when none is left.
    Select(current);
    return true;
}

bool ListRows::MoveUp() {
    if (!IsEnabled(ListButton::Up)) return false;
    std::swap(rows[current], rows[current - 1]);
    --current;
    return true;
}

bool ListRows::MoveDown() {
    if (!IsEnabled(ListButton::Down)) return false;
    std::swap(rows[current], rows[current + 1]);
    ++current;
    return true;
}

bool ListRows::ToggleDisabled() {
    if (!IsEnabled(ListButton::Disable)) return false;
    uint8_t& flag = rows[current].flag;
    // Any flag other than kRowDisabled counts as enabled and is overwritten.
    flag = flag == kRowDisabled ? 0 : kRowDisabled;
    return true;
}

bool ListRows::Duplicate() {
    if (!IsEnabled(ListButton::Duplicate)) return false;
    ListRow copy = rows[current];
    rows.insert(rows.begin() + current + 1, copy);
    ++current;
    return true;
}

void ListRows::AddFromText(const std::string& flagAndCells) {
    size_t comma = flagAndCells.find(',');
    // "1,a,b" gives flag 1 and the cells "a,b"; a text without a comma gives a row with empty
    // cells.
    ListRow row{uint8_t(DecToInt(flagAndCells.c_str())),
                comma == std::string::npos ? std::string() : flagAndCells.substr(comma + 1)};
    int32_t at = rows.empty() ? 0 : current + 1;
    rows.insert(rows.begin() + at, row);
    current = at;
}

bool ListRows::ReplaceCells(const std::string& cellsText) {
    if (current < 0) return false;
    rows[current].cells = cellsText;
    return true;
}
