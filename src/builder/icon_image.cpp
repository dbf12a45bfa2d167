/*
 * Scans an icon directory for its largest image and checks that the image lies inside the buffer.
 */
#include "builder/icon_image.h"

#include "base/byte_order.h"
bool LargestIconImage(const uint8_t* icon, uint32_t size, uint32_t* offset, uint32_t* length) {
    if (size < 6) return false;
    uint32_t count = uint32_t(icon[4] | icon[5] << 8);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 6 + 16 * i;
        if (entry + 16 > size) break;
        uint32_t imageSize = LoadLe32(icon + entry + 8);
        if (!found || imageSize > *length) {
            *length = imageSize;
            *offset = LoadLe32(icon + entry + 12);
            found = true;
        }
    }
    // Subtracting from size avoids the wrap that offset + length could have with damaged 32-bit
    // fields.
    return found && *offset <= size && *length <= size - *offset;
}
