// Reading a setup on the end user's machine: the stub's fields, the volumes beside the setup,
// the setup header, and the data stream with its record streams (one decoder state), file
// contents (one state when the setup is solid, a fresh one per packed file otherwise, or the
// bytes as stored) and the scenario part descrambled with the password's table.
//
// Every length is bounded before anything is allocated by it, every volume's size field must
// match its file, and a stream that runs out stops the reading with a reason: a damaged or cut
// setup never produces a record or a file from bytes it does not hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "format/password.h"
#include "compress/bit_io.h"
#include "reader/setup_format.h"

struct AdaptiveTree;
struct Object;

// One decoder state: trees, recent distances, window and write position.
struct PackedState {
    Object* owner = nullptr;
    AdaptiveTree* literalLength = nullptr;
    AdaptiveTree* longLength = nullptr;
    AdaptiveTree* distance = nullptr;
    uint32_t recent[4] = {};
    uint32_t slotBase[30] = {};
    uint32_t slotBound[30] = {};
    uint8_t* window = nullptr;
    uint32_t writePos = 0;
};
void PackedStateOpen(PackedState& s);    // fresh, as a new Compressor writes
void PackedStateClose(PackedState& s);

// Where decoded bytes go: a sink window and what to do when it fills.
struct ContentOut {
    void (*write)(void* context, const uint8_t* bytes, uint32_t n) = nullptr;   // nullptr drops
    void* context = nullptr;
};

// Asks for a missing volume (the wizard's disk prompt); false gives up. Silent mode has none.
using VolumePrompt = bool (*)(void* context, const std::string& path);

struct SetupInput {
    std::string setupPath;
    std::string folder;                 // the setup's folder with its backslash
    StubInfo stub;
    SetupHeaderInfo header;
    uint8_t solid = 0;
    // The open part of the data stream.
    void* part = nullptr;
    uint64_t remaining = 0;
    uint16_t volume = 0;
    // The bit reader over the current chunk.
    BitReader bits{};
    std::vector<uint8_t> chunk;
    bool scrambling = false;
    ScrambleTable table{};
    uint8_t index = 0;
    PackedState records, files;
    VolumePrompt prompt = nullptr;
    void* promptContext = nullptr;
    std::string error;                  // the first failure; reading stops there
};

// Opens the setup: stub fields, first volume, header. False with a reason.
bool SetupOpen(SetupInput& in, const std::string& setupPath);
void SetupClose(SetupInput& in);
// Whether the password is the setup's (its CRC-32 with the zero byte matches the header).
bool PasswordMatches(const SetupInput& in, const std::string& password);
// Descrambles everything from the current position on.
void StartDescrambling(SetupInput& in, const std::string& password);
// The next record stream, at most `limit` bytes.
bool ReadRecord(SetupInput& in, std::vector<uint8_t>& record, uint32_t limit = setup::kMaxRecord);
// The contents behind a file record, `size` bytes, packed or stored.
bool ReadContents(SetupInput& in, uint32_t size, bool packed, const ContentOut& out);
// The name of volume `number` from the pattern ("%i" the number); empty for a pattern that
// leaves the setup's folder.
std::string VolumeFileName(const std::string& pattern, unsigned number);
