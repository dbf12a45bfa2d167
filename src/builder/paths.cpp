/*
 * Walks a path folder by folder, from just after its root to its end, entering what exists and
 * creating what is missing.
 */
#include "builder/paths.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/files.h"

FolderResult MakeFolderChain(const char* path) {
    std::string p = path;
    size_t start = 0;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // Server and share are the root: everything up to the fourth backslash.
        size_t share = p.find('\\', 2);
        size_t after = share == std::string::npos ? share : p.find('\\', share + 1);
        // For "\\srv\share\a" the fourth backslash is at index 11, so start is 12 and
        // "\\srv\share" itself is never created.
        start = after == std::string::npos ? p.size() : after + 1;
    } else if (HasRoot(path)) {
        start = p.size() < 3 ? p.size() : 3;
    }
    for (size_t i = start; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '\\') continue;
        if (i == start) continue;   // nothing between two backslashes
        // The prefix runs from the path's beginning, so each parent exists before its child is
        // tried.
        std::string folder = p.substr(0, i);
        int64_t attributes = PlatformGetAttributes(folder.c_str());
        if (attributes >= 0 && !(attributes & win_attr::Directory)) return FolderResult::CannotEnter;
        if (attributes < 0 && !PlatformMakeDir(folder.c_str())) return FolderResult::CannotCreate;
        start = i + 1;
    }
    return FolderResult::Made;
}

bool MakeFolders(const char* folder) { return MakeFolderChain(folder) == FolderResult::Made; }

