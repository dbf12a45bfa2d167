/*
 * Keeps a display font in step with a face name, a height and style bits. Creation and both
 * setters store what they are given and then rebuild the display font from all three fields.
 */
#include "gui/font.h"

#include "base/text.h"
#include "kernel/root.h"
#include "platform/display/paint.h"

namespace {

void CopyFace(Font* f, const char* face) {
    size_t n = face ? TextLength(face) : 0;
    // At most 63 characters fit in face[64] beside the terminator; a null face becomes the empty
    // string.
    TextCopyN(f->face, face ? face : "", n < sizeof f->face - 1 ? n : sizeof f->face - 1);
}

void Remake(Font* f) {
    // The old display font goes first, so a pointer taken earlier through SystemFont is stale
    // after either setter.
    FontDestroy(f->system);
    f->system = FontCreate(f->face, f->height, f->style);
}

uint8_t FontInit(Font* f, const FontRecord* r) {
    // Without a record the fields stay as they are.
    if (r) {
        CopyFace(f, r->face);
        f->height = r->height;
        f->style = r->style;
    }
    Remake(f);
    return kHandled;
}

uint8_t FontSetFaceNow(Font* f, const char* face) {
    CopyFace(f, face);
    Remake(f);
    return kHandled;
}

uint8_t FontSetHeightNow(Font* f, int32_t height) {
    f->height = height;
    Remake(f);
    return kHandled;
}

uint8_t FontRelease(Font* f) {
    FontDestroy(f->system);
    f->system = nullptr;
    return kNotHandled;
}

uint8_t FontHandler(Object* self) {
    auto* f = static_cast<Font*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:      return FontInit(f, Arg1<const FontRecord*>(m));
    case font::SetFace:  return FontSetFaceNow(f, Arg1<const char*>(m));
    case font::SetHeight: return FontSetHeightNow(f, Arg1<int32_t>(m));
    case msg::Release:   return FontRelease(f);
    default:             return kNotHandled;
    }
}

}  // namespace

const ClassDesc kFontClass{sizeof(Font), 608, &kRootClass, FontHandler, kInitBaseZero};
