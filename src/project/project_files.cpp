/*
 * Keeps one project store in memory and ties it to its file through the path held in its item
 * ProjectPath. Opening saves the store, settles on a name, loads that file into the same store and
 * writes the path in; saving goes wherever that path points. Interface texts and the current name
 * come from the host where it has a callback for them, else from the fallbacks here.
 */
#include "project/project_files.h"

#include <algorithm>

#include "base/msgbox.h"
#include "base/text.h"
#include "core/file_path.h"
#include "core/item_store.h"
#include "platform/files.h"
#include "platform/process.h"
#include "project/items.h"
#include "project/project_items.h"

namespace {

// Kept as a pointer, not copied: the host must outlive its use here. Its callbacks may each be
// null.
const ProjectHost* gHost = nullptr;
std::string gProgramFolder;
// CurrentName and SetCurrentName each look for their own callback, so a host needs both or
// neither; with only one, a name that was set is not read back.
std::string gCurrentName;   // without a host
ItemStore* gProject = nullptr;

const char* FallbackText(uint16_t number) {
    switch (number) {
    case project_text::ProgramNotStarted: return "The program %s could not be started.";
    case project_text::NewProjectName: return "New project";
    case project_text::NoSuchProject: return "The project %s does not exist.";
    case project_text::NameTaken: return "A project named %s already exists.";
    default: return "";
    }
}

const char* Text(uint16_t number) {
    const char* t = gHost && gHost->text ? gHost->text(number) : nullptr;
    return t ? t : FallbackText(number);
}

std::string CurrentName() {
    if (gHost && gHost->currentName) {
        const char* name = gHost->currentName();
        return name ? name : "";
    }
    return gCurrentName;
}

void SetCurrentName(const std::string& name) {
    if (gHost && gHost->setCurrentName)
        gHost->setCurrentName(name.c_str());
    else
        gCurrentName = name;
}

std::string ProjectsFolder() {
    std::string folder = ProgramFolder();
    // A folder set as "D:\" keeps its one backslash and gives "D:\Projects".
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "Projects";
}

bool SaveStore(ItemStore* store, const std::string& path) {
    // The result is not checked here; whether the save worked is StoreSave's answer.
    PlatformMakeDir(ProjectsFolder().c_str());
    return StoreSave(store, path.c_str());
}

void Upgrade(ItemStore* store, const std::string& path) {
    // Replaces any path the loaded data carried, so a project file copied elsewhere is later saved
    // where it was opened from, not over the file it was copied from.
    SetItemText(store, item::ProjectPath, path.c_str());
    UpgradeProject(store);
}

}  // namespace

void SetProjectHost(const ProjectHost* host) { gHost = host; }

std::string ProgramFolder() {
    if (!gProgramFolder.empty()) return gProgramFolder;
    std::string module = PlatformModulePath();
    size_t slash = module.find_last_of('\\');
    return slash == std::string::npos ? std::string() : module.substr(0, slash);
}

void SetProgramFolder(const char* folder) { gProgramFolder = folder ? folder : ""; }

std::string ProjectPath(const std::string& name) { return ProjectsFolder() + "\\" + name + ".pwj"; }

bool ProjectExists(const std::string& name) {
    return PlatformGetAttributes(ProjectPath(name).c_str()) >= 0;
}

