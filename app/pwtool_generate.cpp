// pwtool generate PROJECT [-o SCRIPT]: the installer script a build of the project would use,
// made as the command-line build makes it (no checks of the page fields).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app.h"
#include "platform/files.h"
#include "project/project_files.h"
#include "script/generator.h"
#include "shell/build_command.h"

namespace {

void GenerateUsage(std::FILE* out) {
    std::fputs("usage: pwtool generate PROJECT [-o SCRIPT]\n"
               "Writes the installer script of a project file (.pwj) to SCRIPT, or to standard\n"
               "output without -o. Relative paths of the project are taken from the current\n"
               "folder, as the build takes them.\n",
               out);
}

bool ToWindowsPath(const char* host, std::string& path) {
    if (PlatformWindowsPath(host, path)) return true;
    std::fprintf(stderr, "pwtool generate: %s lies on no mapped drive (see PARCELWRIGHT_DRIVES)\n",
                 host);
    return false;
}

}  // namespace

int PwtoolGenerate(int argc, char** argv) {
    const char* project = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            GenerateUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            out = argv[++i];
        } else if (argv[i][0] == '-' || project) {
            std::fprintf(stderr, "pwtool generate: unexpected argument '%s'\n", argv[i]);
            return 2;
        } else {
            project = argv[i];
        }
    }
    if (!project) {
        GenerateUsage(stderr);
        return 2;
    }
    std::string projectPath, outPath;
    if (!ToWindowsPath(project, projectPath) || (out && !ToWindowsPath(out, outPath))) return 1;
    int64_t attributes = PlatformGetAttributes(projectPath.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "pwtool generate: %s: no such file\n", project);
        return 1;
    }

    AppStart("Parcelwright");
    int code = 1;
    if (Object* store = LoadProjectFile(AppObject(), projectPath.c_str())) {
        GenerateResult r = GenerateScript(store, false);
        if (!r.ok)
            std::fprintf(stderr, "pwtool generate: the file %s is missing\n", r.missing.c_str());
        else if (!out)
            code = std::fwrite(r.script.data(), 1, r.script.size(), stdout) == r.script.size() ? 0 : 1;
        else if (!WriteWholeFile(outPath.c_str(), r.script))
            std::fprintf(stderr, "pwtool generate: %s cannot be written\n", out);
        else
            code = 0;
    } else {
        std::fprintf(stderr, "pwtool generate: %s is not a readable project file\n", project);
    }
    AppStop();
    return code;
}
