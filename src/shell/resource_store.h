// ResourceStore (class 1792): the program's pictures and settings by number, an overlay of two
// item stores beside the program: the resource file (the program's path with ".tvx"), written
// at build time, and "user.tvx" with the user's own settings, which win.
//
// Items 8 to 37 are pictures (BMP files); settings are 1001 to 1003 (texts), 2001 to 2022 (u32)
// and 3001 to 3007 (arrays of up to 32 u32). Numbers are taken modulo 65536.
#pragma once
#include <cstdint>

#include "kernel/object.h"

struct ItemStore;
struct FilePath;

struct ResourceStore : Object {
    ItemStore* main;
    ItemStore* user;            // none when user.tvx cannot be opened or is damaged
    FilePath* resourcePath;
    FilePath* userPath;
};

extern const ClassDesc kResourceStoreClass;

namespace resources {
constexpr uint16_t GetItem = 1792;          // 1: number; value: the data or 0
constexpr uint16_t GetNumber = 1793;        // 1: number; value: its first u32
constexpr uint16_t GetElement = 1794;       // 1: number, 2: index; value: that u32
constexpr uint16_t SetNumber = 1795;        // 1: number, 2: value, 3: save
constexpr uint16_t SetText = 1796;          // 1: number, 2: text, 3: save
constexpr uint16_t SetElement = 1797;       // 1: number, 2: index (0..31), 3: value
constexpr uint16_t SaveUser = 1798;
}  // namespace resources

constexpr uint32_t kMaxElements = 32;

// Opens the stores for the program at `programPath` (none: the running program). A resource
// file that cannot be opened ends the program with "Can't open %s!".
ResourceStore* ResourceStoreCreate(Object* parent, const char* programPath = nullptr);

inline const uint8_t* ResourceItem(ResourceStore* r, uint32_t n) {
    return reinterpret_cast<const uint8_t*>(ObjSend1(r, resources::GetItem, n));
}
inline const char* ResourceText(ResourceStore* r, uint32_t n) {
    return reinterpret_cast<const char*>(ResourceItem(r, n));
}
inline uint32_t ResourceNumber(ResourceStore* r, uint32_t n) {
    return uint32_t(ObjSend1(r, resources::GetNumber, n));
}
inline uint32_t ResourceElement(ResourceStore* r, uint32_t n, uint32_t index) {
    return uint32_t(ObjSend2(r, resources::GetElement, n, index));
}
inline void SetResourceNumber(ResourceStore* r, uint32_t n, uint32_t value, bool save) {
    ObjSend3(r, resources::SetNumber, n, value, save);
}
inline void SetResourceText(ResourceStore* r, uint32_t n, const char* text, bool save) {
    ObjSend3(r, resources::SetText, n, U(text), save);
}
inline void SetResourceElement(ResourceStore* r, uint32_t n, uint32_t index, uint32_t value) {
    ObjSend3(r, resources::SetElement, n, index, value);
}
inline void SaveUserSettings(ResourceStore* r) { ObjSend0(r, resources::SaveUser); }
