// Argument lists of script values: commas separate arguments except inside quoted stretches. A
// double quote opens a stretch only as the first byte or right after a comma, and closes it only
// as the last byte or right before a comma; any other double quote is an ordinary character.
#pragma once
#include <cstdint>

// A piece of a value text; not zero-terminated.
struct ArgText {
    const char* text;
    uint32_t length;
};

struct ArgList {
    const char* text;
    uint32_t length;

    ArgText Arg(uint32_t n) const;   // argument n from 0; empty when the list has fewer
    uint32_t Count() const;          // one more than the separating commas
    bool QuoteLeftOpen() const;      // a quoted stretch runs to the end without closing
};

ArgList MakeArgList(const char* text);

// One enclosing pair of double quotes removed, only when the text begins and ends with one.
ArgText Unquoted(ArgText a);
bool ArgEquals(ArgText a, const char* text);

// Optional "-", then decimal digits up to the first other byte; no blanks skipped; 0 without
// digits. Wraps like the 32-bit arithmetic of the record formats.
int32_t ArgDecimal(ArgText a);
// Up to 8 hexadecimal digits (either case) up to the first other byte; 0 without digits.
uint32_t ArgHex(ArgText a);
