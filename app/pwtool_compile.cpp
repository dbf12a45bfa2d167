// pwtool compile SCRIPT [-o OUT]: an installer script into a compiled script.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app.h"
#include "platform/files.h"
#include "script/script_compiler.h"

namespace {

void CompileUsage(std::FILE* out) {
    std::fputs("usage: pwtool compile SCRIPT [-o OUT]\n"
               "Compiles an installer script into a compiled script (default OUT: SCRIPT with\n"
               "the extension .crp). An existing OUT is overwritten.\n",
               out);
}

// Host paths enter the program in Windows form; one outside every mapped drive cannot be named.
bool ToWindowsPath(const char* host, std::string& path) {
    if (PlatformWindowsPath(host, path)) return true;
    std::fprintf(stderr, "pwtool compile: %s lies on no mapped drive (see PARCELWRIGHT_DRIVES)\n",
                 host);
    return false;
}

}  // namespace

int PwtoolCompile(int argc, char** argv) {
    const char* script = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            CompileUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            out = argv[++i];
        } else if (argv[i][0] == '-' || script) {
            std::fprintf(stderr, "pwtool compile: unexpected argument '%s'\n", argv[i]);
            return 2;
        } else {
            script = argv[i];
        }
    }
    if (!script) {
        CompileUsage(stderr);
        return 2;
    }
    std::string scriptPath, outPath;
    if (!ToWindowsPath(script, scriptPath) || (out && !ToWindowsPath(out, outPath))) return 1;

    // Checked here so that a wrong name gives one line, not the fatal box of a refused open.
    int64_t attributes = PlatformGetAttributes(scriptPath.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "pwtool compile: %s: no such file\n", script);
        return 1;
    }
    AppStart("Parcelwright");
    int code = 0;
    if (!CompileScript(scriptPath.c_str(), out ? outPath.c_str() : nullptr)) {
        std::fprintf(stderr, "pwtool compile: cannot write the compiled script\n");
        code = 1;
    }
    AppStop();
    return code;
}
