// Writing a tree of folders and files below a root whose paths come from outside input (the
// files of a setup being extracted), without ever leaving the root.
//
// Every component below the root is opened relative to its parent's open folder and never
// through a symbolic link: a link below the root, in whatever letter case it is named, is refused,
// not followed. Names are looked up without regard to case like every path (the exact name
// first, else the first entry in byte order that matches without case), from a listing read once
// per folder and kept up to date with what the tree itself creates, so writing n files into one
// folder costs n, not n squared. Files are written under a temporary name beside their final
// place and renamed when complete.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

using TreeHandle = uintptr_t;
constexpr TreeHandle kNoTree = 0;

// The root is an existing folder (a Windows path; links on the way to it are followed);
// kNoTree when it is none.
TreeHandle PlatformTreeOpen(const char* root);
void PlatformTreeClose(TreeHandle t);
// Makes every folder of a relative path (backslash-separated, Windows-1252); false with the
// reason when one is a file or a link or cannot be made.
bool PlatformTreeMakeDirs(TreeHandle t, const char* relative, std::string& error);
// Creates the file of a relative path (its folders made) under its temporary name, open for
// writing; kNoFile with the reason when refused.
FileHandle PlatformTreeCreate(TreeHandle t, const char* relative, std::string& error);
// Closes a file of PlatformTreeCreate. Complete: its last-write time is set (0: left as it is)
// and it is renamed over the final name (a link there is replaced, not followed); otherwise the
// temporary is removed. False with the reason when that failed.
bool PlatformTreeFinish(TreeHandle t, FileHandle h, bool complete, uint64_t fileTime, std::string& error);
