// Windows path texts as the system writes them: backslash-separated, a drive letter and ":" or
// "\\server\share" as the root. Pure text work, nothing here touches the file system (folders
// are made in builder/paths.h, paths looked up in core/file_path.h). Functions that give
// different texts have different names (FolderPart drops the separator, FolderWithSeparator
// keeps it); one rule in a char buffer cut at `room` bytes and in a std::string shares its name.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// --- char buffers ---

// Copies with a cut at room bytes; false when the text did not fit.
bool CopyText(char* out, size_t room, const char* text);
// The texts one after another, cut to room bytes; false when they did not fit.
bool JoinText(char* out, size_t room, std::initializer_list<const char*> parts);

// --- parts of a path ---

// The file name with its extension: the text after the last backslash (all of it without one).
const char* NamePart(const char* path);
std::string NamePart(const std::string& path);
// The folder before the last backslash, without that backslash ("" when the path has none).
void FolderPart(const char* path, char* out, size_t room);
std::string FolderPart(const std::string& path);
// The folder up to and with its last separator, a backslash or a slash ("" without one): the
// form the reader joins volume names to, for paths as users type them.
std::string FolderWithSeparator(const std::string& path);
// Whether the path begins with a drive letter and ":" or with "\\".
bool HasRoot(const char* path);
// Whether two folder texts name the same folder: letter case and one trailing backslash aside.
bool SameFolder(const char* a, const char* b);

// --- making paths ---

// The backslash that joins a name to the folder: none when the folder ends with one ("C:\\").
const char* Separator(const char* folder);
// Folder and name joined by one backslash: none added after a trailing one, a leading one of
// the name dropped.
std::string JoinPath(const std::string& folder, const std::string& name);
// The path with the extension of its name replaced by `extension` (which brings its own dot; ""
// takes the extension off); a name without an extension gains it.
std::string WithExtension(const std::string& path, const char* extension);
void WithExtension(const char* path, const char* extension, char* out, size_t room);
// The text made absolute against the folder: "C:" gains its backslash, a text without a root
// (or with one leading backslash) is joined to the folder with its "..\" parts resolved, and a
// trailing backslash goes unless the result is a drive root. Cut to room bytes.
void AbsolutePath(const char* text, const char* folder, char* out, size_t room);
