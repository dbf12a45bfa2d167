// pwtool compile SCRIPT [-o OUT] [--strict]: an installer script into a compiled script, after
// the script check.
#include <cstdio>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "builder/language.h"
#include "core/app.h"
#include "platform/files.h"
#include "pwtool_args.h"
#include "script/script_check.h"
#include "script/script_compiler.h"

namespace {

void CompileUsage(std::FILE* out) {
    std::fputs("usage: pwtool compile SCRIPT [-o OUT] [--strict]\n"
               "Compiles an installer script into a compiled script (default OUT: SCRIPT with\n"
               "the extension .crp). An existing OUT is overwritten. Mistakes the compiler passes\n"
               "over (unknown keywords, lines without '=', numbers with trailing text...) are\n"
               "told as 'SCRIPT:LINE: warning: ...' on standard error; they leave the compiled\n"
               "bytes as they are. --strict: any warning is an error (exit code 1, nothing\n"
               "written).\n",
               out);
}

}  // namespace

int PwtoolCompile(int argc, char** argv) {
    // The fields follow the order of FileArgs: the true allows --strict, the false is its starting
    // value.
    FileArgs a{"pwtool compile", CompileUsage, {}, {}, nullptr, true, false};
    if (int code = ReadFileArgs(argc, argv, a); code >= 0) return code;
    if (a.out.empty()) {
        // The default OUT: SCRIPT with the extension .crp, which may be SCRIPT itself.
        size_t cut = a.in.find_last_of("\\.");
        // Searching for a backslash or a dot finds whichever comes last. "C:\a\setup.ini" becomes
        // "C:\a\setup.crp", but in "C:\v1.2\setup" the backslash comes last, so nothing is cut and
        // ".crp" is added.
        std::string crp = (cut != std::string::npos && a.in[cut] == '.' ? a.in.substr(0, cut) : a.in) + ".crp";
        // ReadFileArgs compares input and output only when -o was given, so the default name needs
        // its own check. It strikes when SCRIPT already ends in .crp.
        if (SameFile(a.in.c_str(), crp.c_str())) {
            std::fprintf(stderr, "pwtool compile: %s would be written over itself; give -o OUT\n", a.inHost);
            return 1;
        }
    }
    // From here on each return has to pass AppStop first.
    AppStart("Parcelwright");
    std::vector<ScriptWarning> warnings;
    if (!CheckScriptFile(a.in.c_str(), ScriptCheckOptions{LanguageFileExists, nullptr}, warnings)) {
        std::fprintf(stderr, "pwtool compile: %s cannot be read\n", a.inHost);
        AppStop();
        return 1;
    }
    // Printed before the strict test, so the warnings are seen whether or not the script gets
    // compiled.
    for (const ScriptWarning& w : warnings) std::fprintf(stderr, "%s\n", WarningLine(a.inHost, w).c_str());
    int code = 0;
    if (a.strict && !warnings.empty()) {
        std::fprintf(stderr, "pwtool compile: %zu warning%s with --strict: nothing written\n", warnings.size(),
                     warnings.size() == 1 ? "" : "s");
        code = 1;
    } else if (!CompileScript(a.in.c_str(), a.out.empty() ? nullptr : a.out.c_str())) {
        // Fetched first, before any other call can replace the system's reason. Without -o
        // CompileScript was given a null name, so the message has to work out the output name
        // itself.
        std::string reason = PlatformErrorText();
        std::string out = a.out.empty() ? WithExtension(a.in, ".crp") : a.out;
        std::fprintf(stderr, "pwtool compile: cannot write %s: %s\n", out.c_str(), reason.c_str());
        code = 1;
    }
    AppStop();
    return code;
}
