// The engine module that the unpacker stub loads from its private temporary folder. Two
// variants are built from this source: brisk.dll, the full engine that shows the wizard window
// unless /S is given, and brisk_ns.dll, which never opens a window and runs every setup
// as if /S had been given (for unattended roll-outs).
#include <windows.h>

#include "engine/core/installer.h"
#include "engine/win32/system.h"

#ifndef PW_ENGINE_WINDOWS
#define PW_ENGINE_WINDOWS 1
#endif
#if PW_ENGINE_WINDOWS
#include "engine/ui/wizard.h"
#endif

extern "C" __declspec(dllexport) int EngineRun(const wchar_t* setupPath, const wchar_t* tempFolder,
                                               const wchar_t* commandLine) {
    Installer* inst = new Installer;
    inst->variant.windows = PW_ENGINE_WINDOWS != 0;
    inst->setupPath = sys::Narrow(setupPath);
    inst->tempFolder = sys::Narrow(tempFolder);
    inst->options = ParseOptions(ArgumentsOf(sys::Narrow(commandLine)));
#if PW_ENGINE_WINDOWS
    if (!Silent(*inst)) inst->face = WizardFace();
#endif
    int code = RunInstall(*inst);
    if (code == exitcode::Failed && !Silent(*inst) && !inst->abandoned)
        sys::Ask(inst->caption.empty() ? "Setup" : inst->caption, "Setup failed: " + inst->error, MB_ICONERROR);
    delete inst;
    return code;
}
