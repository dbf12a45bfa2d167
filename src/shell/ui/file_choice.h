// What the file picker hands back and how it reads what the user typed: Windows paths joined
// and made full, names with the default extension, several names in quotes, and the 260-byte
// result buffer (one file: its path; several: the folder, then each name, each ended by a zero
// byte, and a last zero byte).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kPickerBuffer = 260;

// "C:\a" + "b" is "C:\a\b"; a root keeps its one backslash ("C:\" + "b" is "C:\b").
std::string ChildPath(const std::string& folder, const std::string& name);
// The folder above, also the folder of a file's path ("C:\a\b" -> "C:\a", "C:\a" -> "C:\");
// a root stays itself.
std::string ParentFolder(const std::string& path);
std::string NameOf(const std::string& path);
bool IsRoot(const std::string& path);
// A typed text made a full path against the folder shown: a drive path ("D:\x", "D:" alone is
// its root), a path from the drive's root ("\x"), or a name or relative path; "." and ".."
// parts are resolved, "/" is a backslash, doubled separators count once.
std::string FullPath(const std::string& folder, const std::string& typed);
bool HasWildcards(const std::string& text);

// The names typed into the name field: one plain name, or several each in double quotes
// ("\"a.txt\" \"b.txt\""); empty names are dropped.
std::vector<std::string> SplitNames(const std::string& typed);
// The field's text for the chosen names: the plain name for one, quoted names for several.
std::string JoinNames(const std::vector<std::string>& names);
// The default extension added when the name has none ("" adds nothing).
std::string WithDefaultExtension(const std::string& name, const char* extension);

// Writes the choice into the buffer; false, and the buffer unchanged, when it does not fit.
bool WriteChoice(char* buffer, size_t size, const std::string& folder, const std::vector<std::string>& names);
// The full paths a buffer holds, in its order.
std::vector<std::string> ReadChoice(const char* buffer, size_t size);
