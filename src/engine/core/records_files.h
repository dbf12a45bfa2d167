// File operations of the records, each noted in the /LOG file and, where it creates something,
// in the uninstall log.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/installer.h"

bool CopyFileLogged(Installer& inst, const std::string& from, const std::string& to, const uint8_t flags[4]);
bool CopyMatching(Installer& inst, const std::string& pattern, const std::string& target, const uint8_t flags[4]);
bool DeleteMatching(Installer& inst, const std::string& pattern, bool folders, bool recurse);
bool SetAttributesMatching(Installer& inst, const std::string& pattern, uint32_t attributes);
bool MoveLogged(Installer& inst, const std::string& from, const std::string& to);
bool AddFontLogged(Installer& inst, const std::string& file, const std::string& name);
bool ShareFile(Installer& inst, const std::string& path);
bool ReplaceMacrosInFile(Installer& inst, const std::string& path);
