/*
 * Turns a script path into a setup and its report. A text script is checked and compiled first;
 * the compiled items are then loaded into a store, and RunBuild works on that store in a worker
 * thread while the calling thread runs the caller's modal loop or just waits in join. Results,
 * summary and report are touched only after the join, so they need no lock. Without a caller's
 * view, a terminal view is created and message boxes are routed past its progress line for as long
 * as the worker lives.
 */
#include "builder/build_script.h"

#include <cstdio>
#include <cstring>
#include <atomic>
#include <thread>

#include "builder/language.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "base/text.h"
#include "core/item_store.h"
#include "platform/terminal.h"
#include "script/script_check.h"
#include "script/options_block.h"
#include "script/script_compiler.h"

namespace {

// The extension after the last dot of the name, lower-cased.
void Extension(const char* path, char* out, size_t room) {
    // The dot is sought in the name part alone, so a dot in a folder name is not taken for an
    // extension. "setup.v2.INI" gives "ini"; a name without a dot gives an empty text, which
    // matches neither script kind.
    const char* name = NamePart(path);
    const char* dot = std::strrchr(name, '.');
    CopyText(out, room, dot ? dot + 1 : "");
    for (char* p = out; *p; ++p) *p = CharLower(*p);
}


bool Exists(const char* path) { return PlatformGetAttributes(path) >= 0; }

// Items older compiled scripts lack: empty texts 22 to 24, zero numbers 25 and 26.
void AddMissingItems(ItemStore* store) {
    // One byte of this is an empty text (just its terminator), four bytes are a zero number. Items
    // already in the store are left alone.
    static const uint8_t kZero[4] = {};
    for (uint32_t id : {crp::Password, crp::PassCaption, crp::PassText})
        if (!StoreFind(store, id)) StoreAdd(store, id, kZero, 1);
    for (uint32_t id : {crp::TwoBytes, crp::PackOutput})
        if (!StoreFind(store, id)) StoreAdd(store, id, kZero, 4);
}

uint64_t FileSize(const std::string& path) {
    FileInfo info;
    // The size comes from the directory entry, without opening the file; a path that is not found
    // counts as 0 bytes.
    FindHandle h = PlatformFindFirst(path.c_str(), info);
    if (h == kNoFind) return 0;
    PlatformFindClose(h);
    return info.fullSize;
}

BuildSummary SummaryOf(const BuildResult& r) {
    BuildSummary s{r.setupPath, FileSize(r.setupPath), {}, r.files, r.unpackedTotal, r.packedTotal};
    for (const std::string& v : r.volumePaths) s.volumes.push_back({v, FileSize(v)});
    return s;
}

// WaitOK of the options block: whether the dialog waits for OK at the end.
bool WaitOk(ItemStore* store) {
    // A missing or short block means waiting. The size test must stay before the unpacking, which
    // expects a whole block.
    uint8_t* options = StoreFind(store, crp::Options);
    return !options || StoreItemSize(store, crp::Options) < kOptionsBlockSize || UnpackOptionsBlock(options).waitOk != 0;
}

// A presenter gets no context argument, so the view and the presenter being wrapped are kept here.
// Both are set before the worker starts and reset after it is joined; terminal builds in one
// process must not overlap.
TerminalView* gTerminal = nullptr;
MsgBoxPresenter gPrevious = nullptr;

// Boxes of the worker end the progress line first, so their text starts on a line of its own.
// Nobody answers a question at the terminal: the answer taken and how to give the other are told.
int BreakLinePresenter(BoxKind kind, const char* caption, const char* text) {
    if (gTerminal) TerminalViewBreak(gTerminal);
    int answer = gPrevious(kind, caption, text);
    const char* taken = answer == answer::Yes ? "Yes" : answer == answer::No ? "No" : answer == answer::Abort ? "Abort"
                        : answer == answer::Ignore ? "Ignore" : nullptr;
    // The note is printed only when the wrapped presenter is the console one, since another
    // presenter may really have asked somebody. An answer without a word in the list above, such
    // as a plain OK, prints nothing.
    if (gPrevious == ConsolePresenter && taken && (kind == BoxKind::YesNo || kind == BoxKind::AbortRetryIgnore))
        std::fprintf(stderr, "%s: answered %s (--yes or PARCELWRIGHT_ANSWER=yes answers %s, --no or "
                             "PARCELWRIGHT_ANSWER=no %s)\n",
                     caption, taken, kind == BoxKind::YesNo ? "Yes" : "Ignore", kind == BoxKind::YesNo ? "No" : "Abort");
    return answer;
}

// Runs the build on a worker thread while this thread waits, then writes the report.
BuildOutcome RunOnWorker(ItemStore* store, const BuildSettings& s, PackingLog* log, const char* scriptPath,
                         const std::vector<std::string>& warnings, const BuildRequest& request) {
    BuildGate ownGate;
    BuildGate* gate = s.gate ? s.gate : &ownGate;
    BuildView view{};
    TerminalView* terminal = nullptr;
    if (s.view) {
        view = *s.view;
    } else {
        terminal = TerminalViewCreate(PlatformStderrIsTerminal(), s.verbosity);
        view = TerminalBuildView(terminal);
        gTerminal = terminal;
        // Installed before the worker starts, so that even the first box of the build breaks the
        // progress line.
        gPrevious = SetMsgBoxPresenter(BreakLinePresenter);
        PlatformWatchInterrupt(true);
    }
    BuildResult result{};
    std::atomic<bool> finished{false};
    char compiled[kPathRoom];
    WithExtension(scriptPath, ".crp", compiled, sizeof compiled);
    const char* inputs[] = {scriptPath, compiled, s.sourcePath, nullptr};
    std::thread worker([&] {
        result = RunBuild(store, view, gate, log, s.dpi, inputs, &request);
        // The callback runs before the flag is set: once the modal loop sees the flag, the view's
        // finished call has already returned.
        if (view.finished) view.finished(view.context);
        finished = true;
    });
    if (s.modal) s.modal(s.modalContext, &finished, WaitOk(store));
    // The worker holds references to this function's locals (result, gate, view, inputs), so no
    // path may leave the function before this join.
    worker.join();
    if (terminal) {
        PlatformWatchInterrupt(false);
        // The old presenter goes back before the view is destroyed, because BreakLinePresenter
        // would otherwise write to a view that is gone.
        SetMsgBoxPresenter(gPrevious);
        gTerminal = nullptr;
        if (result.end == BuildEnd::Done) TerminalViewSummary(terminal, SummaryOf(result));
        TerminalViewDestroy(terminal);
    }
    BuildOutcome outcome{result.end, result.unpackedTotal, result.packedTotal, true, {}};

    char report[kPathRoom], absolute[kPathRoom];
    if (s.reportPath) {
        CopyText(report, sizeof report, s.reportPath);
    } else {
        AbsolutePath(scriptPath, PlatformCurrentDir().c_str(), absolute, sizeof absolute);
        WithExtension(absolute, ".log", report, sizeof report);
    }
    // The report is written for failed and aborted builds too. If it cannot be written, a box says
    // so and the outcome of the build stays as it is.
    if (!WriteBuildReport(report, log, result.unpackedTotal, result.packedTotal, &warnings))
        MsgBox(mb::Info, TextOf(text::ReportNotWritten), report);
    return outcome;
}

// The script check of a text script: its warnings on standard error and for the report; false
// when they stop a strict build.
bool CheckBeforeCompile(const char* script, const BuildSettings& s, std::vector<std::string>& lines) {
    std::vector<ScriptWarning> warnings;
    CheckScriptFile(script, ScriptCheckOptions{LanguageFileExists, nullptr}, warnings);
    for (const ScriptWarning& w : warnings) {
        lines.push_back(WarningLine(s.scriptName ? s.scriptName : script, w));
        if (s.verbosity != BuildVerbosity::Quiet) std::fprintf(stderr, "%s\n", lines.back().c_str());
    }
    // Warnings are collected for the report even when a quiet build does not print them; with
    // strict, a single one is enough to refuse the script.
    return !(s.strict && !warnings.empty());
}

}  // namespace

