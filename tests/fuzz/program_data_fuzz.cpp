// Any bytes as the program's own data beside it: the chosen language file and english.ln
// (split where the first byte says) loaded into the interface text table, and the whole input
// as the user's settings store "user.tvx" over the program's real resource store. Every text
// number reads as a zero-terminated text or none; a damaged user store is never written over.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app.h"
#include "fuzz_support.h"
#include "kernel/root.h"
#include "shell/resource_store.h"
#include "shell/text_table.h"

namespace {

void Languages(const uint8_t* data, size_t size) {
    size_t split = size ? data[0] * size / 256 : 0;
    FuzzWrite("prog/Language/german.ln", data, split);
    FuzzWrite("prog/Language/english.ln", data + split, size - split);
    TextTable* table = TextTableCreate(AppObject());
    LoadTexts(table, "C:\\prog", "German");
    FUZZ_CHECK(table->used <= table->capacity);
    for (uint32_t n = 0; n < kTextSlots + 2; ++n)
        if (const char* text = TableText(table, n))
            FUZZ_CHECK(text >= table->storage && text + std::strlen(text) < table->storage + table->used);
    ObjDestroy(table);
}

void UserSettings(const uint8_t* data, size_t size) {
    FuzzWrite("prog/user.tvx", data, size);
    ResourceStore* r = ResourceStoreCreate(AppObject(), "C:\\prog\\parcelwright");
    for (uint32_t n = 1001; n <= 1003; ++n) ResourceText(r, n);
    for (uint32_t n = 2001; n <= 2022; ++n) ResourceNumber(r, n);
    for (uint32_t n = 3001; n <= 3007; ++n)
        for (uint32_t i : {0u, 1u, kMaxElements - 1, kMaxElements}) ResourceElement(r, n, i);
    ResourceItem(r, 8);
    bool damaged = r->user == nullptr;
    SetResourceNumber(r, 2001, 7, true);
    if (damaged)
        FUZZ_CHECK(FuzzRead("prog/user.tvx") == std::string(reinterpret_cast<const char*>(data), size));
    ObjDestroy(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    static bool copied = false;
    if (!copied) {
        std::filesystem::create_directories(FuzzHost("prog/Language"));
        std::filesystem::copy_file(PW_PROGRAM_DIR "/parcelwright.tvx", FuzzHost("prog/parcelwright.tvx"),
                                   std::filesystem::copy_options::overwrite_existing);
        copied = true;
    }
    Languages(data, size);
    UserSettings(data, size);
    FuzzTakeBoxes();
    return 0;
}
