// The installer: reads a setup's data stream and carries out its records in order. The wizard
// window (an InstallerFace) plugs in where a dialog record stands; without it, and always in
// silent mode, every question takes its default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/install_log.h"
#include "engine/core/macros.h"
#include "engine/core/options.h"
#include "engine/core/setup_input.h"
#include "reader/record_fields.h"

// What the variant of the engine module allows.
struct EngineVariant {
    bool windows;                 // false: never shows a window, every run is silent
};

struct Installer;

// The setup's window, when a run shows one (ui/wizard.cpp); the installer calls it where a
// dialog, background or popup record stands and while it writes files. A false return means
// the user gave up: the install is undone and ends with exit code 1.
struct InstallerFace {
    bool (*record)(Installer& inst, const DecodedRecord& r);
    // Before each file (done 0) and after each written chunk, with the bytes of this file so far.
    bool (*working)(Installer& inst, const std::string& path, uint64_t done);
    bool (*password)(Installer& inst, std::string& password, bool again);
    // The end of the run with its exit code and, on failure, the reason.
    void (*finished)(Installer& inst, int code);
    // A pause of the install (a program is waited for): the window keeps answering meanwhile.
    void (*pause)(Installer& inst, unsigned ms);
};

struct Condition {
    bool active;                  // records of the current branch run
    bool taken;                   // a branch of this block ran already
    bool outerActive;
    std::string name;
};

struct Installer {
    EngineOptions options;
    EngineVariant variant{true};
    std::string setupPath;
    std::string tempFolder;       // the private temporary folder (#temppath#)
    SetupInput in;
    MacroTable macros;
    std::vector<std::string> texts;            // the chosen language's interface texts
    std::vector<std::string> languageNames;    // every language of the setup, the default first
    std::vector<std::vector<std::string>> languageTexts;
    size_t language = 0;
    const InstallerFace* face = nullptr;       // nullptr: no window (silent runs)
    bool abandoned = false;                    // the user cancelled in the window
    std::vector<uint16_t> uninstallNumbers;
    std::vector<Condition> conditions;
    std::vector<LogLine> log;
    bool logging = true;
    bool restart = false;
    bool cancelled = false;
    std::string caption;
    std::string uninstaller;      // where the uninstaller was registered, once it was
    std::string error;            // why the install failed
    void* actionLog = nullptr;    // /LOG file
    uint32_t filesWritten = 0;
};

// Runs the whole install; returns the exit code.
int RunInstall(Installer& inst);

// Makes language k of the setup the one of every later text (#0# to #N#).
void ChooseLanguage(Installer& inst, size_t k);

// Shared by the record handlers.
bool Silent(const Installer& inst);
bool Stop(Installer& inst, const std::string& why);
void Note(Installer& inst, const std::string& line);            // one line of the /LOG file
void Pause(Installer& inst, unsigned ms);                       // waits; the window stays alive
void Remember(Installer& inst, LogLine line);                   // the uninstall log
std::string Expand(const Installer& inst, const std::string& text);
bool Destination(Installer& inst, const std::string& text, std::string& path);
void SetMacro(Installer& inst, const std::string& name, const std::string& value);
bool MakeFoldersLogged(Installer& inst, const std::string& folder);
bool WriteRegistry(Installer& inst, uint8_t root, const std::string& key, const std::string& name,
                   uint32_t type, const std::string& data, bool keepExisting);

// The record handlers (records_*.cpp).
bool ExecuteRecord(Installer& inst, const DecodedRecord& r);
bool InstallFile(Installer& inst, const FileEntry& file);
bool EvaluateCondition(const Installer& inst, const DecodedRecord& r);

// Field access by name; a missing field reads as empty text or 0.
const std::string& TextOf(const DecodedRecord& r, const char* name);
int64_t NumberOf(const DecodedRecord& r, const char* name);
