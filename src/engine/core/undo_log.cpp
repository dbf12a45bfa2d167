// Undoing an install from its uninstall log.
#include "engine/core/undo_log.h"

#include <set>

#include "engine/core/macros.h"
#include "engine/win32/system.h"

namespace {

// Walks the uninstall log from its last line to its first and reverses each by the kind in its
// first field; an unknown kind has no effect. One Removal lives through the walk: a shared file
// still in use goes into keep, so its file line, when met afterwards, leaves it on disk. Only
// files that cannot be removed raise the returned count.
struct Removal {
    std::string self;            // the uninstaller in the program folder: removed at the end
    std::set<std::string> keep;  // shared files still used by others
    std::vector<std::string> folders;
    int failures = 0;
};

void Undo(Removal& u, const LogLine& l) {
    const std::string& kind = l[0];
    auto field = [&](size_t i) -> const std::string& {
        // A field the line lacks reads as empty; being static, this string outlives the call, so
        // the returned reference stays valid.
        static const std::string none;
        return i < l.size() ? l[i] : none;
    };
    if (kind == "file") {
        if (Lower(field(1)) == Lower(u.self) || u.keep.count(Lower(field(1)))) return;
        if (sys::Exists(field(1)) && !sys::RemoveFile(field(1))) ++u.failures;
    } else if (kind == "folder") {
        u.folders.push_back(field(1));
        sys::RemoveFolder(field(1));   // only when empty: what the user put there stays
    } else if (kind == "value") {
        sys::RegistryDeleteValue(RootCode(field(1)), field(2), field(3));
    } else if (kind == "key") {
        if (sys::RegistryKeyEmpty(RootCode(field(1)), field(2))) sys::RegistryDeleteKey(RootCode(field(1)), field(2));
    } else if (kind == "ini") {
        sys::IniDelete(field(1), field(2), field(3));
    } else if (kind == "font") {
        sys::RemoveFont(field(1));
    } else if (kind == "shared") {
        const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
        std::string text;
        // The leading zero lets an empty text parse as 0; "7" becomes "07", still 7.
        uint32_t count = sys::RegistryGet(2, key, field(1), text) ? uint32_t(std::stoul("0" + text)) : 0;
        // A count of 3 is stored as 2 and the file kept; at 1, or with no count, the value is
        // deleted.
        if (count > 1) {
            --count;
            sys::RegistrySet(2, key, field(1), 4, std::string(reinterpret_cast<const char*>(&count), 4));
            u.keep.insert(Lower(field(1)));
        } else {
            sys::RegistryDeleteValue(2, key, field(1));
        }
    } else if (kind == "unreg") {
        sys::CallRegistration(field(1), "DllUnregisterServer");
    } else if (kind == "run") {
        sys::Run(field(1), "", true);
    }
}

}  // namespace

int UndoLog(const std::vector<LogLine>& lines, const std::string& self, std::vector<std::string>* folders,
            const UndoProgress* progress) {
    Removal u;
    u.self = self;
    for (size_t i = lines.size(); i-- > 0;) {
        // Undo reads the kind from the first field, so an empty line must not reach it.
        if (lines[i].empty()) continue;
        if (progress) progress->step(progress->context, lines.size() - 1 - i, lines.size(), lines[i]);
        Undo(u, lines[i]);
    }
    sys::NotifySettingsChanged();
    if (folders) *folders = u.folders;
    return u.failures;
}
