// The two ends of the setup reader's byte path.
//
// DataSource answers StreamFill for an input Buffer with the bytes of a setup's data stream,
// running on from one volume to the next (each volume's size field says where its data ends)
// and descrambling the scenario part once asked to. It also serves a plain region of one file,
// the packed engine module behind the stub. A failure (a missing volume, a size field that does
// not match its file) ends the input and leaves a one-line reason in the chain.
//
// ContentSink answers StreamFlush: it writes what a Buffer hands on to an open file, or drops
// it when there is none, so a file's contents never have to be held whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "format/password.h"
#include "core/buffer.h"
#include "platform/files.h"
#include "reader/setup_format.h"
#include "reader/volume_name.h"

struct DataChain {
    // Where the volumes are.
    std::string folder;                 // the setup's folder, ending with a backslash
    std::string pattern;                // the checked name pattern
    uint16_t volumeCount = 0;           // from the header; 0 while a single region is served
    // The open part.
    FileHandle handle = kNoFile;
    bool ownsHandle = false;
    uint64_t remaining = 0;             // data bytes of the open part not yet delivered
    uint16_t volume = 0;                // number of the open volume
    uint64_t delivered = 0;             // stream bytes delivered so far
    // Descrambling from stream position scrambleFrom on.
    bool scrambling = false;
    uint64_t scrambleFrom = 0;
    ScrambleTable table{};
    uint8_t index = 0;
    std::vector<VolumeInfo> volumes;
    std::string error;                  // set by the first failure; the input then ends
};

struct DataSource : Object {
    DataChain* chain;
};

struct ContentSink : Object {
    FileHandle handle;                  // kNoFile: the bytes are dropped
    uint64_t written;
    uint32_t failed;                    // a write was refused
    // When set, the bytes go here instead of to the handle (a writer on another thread).
    bool (*write)(void* context, const uint8_t* bytes, size_t n);
    void* writeContext;
};

extern const ClassDesc kDataSourceClass;
extern const ClassDesc kContentSinkClass;

inline DataSource* DataSourceCreate(Object* parent, DataChain* chain) {
    auto* s = static_cast<DataSource*>(ObjCreate(parent, &kDataSourceClass, 0));
    s->chain = chain;
    return s;
}
inline ContentSink* ContentSinkCreate(Object* parent) {
    return static_cast<ContentSink*>(ObjCreate(parent, &kContentSinkClass, 0));
}

// Closes the open part (when the chain opened it).
void ChainClose(DataChain& chain);
// Serves `size` bytes of an open file from `offset` as the whole stream.
void ChainServeRegion(DataChain& chain, FileHandle h, uint64_t offset, uint64_t size);
// Opens the first volume: the setup file itself from sizeFieldAt when the data follows the
// module, else the first volume file. Checks its size field and reads the header behind it.
bool ChainOpenFirst(DataChain& chain, FileHandle setup, const std::string& setupPath,
                    uint64_t setupSize, bool dataInSetup, uint64_t sizeFieldAt, SetupHeaderInfo& header);
// Stream position of the byte at the input's cursor.
inline uint64_t ChainPosition(const DataChain& chain, const Buffer* in) {
    return chain.delivered - uint64_t(in->end - in->cursor);
}
// Descrambles from the input's cursor on: the bytes already in the Buffer and all later ones.
void ChainStartScrambling(DataChain& chain, Buffer* in, const char* password);
// Makes at least n unread bytes stand at the input's cursor; false when the stream ends first.
bool EnsureBytes(Buffer* in, uint32_t n);

