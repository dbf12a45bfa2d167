// Any bytes as a built setup, as pwtool inspect and extract read it: the input is the setup
// executable, optionally followed by volume files, each behind the separator line kVolumeMark
// ("disk1.pak", "disk2.pak", ... beside it). The setup is read without and with a password,
// listed as text and JSON, and extracted; nothing may be written outside the extraction folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "reader/extract.h"
#include "reader/listing_format.h"
#include "reader/setup_reader.h"

namespace {

constexpr char kVolumeMark[] = "\n--volume--\n";
constexpr int kMostVolumes = 8;
namespace fsys = std::filesystem;

// Nothing below C: beside the setup's folder, the extraction folder and the trace log.
bool OnlyInsideTheFolders() {
    fsys::path root = fsys::path(FuzzHost("")).parent_path();
    for (auto& e : fsys::directory_iterator(root)) {
        std::string name = e.path().filename().string();
        if (name != "s" && name != "x" && name != "trace.log") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::error_code ec;
    fsys::remove_all(FuzzHost("s"), ec);
    fsys::remove_all(FuzzHost("x"), ec);
    fsys::create_directories(FuzzHost("s"));
    fsys::create_directories(FuzzHost("x"));
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t markSize = sizeof kVolumeMark - 1;
    size_t at = 0;
    for (int part = 0; part <= kMostVolumes; ++part) {
        size_t end = all.find(kVolumeMark, at);
        if (end == std::string::npos || part == kMostVolumes) end = all.size();
        std::string name = part ? "s/disk" + std::to_string(part) + ".pak" : std::string("s/setup.exe");
        FuzzWrite(name.c_str(), data + at, end - at);
        if (end == all.size()) break;
        at = end + markSize;
    }

    for (const char* password : {static_cast<const char*>(nullptr), "secret"}) {
        SetupListing listing;
        std::string error;
        if (ReadSetup("C:\\s\\setup.exe", password, ReadActions{}, listing, error)) {
            FUZZ_CHECK(!listing.records.empty());
            ListingText(listing);
            ListingJson(listing);
        } else {
            // pwtool prints the reason as one line.
            if (error.empty() || error.find('\n') != std::string::npos) {
                std::fprintf(stderr, "reason: [%s]\n", error.c_str());
                FUZZ_CHECK(!"a one-line reason");
            }
        }
    }
    SetupListing listing;
    std::string error;
    ExtractSetup("C:\\s\\setup.exe", "secret", "C:\\x", listing, error);
    FUZZ_CHECK(OnlyInsideTheFolders());
    FuzzTakeBoxes();
    return 0;
}
