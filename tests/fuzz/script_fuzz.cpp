// Any bytes as an installer script, compiled as pwtool compile does: loaded from a file,
// compiled into a compiled-script file that must load again and hang together. Scripts with a
// command too large for any record end the program by design and are only encoded.
#include <string>

#include "compile_check.h"
#include "core/app.h"
#include "core/ini_file.h"
#include "core/item_store.h"
#include "fuzz_support.h"
#include "kernel/root.h"
#include "script/script_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string name = FuzzWrite("in.ini", data, size);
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
