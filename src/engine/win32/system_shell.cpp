// System places, processes and the shell on Windows.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <objidl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include "engine/win32/system.h"

namespace sys {

// Answers questions about the machine (file versions, system folders, administrator rights,
// running programs) and acts on it: shell links, fonts, processes and calls into libraries. The
// functions keep no state between calls and convert text with Wide and Narrow around the system
// calls. VersionText builds on VersionOf, the two shortcut functions hold a Com object while they
// work, and the font functions end in a broadcast to other windows. Failures are told by the
// return value alone.
bool VersionOf(const std::string& path, uint32_t& high, uint32_t& low) {
    std::wstring w = Wide(path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(w.c_str(), &ignored);
    if (!size) return false;
    std::vector<uint8_t> data(size);
    if (!GetFileVersionInfoW(w.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // info points into data and owns nothing, so the numbers are copied out before data goes.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return false;
    // Each half holds two 16-bit numbers: version 10.0.19041.1 gives high 0x000A0000 and low
    // 0x4A610001.
    high = info->dwFileVersionMS;
    low = info->dwFileVersionLS;
    return true;
}

std::string PlaceOf(Place place) {
    wchar_t path[MAX_PATH + 1] = {0};
    // -1 marks the places whose own system call fills path directly, so the folder lookup below is
    // skipped for them.
    int csidl = -1;
    // Programs go for every user of the machine, like the Add/Remove entry the setup writes.
    switch (place) {
    case Place::ProgramFiles: csidl = CSIDL_PROGRAM_FILES; break;
    case Place::Fonts:        csidl = CSIDL_FONTS; break;
    case Place::Desktop:      csidl = CSIDL_COMMON_DESKTOPDIRECTORY; break;
    case Place::Programs:     csidl = CSIDL_COMMON_PROGRAMS; break;
    case Place::Startup:      csidl = CSIDL_COMMON_STARTUP; break;
    case Place::AppData:      csidl = CSIDL_COMMON_APPDATA; break;
    case Place::Windows:      GetWindowsDirectoryW(path, MAX_PATH); break;
    case Place::System:       GetSystemDirectoryW(path, MAX_PATH); break;
    case Place::Temp:         GetTempPathW(MAX_PATH, path); break;
    }
    // The flag creates the folder when it doesn't exist yet. On failure the result is an empty
    // string.
    if (csidl >= 0 && FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, path)))
        return {};
    // The temp path comes with a closing backslash, which is trimmed: "C:\Temp\" becomes
    // "C:\Temp". The limit of three characters keeps a drive root such as "C:\" whole.
    std::string s = Narrow(path);
    while (s.size() > 3 && s.back() == '\\') s.pop_back();
    return s;
}

bool IsAdmin() {
    BOOL member = FALSE;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                 0, 0, 0, 0, &admins)) {
        // A null token means the caller's own. Under UAC an administrator's process that isn't
        // elevated has this group for denial only, so the answer is then false.
        if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
        FreeSid(admins);
    }
    return member != FALSE;
}

std::string VersionText() {
    // GetVersionEx answers what the manifest lets it; the kernel's own file version is the truth.
    uint32_t high = 0, low = 0;
    wchar_t system[MAX_PATH + 1];
    GetSystemDirectoryW(system, MAX_PATH);
    if (!VersionOf(Narrow(system) + "\\kernel32.dll", high, low)) return "0.0.0";
    // The fourth number, in the lower half of low, is left out, as in "10.0.19041".
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
           std::to_string(low >> 16);
}

namespace {

// Pairs CoInitializeEx with CoUninitialize for one scope. S_FALSE, for a thread already
// initialised, is a success too and needs its own CoUninitialize. A failed call, such as on a
// thread with another threading model, must not be balanced, hence ok.
struct Com {
    bool ok;
    Com() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~Com() {
        if (ok) CoUninitialize();
    }
};

}  // namespace

bool MakeShortcut(const std::string& link, const std::string& target, const std::string& arguments,
                  const std::string& icon, int iconIndex, const std::string& folder) {
    // Declared first, so it is destroyed last, after the interfaces below have been released.
    Com com;
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell))))
        return false;
    shell->SetPath(Wide(target).c_str());
    // Empty texts are not set, so the new link keeps its defaults for them.
    if (!arguments.empty()) shell->SetArguments(Wide(arguments).c_str());
    if (!folder.empty()) shell->SetWorkingDirectory(Wide(folder).c_str());
    if (!icon.empty()) shell->SetIconLocation(Wide(icon).c_str(), iconIndex);
    IPersistFile* file = nullptr;
    // The link object saves itself through its second interface, which holds a reference of its
    // own and needs its own Release.
    bool ok = SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Save(Wide(link).c_str(), TRUE));
        file->Release();
    }
    shell->Release();
    return ok;
}

bool ReadShortcut(const std::string& link, std::string& target) {
    Com com;
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell))))
        return false;
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Load(Wide(link).c_str(), STGM_READ));
        wchar_t path[MAX_PATH + 1] = {0};
        // The raw path comes as it is stored, with environment variables such as %windir% not
        // expanded. A link without a file path answers S_FALSE, which passes as success with an
        // empty target.
        if (ok) ok = SUCCEEDED(shell->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH));
        // This runs after a failed load as well; path is zeroed, so target is then emptied.
        target = Narrow(path);
        file->Release();
    }
    shell->Release();
    return ok;
}

