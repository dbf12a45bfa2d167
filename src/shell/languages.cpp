/*
 * Turns the file names in the language folder into menu names, and compares such a name with the
 * stored language setting.
 */
#include "shell/languages.h"

#include <string>

#include "base/text.h"
#include "platform/files.h"

StringList* LanguageMenuNames(Object* parent, const char* programFolder) {
    std::string folder = programFolder ? programFolder : "";
    // The folder may come with or without its closing backslash; an empty one leaves the search
    // pattern relative to the current folder.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    StringList* names = StringListCreate(parent);
    for (const FileInfo& info : PlatformList((folder + "Language\\*.ln").c_str())) {
        if (info.attributes & kInfoDirectory) continue;
        std::string name = info.name;
        size_t dot = name.find_last_of('.');
        // Only the last dot cuts, so "A.B.LN" ends up as "A.b".
        if (dot != std::string::npos) name.erase(dot);
        for (char& c : name) c = CharLower(c);
        if (!name.empty()) name[0] = CharUpper(name[0]);
        ListAddText(names, name.c_str());
    }
    ListSort(names);
    return names;
}

bool IsCurrentLanguage(const char* name, const char* setting) {
    return TextCompareNoCase(name ? name : "", setting ? setting : "") == 0;
}
