// The list text: how a project keeps a list of rows in one text item.
//
//   3,"0,"a.txt",1","1,"b.txt",0","0,"c,d.txt",2"
//
// The row count in decimal, then per row a comma and, in double quotes, the disabled flag
// (1 disabled), a comma and the row's cells joined by commas. A text cell is in double quotes,
// a check box is 1 or 0, a choice its index. "" and "0" are both a list of no rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ListRow {
    uint8_t flag;           // 1: disabled
    std::string cells;      // the row's cells joined by commas, as stored
};
constexpr uint8_t kRowDisabled = 1;

// The row count at the start of a list text (0 for none or "").
uint32_t ListRowCount(const char* text);
// The rows of a list text whose rows have `cells` cells.
std::vector<ListRow> ReadList(const char* text, unsigned cells);
// The list text of rows; "0" for no rows.
std::string WriteList(const std::vector<ListRow>& rows);

// Field `index` (from 0) of a comma-separated text. A double quote at the start of a field opens
// a quoted run that only a double quote before a comma or the end closes; quotes stay in the field.
// Missing fields are empty.
std::string CsvField(const std::string& text, unsigned index);
// Number of comma fields (an empty text has one).
unsigned CsvFieldCount(const std::string& text);
// The text without one enclosing pair of double quotes (unchanged unless both ends have one).
std::string Unquote(const std::string& text);
// Cell k (from 1) of a row's cells: its comma field without its enclosing quotes.
inline std::string ListCell(const std::string& cells, unsigned k) {
    return Unquote(CsvField(cells, k - 1));
}
// A cell as a number: decimal, 0 when it holds none.
uint32_t ListCellNumber(const std::string& cells, unsigned k);
