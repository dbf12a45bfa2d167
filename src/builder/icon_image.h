// The image of an icon file that setups carry: the largest one of its directory.
#pragma once
#include <cstdint>

// In the standard icon file layout (image count at offset 4, 16-byte entries from offset 6 with
// the image size at entry offset 8 and its file offset at entry offset 12): the largest image,
// the first one on equal sizes. False when the file has no image, or its directory points past
// the file.
bool LargestIconImage(const uint8_t* icon, uint32_t size, uint32_t* offset, uint32_t* length);
