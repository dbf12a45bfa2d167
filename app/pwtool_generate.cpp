// pwtool generate PROJECT [-o SCRIPT]: the installer script a build of the project would use,
// made as the command-line build makes it (no checks of the page fields).
#include <cstdio>
#include <string>

#include "core/app.h"
#include "project/project_files.h"
#include "script/generator.h"
#include "shell/build_command.h"
#include "pwtool_args.h"

namespace {

void GenerateUsage(std::FILE* out) {
    std::fputs("usage: pwtool generate PROJECT [-o SCRIPT]\n"
               "Writes the installer script of a project file (.pwj) to SCRIPT, or to standard\n"
               "output without -o. Relative paths of the project are taken from the current\n"
               "folder, as the build takes them.\n",
               out);
}

}  // namespace

int PwtoolGenerate(int argc, char** argv) {
    // The first false keeps --strict out of this command: ReadFileArgs refuses it as an unexpected
    // argument with exit code 2.
    FileArgs a{"pwtool generate", GenerateUsage, {}, {}, nullptr, false, false};
    if (int code = ReadFileArgs(argc, argv, a); code >= 0) return code;
    AppStart("Parcelwright");
    // Starts as failure, so the branches that only print a message need not set it. It becomes 0
    // only after the whole script was written; a short write to standard output leaves 1.
    int code = 1;
    // Loading needs AppObject(), so AppStart has to come before it.
    if (Object* store = LoadProjectFile(AppObject(), a.in.c_str())) {
        // When a file is missing the result carries its name instead of a usable script, so ok is
        // tested before the script is written anywhere.
        GenerateResult r = GenerateScript(store, false);
        if (!r.ok)
            std::fprintf(stderr, "pwtool generate: the file %s is missing\n", r.missing.c_str());
        else if (a.out.empty())
            code = std::fwrite(r.script.data(), 1, r.script.size(), stdout) == r.script.size() ? 0 : 1;
        else if (!WriteWholeFile(a.out.c_str(), r.script))
            std::fprintf(stderr, "pwtool generate: %s cannot be written\n", a.out.c_str());
        else
            code = 0;
    } else {
        std::fprintf(stderr, "pwtool generate: %s is not a readable project file\n", a.in.c_str());
    }
    // Both branches meet here, so AppStop runs after success and failure alike.
    AppStop();
    return code;
}
