// Windows-1252 text inside the system, UTF-8 on the host: the conversions at the border.
#pragma once
#include <string>

// UTF-8 text of a Windows-1252 text (the undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D pass as
// the C1 controls of the same number, so every byte survives a round trip).
std::string Cp1252ToUtf8(const std::string& text);
// Windows-1252 text of a UTF-8 text; a character outside Windows-1252 becomes "?", a byte that
// is not valid UTF-8 is taken as it stands.
std::string Utf8ToCp1252(const std::string& text);
// Whether a UTF-8 text comes back unchanged from Windows-1252 (a name that holds a character
// outside it, or bytes that are no UTF-8, would become another name).
bool Utf8FitsCp1252(const std::string& text);
// Windows-1252 text of little-endian UTF-16 bytes (no byte-order mark); a character outside
// Windows-1252 becomes "?", an odd last byte is dropped.
std::string Utf16ToCp1252(const std::string& bytes);
// The Windows-1252 lower-case form of one byte (letters of ASCII and of the Latin range).
unsigned char Cp1252Lower(unsigned char c);
// The text with every byte mapped by Cp1252Lower.
std::string Cp1252LowerText(const std::string& text);
// Whether two texts are equal without regard to case (by Cp1252Lower).
bool Cp1252SameNoCase(const std::string& a, const std::string& b);
