// Any bytes as a BMP picture (the pictures of the resource store and the ones a setup shows):
// decoded or refused, and a decoded one has a sensible size and answers for every corner.
#include <vector>

#include "fuzz_support.h"
#include "platform/display/paint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::vector<uint8_t> copy(data, data + size);   // exactly as long as the input
    Bitmap* b = BitmapFromBmp(copy.data(), copy.size());
    if (!b) return 0;
    int32_t w = BitmapWidth(b), h = BitmapHeight(b);
    FUZZ_CHECK(w > 0 && h > 0 && w <= 16384 && h <= 16384);
    BitmapPixel(b, 0, 0);
    BitmapPixel(b, w - 1, h - 1);
    BitmapDestroy(b);
    return 0;
}
