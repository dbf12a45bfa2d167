/*
 * Turns command-line arguments into checked Windows paths for the pwtool commands. ReadFileArgs
 * parses first, then converts both paths through ArgWindowsPath, and only then looks at the files,
 * so a usage mistake is told before any file is touched. SameFile guards the input against being
 * overwritten.
 */
#include "pwtool_args.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"

bool ArgWindowsPath(const char* tool, const char* host, std::string& path) {
    if (PlatformWindowsPath(host, path)) return true;
    // The conversion has one failure result for two causes, so the text itself is tested
    // afterwards to choose the message.
    if (!Utf8FitsCp1252(host))
        std::fprintf(stderr, "%s: %s holds characters that Windows-1252 cannot write; it cannot be named\n", tool, host);
    else
        std::fprintf(stderr, "%s: %s lies on no mapped drive (see PARCELWRIGHT_DRIVES)\n", tool, host);
    return false;
}

bool SameFile(const char* a, const char* b) {
    FileId x, y;
    // False also when either file does not exist, so an output still to be created never counts as
    // the input.
    return PlatformFileId(a, x) && PlatformFileId(b, y) && x == y;
}

int ReadFileArgs(int argc, char** argv, FileArgs& a) {
    const char* in = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            a.usage(stdout);
            return 0;
        }
        // A final "-o" without a value fails this test and is refused below as an unexpected
        // argument. When -o is repeated, the last one wins.
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            out = argv[++i];
        } else if (a.strictAllowed && !std::strcmp(argv[i], "--strict")) {
            a.strict = true;
        } else if (argv[i][0] == '-' || in) {
            std::fprintf(stderr, "%s: unexpected argument '%s'\n", a.tool, argv[i]);
            return 2;
        } else {
            in = argv[i];
        }
    }
    if (!in) {
        a.usage(stderr);
        return 2;
    }
    a.inHost = in;
    if (!ArgWindowsPath(a.tool, in, a.in) || (out && !ArgWindowsPath(a.tool, out, a.out))) return 1;
    // Checked here so that a wrong name gives one line, not the fatal box of a refused open.
    int64_t attributes = PlatformGetAttributes(a.in.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "%s: %s: no such file\n", a.tool, in);
        return 1;
    }
    // Opened only to prove that it can be read, and closed at once; the command later opens it
    // again by its path.
    FileHandle probe = PlatformOpen(a.in.c_str(), open_mode::ReadOnly);
    if (probe == kNoFile) {
        std::fprintf(stderr, "%s: %s is not a regular file that can be read\n", a.tool, in);
        return 1;
    }
    PlatformClose(probe);
    if (out && SameFile(a.in.c_str(), a.out.c_str())) {
        std::fprintf(stderr, "%s: %s is the input itself; it would be destroyed\n", a.tool, out);
        return 1;
    }
    return -1;
}
