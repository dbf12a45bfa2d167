/*
 * Reads a finished setup back through the setup reader, collecting each file's contents in memory.
 * ReadSetup calls the two callbacks with the ReadBack passed as context: one creates a numbered
 * file on the C: drive for the reader to fill, the other reads it back and closes it.
 */
#include "reader_check.h"

#include "reader/setup_reader.h"

namespace {

struct ReadBack {
    std::vector<std::vector<uint8_t>>* contents;
    std::vector<std::string> paths;
};

bool OpenReadBack(void* context, const FileEntry&, FileHandle& out, std::string& error) {
    auto* r = static_cast<ReadBack*>(context);
    r->paths.push_back("C:\\readback\\" + std::to_string(r->paths.size()));
    out = PlatformOpen(r->paths.back().c_str(), open_mode::Create | open_mode::Exclusive);
    if (out == kNoFile) error = "cannot create " + r->paths.back();
    return out != kNoFile;
}

bool CloseReadBack(void* context, const FileEntry& file, FileHandle h, bool complete, std::string& error) {
    auto* r = static_cast<ReadBack*>(context);
    // The file position stands behind the written data, so reading must first return to the start.
    PlatformSeek(h, 0, seek::Start);
    std::vector<uint8_t> bytes(size_t(PlatformFileSize(h)));
    bool ok = complete && PlatformRead(h, bytes.data(), bytes.size()) == int64_t(bytes.size());
    PlatformClose(h);
    // Incomplete contents are stored too, so the list keeps its place for every closed file.
    r->contents->push_back(std::move(bytes));
    if (!ok) error = "incomplete " + file.destination;
    return ok;
}

}  // namespace

bool ReaderReadsBack(const std::string& setup, const std::string& password,
                     std::vector<std::vector<uint8_t>>& contents, size_t& records, std::string& error) {
    PlatformMakeDir("C:\\readback");
    ReadBack back{&contents, {}};
    ReadActions actions;
    actions.context = &back;
    actions.openFile = OpenReadBack;
    actions.closeFile = CloseReadBack;
    SetupListing listing;
    // An empty password is passed as null, meaning none was given.
    bool ok = ReadSetup(setup, password.empty() ? nullptr : password.c_str(), actions, listing, error);
    records = listing.records.size();
    return ok;
}
