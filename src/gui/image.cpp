// Image and IconLabel.
#include "gui/image.h"

#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

// --- Image ---

// The image owns its bitmap: a new picture lets the old one go.
uint8_t ImageSetPicture(Image* i, Bitmap* b) {
    // Setting the bitmap the image already holds must not destroy it, or the image would go on
    // drawing a freed picture.
    if (i->bitmap != b) BitmapDestroy(i->bitmap);
    i->bitmap = b;
    Repaint(i);
    return kHandled;
}

// The old picture goes even when the data can't be decoded: the image is then empty and the reply
// is 0.
uint8_t ImageLoad(Image* i, const uint8_t* data, size_t size) {
    ImageSetPicture(i, BitmapFromBmp(data, size));
    return Reply(i, i->bitmap != nullptr);
}

uint8_t ImageDraw(Image* i, Painter* p) {
    if (!i->bitmap) return kHandled;
    // Centred both ways: a 16 pixel bitmap in a 32 pixel image starts at 8. A larger one gets a
    // negative start, 30 in 20 giving -5, and so overhangs both sides.
    PainterBitmap(p, i->bitmap, (i->width - BitmapWidth(i->bitmap)) / 2, (i->height - BitmapHeight(i->bitmap)) / 2);
    // The shade goes on after the picture and covers the whole rectangle, so it dims the bitmap
    // too.
    if (!IsEnabled(i)) PainterShade(p, {0, 0, i->width, i->height}, Colour(colour::LightFace), 160);
    return kHandled;
}

uint8_t ImageHandler(Object* self) {
    auto* i = static_cast<Image*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            i->state |= ws::DisabledLook; return kHandled;
    case image::FreeBitmap:    return ImageSetPicture(i, nullptr);
    case msg::Release:         ImageSetPicture(i, nullptr); return kNotHandled;
    case image::FreePalette:   i->palette = 0; return kHandled;
    case image::LoadBitmap:    return ImageLoad(i, Arg1<const uint8_t*>(m), Arg2(m));
    case image::SetPicture:    return ImageSetPicture(i, Arg1<Bitmap*>(m));
    case image::MakePalette:   return kHandled;
    case win::Draw:            return ImageDraw(i, Arg1<Painter*>(m));
    default:                   return kNotHandled;
    }
}

// --- IconLabel ---

uint8_t IconLabelFit(IconLabel* c) {
    // The image is kept square, with its width as the measure. With height 24, image 16, gap 6 and
    // a label fitted to 50, the image sits at top 4, the label at left 22, and the control becomes
    // 72 wide.
    int32_t size = c->image->width;
    SetRect(c->image, 0, (c->height - size) / 2, size, size);
    SetLeft(c->label, size + c->gap);
    // Must come before the control's own width is set, which reads the label's new width.
    ObjSend0(c->label, label::FitWidth);
    SetHeight(c->label, c->height);
    SetWidth(c, size + c->gap + c->label->width);
    return kHandled;
}

// A missing record or a zero size gives a 16 pixel image. The label takes the rest: in a control
// 100 wide it starts at 22 and is 78 wide. The 6 used here must match the gap stored below, which
// Fit works from later.
uint8_t IconLabelInit(IconLabel* c, const IconLabelRecord* r) {
    int32_t size = r && r->imageSize ? r->imageSize : 16;
    WindowRecord ir{0, 0, size, size};
    c->image = static_cast<Image*>(ObjCreate(c, &kImageClass, U(&ir)));
    c->label = MakeLabel(c, size + 6, 0, c->width - size - 6, c->height, r ? r->text : "");
    c->gap = 6;
    c->image->state |= ws::Transparent;
    c->label->state |= ws::Transparent;
    return kHandled;
}

// The label's and the image's messages pass on to them.
uint8_t PassTo(IconLabel* c, Window* part, Message& m) { return Reply(c, ObjSend2(part, m.number, Arg1(m), Arg2(m))); }

uint8_t IconLabelHandler(Object* self) {
    auto* c = static_cast<IconLabel*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:            return IconLabelInit(c, Arg1<const IconLabelRecord*>(m));
    case iconlabel::Fit:       return IconLabelFit(c);
    case iconlabel::SetGap:    c->gap = int32_t(Arg1<uint32_t>(m)); return IconLabelFit(c);
    // The part's reply becomes the control's, so a caller of LoadBitmap learns here too whether it
    // worked. None of these messages refits: after a new text, send Fit to bring the width up to
    // date.
    case image::SetPicture:
    case image::LoadBitmap:    return PassTo(c, c->image, m);
    case label::SetText:
    case label::SetValue:
    case label::SetAlign:
    case label::SetFont:       return PassTo(c, c->label, m);
    default:                   return kNotHandled;
    }
}

}  // namespace

const ClassDesc kImageClass{sizeof(Image), 800, &kWindowClass, ImageHandler, kInitBaseParam};
const ClassDesc kIconLabelClass{sizeof(IconLabel), 864, &kControlClass, IconLabelHandler, kInitBaseParam};
