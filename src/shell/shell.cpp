/*
 * Owns the program's one resource store and one text table, and lends both to the project files
 * through the function table kHost. ShellStart fills them in a fixed order: the store's path gives
 * the program folder and its setting the language, and the texts need both. Before ShellStart and
 * after ShellStop the lookups here yield null or "".
 */
#include "shell/shell.h"

#include <string>

#include "core/app.h"
#include "core/file_path.h"
#include "project/project_files.h"

namespace {

ResourceStore* gResources = nullptr;
TextTable* gTexts = nullptr;

const char* HostText(uint16_t n) { return gTexts ? TableText(gTexts, n) : nullptr; }
const char* HostName() { return gResources ? ResourceText(gResources, kSettingProject) : nullptr; }
void HostSetName(const char* name) {
    if (gResources) SetResourceText(gResources, kSettingProject, name, true);
}

void (*gOpened)() = nullptr;
void HostOpened() {
    if (gOpened) gOpened();
}

const ProjectHost kHost{HostText, HostName, HostSetName, HostOpened};

}  // namespace

void ShellStart(const char* programPath) {
    gResources = ResourceStoreCreate(AppObject(), programPath);
    std::string folder = StrText(gResources->resourcePath);
    // Cuts at the last backslash: "C:\Apps\tool.tvx" leaves "C:\Apps". A path without one leaves
    // an empty folder.
    folder.erase(folder.find_last_of('\\') == std::string::npos ? 0 : folder.find_last_of('\\'));
    SetProgramFolder(folder.c_str());
    gTexts = TextTableCreate(AppObject());
    LoadTexts(gTexts, folder.c_str(), ResourceText(gResources, kSettingLanguage));
    SetProjectHost(&kHost);
}

void ShellStop() {
    // The host goes first, because its functions read the two objects destroyed below.
    SetProjectHost(nullptr);
    DropCurrentProject();
    if (gTexts) ObjDestroy(gTexts);
    if (gResources) ObjDestroy(gResources);
    gTexts = nullptr;
    gResources = nullptr;
}

void SetProjectOpenedHook(void (*opened)()) { gOpened = opened; }

ResourceStore* Resources() { return gResources; }
TextTable* Texts() { return gTexts; }

// A text that is present but empty also comes back as none.
const char* UiTextOrNone(uint16_t n) {
    const char* t = UiText(n);
    return *t ? t : nullptr;
}

const char* UiText(uint32_t n) {
    const char* t = gTexts ? TableText(gTexts, n) : nullptr;
    return t ? t : "";
}
