// Folders of a build made on disk. The path texts themselves (name and folder parts, absolute
// paths, joining) are base/path_text.h, included here for the builder's files.
#pragma once
#include <cstdint>

#include "base/path_text.h"

// How making a folder chain ended.
enum class FolderResult : uint8_t { Made, CannotEnter, CannotCreate };
// Enters or creates every folder of the path after its root ("C:\", "\\server\share\"; a
// path without a root from its start) and stops at the first one that fails.
FolderResult MakeFolderChain(const char* path);
// Creates every missing folder of a path; false when one could not be made.
bool MakeFolders(const char* folder);
