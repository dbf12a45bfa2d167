// Compiling any script text in a fuzz target. The compiler ends the program by design (a box,
// then exit code 1) when a command needs a record larger than the formats hold; a dry run of
// the encoder over the same lines tells those scripts apart first, so every other script must
// compile without ending the program, into items that hang together.
#pragma once
#include <string>

struct IniFile;
struct ItemStore;

// Whether the compiler would refuse a command of the script (and so end the program).
bool CompileWouldRefuse(IniFile* script);

// Checks a compiled script: every record a section list names exists and has a known opcode,
// the lists follow each other, and item 2000 is the last record number.
void CheckCompiled(ItemStore* compiled);

// The script text compiled in memory and checked; false when the compiler would refuse it.
bool CompileAndCheck(const char* text);
