#include "project/list_text.h"

#include "base/text.h"

namespace {

// Walks a comma-separated text by the quote rule of the list cells; calls `field` with the
// start and end of each field and stops when it answers false. Returns where the walk stopped.
template <class F> size_t WalkFields(const std::string& text, size_t from, F field) {
    bool quoted = false;
    size_t start = from;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && (i + 1 == text.size() || text[i + 1] == ',')) quoted = false;
        } else if (c == '"' && i == start) {
            quoted = true;
        } else if (c == ',') {
            if (!field(start, i)) return i;
            start = i + 1;
        }
    }
    field(start, text.size());
    return text.size();
}

}  // namespace

uint32_t ListRowCount(const char* text) { return text ? uint32_t(DecToInt(text)) : 0; }

std::vector<ListRow> ReadList(const char* text, unsigned cells) {
    std::vector<ListRow> rows;
    if (!text) return rows;
    const std::string all = text;
    uint32_t count = ListRowCount(text);
    size_t pos = all.find(',');
    if (pos == std::string::npos) return rows;
    ++pos;
    for (uint32_t r = 0; r < count && pos < all.size(); ++r) {
        if (all[pos] == '"') ++pos;
        ListRow row{uint8_t(DecToInt(all.c_str() + pos)), {}};
        size_t comma = all.find(',', pos);
        if (comma == std::string::npos) {  // a flag without cells ends the list
            rows.push_back(row);
            break;
        }
        size_t start = comma + 1;
        unsigned commas = 0;
        size_t end = WalkFields(all, start, [&](size_t, size_t) { return ++commas < cells; });
        size_t cut = end;
        if (cut > start && all[cut - 1] == '"') --cut;  // the row's closing quote
        row.cells = all.substr(start, cut - start);
        rows.push_back(row);
        pos = end + 1;
    }
    return rows;
}

std::string WriteList(const std::vector<ListRow>& rows) {
    std::string out = std::to_string(rows.size());
    for (const ListRow& row : rows) {
        out += ",\"";
        // Readers take only 1 for disabled; any other flag a damaged file held is an enabled row.
        out += row.flag == kRowDisabled ? '1' : '0';
        out += ',';
        out += row.cells;
        out += '"';
    }
    return out;
}

std::string CsvField(const std::string& text, unsigned index) {
    std::string result;
    unsigned k = 0;
    WalkFields(text, 0, [&](size_t start, size_t end) {
        if (k++ != index) return true;
        result = text.substr(start, end - start);
        return false;
    });
    return result;
}

unsigned CsvFieldCount(const std::string& text) {
    unsigned count = 0;
    WalkFields(text, 0, [&](size_t, size_t) { return ++count, true; });
    return count;
}

std::string Unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    if (text == "\"") return "";
    return text;
}

uint32_t ListCellNumber(const std::string& cells, unsigned k) {
    return uint32_t(DecToInt(ListCell(cells, k).c_str()));
}
