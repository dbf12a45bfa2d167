// What every fuzz target shares: a private drive C: to write its inputs to, quiet message
// boxes, and a check that stops the run with a report when an invariant of a reader breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: the application object, the headless display, drive C: mapped to a fresh
// temporary folder that is also the current folder (removed at exit), and message boxes that
// answer as an unattended build does but print nothing.
void FuzzSetUp();

// Writes the bytes to C:\<name> ("/" between folders), replacing what was there; returns that
// Windows path.
std::string FuzzWrite(const char* name, const uint8_t* data, size_t size);
// The bytes of C:\<name> ("" when missing).
std::string FuzzRead(const char* name);
// Host path of C:\<name>.
std::string FuzzHost(const char* name);

// Message boxes shown since the last call (how a reader reported bad input).
unsigned FuzzTakeBoxes();

[[noreturn]] void FuzzFail(const char* file, int line, const char* what);
#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) FuzzFail(__FILE__, __LINE__, #cond); \
    } while (0)
