/*
 * Loads the program's pictures from the resource stores, scales them to the display and puts them
 * on buttons.
 */
#include "shell/ui/pictures.h"

#include "gui/look.h"
#include "platform/display/paint.h"
#include "project/items.h"
#include "shell/shell.h"

Bitmap* ResourceBitmap(uint32_t n, bool keyed) {
    // The user's store wins, as for every resource item.
    ResourceStore* r = Resources();
    uint32_t size = 0;
    const uint8_t* data = r ? ItemData(reinterpret_cast<Object*>(r->user), n, &size) : nullptr;
    // The main store is asked only when the user's store has no such item; with neither, the
    // answer is null.
    if (!data && r) data = ItemData(reinterpret_cast<Object*>(r->main), n, &size);
    if (!data) return nullptr;
    Bitmap* b = keyed ? BitmapFromBmpKeyed(data, size) : BitmapFromBmp(data, size);
    // Drawn for 96 dots per inch: on a finer screen they grow with the text.
    if (b && gGui.scale > 1.01) {
        // The unscaled bitmap is destroyed once its copy is made, so a single bitmap leaves this
        // function.
        Bitmap* grown = BitmapScaled(b, gGui.scale);
        BitmapDestroy(b);
        b = grown;
    }
    return b;
}

Button* MakePictureButton(Window* parent, const Rect& r, uint32_t picture, const char* caption, const char* hint,
                          uint32_t command, Object* target, uint32_t flags) {
    Button* b = MakeButton(parent, &kButtonClass, r.left, r.top, r.width, r.height, caption ? caption : "", command,
                           target, flags);
    if (hint && *hint) SetHint(b, hint);
    // An item without a picture still gives a working button, just with its caption.
    if (Bitmap* bitmap = ResourceBitmap(picture)) ButtonSetPicture(b, bitmap);
    return b;
}
