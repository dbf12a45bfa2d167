// The letters the documented field tables use for a field's kind and its picker buttons, so a
// table test can compare the program's records with the documentation row by row.
#pragma once
#include <string>

#include "shell/form_field.h"

// g group, t text, c choice, k check, l list, a label alone, r colour component.
inline char Widget(FieldKind k) {
    switch (k) {
    case FieldKind::Group:     return 'g';
    case FieldKind::Text:      return 't';
    case FieldKind::Choice:    return 'c';
    case FieldKind::Check:     return 'k';
    case FieldKind::List:      return 'l';
    case FieldKind::Caption:   return 'a';
    case FieldKind::ColourRow: return 'r';
    }
    return '?';
}

// Each button as its picker's letter (f file, d folder, m multi-line text, o font, c colour) and
// the command it sends, separated by spaces.
inline std::string Buttons(const FieldSpec& f) {
    std::string out;
    for (const FieldButton& b : f.buttons) {
        if (b.picker == FieldPicker::None) continue;
        const char* letter = b.picker == FieldPicker::File      ? "f"
                             : b.picker == FieldPicker::Folder    ? "d"
                             : b.picker == FieldPicker::MultiLine ? "m"
                             : b.picker == FieldPicker::Font      ? "o"
                                                                  : "c";
        out += (out.empty() ? "" : " ") + std::string(letter) + std::to_string(b.command);
    }
    return out;
}
