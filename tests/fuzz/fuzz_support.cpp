/*
 * Gives the fuzz targets one process-wide environment: temporary drives, a headless display and a
 * message box presenter that counts boxes instead of showing them. FuzzSetUp must run before the
 * file helpers, which go through the drives it creates.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "base/msgbox.h"

namespace {

std::unique_ptr<TempDrives> gDrives;
unsigned gBoxes = 0;

// The console presenter's unattended answers, without the text on standard error.
int QuietPresenter(BoxKind kind, const char*, const char*) {
    ++gBoxes;
    switch (kind) {
    case BoxKind::OkCancel:         return answer::Cancel;
    case BoxKind::YesNo:            return answer::No;
    case BoxKind::AbortRetryIgnore: return answer::Abort;
    default:                        return answer::Ok;
    }
}

void TearDown() { gDrives.reset(); }

}  // namespace

void FuzzSetUp() {
    // The drives double as the "already set up" mark, so later calls return at once.
    if (gDrives) return;
    setenv("PARCELWRIGHT_DISPLAY", "headless", 1);
    unsetenv("PARCELWRIGHT_ANSWER");
    gDrives = std::make_unique<TempDrives>();
    std::atexit(TearDown);
    AppStart("Parcelwright");
    SetMsgBoxPresenter(QuietPresenter);
}

std::string FuzzWrite(const char* name, const uint8_t* data, size_t size) {
    // The stream is a temporary, so the file is closed by the end of this statement, before a
    // caller opens it.
    std::ofstream(FuzzHost(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string path = std::string("C:\\") + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string FuzzRead(const char* name) { return gDrives->Read(std::string("c/") + name); }

std::string FuzzHost(const char* name) { return gDrives->Host(std::string("c/") + name); }

// Taking the count also clears it, so boxes left from one input would be counted with the next
// unless taken.
unsigned FuzzTakeBoxes() {
    unsigned n = gBoxes;
    gBoxes = 0;
    return n;
}

void FuzzFail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}
