// The interface languages: the language files in the program's folder as the Language submenu
// lists them.
#pragma once
#include "shell/string_list.h"

// Names of "Language\*.ln" without folder and extension, sorted, each in lower case with its
// first letter in upper case ("GERMAN.LN" is listed as "German").
StringList* LanguageMenuNames(Object* parent, const char* programFolder);
// Whether a menu name is the language of setting 1001 (letter case does not count).
bool IsCurrentLanguage(const char* name, const char* setting);
