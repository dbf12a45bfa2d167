// Extraction: destination paths made safe, folders made, files written through the reader.
#include "reader/extract.h"

#include <vector>

#include "script/command_table.h"

namespace {

bool IsMacro(const std::string& part) {
    return part.size() > 2 && part.front() == '#' && part.back() == '#';
}

bool IsDrive(const std::string& part) {
    char c = part.size() == 2 ? part[0] : 0;
    return part.size() == 2 && part[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

struct Extraction {
    std::string folder;            // ends with a backslash
    std::string current;           // the file being written
};

// Makes every folder of `relative` below the extraction folder (the last component included
// when `whole`).
bool MakeFolders(const Extraction& x, const std::string& relative, bool whole, std::string& error) {
    std::string path = x.folder;
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('\\', start);
        if (slash == std::string::npos && !whole) return true;
        path += relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        int64_t attributes = PlatformGetAttributes(path.c_str());
        if (attributes < 0 && !PlatformMakeDir(path.c_str())) {
            error = "cannot create the folder " + path;
            return false;
        }
        if (attributes >= 0 && !(attributes & win_attr::Directory)) {
            error = path + " is a file, not a folder";
            return false;
        }
        if (slash == std::string::npos) return true;
        path += '\\';
        start = slash + 1;
    }
}

bool OnRecord(void* context, const DecodedRecord& record, std::string& error) {
    if (record.opcode != opcode::DirCreate) return true;
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(record.fields.at(0).text, why);
    if (relative.empty()) {
        error = "refused folder \"" + record.fields.at(0).text + "\": " + why;
        return false;
    }
    return MakeFolders(*x, relative, true, error);
}

bool OnOpenFile(void* context, const FileEntry& file, FileHandle& out, std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(file.destination, why);
    if (relative.empty()) {
        error = "refused destination \"" + file.destination + "\": " + why;
        return false;
    }
    if (!MakeFolders(*x, relative, false, error)) return false;
    x->current = x->folder + relative;
    out = PlatformOpen(x->current.c_str(), open_mode::Create);
    if (out == kNoFile) {
        error = "cannot create " + x->current;
        x->current.clear();
        return false;
    }
    return true;
}

bool OnCloseFile(void* context, const FileEntry& file, FileHandle h, bool complete,
                 std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    bool closed = PlatformClose(h);
    if (!complete || !closed) {
        if (!closed) error = "cannot write " + x->current;
        PlatformDeleteFile(x->current.c_str());
        x->current.clear();
        return closed;
    }
    PlatformSetFileTime(x->current.c_str(), file.time);   // a time before 1970 stays as it is
    x->current.clear();
    return true;
}

}  // namespace

std::string ExtractPath(const std::string& destination, std::string& error) {
    if (destination.empty()) {
        error = "it is empty";
        return {};
    }
    if (destination[0] == '\\' || destination[0] == '/') {
        error = "it is an absolute path";
        return {};
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= destination.size(); ++i) {
        if (i < destination.size() && destination[i] != '\\' && destination[i] != '/') continue;
        std::string part = destination.substr(start, i - start);
        start = i + 1;
        if (IsMacro(part)) part = part.substr(1, part.size() - 2);
        else if (parts.empty() && IsDrive(part)) part = part.substr(0, 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            error = "it leaves the extraction folder (\"..\")";
            return {};
        }
        if (part.find(':') != std::string::npos) {
            error = "it names a drive";
            return {};
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        error = "it names no file";
        return {};
    }
    std::string relative;
    for (const std::string& p : parts) relative += (relative.empty() ? "" : "\\") + p;
    return relative;
}

bool ExtractSetup(const std::string& setupPath, const char* password, const std::string& folder,
                  SetupListing& listing, std::string& error,
                  void (*progress)(void* context, const SetupListing& sofar), void* progressContext) {
    Extraction x;
    x.folder = folder;
    if (x.folder.empty() || (x.folder.back() != '\\' && x.folder.back() != '/')) x.folder += '\\';
    // The extraction folder itself, with every missing parent.
    for (size_t at = x.folder.find_first_of("\\/", 3); at != std::string::npos;
         at = x.folder.find_first_of("\\/", at + 1)) {
        std::string part = x.folder.substr(0, at);
        if (PlatformGetAttributes(part.c_str()) < 0 && !PlatformMakeDir(part.c_str())) {
            error = "cannot create the folder " + part;
            return false;
        }
    }
    ReadActions actions;
    actions.context = &x;
    actions.record = OnRecord;
    actions.openFile = OnOpenFile;
    actions.closeFile = OnCloseFile;
    actions.progress = progress;
    actions.progressContext = progressContext;
    return ReadSetup(setupPath, password, actions, listing, error);
}
