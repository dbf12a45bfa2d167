// The terminal's view of a build (pwtool build, the program's build of a project file): the
// whole build's progress as one line redrawn in place on a terminal, plain lines in a log, and a
// summary of what was written at the end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/progress.h"

// Errors only; progress and summary; and every packed file too.
enum class BuildVerbosity : uint8_t { Normal, Quiet, Verbose };

struct TerminalView;
TerminalView* TerminalViewCreate(bool inPlace, BuildVerbosity verbosity = BuildVerbosity::Normal,
                                 std::FILE* out = stderr);
void TerminalViewDestroy(TerminalView* v);
BuildView TerminalBuildView(TerminalView* v);
// Ends the line in place before other output (message boxes) is written.
void TerminalViewBreak(TerminalView* v);

struct BuildSummary {
    std::string setupPath;
    uint64_t setupSize;
    std::vector<std::pair<std::string, uint64_t>> volumes;   // path and size of each volume file
    uint32_t files;
    uint64_t unpacked, packed;
};
// What a build that wrote its setup made: the setup and its size, the volumes, the files, the
// ratio and the time taken (since the view was created).
void TerminalViewSummary(TerminalView* v, const BuildSummary& s);

// The progress line (no line end) at `seconds` into the build, cut to `columns`: share of the
// found bytes packed, bytes and files done of found, rate, elapsed time, an estimate of the time
// left, then `status` (the file being packed or the action under way) cut from the left.
std::string ProgressLine(const BuildProgress& p, double seconds, const char* status, unsigned columns);
// "512 B", "90.2 KiB", "98.0 MiB", "1.5 GiB".
std::string SizeText(uint64_t bytes);
