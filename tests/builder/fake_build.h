// Test fixture: a build as the imports and the build-time actions see it, recording the records
// and packed Files commands they hand over. Commands are compiled from script lines by the
// real encoder, so the tests read the records the builder really gets.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "builder/build_host.h"
#include "base/memory.h"
#include "script/command_encoder.h"
#include "setup_fixture.h"

// A registry-value record: root code, type, option byte, data length, data, key, value name.
inline Bytes ValueRec(uint8_t root, uint32_t type, uint8_t option, const Bytes& data, const std::string& key,
                      const std::string& name) {
    return Rec(opcode::RegValSet).u8(root).u32(type).u8(option).u32(uint32_t(data.size())).bytes(data).text(key).text(name).b;
}

inline Bytes TextData(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

class FakeBuild {
public:
    FakeBuild() : macros_(MemNew<MacroTable>()) {}
    ~FakeBuild() { MemFree(macros_); }
    FakeBuild(const FakeBuild&) = delete;
    FakeBuild& operator=(const FakeBuild&) = delete;

    MacroTable* macros() { return macros_; }
    BuildHost Host() {
        return BuildHost{this, nullptr, macros_, Item, Write, Pack, Status, Ask, nullptr};
    }

    // The compiled record of one script line ("!" before the keyword disables it).
    static Bytes Compile(const char* key, const char* value) {
        auto* out = MemNew<RecordBuffer>();
        EntrySource none{[](void*, const char*, EntryVisit, void*) {}, nullptr};
        EXPECT_EQ(EncodeCommand(key, value, none, *out), EncodeResult::Stored) << key << "=" << value;
        Bytes b(out->bytes, out->bytes + out->size);
        MemFree(out);
        return b;
    }
    // Adds the line's record to a section item (its list of record numbers).
    void Add(uint32_t section, const char* key, const char* value) {
        uint32_t number = next_++;
        items[number] = Compile(key, value);
        Bytes& list = items[section];
        for (int i = 0; i < 4; ++i) list.push_back(uint8_t(number >> 8 * i));
    }
    void SetText(uint32_t id, const std::string& text) { items[id] = TextData(text); }

    std::map<uint32_t, Bytes> items;
    std::vector<Bytes> records;      // written into the data stream
    std::vector<Bytes> packed;       // Files records handed to the packing
    std::vector<std::string> statuses, messages;
    std::function<void(const Bytes&)> onPack;

private:
    static FakeBuild* Of(void* b) { return static_cast<FakeBuild*>(b); }
    static const uint8_t* Item(void* b, uint32_t id, uint32_t* size) {
        auto it = Of(b)->items.find(id);
        if (it == Of(b)->items.end()) return nullptr;
        *size = uint32_t(it->second.size());
        return it->second.data();
    }
    static void Write(void* b, const RecordWriter* w) {
        EXPECT_TRUE(w->ok);
        Of(b)->records.emplace_back(w->bytes, w->bytes + w->length);
    }
    static void Pack(void* b, RecordView files) {
        Of(b)->packed.emplace_back(files.bytes, files.bytes + files.length);
        if (Of(b)->onPack) Of(b)->onPack(Of(b)->packed.back());
    }
    static void Status(void* b, const char* text) { Of(b)->statuses.push_back(text); }
    static void Ask(void* b, uint8_t type, const char* macro, const char* text) {
        Of(b)->messages.push_back(std::to_string(type) + " " + macro + " " + text);
    }

    MacroTable* macros_;
    uint32_t next_ = 100;
};
