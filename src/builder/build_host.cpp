/*
 * Adapts a Build to the BuildHost table: the callbacks cast the untyped pointer back to the Build
 * and forward to the driver's routines, so the pointer HostOf puts first must be a live Build.
 */
#include "builder/build.h"

namespace {

Build* Of(void* build) { return static_cast<Build*>(build); }

const uint8_t* Item(void* build, uint32_t id, uint32_t* size) { return ScriptItem(Of(build), id, size); }
void Write(void* build, const RecordWriter* w) { WriteRecordFrom(Of(build), w); }
void Pack(void* build, RecordView files) { PackFiles(Of(build), files); }
void Status(void* build, const char* text) { ShowStatus(Of(build), text); }
void Ask(void* build, uint8_t type, const char* macro, const char* text) {
    BuildTimeMessage(Of(build), type, macro, text);
}
bool GoOn(void* build) { return BuildGoOn(Of(build)); }

}  // namespace

BuildHost HostOf(Build* b) { return BuildHost{b, b->container, &b->macros, Item, Write, Pack, Status, Ask, GoOn}; }
