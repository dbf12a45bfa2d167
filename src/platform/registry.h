// The build machine's registry, read only. On this platform it is a registry export file (the
// REGEDIT4 / version 5.00 text that ".reg" files hold) named by PARCELWRIGHT_REGISTRY, by default
// "registry.reg" in the program's folder; a missing file is an empty registry. Keys and values
// enumerate in file order; key names are looked up without regard to case.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Root codes: 0 classes root, 1 current user, 2 local machine, 3 users.
using RegKey = uintptr_t;
constexpr RegKey kNoKey = 0;

// Value types as the export writes them: 1 text, 2 expandable text, 3 binary, 4 32-bit number,
// 7 multi-text; hex(N) gives type N.
struct RegValue {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// Uses the export file at a host path from now on ("" goes back to the default rule).
void PlatformRegistryUseFile(const std::string& hostPath);
// Opens a key below a root; kNoKey when it does not exist.
RegKey PlatformRegOpen(unsigned root, const char* path);
void PlatformRegClose(RegKey key);
// The index-th subkey's name; false after the last one.
bool PlatformRegEnumKey(RegKey key, uint32_t index, std::string& name);
// The index-th value; false after the last one.
bool PlatformRegEnumValue(RegKey key, uint32_t index, RegValue& value);
