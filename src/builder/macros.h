// Build-time macros: names between two "#" that the builder replaces in settings, source paths
// and build-time action arguments. Names it does not know (the installer engine's own, such as
// "#setuppath#") pass through unchanged.
//
// The table keeps two fixed areas, names and values, each a run of zero-terminated texts in
// definition order. Nothing is ever written past an area: a definition that does not fit is
// refused, an expansion that outgrows its text area is cut at the area's end.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMacroNameArea = 4096;
constexpr size_t kMacroValueArea = 10000;
// Room of the builder's shared text area and of the callers' own expansion areas.
constexpr size_t kMacroTextSize = 4096;

struct MacroTable {
    char names[kMacroNameArea];
    char values[kMacroValueArea];
    uint32_t count;
    uint32_t valueBytes;   // bytes of the value area in use, zero bytes included
    uint32_t nameBytes;    // the same for the name area
};

constexpr int kNoMacro = -1;

// Empties the table (the start of a build).
void MacroClear(MacroTable* t);
// Defines or changes a macro; the value is expanded first and stored expanded. False when the
// name is empty or the name or the value does not fit its area (the table is then unchanged).
bool DefineMacro(MacroTable* t, const char* name, const char* value);
// Index of the first macro, in definition order, whose name begins the text; kNoMacro if none.
int FindMacro(const MacroTable* t, const char* text);
const char* MacroName(const MacroTable* t, int index);
const char* MacroValue(const MacroTable* t, int index);
// Expands the zero-terminated text in place; the area holds `room` bytes including the zero.
// Inserted values are never expanded again.
void ExpandMacros(const MacroTable* t, char* text, size_t room);
// Copies the source into the target (room bytes) and expands it there.
void ExpandInto(const MacroTable* t, char* target, size_t room, const char* source);

// "#date#" text of day, month and year by a DateFormat text ("d", "m", "yy", "y", other
// characters as they stand), cut to room bytes.
void FormatDate(char* out, size_t room, const char* format, unsigned day, unsigned month, unsigned year);
// The build date in universal time: SOURCE_DATE_EPOCH when set, else the clock.
void BuildDate(unsigned& day, unsigned& month, unsigned& year);
// SOURCE_DATE_EPOCH as seconds since 1970 when it is set to a number; a value that is not one is
// told once on standard error and counts as unset.
bool SourceDateEpoch(long long* seconds);
// The same as a 64-bit file time (100-ns units since 1601-01-01 UTC).
bool SourceDateFileTime(uint64_t* fileTime);

// The folders the built-in macros name, as the platform reports them.
struct MacroPlaces {
    const char* exeFolder;   // the program's own folder
    const char* tempFolder;  // the system's temporary folder
    const char* currentFolder;
    const char* winFolder;
    const char* sysFolder;
};
// Defines "#date#", "#exepath#", "#temppath#", "#winpath#" and "#syspath#" in that order.
void DefineBuiltins(MacroTable* t, const char* dateFormat, const MacroPlaces& places);
