// Any bytes as an installer script, checked and compiled as pwtool compile does: loaded from a
// file, every warning of the script check on a line of the script, then compiled into a
// compiled-script file that must load again and hang together. Scripts with a command too large
// for any record end the program by design and are only encoded.
#include <string>
#include <vector>

#include "compile_check.h"
#include "core/app.h"
#include "core/ini_file.h"
#include "core/item_store.h"
#include "fuzz_support.h"
#include "kernel/root.h"
#include "script/script_check.h"
#include "script/script_compiler.h"

namespace {

// Lines as the script reader counts them: "\r\n", a lone "\r" or "\n" ends one; the text
// stops at a zero byte.
uint32_t LineCount(const uint8_t* data, size_t size) {
    uint32_t lines = 1;
    for (size_t i = 0; i < size && data[i]; ++i)
        if (data[i] == '\n' || (data[i] == '\r' && !(i + 1 < size && data[i + 1] == '\n'))) ++lines;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string name = FuzzWrite("in.ini", data, size);
    std::vector<ScriptWarning> warnings;
    FUZZ_CHECK(CheckScriptFile(name.c_str(), ScriptCheckOptions{}, warnings));
    uint32_t lines = LineCount(data, size);
    for (const ScriptWarning& w : warnings) FUZZ_CHECK(w.line >= 1 && w.line <= lines);
    IniFile* script = IniFileCreate(AppObject());
    TextFileLoad(script, name.c_str());
    bool refused = CompileWouldRefuse(script);
    ObjDestroy(script);
    if (refused) return 0;
    FUZZ_CHECK(CompileScript(name.c_str(), "C:\\out.crp"));
    ItemStore* compiled = StoreCreate(AppObject());
    FUZZ_CHECK(StoreLoad(compiled, "C:\\out.crp", kStoreQuiet));
    CheckCompiled(compiled);
    ObjDestroy(compiled);
    return 0;
}