bool AddFont(const std::string& file) {
    // The call returns the number of fonts added, so 0 is the failure. The font is loaded for this
    // session only; the call doesn't make it permanent.
    bool ok = AddFontResourceW(Wide(file).c_str()) > 0;
    if (ok) NotifySettingsChanged();
    return ok;
}

bool RemoveFont(const std::string& file) {
    bool ok = RemoveFontResourceW(Wide(file).c_str()) != 0;
    NotifySettingsChanged();
    return ok;
}

void NotifySettingsChanged() {
    DWORD_PTR ignored;
    // The timeout of one second holds for each window in turn, and windows that hang are given up
    // early, so a stuck program can't block the caller for good.
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
}

bool OpenWithShell(const std::string& what) {
    // ShellExecuteW returns a number dressed as a handle; values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", Wide(what).c_str(), nullptr,
                                                   nullptr, SW_SHOWNORMAL)) > 32;
}

// Returns -1 when the process can't be started, its exit code after a wait, and 0 when it was
// started without waiting.
int Run(const std::string& commandLine, const std::string& folder, bool wait, void (*idle)(void*), void* context) {
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    std::wstring line = Wide(commandLine);
    std::wstring dir = Wide(folder);
    // CreateProcessW may write into the command line, so it gets the local, writable copy. A
    // folder that is empty or doesn't exist is replaced by null, which gives the child this
    // process's current folder.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        dir.empty() || !IsFolder(folder) ? nullptr : dir.c_str(), &start, &process))
        return -1;
    DWORD code = 0;
    if (wait) {
        while (idle && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) idle(context);
        // Without idle this is the whole wait. With it, the loop above polls with a zero timeout
        // and idle itself sets the pace.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
    }
    // Closing the handles doesn't end the process, which runs on if nobody waited.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

bool CallRegistration(const std::string& library, const char* function) {
    // The library's own folder is searched for its dependencies, the setup's never.
    HMODULE m = LoadLibraryExW(Wide(library).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m) return false;
    using Entry = HRESULT(WINAPI*)();
    // The entry takes no arguments and answers with an HRESULT. A missing entry counts as failure,
    // like a failing one.
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(m, function)));
    bool ok = entry && SUCCEEDED(entry());
    FreeLibrary(m);
    return ok;
}

// True means that the function was found and called; what it answered goes to result, which may be
// null and is left alone when no call was made.
bool CallLibrary(const std::string& library, const std::string& function,
                 const std::vector<std::string>& arguments, int* result) {
    HMODULE m = LoadLibraryExW(Wide(library).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m) return false;
    FARPROC p = GetProcAddress(m, function.c_str());
    // More than eight arguments are refused before the call, as a has only eight places.
    bool ok = p != nullptr && arguments.size() <= 8;
    if (ok) {
        const char* a[8] = {};
        // The pointers lead into the caller's strings, so they hold only as long as arguments
        // does.
        for (size_t i = 0; i < arguments.size(); ++i) a[i] = arguments[i].c_str();
        int r = 0;
        // The stdcall convention: every function takes its own number of char* arguments.
        switch (arguments.size()) {
        case 0: r = reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(p))(); break;
        case 1: r = reinterpret_cast<int(WINAPI*)(const char*)>(reinterpret_cast<void*>(p))(a[0]); break;
        case 2: r = reinterpret_cast<int(WINAPI*)(const char*, const char*)>(reinterpret_cast<void*>(p))(a[0], a[1]); break;
        case 3: r = reinterpret_cast<int(WINAPI*)(const char*, const char*, const char*)>(reinterpret_cast<void*>(p))(a[0], a[1], a[2]); break;
        default:
            r = reinterpret_cast<int(WINAPI*)(const char*, const char*, const char*, const char*,
                                              const char*, const char*, const char*, const char*)>(
                reinterpret_cast<void*>(p))(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            break;
        }
        if (result) *result = r;
    }
    // The library is unloaded only after the call, since the function's code lies in it.
    FreeLibrary(m);
    return ok;
}

bool AppRunning(const std::string& windowOrExe) {
    // The whole text is tried as a window title first; only then is it taken for a program file.
    if (FindWindowW(nullptr, Wide(windowOrExe).c_str())) return true;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W e;
    // Process32FirstW fails unless the size is set beforehand.
    e.dwSize = sizeof e;
    bool found = false;
    std::wstring want = Wide(windowOrExe);
    size_t cut = want.find_last_of(L'\\');
    // The snapshot lists file names without folders, so "C:\App\tool.exe" is searched as
    // "tool.exe", and a program of that name in any folder matches.
    if (cut != std::wstring::npos) want = want.substr(cut + 1);
    for (BOOL more = Process32FirstW(snap, &e); more && !found; more = Process32NextW(snap, &e))
        found = lstrcmpiW(e.szExeFile, want.c_str()) == 0;
    CloseHandle(snap);
    return found;
}

bool FileInUse(const std::string& path) {
    // Share mode 0 asks for the file alone, so any handle another program holds on it makes the
    // open fail with a sharing violation. Other failures, such as a missing file or refused
    // access, are not "in use".
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool CloseAppWindows(const std::string& windowTitle) {
    HWND w = FindWindowW(nullptr, Wide(windowTitle).c_str());
    if (!w) return false;
    // The message is only posted, to the one window found: true means it was asked to close, not
    // that it has closed.
    PostMessageW(w, WM_CLOSE, 0, 0);
    return true;
}

int Ask(const std::string& caption, const std::string& text, unsigned kind) {
    return MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), kind | MB_SETFOREGROUND);
}

}  // namespace sys
