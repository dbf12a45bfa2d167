/*
 * Packs the interface texts into one growing buffer and finds them through a table of offsets.
 * Load empties the table, then walks the chosen language and after it English; TakeKey fills only
 * empty slots, so this order is what gives the chosen language priority. Get returns a pointer
 * into the buffer, which holds only until the next Load overwrites or moves the texts.
 */
#include "shell/text_table.h"

#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/text.h"
#include "core/ini_file.h"
#include "kernel/root.h"
#include "platform/files.h"

namespace {

void Clear(TextTable* self) {
    std::memset(self->slots, 0, kTextSlots * sizeof(uint32_t));
    self->used = 0;
    self->count = 0;
}

uint8_t Init(TextTable* self) {
    self->slots = MemNew<uint32_t>(kTextSlots);
    self->capacity = kTextStorage;
    self->storage = static_cast<char*>(MemAlloc(self->capacity));
    return kHandled;
}

uint8_t Release(TextTable* self) {
    MemFree(self->slots);
    MemFree(self->storage);
    return kNotHandled;
}

void Store(TextTable* self, uint32_t slot, const char* text) {
    uint32_t n = uint32_t(std::strlen(text)) + 1;
    // With 19990 of 20000 bytes used, a text of 14 characters needs 15 with its closing zero, so
    // the capacity doubles to 40000. Slots hold offsets, not pointers, and stay right when the
    // buffer moves.
    if (self->used + n > self->capacity) {
        uint32_t grown = self->capacity * 2;
        while (self->used + n > grown) grown *= 2;
        char* bigger = static_cast<char*>(MemAlloc(grown));
        std::memcpy(bigger, self->storage, self->used);
        MemFree(self->storage);
        self->storage = bigger;
        self->capacity = grown;
    }
    std::memcpy(self->storage + self->used, text, n);
    // The added 1 keeps the text at offset 0 apart from an empty slot; Get takes it off again.
    self->slots[slot] = self->used + 1;
    self->used += n;
}

struct Walk {
    TextTable* table;
};

uintptr_t TakeKey(LineRecord* r) {
    SectionRecord* s = AsSectionRecord(r);
    TextTable* self = reinterpret_cast<Walk*>(s->user)->table;
    const char* key = StrText(s->key);
    // Only numbered keys are texts; "Count" and other names would otherwise count as text 0.
    const char* digits = key[0] == '-' ? key + 1 : key;
    if (*digits < '0' || *digits > '9') return 0;
    // The number wraps at 65536 before the range test: key 65540 fills slot 4, while -1 becomes
    // 65535 and is skipped.
    uint32_t number = uint32_t(DecToInt(key)) & 0xFFFF;
    // An empty value fills its slot as well, so English does not replace it.
    if (number >= kTextSlots || self->slots[number]) return 0;
    Store(self, number, StrText(s->value));
    return 0;
}

// The file's section "Language" as an INI reader, or none when the file is missing.
IniFile* OpenLanguage(Object* parent, const std::string& path) {
    if (PlatformGetAttributes(path.c_str()) < 0) return nullptr;
    IniFile* ini = IniFileCreate(parent);
    TextFileLoad(ini, path.c_str());
    IniSelect(ini, "Language");
    return ini;
}

uint8_t Load(TextTable* self, const char* programFolder, const char* language) {
    std::string folder = programFolder ? programFolder : "";
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    folder += "Language\\";
    Clear(self);

    IniFile* base = OpenLanguage(self, folder + "english.ln");
    // Taken from the English file whichever language is chosen; without that file the 0 set by
    // Clear stays.
    if (base) self->count = uint8_t(IniGetInt(base, "Count"));
    std::string chosenPath = folder + (language ? language : "") + ".ln";
    // With no usable language file the English one is opened twice, and the second walk finds its
    // slots already filled.
    if (!language || !*language || PlatformGetAttributes(chosenPath.c_str()) < 0)
        chosenPath = folder + "english.ln";
    IniFile* chosen = OpenLanguage(self, chosenPath);

    Walk walk{self};
    for (IniFile* ini : {chosen, base})
        if (ini) IniWalkSection(ini, TakeKey, U(&walk), kWantKey | kWantValue);
    if (chosen) ObjDestroy(chosen);
    if (base) ObjDestroy(base);
    return kHandled;
}

uint8_t Get(TextTable* self, uint32_t n) {
    n &= 0xFFFF;
    if (n >= kTextSlots || !self->slots[n]) return Reply(self, 0);
    return Reply(self, U(self->storage + self->slots[n] - 1));
}

uint8_t TextTableHandler(Object* o) {
    auto* self = static_cast<TextTable*>(o);
    Message& m = Msg(o);
    switch (m.number) {
    case msg::Init:     return Init(self);
    case msg::Release:  return Release(self);
    case texts::Load:   return Load(self, Arg1<const char*>(o), Arg2<const char*>(o));
    case texts::Get:    return Get(self, Arg1<uint32_t>(m));
    default:            return kNotHandled;
    }
}

}  // namespace

const ClassDesc kTextTableClass{sizeof(TextTable), 1824, &kRootClass, TextTableHandler, kInitBaseZero};