bool WriteBuildReport(const char* path, const PackingLog* log, uint32_t unpackedTotal, uint32_t packedTotal,
                      const std::vector<std::string>* warnings) {
    size_t length = 0;
    char* report = BuildReportText(log, unpackedTotal, packedTotal, &length);
    std::string text(report, length);
    MemFree(report);
    if (warnings && !warnings->empty()) {
        // After the total line (which ends the report's own text) and an empty line.
        text += "\r\n\r\nWarnings of the script check:\r\n";
        for (const std::string& w : *warnings) text += w + "\r\n";
    }
    length = text.size();
    char temporary[kPathRoom];
    // The text goes to a temporary file that is moved over the report only when complete, so a
    // failed write leaves the previous report as it was.
    CopyText(temporary, sizeof temporary, PlatformPartName(path).c_str());
    FileHandle h = PlatformOpen(temporary, open_mode::Create | open_mode::Exclusive);
    bool ok = h != kNoFile && PlatformWrite(h, text.data(), length) == int64_t(length);
    // The close comes first in the condition so that the handle is closed even after a short
    // write; a failing close also counts as a failed report.
    if (h != kNoFile) ok = PlatformClose(h) && ok;
    ok = ok && PlatformMoveFile(temporary, path, true);
    if (!ok) PlatformDeleteFile(temporary);
    return ok;
}

