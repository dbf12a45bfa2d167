#include "shell/ui/pictures.h"

#include "gui/image.h"
#include "platform/display/paint.h"
#include "project/items.h"
#include "shell/shell.h"

Bitmap* ResourceBitmap(uint32_t n) {
    // The user's store wins, as for every resource item.
    ResourceStore* r = Resources();
    uint32_t size = 0;
    const uint8_t* data = r ? ItemData(reinterpret_cast<Object*>(r->user), n, &size) : nullptr;
    if (!data && r) data = ItemData(reinterpret_cast<Object*>(r->main), n, &size);
    return data ? BitmapFromBmp(data, size) : nullptr;
}

Button* MakePictureButton(Window* parent, const Rect& r, uint32_t picture, const char* caption, const char* hint,
                          uint32_t command, Object* target) {
    Button* b = MakeButton(parent, &kButtonClass, r.left, r.top, r.width, r.height, caption ? caption : "", command,
                           target);
    if (hint && *hint) SetHint(b, hint);
    if (Bitmap* bitmap = ResourceBitmap(picture)) {
        int32_t w = BitmapWidth(bitmap), h = BitmapHeight(bitmap);
        int32_t left = caption && *caption ? 8 : (r.width - w) / 2;
        auto* image = CreateWindow<Image>(b, &kImageClass, {left, (r.height - h) / 2, w, h});
        image->state |= ws::Transparent | ws::Embossed;
        ObjSend1(image, image::SetPicture, U(bitmap));
    }
    return b;
}
