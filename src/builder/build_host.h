// What the imports and the build-time actions need of a running build: its macro table, the
// items of its compiled script, its record stream, its file packing and its build dialog. The
// build driver fills this in from its build state; tests fill it in with recorders of their own.
#pragma once
#include <cstdint>
#include <string>

#include "builder/macros.h"
#include "builder/paths.h"
#include "builder/records.h"
#include "kernel/object.h"

struct BuildHost {
    void* build;
    // Parent of the objects the imports create: the build's container, since the build's thread
    // must not add children to objects the interface thread uses.
    Object* owner;
    MacroTable* macros;
    // Raw data of a compiled-script item and its size; null when the item is missing.
    const uint8_t* (*item)(void* build, uint32_t id, uint32_t* size);
    // One assembled record into the data stream.
    void (*writeRecord)(void* build, const RecordWriter* w);
    // Packs the files that a Files record names, as the scenario pass does.
    void (*packFiles)(void* build, RecordView files);
    // The status line of the build dialog.
    void (*status)(void* build, const char* text);
    // A build-time message whose answer goes into a macro (type 1: a yes/no question).
    void (*message)(void* build, uint8_t type, const char* macro, const char* text);
    // Whether the build may go on (the pause/cancel gate); none: always.
    bool (*goOn)(void* build);
};

// A text argument with the build's macros expanded.
inline std::string Expanded(const BuildHost& h, const char* text) {
    char out[kMacroTextSize];
    ExpandInto(h.macros, out, sizeof out, text);
    return out;
}
