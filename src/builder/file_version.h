// The version of a Windows program file from its version resource: the PE headers, the
// section that holds the resource directory, the RT_VERSION entry and its fixed file info.
#pragma once
#include <cstdint>

// Reads n bytes at an offset of the file; false when they are not all there.
using ReadAtFn = bool (*)(void* context, uint32_t offset, void* dest, uint32_t n);

struct FileVersion {
    uint32_t ms;   // most significant word pair
    uint32_t ls;   // least significant word pair
};

// The file version of a PE file, or 0.0 when the file is not one or has no version resource.
// Every offset is checked against what the file holds; a damaged file gives 0.0.
FileVersion ReadFileVersion(ReadAtFn read, void* context);
