// Scenario commands that the builder carries out instead of copying them: imports of the build
// machine's registry, of registry export files and of INI files, and the registration of the
// uninstaller. Each writes ordinary RegValSet, IniValSet, UninstallLogAdd and file records into
// the data stream in its place.
#pragma once
#include <cstddef>

#include "builder/build_host.h"
#include "builder/records.h"

// left + "\" + right: no "\" added when left ends with one, one leading "\" of right dropped.
// Cut to room bytes.
void JoinKeyPath(char* out, size_t room, const char* left, const char* right);

// RegImportFromReg (root code, option byte, source key, destination key): the key tree of the
// build machine's registry, subkeys before the key's own values. Unreadable keys are skipped.
void ImportRegistryKey(const BuildHost& h, RecordView r);
// RegImportFromFile (option byte, file): every value of a registry export file, and every key
// without values, as a registry-value record.
void ImportRegFile(const BuildHost& h, RecordView r);
// IniImportFromFile (option byte, source, target): every key of the source INI file as an
// INI-value record for the target file.
void ImportIniFile(const BuildHost& h, RecordView r);
// UninstallSet (uninstaller name, program name, icon file): prepares a working copy of the
// uninstaller stub, registers it and packs it.
void RegisterUninstaller(const BuildHost& h, RecordView r);
// RegValSet of a multi-string: the "|#" separators become zero bytes, two zero bytes end it.
void RewriteMultiString(RecordWriter* w, RecordView r);
