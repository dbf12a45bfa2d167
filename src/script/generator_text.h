// Text pieces of the script generator: the script being appended to, the line formatter and the
// path forms the generator needs.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/path_text.h"
#include "kernel/object.h"

// One argument of a line template: a text for %s, a number for %i and %d.
struct LineArg {
    LineArg(const char* t) : text(t ? t : ""), number(0) {}
    LineArg(const std::string& t) : text(t.c_str()), number(0) {}
    LineArg(uint32_t n) : text(nullptr), number(n) {}
    LineArg(int n) : text(nullptr), number(uint32_t(n)) {}
    const char* text;
    uint32_t number;
};

// A template formatted: %s takes the next text, %i and %d the next number (unsigned decimal),
// % before any other byte gives that byte, a lone % at the end is dropped.
std::string FormatLine(const char* format, std::initializer_list<LineArg> args);

// The script as the text of an INI reader: every appended text is separated from the text
// before it by a carriage return and a line feed.
struct ScriptText {
    std::string text;
    bool empty = true;
    void Add(const std::string& line) {
        if (!empty) text += "\r\n";
        text += line;
        empty = false;
    }
    void Add(const char* format, std::initializer_list<LineArg> args) {
        Add(FormatLine(format, args));
    }
};

// --- paths (Windows form) ---
// Joining, name and folder parts are base/path_text.h.
bool IsExistingFile(const std::string& path);

// --- project values ---
std::string ItemStr(Object* project, uint32_t n);
// An item's text read as a decimal number (0 when it holds none).
uint32_t ItemDecimal(Object* project, uint32_t n);
