// Writing and reading the uninstall log.
#include "engine/core/install_log.h"

// Joins each record's fields with tabs and ends it with CR LF, keeping the given order, below one
// heading line that ParseLog skips for its semicolon. Nothing is escaped, so a field must hold no
// tab or line break.
std::string FormatLog(const std::vector<LogLine>& lines) {
    std::string text = "; Uninstall log: the uninstaller removes these from the last line up.\r\n";
    for (const LogLine& l : lines) {
        for (size_t i = 0; i < l.size(); ++i) text += (i ? "\t" : "") + l[i];
        text += "\r\n";
    }
    return text;
}

std::vector<LogLine> ParseLog(const std::string& text) {
    std::vector<LogLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then becomes size + 1, which ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        LogLine fields;
        size_t f = 0;
        for (;;) {
            size_t tab = line.find('\t', f);
            // Empty fields keep their place: a, tab, tab, b gives "a", "" and "b".
            fields.push_back(line.substr(f, tab == std::string::npos ? std::string::npos : tab - f));
            if (tab == std::string::npos) break;
            f = tab + 1;
        }
        lines.push_back(fields);
    }
    return lines;
}

std::string RootName(uint8_t root) {
    switch (root) {
    case 0:  return "HKCR";
    case 1:  return "HKCU";
    case 2:  return "HKLM";
    default: return "HKU";
    }
}

// Reverses RootName for codes 0 to 3; an unknown name gives 1, just as HKCU does.
uint8_t RootCode(const std::string& name) {
    if (name == "HKCR") return 0;
    if (name == "HKLM") return 2;
    if (name == "HKU") return 3;
    return 1;
}
