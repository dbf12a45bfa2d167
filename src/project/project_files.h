// Project files: one ItemStore file per project, "Projects\<name>.pwj" beside the program, the
// current project in memory, names, saving under another name, and the built setup.
//
// The shell provides the interface texts, the current-name setting and the refresh of its
// views through a ProjectHost; without one, texts are English and the name lives in memory.
#pragma once
#include <string>
#include <vector>

#include "kernel/object.h"

// The UI texts the project files show (numbers of the language files); the host looks them up,
// and without a host they are the English ones.
namespace project_text {
constexpr uint16_t ProgramNotStarted = 49;    // "The program %s could not be started."
constexpr uint16_t NewProjectName = 1208;     // "New project"
constexpr uint16_t NoSuchProject = 1209;      // "The project %s does not exist."
constexpr uint16_t NameTaken = 1211;          // "A project named %s already exists."
}  // namespace project_text

struct ProjectHost {
    const char* (*text)(uint16_t number);           // UI text, may be none
    const char* (*currentName)();                   // setting 1002
    void (*setCurrentName)(const char* name);       // stored and saved at once
    void (*opened)();                               // the interface shows the new current project
};
void SetProjectHost(const ProjectHost* host);

// The program's folder (where "Projects" lies); tests put it elsewhere.
std::string ProgramFolder();
void SetProgramFolder(const char* folder);   // none: the running program's folder again

std::string ProjectPath(const std::string& name);
bool ProjectExists(const std::string& name);
// Blanks the characters a name may not hold (< > : ; \ and the double quote), in place; false
// with UI text 1211 shown when a project of that name exists (letter case does not count).
bool CheckNewName(std::string& name);
// Names of the project files, sorted without regard to letter case.
std::vector<std::string> ProjectNames();

// The current project (an ItemStore), none before the first open.
Object* CurrentProject();
// Makes the store a project file; with `open`, the name must pass CheckNewName, becomes the
// current name and the project is opened.
bool CreateProject(const std::string& name, bool open);
// Saves the current project, then opens the one the current name names (the first project in
// sorted order when it names none; a new one when there is none at all).
void OpenCurrentProject();
// Opens a project by name (UI text 1209 when it has no file; then the first project opens).
void OpenProject(const std::string& name);
void SaveCurrentProject();
// Writes the current project under a new name and opens it there; with `rename`, the old file
// is deleted once the new one is written.
bool SaveUnderName(const std::string& name, bool rename);
// Forgets the current project without saving it (shut-down, delete).
void DropCurrentProject();

// Loads a project file into a new store (under `parent`) and brings it to the current format;
// item 0 becomes the file's path. None when the file is missing or damaged.
Object* LoadProjectFile(Object* parent, const char* path);

// The built setup: item 1 joined with item 2 (extension ".exe" for the check).
bool SetupExists();
bool RunSetup();

// Items of the current project (none: nothing read, nothing written).
const char* ProjectText(uint32_t n);
uint32_t ProjectNumber(uint32_t n);
void SetProjectText(uint32_t n, const char* text);
void SetProjectNumber(uint32_t n, uint32_t value);
