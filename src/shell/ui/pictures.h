// The program's pictures (resource items 8 to 37 and the list editor's 1 to 7) as bitmaps, and
// buttons that show one.
#pragma once
#include <cstdint>

#include "gui/button.h"

struct Bitmap;

// The picture of resource item n, its ground (the bottom-left colour) transparent unless it is
// asked for opaque (banners and header pictures fill their square); none when the store has no
// picture there.
Bitmap* ResourceBitmap(uint32_t n, bool keyed = true);

// A push button with resource picture `picture` (alone in the middle, or before the caption)
// and a hint.
Button* MakePictureButton(Window* parent, const Rect& r, uint32_t picture, const char* caption, const char* hint,
                          uint32_t command, Object* target = nullptr, uint32_t flags = 0);
