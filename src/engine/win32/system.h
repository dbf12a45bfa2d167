// The installer engine's Windows layer: everything it asks of the system, with texts in the
// setup's own single-byte code page (Windows-1252) and every conversion to the system's UTF-16
// done here. Nothing above this folder includes a system header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// --- texts ---
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// --- files ---
using Handle = void*;
Handle OpenRead(const std::string& path);               // nullptr when it cannot be opened
Handle CreateWrite(const std::string& path);            // replaces; nullptr when refused
void Close(Handle h);
bool ReadAt(Handle h, uint64_t offset, void* to, uint32_t n);   // exactly n bytes
uint32_t ReadSome(Handle h, void* to, uint32_t n);              // up to n from the position
bool Write(Handle h, const void* from, uint32_t n);
uint64_t SizeOf(Handle h);
bool SetTime(Handle h, uint64_t fileTime);
bool ReadWhole(const std::string& path, std::string& bytes);
bool WriteWhole(const std::string& path, const std::string& bytes);

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
uint64_t WriteTimeOf(const std::string& path);          // 0 when it cannot be read
bool VersionOf(const std::string& path, uint32_t& high, uint32_t& low);
// Creates the folder and its missing parents; `created` gets each folder made, outermost first.
bool MakeFolders(const std::string& path, std::vector<std::string>* created = nullptr);
bool RemoveFolder(const std::string& path);             // only an empty one
bool RemoveFile(const std::string& path);               // clears read-only first
bool CopyOne(const std::string& from, const std::string& to);
bool MoveOne(const std::string& from, const std::string& to);
bool SetAttributes(const std::string& path, uint32_t attributes);
// Names in a folder that match a wildcard pattern (the last component of `pattern`).
struct Found {
    std::string name;
    bool folder;
};
std::vector<Found> List(const std::string& pattern);
// A fresh folder below the system's temporary folder, named uniquely, with its full path.
std::string MakePrivateTemp(const char* prefix);
// Deletes a folder tree without following links out of it.
void RemoveTree(const std::string& path);

// --- registry: root codes 0 classes root, 1 current user, 2 local machine, 3 users ---
bool RegistryKeyExists(uint8_t root, const std::string& key);
// Creates missing keys; `created` gets each key made, outermost first.
bool RegistrySet(uint8_t root, const std::string& key, const std::string& name, uint32_t type,
                 const std::string& data, std::vector<std::string>* created = nullptr);
bool RegistryGet(uint8_t root, const std::string& key, const std::string& name, std::string& text);
bool RegistryValueExists(uint8_t root, const std::string& key, const std::string& name);
bool RegistryDeleteValue(uint8_t root, const std::string& key, const std::string& name);
bool RegistryDeleteKey(uint8_t root, const std::string& key);   // only without subkeys
bool RegistryDeleteTree(uint8_t root, const std::string& key);
bool RegistryKeyEmpty(uint8_t root, const std::string& key);

// --- INI files ---
bool IniSet(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value);
std::string IniGet(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& fallback);
bool IniDelete(const std::string& file, const std::string& section, const std::string& key);

// --- system places and facts ---
enum class Place { ProgramFiles, Windows, System, Fonts, Desktop, Programs, Startup, AppData, Temp };
std::string PlaceOf(Place place);
std::string Environment(const std::string& name);
std::string ModulePath();
std::wstring CommandLineText();
bool IsAdmin();
std::string VersionText();              // "major.minor.build"

// --- shell ---
bool MakeShortcut(const std::string& link, const std::string& target, const std::string& arguments,
                  const std::string& icon, int iconIndex, const std::string& folder);
bool ReadShortcut(const std::string& link, std::string& target);
bool AddFont(const std::string& file);
bool RemoveFont(const std::string& file);
bool OpenWithShell(const std::string& what);
// Starts a command line; with wait the exit code, else 0; -1 when it could not start.
// Starts a program; with `wait` its exit code, and meanwhile `idle` (when given) is called
// again and again, each time for a short while, so a window can keep answering.
int Run(const std::string& commandLine, const std::string& folder, bool wait, void (*idle)(void*) = nullptr,
        void* context = nullptr);
bool CallRegistration(const std::string& library, const char* function);
// Calls a function of a library with up to 8 text arguments (stdcall, char* each).
bool CallLibrary(const std::string& library, const std::string& function,
                 const std::vector<std::string>& arguments, int* result);
bool AppRunning(const std::string& windowOrExe);
bool FileInUse(const std::string& path);
bool CloseAppWindows(const std::string& windowTitle);
void NotifySettingsChanged();
int Ask(const std::string& caption, const std::string& text, unsigned kind);   // MessageBox kinds
void Sleep(unsigned ms);

}  // namespace sys
