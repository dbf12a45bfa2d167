// The face list from fontconfig: families of TrueType and OpenType fonts whose character set
// covers the letters of Windows-1252, merged across their styles.
#include "platform/display/font_list.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/codepage.h"

namespace {

// Letters a face must draw to be offered: ASCII, and enough of the Latin range that text in
// the languages of Windows-1252 shows (symbol and pictograph faces have none of them).
bool CoversLatin(FcCharSet* set) {
    static const FcChar32 kNeeded[] = {'A', 'Z', 'a', 'z', '0', '9', 0xE9, 0xFC, 0xDF, 0xC7};
    for (FcChar32 c : kNeeded)
        if (!FcCharSetHasChar(set, c)) return false;
    return true;
}

// TrueType and OpenType outlines, the fonts Windows offers as TrueType; Type 1 and bitmap
// formats are left out.
bool OutlineFormat(FcPattern* font) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const char* f = reinterpret_cast<const char*>(format);
    return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

}  // namespace

std::vector<FontFace> DisplayFontFaces() {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_CHARSET, FC_FONTFORMAT, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    std::map<std::string, FontFace> byKey;   // lower-cased name: one entry per family
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        FcCharSet* set = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family || family[0] == '.') continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !CoversLatin(set)) continue;
        if (!OutlineFormat(font)) continue;
        std::string name = Utf8ToCp1252(reinterpret_cast<const char*>(family));
        if (name.find('?') != std::string::npos) continue;   // a name Windows-1252 cannot spell
        FontFace& face = byKey[Cp1252LowerText(name)];
        if (face.name.empty()) face.name = name;
        int weight = 0, slant = 0;
        if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_BOLD) face.bold = true;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN) face.italic = true;
    }
    if (fonts) FcFontSetDestroy(fonts);
    std::vector<FontFace> out;
    out.reserve(byKey.size());
    for (auto& [key, face] : byKey) out.push_back(face);   // the map's order is the lower-cased one
    return out;
}
