/*
 * Turns the callbacks of a running build into terminal or log output. TerminalBuildView hands the
 * build a set of functions with the view as their context; these store the latest status and
 * progress, and ProgressLine makes the text from them. On a terminal one line is overwritten again
 * and again, while a log gets whole lines at intervals. Because the line in place has no line
 * break, TerminalViewBreak must run before anything else is printed. The view has to outlive the
 * build that calls it, and the summary comes before TerminalViewDestroy.
 */
#include "builder/terminal_view.h"

#include <chrono>
#include <cstring>

#include "platform/terminal.h"

struct TerminalView {
    bool inPlace;
    BuildVerbosity verbosity;
    std::FILE* out;
    // True from a Draw until the next TerminalViewBreak, while the cursor stands behind a line
    // without a line break.
    bool lineOpen;
    std::chrono::steady_clock::time_point start, lastDraw;
    std::string status;
    BuildProgress progress;
    int shownTenth;        // the highest tenth of the way told in a log
    uint64_t shownDone;    // bytes done at the last line of a log
};

namespace {

TerminalView* Self(void* context) { return static_cast<TerminalView*>(context); }

double Seconds(const TerminalView* v) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - v->start).count();
}

// Fractions are dropped and hours appear only when needed: 125 gives "2:05", 3725 gives "1:02:05".
std::string Clock(double seconds) {
    auto s = uint64_t(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", unsigned(s / 3600), unsigned(s / 60 % 60), unsigned(s % 60));
    else
        std::snprintf(text, sizeof text, "%u:%02u", unsigned(s / 60), unsigned(s % 60));
    return text;
}

int Percent(const BuildProgress& p) {
    // With no bytes to count, as when all files are empty, the share is 100 once every found file
    // is done and 0 before that.
    if (p.bytesFound == 0) return p.filesFound && p.filesDone >= p.filesFound ? 100 : 0;
    uint64_t done = p.bytesDone < p.bytesFound ? p.bytesDone : p.bytesFound;
    return int(done * 100 / p.bytesFound);
}

void Draw(TerminalView* v) {
    unsigned columns = PlatformTerminalColumns();
    // One column stays free, since a full line could wrap and the next "\r" would then return to
    // the wrong row.
    std::string line = ProgressLine(v->progress, Seconds(v), v->status.c_str(), columns > 1 ? columns - 1 : 1);
    // The escape sequence clears what a longer earlier line left behind. The flush is needed
    // because no line break pushes the text out.
    std::fprintf(v->out, "\r%s\x1b[K", line.c_str());
    std::fflush(v->out);
    v->lineOpen = true;
    v->lastDraw = std::chrono::steady_clock::now();
}

// A new status is drawn at once, without the 100 ms wait that ShowProgress keeps.
void ShowText(void* context, uint16_t control, const char* text) {
    TerminalView* v = Self(context);
    if (control != build_ctl::Status) return;
    v->status = text;
    if (v->inPlace && v->verbosity != BuildVerbosity::Quiet) Draw(v);
}

void LogLine(TerminalView* v) {
    std::fprintf(v->out, "%s\n", ProgressLine(v->progress, Seconds(v), "", 1000).c_str());   // a log has no width
    v->shownDone = v->progress.bytesDone;
    v->lastDraw = std::chrono::steady_clock::now();
}

// A terminal is redrawn ten times a second at most. A log gets a line when a new tenth of the
// way is passed and every five seconds; the found bytes grow as commands are reached, so the
// share may fall back, and only a higher tenth than told before counts.
void ShowProgress(void* context, const BuildProgress& p) {
    TerminalView* v = Self(context);
    v->progress = p;
    if (v->verbosity == BuildVerbosity::Quiet) return;
    auto sinceLast = std::chrono::steady_clock::now() - v->lastDraw;
    if (v->inPlace) {
        if (sinceLast >= std::chrono::milliseconds(100)) Draw(v);
        return;
    }
    int tenth = Percent(p) / 10;
    // With shownTenth at 3, a share of 45% gives a line; falling back to 38% gives none, and
    // neither does 45% again.
    if (p.filesDone > 0 && tenth > v->shownTenth) {
        v->shownTenth = tenth;
        LogLine(v);
    } else if (p.bytesDone > v->shownDone && sinceLast >= std::chrono::seconds(5)) {
        // Bytes must have moved since the last line, so a build that stands still does not fill
        // the log.
        LogLine(v);
    }
}

void ShowPacked(void* context, const char* path, uint32_t size, uint32_t packed) {
    TerminalView* v = Self(context);
    if (v->verbosity != BuildVerbosity::Verbose) return;
    // Ends the line in place so the file gets a line of its own; the progress is then drawn again
    // below it.
    TerminalViewBreak(v);
    double ratio = size ? 100.0 * packed / size : 0.0;
    std::fprintf(v->out, "packed %s: %u -> %u bytes (%.1f%%)\n", path, size, packed, ratio);
    if (v->inPlace) Draw(v);
}

// The log's last line tells where the build ended.
void Finished(void* context) {
    TerminalView* v = Self(context);
    // Skipped when the last line already showed this byte count, so the log does not end with the
    // same figures twice.
    if (!v->inPlace && v->verbosity != BuildVerbosity::Quiet && v->progress.bytesDone != v->shownDone) LogLine(v);
    TerminalViewBreak(v);
}

}  // namespace

