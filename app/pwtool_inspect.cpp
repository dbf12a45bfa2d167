// pwtool inspect / extract: the setup reader on the command line. Paths arrive as host paths and
// go through the drive mapping; the password arrives in UTF-8 and is checked in Windows-1252,
// as the setup stores it.
#include "pwtool_inspect.h"
#include "pwtool_args.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "reader/extract.h"
#include "reader/listing_format.h"
#include "reader/setup_reader.h"

namespace {

const char kInspectHelp[] =
    "usage: pwtool inspect SETUP [--password P] [--json]\n"
    "Lists what a built setup holds: the stub's fields, the engine module, the header, the\n"
    "volumes, the languages, every record with its fields and every file with its destination,\n"
    "size, packed size, attributes, time and version. Every check that fails ends it with a\n"
    "one-line reason and exit code 1.\n"
    "  --password P   the setup's password (needed when it has one)\n"
    "  --json         one JSON document instead of text\n";
const char kExtractHelp[] =
    "usage: pwtool extract SETUP -o DIR [--password P]\n"
    "Writes the setup's files and folders below DIR, the leading macro of each destination\n"
    "becoming a folder (#setuppath#\\bin\\a.dll -> DIR/setuppath/bin/a.dll). Destinations that\n"
    "would leave DIR are refused.\n"
    "  -o DIR         the folder to write to (made when missing)\n"
    "  --password P   the setup's password (needed when it has one)\n";

struct Arguments {
    std::string setup, output, password;
    bool hasPassword = false, json = false, help = false;
    std::string error;
};

Arguments Parse(int argc, char** argv, bool extract) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool more = i + 1 < argc;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            a.help = true;
        } else if (!std::strcmp(arg, "--password") && more) {
            a.password = Utf8ToCp1252(argv[++i]);
            a.hasPassword = true;
        } else if (!extract && !std::strcmp(arg, "--json")) {
            a.json = true;
        } else if (extract && !std::strcmp(arg, "-o") && more) {
            a.output = argv[++i];
        } else if (arg[0] == '-' || !a.setup.empty()) {
            a.error = std::string("unexpected argument '") + arg + "'";
        } else {
            a.setup = arg;
        }
    }
    if (a.error.empty() && a.setup.empty()) a.error = "no SETUP given";
    if (a.error.empty() && extract && a.output.empty()) a.error = "no output folder given (-o DIR)";
    return a;
}


// One line updated in place on a terminal: the share of the header's unpacked total written.
void ShowProgress(void*, const SetupListing& sofar) {
    uint64_t total = sofar.header.unpackedTotal;
    unsigned percent = total ? unsigned(sofar.unpackedTotal * 100 / total) : 100;
    std::fprintf(stderr, "\rextracting: %3u%%, %zu files", percent > 100 ? 100 : percent,
                 size_t(sofar.fileCount));
}

int Fail(const char* command, const std::string& text) {
    std::fprintf(stderr, "pwtool %s: %s\n", command, text.c_str());
    return 1;
}

int Run(int argc, char** argv, bool extract) {
    const char* command = extract ? "extract" : "inspect";
    Arguments a = Parse(argc, argv, extract);
    if (a.help) {
        std::fputs(extract ? kExtractHelp : kInspectHelp, stdout);
        return 0;
    }
    if (!a.error.empty()) {
        std::fprintf(stderr, "pwtool %s: %s\n%s", command, a.error.c_str(),
                     extract ? kExtractHelp : kInspectHelp);
        return 2;
    }
    SetupListing listing;
    std::string error;
    const char* password = a.hasPassword ? a.password.c_str() : nullptr;
    // A path on no drive would be taken from the current drive and name another place.
    std::string setup, folder, tool = std::string("pwtool ") + command;
    if (!ArgWindowsPath(tool.c_str(), a.setup.c_str(), setup)) return 1;
    if (extract && !ArgWindowsPath(tool.c_str(), a.output.c_str(), folder)) return 1;
    if (extract) {
        bool terminal = PlatformStderrIsTerminal();
        bool ok = ExtractSetup(setup, password, folder, listing, error,
                               terminal ? ShowProgress : nullptr, nullptr, false);
        if (terminal && listing.fileCount) std::fputs("\n", stderr);
        if (!ok) return Fail(command, error);
        std::printf("extracted %zu files, %llu bytes, to %s\n", size_t(listing.fileCount),
                    (unsigned long long)listing.unpackedTotal, a.output.c_str());
        return 0;
    }
    // The records and files are spooled as they are read, not kept: a setup of any number of
    // files is listed in the same memory.
    ListingSpool* spool = ListingSpoolCreate(a.json);
    bool read = ReadSetup(setup, password, ListingSpoolActions(spool), listing, error);
    bool written = read && ListingSpoolWrite(spool, listing, stdout);
    ListingSpoolDestroy(spool);
    if (!read) return Fail(command, error);
    if (!written) return Fail(command, "the listing cannot be written");
    return 0;
}

}  // namespace

int PwtoolInspect(int argc, char** argv) { return Run(argc, argv, false); }
int PwtoolExtract(int argc, char** argv) { return Run(argc, argv, true); }
