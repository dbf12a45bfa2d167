// Registry and INI files on Windows. A 32-bit engine writes where a 32-bit program looks: the
// registry view is the one the system gives a 32-bit process.
#include <windows.h>

#include "engine/win32/system.h"

namespace sys {
namespace {

// Reads, writes and deletes registry keys and values, and single entries of INI files, converting
// names and paths to UTF-16 at each system call. A root number selects the hive: 0 to 2 have their
// own, and any other number means HKEY_USERS. Reading, checking and deleting a value start from
// Open, which needs the key to exist, while RegistrySet creates the key. Each function closes what
// it opened before it returns, and failures come back as false, or as the fallback text in IniGet.
HKEY RootKey(uint8_t root) {
    switch (root) {
    case 0:  return HKEY_CLASSES_ROOT;
    case 1:  return HKEY_CURRENT_USER;
    case 2:  return HKEY_LOCAL_MACHINE;
    default: return HKEY_USERS;
    }
}

// The caller owns the returned handle and closes it with RegCloseKey. Null stands for a missing
// key and for refused access alike.
HKEY Open(uint8_t root, const std::string& key, REGSAM access) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, access, &h) != ERROR_SUCCESS) return nullptr;
    return h;
}

}  // namespace

bool RegistryKeyExists(uint8_t root, const std::string& key) {
    HKEY h = Open(root, key, KEY_READ);
    if (h) RegCloseKey(h);
    return h != nullptr;
}

bool RegistrySet(uint8_t root, const std::string& key, const std::string& name, uint32_t type,
                 const std::string& data, std::vector<std::string>* created) {
    // Each missing key on the way is created one by one, so the uninstall log knows them.
    std::string path;
    size_t start = 0;
    // For "A\B" the rounds test "A" and then "A\B". The last round has cut at key.size(), so start
    // ends one past it and the loop stops.
    while (start <= key.size()) {
        size_t cut = key.find('\\', start);
        if (cut == std::string::npos) cut = key.size();
        std::string part = key.substr(start, cut - start);
        // Doubled, leading or trailing backslashes give empty parts, which are passed over.
        if (!part.empty()) {
            path += (path.empty() ? "" : "\\") + part;
            if (!RegistryKeyExists(root, path) && created) created->push_back(path);
        }
        start = cut + 1;
    }
    HKEY h = nullptr;
    if (RegCreateKeyExW(RootKey(root), Wide(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG r;
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        // Texts go in as UTF-16: the data is converted whole, its zero bytes included.
        std::wstring w = Wide(data);
        // The size is in bytes and covers only what data held, so a text's closing zero is stored
        // only if the caller put it into data.
        r = RegSetValueExW(h, Wide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(w.data()),
                           DWORD(w.size() * sizeof(wchar_t)));
    } else {
        r = RegSetValueExW(h, Wide(name).c_str(), 0, type,
                           reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
    }
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

bool RegistryGet(uint8_t root, const std::string& key, const std::string& name, std::string& text) {
    HKEY h = Open(root, key, KEY_READ);
    if (!h) return false;
    DWORD type = 0, size = 0;
    std::wstring w = Wide(name);
    // The first query asks only for the size. Values of 1 MiB or more are refused before anything
    // is allocated.
    bool ok = RegQueryValueExW(h, w.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              size < (1u << 20);
    if (ok) {
        // Stored texts need not end in a zero. The four extra zero bytes, not counted in size, end
        // the text for Narrow in any case.
        std::vector<BYTE> data(size + 4, 0);
        ok = RegQueryValueExW(h, w.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
        if (ok && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            text = Narrow(reinterpret_cast<const wchar_t*>(data.data()));
        } else if (ok && type == REG_DWORD && size == 4) {
            DWORD v;
            memcpy(&v, data.data(), 4);
            text = std::to_string(v);
        } else {
            // Other value types count as a failure, and text keeps its old content.
            ok = false;
        }
    }
    RegCloseKey(h);
    return ok;
}

// Only presence is asked for, so a value of any type or size counts. An empty name means the key's
// default value.
bool RegistryValueExists(uint8_t root, const std::string& key, const std::string& name) {
    HKEY h = Open(root, key, KEY_READ);
    if (!h) return false;
    bool ok = RegQueryValueExW(h, Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok;
}

bool RegistryDeleteValue(uint8_t root, const std::string& key, const std::string& name) {
    HKEY h = Open(root, key, KEY_SET_VALUE);
    if (!h) return false;
    bool ok = RegDeleteValueW(h, Wide(name).c_str()) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok;
}

// The system refuses to delete a key that still has subkeys; the key's values go with it.
bool RegistryDeleteKey(uint8_t root, const std::string& key) {
    return RegDeleteKeyW(RootKey(root), Wide(key).c_str()) == ERROR_SUCCESS;
}

// Works depth first, since a key can go only after its subkeys.
bool RegistryDeleteTree(uint8_t root, const std::string& key) {
    HKEY h = Open(root, key, KEY_READ | KEY_WRITE);
    if (!h) return false;
    for (;;) {
        wchar_t sub[512];
        // The call overwrites n with the length of the name, so it is set afresh in each round.
        DWORD n = 512;
        // The index stays 0 because each deletion moves the next subkey into first place.
        if (RegEnumKeyExW(h, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Without this break a subkey that can't be deleted would be found at index 0 for ever.
        if (!RegistryDeleteTree(root, key + "\\" + Narrow(sub))) break;
    }
    RegCloseKey(h);
    return RegistryDeleteKey(root, key);
}

// A key that can't be opened or queried is reported as not empty.
bool RegistryKeyEmpty(uint8_t root, const std::string& key) {
    HKEY h = Open(root, key, KEY_READ);
    if (!h) return false;
    DWORD subkeys = 0, values = 0;
    bool ok = RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok && subkeys == 0 && values == 0;
}

bool IniSet(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value) {
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                      Wide(file).c_str()) != 0;
}

std::string IniGet(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& fallback) {
    // Longer entries are cut to 4095 characters and the closing zero.
    std::vector<wchar_t> text(4096);
    GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(fallback).c_str(),
                             text.data(), DWORD(text.size()), Wide(file).c_str());
    return Narrow(text.data());
}

bool IniDelete(const std::string& file, const std::string& section, const std::string& key) {
    // A null value, unlike an empty one, makes the system remove the entry.
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), nullptr,
                                      Wide(file).c_str()) != 0;
}

}  // namespace sys