// Sizes under 1024 are given in whole bytes, larger ones with one decimal: 1536 gives "1.5 KiB".
// TiB is the last unit, so beyond it the number just grows.
std::string SizeText(uint64_t bytes) {
    char text[32];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%u B", unsigned(bytes));
        return text;
    }
    const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) value /= 1024, ++unit;
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string ProgressLine(const BuildProgress& p, double seconds, const char* status, unsigned columns) {
    char head[256];
    std::snprintf(head, sizeof head, "[%3d%%] %s of %s, %u of %u files", Percent(p), SizeText(p.bytesDone).c_str(),
                  SizeText(p.bytesFound).c_str(), p.filesDone, p.filesFound);
    std::string line = head;
    // In the first half second, or before any byte is done, a rate would be meaningless or zero,
    // and the time left is divided by it.
    if (seconds >= 0.5 && p.bytesDone > 0) {
        double rate = double(p.bytesDone) / seconds;
        line += ", " + SizeText(uint64_t(rate)) + "/s";
        line += ", " + Clock(seconds) + " elapsed";
        // 30 MiB of 90 MiB done in 10 seconds is 3 MiB/s, so the other 60 MiB give "0:20 left".
        if (p.bytesDone < p.bytesFound && seconds >= 1) line += ", " + Clock(double(p.bytesFound - p.bytesDone) / rate) + " left";
    } else {
        line += ", " + Clock(seconds) + " elapsed";
    }
    if (line.size() >= columns) return line.substr(0, columns);
    // The status fills what is left of the line; a long path loses its start, not its name.
    size_t room = columns - line.size();
    std::string tail = status ? status : "";
    // Below 8 columns the status is dropped: two go to the gap and three to the dots, which leaves
    // at least three characters of the text. With room for 20, a long path keeps its last 15.
    if (room < 8 || tail.empty()) return line;
    room -= 2;
    if (tail.size() > room) tail = "..." + tail.substr(tail.size() - (room - 3));
    return line + "  " + tail;
}

TerminalView* TerminalViewCreate(bool inPlace, BuildVerbosity verbosity, std::FILE* out) {
    auto* v = new TerminalView{};
    v->inPlace = inPlace;
    v->verbosity = verbosity;
    v->out = out;
    v->start = std::chrono::steady_clock::now();
    // Set a second back so that the first progress report is drawn without waiting.
    v->lastDraw = v->start - std::chrono::seconds(1);
    // Below every real tenth, so the first finished file gets a log line even at 0%.
    v->shownTenth = -1;
    return v;
}

// Ends an open line but leaves the output stream open, as it belongs to the caller.
void TerminalViewDestroy(TerminalView* v) {
    TerminalViewBreak(v);
    delete v;
}

void TerminalViewBreak(TerminalView* v) {
    if (v->lineOpen) std::fputc('\n', v->out);
    v->lineOpen = false;
}

BuildView TerminalBuildView(TerminalView* v) {
    BuildView view{};
    view.text = ShowText;
    view.finished = Finished;
    view.context = v;
    view.progress = ShowProgress;
    view.packed = ShowPacked;
    return view;
}

void TerminalViewSummary(TerminalView* v, const BuildSummary& s) {
    if (v->verbosity == BuildVerbosity::Quiet) return;
    TerminalViewBreak(v);
    std::fprintf(v->out, "setup: %s, %llu bytes\n", s.setupPath.c_str(), (unsigned long long)s.setupSize);
    if (s.volumes.empty()) std::fputs("volumes: none, everything is in the setup\n", v->out);
    for (size_t i = 0; i < s.volumes.size(); ++i) {
        // A long series shows its first and last volumes.
        if (s.volumes.size() > 6 && i == 2) {
            std::fprintf(v->out, "  ... %zu more volumes\n", s.volumes.size() - 4);
            // With 10 volumes, the first two are shown, then "6 more volumes"; i becomes 7, the
            // loop raises it to 8, and the last two follow.
            i = s.volumes.size() - 3;
            continue;
        }
        std::fprintf(v->out, "%s %s, %llu bytes\n", i ? "        " : "volumes:", s.volumes[i].first.c_str(),
                     (unsigned long long)s.volumes[i].second);
    }
    double ratio = s.unpacked ? 100.0 * double(s.packed) / double(s.unpacked) : 0.0;
    std::fprintf(v->out, "%u files, %s packed to %s (%.1f%%) in %.1f s\n", s.files, SizeText(s.unpacked).c_str(),
                 SizeText(s.packed).c_str(), ratio, Seconds(v));
}