// The name is changed before the check and stays changed even on false: "a:b" is looked up as "a
// b", and the caller must go on with that form.
bool CheckNewName(std::string& name) {
    for (char& c : name)
        if (c == '<' || c == '>' || c == ':' || c == ';' || c == '\\' || c == '"') c = ' ';
    if (ProjectExists(name)) {
        MsgBox(mb::Info, Text(project_text::NameTaken), name.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> ProjectNames() {
    std::vector<std::string> names;
    for (const FileInfo& info : PlatformList((ProjectsFolder() + "\\*.pwj").c_str())) {
        if (info.attributes & kInfoDirectory) continue;
        std::string name = info.name;
        // Cuts at the last dot only: "a.b.pwj" is the project "a.b".
        size_t dot = name.find_last_of('.');
        names.push_back(dot == std::string::npos ? name : name.substr(0, dot));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return TextCompareNoCase(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

Object* CurrentProject() { return gProject; }

// Without `open` the name is neither checked nor made current; OpenCurrentProject calls it this
// way when it finds no project at all. The store filled here is temporary: with `open`, the
// project is read back from its file, which also gives it its path.
bool CreateProject(const std::string& requested, bool open) {
    std::string name = requested;
    if (open) {
        if (!CheckNewName(name)) return false;
        // Must come before OpenCurrentProject, which finds the project by the current name.
        SetCurrentName(name);
    }
    ItemStore* store = StoreCreate(AppObject());
    FillNewProject(store);
    bool written = SaveStore(store, ProjectPath(name));
    ObjDestroy(store);
    if (written && open) OpenCurrentProject();
    return written;
}

Object* LoadProjectFile(Object* parent, const char* path) {
    if (PlatformGetAttributes(path) < 0) return nullptr;
    ItemStore* store = StoreCreate(parent);
    if (!StoreLoad(store, path, kStoreQuiet)) {
        // The message reads store->damage, so the store is destroyed only afterwards.
        MsgBox(0, "%s", store->damage);
        ObjDestroy(store);
        return nullptr;
    }
    Upgrade(store, path);
    return store;
}

// The first open creates the store and later ones refill it, so the pointer from CurrentProject
// stays the same until DropCurrentProject. The save has to come first because loading replaces the
// contents.
void OpenCurrentProject() {
    if (gProject)
        SaveCurrentProject();
    else
        gProject = StoreCreate(AppObject());

    std::vector<std::string> names = ProjectNames();
    if (names.empty()) {
        CreateProject(Text(project_text::NewProjectName), false);
        // Listed again to pick up the new file. If it could not be written, the list stays empty,
        // the current name is kept and the missing file leads to an empty store below.
        names = ProjectNames();
    }
    std::string current = CurrentName();
    bool listed = std::any_of(names.begin(), names.end(),
                              [&](const std::string& n) { return n == current; });
    if (!listed && !names.empty()) {
        current = names.front();
        SetCurrentName(current);
    }
    std::string path = ProjectPath(current);
    // A damaged file is refused by the store and left as it is: the project opens empty and is
    // never saved over it.
    // A file removed since the names were listed opens empty, without a path to be saved to.
    if (PlatformGetAttributes(path.c_str()) < 0)
        StoreReset(gProject);
    else if (StoreLoad(gProject, path.c_str(), kStoreQuiet))
        Upgrade(gProject, path);
    else
        MsgBox(0, "%s", gProject->damage);
    // Called last and after each outcome, an empty project included, so the views see the final
    // state.
    if (gHost && gHost->opened) gHost->opened();
}

void OpenProject(const std::string& name) {
    if (!ProjectExists(name)) MsgBox(mb::Info, Text(project_text::NoSuchProject), name.c_str());
    SetCurrentName(name);
    OpenCurrentProject();
}

void SaveCurrentProject() {
    if (!gProject) return;
    const char* path = ItemText(gProject, item::ProjectPath);
    // A store without a path, such as one just reset, belongs to no file and is not written.
    if (path && *path) SaveStore(gProject, path);
}

// The new file is written before the old one is touched, so a failed save loses nothing. Without
// `rename`, OpenCurrentProject first saves the store to its old path as well, so unsaved changes
// end up in both files.
bool SaveUnderName(const std::string& requested, bool rename) {
    std::string name = requested;
    if (!gProject || !CheckNewName(name)) return false;
    if (!SaveStore(gProject, ProjectPath(name))) return false;
    if (rename) {
        std::string old = ItemTextOr(gProject, item::ProjectPath);
        PlatformDeleteFile(old.c_str());
        // The store still carries the old path. Left in place, it would be saved there by
        // OpenCurrentProject and bring the deleted file back.
        DropCurrentProject();
    }
    SetCurrentName(name);
    OpenCurrentProject();
    return true;
}

void DropCurrentProject() {
    if (gProject) ObjDestroy(gProject);
    // With null here the next open creates a fresh store instead of saving a destroyed one.
    gProject = nullptr;
}

namespace {

std::string SetupPath(bool withExe) {
    FilePath* path = NewFilePath("");
    PathCompose(path, ItemTextOr(gProject, item::OutputFolder), ItemTextOr(gProject, item::SetupName), nullptr);
    if (withExe) PathSetExt(path, ".exe");
    // Copied into a string first, because the path object is destroyed before the return.
    std::string text = StrText(path);
    ObjDestroy(path);
    return text;
}

}  // namespace

bool SetupExists() { return gProject && PlatformGetAttributes(SetupPath(true).c_str()) >= 0; }

bool RunSetup() {
    if (!gProject) return false;
    std::string path = SetupPath(true);
    if (PlatformRunWindowsProgram(path.c_str())) return true;
    MsgBox(mb::Info, Text(project_text::ProgramNotStarted), path.c_str());
    return false;
}

// Hands on the store's pointer, not a copy, and gives null rather than "" when there is no text.
const char* ProjectText(uint32_t n) { return ItemText(gProject, n); }
uint32_t ProjectNumber(uint32_t n) { return ItemNumber(gProject, n); }
void SetProjectText(uint32_t n, const char* text) { SetItemText(gProject, n, text); }
void SetProjectNumber(uint32_t n, uint32_t value) { SetItemNumber(gProject, n, value); }
