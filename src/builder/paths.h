// Path texts of a build: absolute paths by the rules of the path objects, name and folder parts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The text made absolute against the folder: "C:" gains its backslash, a text without a root
// (or with one leading backslash) is joined to the folder with its "..\" parts resolved, and a
// trailing backslash goes unless the result is a drive root. Cut to room bytes.
void AbsolutePath(const char* text, const char* folder, char* out, size_t room);
// The file name with its extension: the text after the last backslash.
const char* NamePart(const char* path);
// The folder without its trailing backslash ("" when the path has no backslash).
void FolderPart(const char* path, char* out, size_t room);
// Whether the path begins with a drive letter and ":" or with "\\".
bool HasRoot(const char* path);
// How making a folder chain ended.
enum class FolderResult : uint8_t { Made, CannotEnter, CannotCreate };
// Enters or creates every folder of the path after its root ("C:\", "\\server\share\"; a
// path without a root from its start) and stops at the first one that fails.
FolderResult MakeFolderChain(const char* path);
// Creates every missing folder of a path; false when one could not be made.
bool MakeFolders(const char* folder);
// Copies with a cut at room bytes; false when the text did not fit.
bool CopyText(char* out, size_t room, const char* text);
// The texts one after another, cut to room bytes; false when they did not fit.
bool JoinText(char* out, size_t room, std::initializer_list<const char*> parts);
// The backslash that joins a name to the folder: none when the folder ends with one ("C:\\").
const char* Separator(const char* folder);
// Whether two folder texts name the same folder: letter case and one trailing backslash aside.
bool SameFolder(const char* a, const char* b);
