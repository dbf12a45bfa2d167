// The uninstaller. It runs from a copy in a private temporary folder, so that it can remove its
// own file from the program folder: the copy does the work and reports the result to the first
// process, which ends with it, and then removes the uninstaller and the folders left empty.
//
// The log it reads lies beside the uninstaller; its name follows the last byte of the
// uninstaller's file (the builder appends it), "uninstall.log" when nothing does.
#include <windows.h>

#include <set>

#include "engine/core/install_log.h"
#include "engine/core/macros.h"
#include "engine/core/options.h"
#include "engine/core/undo_log.h"
#include "engine/uninstall/uninstall_window.h"
#include "engine/win32/system.h"
#include "manifest_text.h"

namespace {

std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

uint32_t Le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

// The text behind the last byte of the image's sections: the log's file name.
std::string LogNameOf(const std::string& exe) {
    std::string bytes;
    if (!sys::ReadWhole(exe, bytes) || bytes.size() < 0x40) return "uninstall.log";
    uint32_t pe = Le(bytes, 0x3C, 4);
    if (pe + 24 > bytes.size()) return "uninstall.log";
    uint32_t sections = Le(bytes, pe + 6, 2), optional = Le(bytes, pe + 20, 2);
    uint64_t end = 0;
    for (uint32_t s = 0; s < sections; ++s) {
        size_t at = pe + 24 + optional + 40 * s;
        if (at + 40 > bytes.size()) return "uninstall.log";
        uint64_t e = uint64_t(Le(bytes, at + 20, 4)) + Le(bytes, at + 16, 4);
        if (e > end) end = e;
    }
    if (end >= bytes.size()) return "uninstall.log";
    std::string name(bytes.c_str() + end);
    // Only a plain name: the log is always the one beside the uninstaller.
    if (name.empty() || name.size() > 200 || name.find_first_of("\\/:") != std::string::npos ||
        name == "." || name == "..")
        return "uninstall.log";
    return name;
}

// The setup's texts for the uninstaller, by number, in the language the setup ran in.
std::vector<std::string> TextsOf(const std::vector<LogLine>& lines) {
    std::vector<std::string> texts;
    for (const LogLine& l : lines) {
        if (l.size() < 3 || l[0] != "text" || l[1].empty() || l[1].size() > 4 ||
            l[1].find_first_not_of("0123456789") != std::string::npos)
            continue;
        const size_t n = size_t(std::stoul(l[1]));
        if (n >= texts.size()) texts.resize(n + 1);
        texts[n] = l[2];
    }
    return texts;
}

struct Removal {
    std::string program = "the program";
    std::vector<std::string> texts;   // the window shows them as long as it is open
    int failures = 0;
};

int Uninstall(const EngineOptions& o, const std::string& folder, std::vector<std::string>& folders, Removal& removal) {
    std::string logName = LogNameOf(sys::ModulePath());
    std::string text;
    if (!sys::ReadWhole(folder + "\\" + logName, text)) {
        if (!o.silent) sys::Ask("Uninstall", "The uninstall log " + folder + "\\" + logName + " is missing.", MB_ICONERROR);
        return exitcode::Failed;
    }
    std::vector<LogLine> lines = ParseLog(text);
    for (const LogLine& l : lines)
        if (l.size() >= 2 && l[0] == "name") removal.program = l[1];
    const std::string me = sys::ModulePath();
    const UndoProgress* progress = nullptr;
    if (!o.silent) {
        // The copy runs from its own private folder: the manifest for the window's controls
        // goes there and leaves with it.
        const std::string manifest = FolderOf(me) + "\\controls.manifest";
        removal.texts = TextsOf(lines);
        if (!ConfirmRemoval(removal.texts, removal.program, folder, sys::WriteWhole(manifest, kManifestText) ? manifest : ""))
            return exitcode::Cancelled;
        progress = RemovalProgress();
    }
    removal.failures = UndoLog(lines, folder + "\\" + me.substr(me.find_last_of('\\') + 1), &folders, progress);
    return removal.failures ? exitcode::Failed : exitcode::Installed;
}

// The copy cannot remove its own folder while it runs: the system's command interpreter does it
// a moment after this process has ended (the folder is ours, made with an unpredictable name).
// Without it the folder goes at the next restart.
void RemoveAfterExit(const std::string& folder) {
    const std::string cmd = sys::PlaceOf(sys::Place::System) + "\\cmd.exe";
    const std::string line = "\"" + cmd + "\" /c ping -n 3 127.0.0.1 >nul & rd /s /q \"" + folder + "\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    std::wstring w = sys::Wide(line);
    if (sys::Exists(cmd) && CreateProcessW(nullptr, w.data(), nullptr, nullptr, FALSE,
                                           CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &start,
                                           &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return;
    }
    MoveFileExW(sys::Wide(sys::ModulePath()).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExW(sys::Wide(folder).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

int main() {
    const std::string me = sys::ModulePath();
    const std::string arguments = ArgumentsOf(sys::Narrow(sys::CommandLineText()));
    EngineOptions o = ParseOptions(arguments);
    if (o.original.empty()) {
        // The first process: copy to a private folder and run the copy, which reports back.
        const std::string temp = sys::MakePrivateTemp("pwu");
        const std::string copy = temp + "\\" + me.substr(me.find_last_of('\\') + 1);
        if (temp.empty() || !sys::CopyOne(me, copy)) return exitcode::Failed;
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        HANDLE self = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &sa, 0) ||
            !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                             SYNCHRONIZE, TRUE, 0))
            return exitcode::Failed;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        // The folder goes last and may hold blanks: the copy reads it from after the handles.
        std::string line = "\"" + copy + "\" " + arguments + " /_=" + std::to_string(uintptr_t(writeEnd)) + "," +
               std::to_string(uintptr_t(self)) + "," + FolderOf(me);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION process;
        std::wstring w = sys::Wide(line);
        if (!CreateProcessW(nullptr, w.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process))
            return exitcode::Failed;
        CloseHandle(writeEnd);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        char code = char(exitcode::Failed);
        DWORD got = 0;
        ReadFile(readEnd, &code, 1, &got, nullptr);
        return got == 1 ? code : exitcode::Failed;
    }
    // The copy: the handles and the program folder come in /_=PIPE,PROCESS,FOLDER.
    size_t c1 = o.original.find(','), c2 = c1 == std::string::npos ? c1 : o.original.find(',', c1 + 1);
    if (c2 == std::string::npos) return exitcode::Failed;
    HANDLE pipe = reinterpret_cast<HANDLE>(uintptr_t(std::stoull(o.original.substr(0, c1))));
    HANDLE parent = reinterpret_cast<HANDLE>(uintptr_t(std::stoull(o.original.substr(c1 + 1, c2 - c1 - 1))));
    // Everything after the second comma up to the end of the line is the folder.
    std::string folder = arguments.substr(arguments.find("/_=") + 3);
    folder = folder.substr(folder.find(',', folder.find(',') + 1) + 1);
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    const std::string original = folder + "\\" + me.substr(me.find_last_of('\\') + 1);
    std::vector<std::string> folders;
    Removal removal;
    int code = Uninstall(o, folder, folders, removal);
    char byte = char(code);
    DWORD put = 0;
    WriteFile(pipe, &byte, 1, &put, nullptr);
    CloseHandle(pipe);
    if (code == exitcode::Installed) {
        WaitForSingleObject(parent, 10000);
        for (int i = 0; i < 20 && sys::Exists(original) && !sys::RemoveFile(original); ++i) sys::Sleep(100);
        // The folders the setup made, now that the uninstaller's own file has gone too.
        for (const std::string& f : folders) sys::RemoveFolder(f);
    }
    CloseHandle(parent);
    // The last page comes when everything is gone, the uninstaller's own file too.
    if (!o.silent && code != exitcode::Cancelled) RemovalDone(removal.program, removal.failures);
    RemoveAfterExit(FolderOf(me));
    return code;
}
