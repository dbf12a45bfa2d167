// The [PreSetup] and [PostSetup] sections: commands the builder carries out on the build machine
// before the data stream is written and after the setup files are complete. Nothing of them goes
// into the setup.
#pragma once
#include <cstdint>

#include "builder/build_host.h"

// Which of the two sections to run.
enum class BuildActions : uint8_t { Pre, Post };

// Shows the section's status text and carries out its enabled records in order; opcodes
// without an action are passed over.
void RunBuildActions(const BuildHost& h, BuildActions which);

// The overwrite flags of the copy commands, f0 to f3: always, only over an older target, ask.
struct CopyFlags {
    uint8_t always, ifOlder, ask, unused;
};
// Copies one file (the source must exist), making the target's folders; failures are shown in
// error boxes and the build goes on.
void CopyOneFile(CopyFlags flags, const char* source, const char* target);

// FilesDelete: deletes the files (never read-only ones) that match the pattern and, with
// recurse, empties matching folders and applies the pattern's name in every subfolder; with
// removeFolders, emptied folders are removed. A pattern that would empty a drive's root is
// refused with an error box (floppy drive A: excepted).
void DeleteFiles(uint8_t removeFolders, uint8_t recurse, const char* pattern);
// Whether DeleteFiles refuses the pattern.
bool RefusedDeletePattern(const char* pattern);
