// The unpacker stub, the head of every setup executable. It reads its own file, unpacks the
// engine module that the builder packed behind it into a private temporary folder, loads it
// with the system's libraries taken only from the system folder (never from the setup's own
// folder, where a planted library could wait), runs it and removes the folder again.
//
// The builder writes into this file: the volume name pattern at 928, the module's offset and
// sizes at 1008, and the author's icon image at 6304 (the place of the stub's own icon).
#include <windows.h>

#include "compress/decoder.h"
#include "engine/core/options.h"
#include "engine/core/setup_input.h"
#include "engine/win32/system.h"
#include "reader/setup_format.h"

namespace {

constexpr uint32_t kMaxModule = 64u << 20;

int Fail(const wchar_t* text) {
    if (!ParseOptions(ArgumentsOf(sys::Narrow(GetCommandLineW()))).silent)
        MessageBoxW(nullptr, text, L"Setup", MB_ICONERROR);
    return exitcode::Failed;
}

void HardenLibrarySearch() {
    SetDllDirectoryW(L"");
    using SetDirs = BOOL(WINAPI*)(DWORD);
    auto set = reinterpret_cast<SetDirs>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (set) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void NoMore(BitReader*) {}

void Collect(ByteSink* s) {
    // The whole module fits the sink; bytes beyond its stated size are dropped.
    auto* scratch = static_cast<uint8_t*>(s->context);
    s->cursor = scratch;
    s->end = scratch + 256;
}

// Unpacks the module: a fresh decoder state, and the size the stub's fields state.
bool Unpack(const std::string& self, std::string& module) {
    sys::Handle h = sys::OpenRead(self);
    if (!h) return false;
    uint8_t head[setup::kStubMinimum];
    uint64_t size = sys::SizeOf(h);
    bool ok = size >= sizeof head && sys::ReadAt(h, 0, head, sizeof head);
    const uint32_t at = ok ? ReadLe32(head + setup::kModuleFieldsAt) : 0;
    const uint32_t packed = ok ? ReadLe32(head + setup::kModuleFieldsAt + 4) : 0;
    const uint32_t unpacked = ok ? ReadLe32(head + setup::kModuleFieldsAt + 8) : 0;
    ok = ok && at >= sizeof head && uint64_t(at) + packed <= size && unpacked <= kMaxModule &&
         packed <= kMaxModule;
    std::string bytes(ok ? packed : 0, '\0');
    ok = ok && sys::ReadAt(h, at, bytes.data(), packed);
    sys::Close(h);
    if (!ok) return false;
    PackedState state;
    PackedStateOpen(state);
    DecodeState s{state.literalLength, state.longLength, state.distance, state.recent,
                  state.slotBase, state.window, 0, nullptr, 0};
    BitReader in{};
    in.cursor = reinterpret_cast<const uint8_t*>(bytes.data());
    in.end = in.cursor + bytes.size();
    in.empty = NoMore;
    module.assign(size_t(unpacked) + 1, '\0');
    uint8_t scratch[256];
    ByteSink out{reinterpret_cast<uint8_t*>(module.data()),
                 reinterpret_cast<uint8_t*>(module.data()) + unpacked + 1, Collect, scratch};
    uint32_t length = 0;
    uint32_t produced = DecodeStream(s, in, out, &length);
    PackedStateClose(state);
    module.resize(unpacked);
    return !in.exhausted && length == unpacked && produced == unpacked;
}

}  // namespace

int main() {
    HardenLibrarySearch();
    const std::string self = sys::ModulePath();
    std::string module;
    if (self.empty() || !Unpack(self, module))
        return Fail(L"The setup is damaged or cut short: its installer engine cannot be unpacked.");
    const std::string temp = sys::MakePrivateTemp("pw");
    if (temp.empty()) return Fail(L"Setup cannot create its temporary folder.");
    const std::string path = temp + "\\engine.dll";
    int code = exitcode::Failed;
    if (!sys::WriteWhole(path, module)) {
        code = Fail(L"Setup cannot write its installer engine into its temporary folder.");
    } else {
        HMODULE m = LoadLibraryExW(sys::Wide(path).c_str(), nullptr, 0);
        using Run = int (*)(const wchar_t*, const wchar_t*, const wchar_t*);
        auto run = m ? reinterpret_cast<Run>(reinterpret_cast<void*>(GetProcAddress(m, "EngineRun"))) : nullptr;
        if (!run) code = Fail(L"The setup's installer engine cannot be started.");
        else code = run(sys::Wide(self).c_str(), sys::Wide(temp).c_str(), GetCommandLineW());
        if (m) FreeLibrary(m);
    }
    sys::RemoveTree(temp);
    return code;
}
