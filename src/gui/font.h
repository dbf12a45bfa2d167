// Font (class 608): a face, a height and style bits, holding the display font made from them.
#pragma once
#include <cstdint>

#include "kernel/object.h"

struct DisplayFont;

struct FontRecord {
    const char* face;       // at most 63 characters are kept
    int32_t height;
    uint32_t style;         // 1 bold, 2 italic, 4 underline, 8 strike-out
};

struct Font : Object {
    DisplayFont* system;
    char face[64];
    int32_t height;
    uint32_t style;
};

namespace font {
constexpr uint16_t SetFace = 608;
constexpr uint16_t SetHeight = 609;
}  // namespace font

extern const ClassDesc kFontClass;

inline Font* FontNew(Object* parent, const char* face, int32_t height, uint32_t style) {
    FontRecord r{face, height, style};
    return static_cast<Font*>(ObjCreate(parent, &kFontClass, uintptr_t(&r)));
}
inline void FontSetFace(Font* f, const char* face) { ObjSend1(f, font::SetFace, uintptr_t(face)); }
inline void FontSetHeight(Font* f, int32_t height) { ObjSend1(f, font::SetHeight, uint32_t(height)); }
inline DisplayFont* SystemFont(Font* f) { return f ? f->system : nullptr; }
