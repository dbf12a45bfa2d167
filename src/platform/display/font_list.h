// The font faces the system offers for choosing: scalable TrueType and OpenType faces only
// (bitmap fonts cannot be drawn at every size) that show the Latin letters of Windows-1252.
#pragma once
#include <string>
#include <vector>

struct FontFace {
    std::string name;       // family name, Windows-1252
    bool bold, italic;      // whether the family has its own bold or italic faces
};

// Every such family once, sorted by name without regard to case.
std::vector<FontFace> DisplayFontFaces();
