// Extraction: destination paths made safe, folders made, files written through the reader.
#include "reader/extract.h"

#include <vector>

#include "platform/tree.h"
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
    TreeHandle tree = kNoTree;     // the extraction folder: nothing is written outside it
};

bool OnRecord(void* context, const DecodedRecord& record, std::string& error) {
    if (record.opcode != opcode::DirCreate) return true;
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(record.fields.at(0).text, why);
    if (relative.empty()) {
        error = "refused folder \"" + record.fields.at(0).text + "\": " + why;
        return false;
    }
    return PlatformTreeMakeDirs(x->tree, relative.c_str(), error);
}

bool OnOpenFile(void* context, const FileEntry& file, FileHandle& out, std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(file.destination, why);
    if (relative.empty()) {
        error = "refused destination \"" + file.destination + "\": " + why;
        return false;
    }
    out = PlatformTreeCreate(x->tree, relative.c_str(), error);
    return out != kNoFile;
}

// A complete file is renamed over its final name; one that failed half-way goes.
bool OnCloseFile(void* context, const FileEntry& file, FileHandle h, bool complete,
                 std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    return PlatformTreeFinish(x->tree, h, complete, file.time, error);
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
                  void (*progress)(void* context, const SetupListing& sofar), void* progressContext,
                  bool keep) {
    Extraction x;
    std::string root = folder;
    if (root.empty() || (root.back() != '\\' && root.back() != '/')) root += '\\';
    // The extraction folder itself, with every missing parent: the author's own path.
    for (size_t at = root.find_first_of("\\/", 3); at != std::string::npos;
         at = root.find_first_of("\\/", at + 1)) {
        std::string part = root.substr(0, at);
        if (PlatformGetAttributes(part.c_str()) < 0 && !PlatformMakeDir(part.c_str())) {
            error = "cannot create the folder " + part;
            return false;
        }
    }
    x.tree = PlatformTreeOpen(folder.c_str());
    if (x.tree == kNoTree) {
        error = "cannot open the folder " + folder;
        return false;
    }
    ReadActions actions;
    actions.context = &x;
    actions.record = OnRecord;
    actions.openFile = OnOpenFile;
    actions.closeFile = OnCloseFile;
    actions.progress = progress;
    actions.progressContext = progressContext;
    actions.keep = keep;
    bool ok = ReadSetup(setupPath, password, actions, listing, error);
    PlatformTreeClose(x.tree);
    return ok;
}