BuildOutcome BuildScript(const char* scriptPath, const BuildSettings* settings) {
    BuildSettings none{};
    const BuildSettings& s = settings ? *settings : none;
    BuildOutcome outcome{BuildEnd::Failed, 0, 0, false, {}};
    PackingLog log;
    PackingLogInit(&log);

    char script[kPathRoom], ext[16], compiled[kPathRoom];
    CopyText(script, sizeof script, scriptPath);
    Extension(script, ext, sizeof ext);
    WithExtension(script, ".crp", compiled, sizeof compiled);
    std::vector<std::string> warnings;
    std::vector<uint32_t> recordLines;
    // The request keeps a pointer to recordLines, so the line numbers CompileScript fills in later
    // are seen by the build.
    BuildRequest request{s.scriptName ? s.scriptName : scriptPath, &recordLines, s.defines};
    bool refused = false;
    if (std::strncmp(ext, "ini", 3) == 0) {
        refused = !CheckBeforeCompile(script, s, warnings);
        if (!refused) CompileScript(script, nullptr, &recordLines);
        // The compiled script takes the place of the text script, and both kinds go through the
        // same loading step below.
        CopyText(script, sizeof script, compiled);
        Extension(script, ext, sizeof ext);
    }
    if (!refused && std::strncmp(ext, "crp", 3) == 0 && Exists(script)) {
        ItemStore* store = StoreCreate(nullptr);
        // A damaged compiled script is refused as a whole (the store says why); nothing is built.
        if (StoreLoad(store, script)) {
            AddMissingItems(store);
            outcome = RunOnWorker(store, s, &log, scriptPath, warnings, request);
        }
        ObjDestroy(store);
    }
    PackingLogFree(&log);
    // Set last, because the assignment from RunOnWorker replaces the whole outcome.
    outcome.warnings = std::move(warnings);

    // The build's temporary files go in every case.
    char tolvane[kPathRoom];
    // For "demo.ini" the name becomes "demo_tolvane.ini".
    WithExtension(scriptPath, "", tolvane, sizeof tolvane);
    size_t n = std::strlen(tolvane);
    if (n < sizeof tolvane) CopyText(tolvane + n, sizeof tolvane - n, "_tolvane.ini");
    PlatformDeleteFile(tolvane);
    PlatformDeleteFile(compiled);
    return outcome;
}
