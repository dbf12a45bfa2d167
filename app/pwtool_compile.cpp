// pwtool compile SCRIPT [-o OUT]: an installer script into a compiled script.
#include <cstdio>
#include <string>

#include "core/app.h"
#include "pwtool_args.h"
#include "script/script_compiler.h"

namespace {

void CompileUsage(std::FILE* out) {
    std::fputs("usage: pwtool compile SCRIPT [-o OUT]\n"
               "Compiles an installer script into a compiled script (default OUT: SCRIPT with\n"
               "the extension .crp). An existing OUT is overwritten.\n",
               out);
}

}  // namespace

int PwtoolCompile(int argc, char** argv) {
    FileArgs a{"pwtool compile", CompileUsage, {}, {}};
    if (int code = ReadFileArgs(argc, argv, a); code >= 0) return code;
    AppStart("Parcelwright");
    int code = 0;
    if (!CompileScript(a.in.c_str(), a.out.empty() ? nullptr : a.out.c_str())) {
        std::fprintf(stderr, "pwtool compile: cannot write the compiled script\n");
        code = 1;
    }
    AppStop();
    return code;
}
