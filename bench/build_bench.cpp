// Build benchmark: one corpus of program files (shared libraries, headers, documentation taken
// from this machine), built into a setup by `pwtool build` at a compression level and by
// NSIS's makensis with its zlib compressor doing the same work (every file stored on its own:
// SetDatablockOptimize off). Prints wall time, peak memory and setup size of each, measured by
// /usr/bin/time around both programs. The script stores the already-compressed formats of such
// a corpus (NotCompress), as an author would; makensis stores incompressible blocks by itself.
//
//   build_bench [--mb N] [--level L] [--runs R]     (defaults: 150 MB, level 10, 3 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    uintmax_t size = 0;
    bool ok = false;
};

// Regular files of the source folders in name order until the corpus holds about `bytes`.
void MakeCorpus(const fs::path& corpus, uintmax_t bytes) {
    const char* sources[] = {"/usr/lib/x86_64-linux-gnu", "/usr/include", "/usr/share/doc"};
    uintmax_t total = 0;
    for (size_t i = 0; i < 3; ++i) {
        const char* source = sources[i];
        uintmax_t budget = bytes * (i + 1) / 3;   // a third from each kind of file
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->is_symlink() || !it->is_regular_file()) continue;
            files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            uintmax_t size = fs::file_size(f, ec);
            if (ec || size > 64u << 20) continue;
            fs::path target = corpus / fs::path(source).filename() / fs::relative(f, source);
            fs::create_directories(target.parent_path(), ec);
            if (!fs::copy_file(f, target, fs::copy_options::overwrite_existing, ec)) continue;
            total += size;
            if (total >= budget) break;
        }
    }
}

// Runs a command under /usr/bin/time; the time and peak resident size come from its report.
Measure Run(const std::string& command, const fs::path& report, const fs::path& setup) {
    std::string line = "/usr/bin/time -f '%e %M' -o '" + report.string() + "' " + command + " >/dev/null 2>&1";
    Measure m;
    m.ok = std::system(line.c_str()) == 0;
    std::ifstream in(report);
    in >> m.seconds >> m.peakKiB;
    std::error_code ec;
    m.size = fs::file_size(setup, ec);
    if (ec) m.ok = false;
    return m;
}

void Print(const char* name, std::vector<Measure>& runs) {
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    const Measure& mid = runs[runs.size() / 2];
    long peak = 0;
    for (auto& r : runs) peak = std::max(peak, r.peakKiB);
    std::printf("%-22s time min %.2f s, median %.2f s, max %.2f s; peak memory %.1f MB; setup %.1f MB%s\n", name,
                runs.front().seconds, mid.seconds, runs.back().seconds, peak / 1024.0, mid.size / 1048576.0,
                mid.ok ? "" : " (FAILED)");
}

}  // namespace

int main(int argc, char** argv) {
    uintmax_t mb = 150;
    int level = 10, runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--mb")) mb = std::strtoul(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--level")) level = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    std::random_device seed;
    fs::path root = fs::temp_directory_path() / ("pw-build-bench-" + std::to_string(seed()));
    fs::path corpus = root / "corpus";
    fs::create_directories(root / "out");
    MakeCorpus(corpus, mb << 20);
    uintmax_t corpusBytes = 0;
    size_t corpusFiles = 0;
    for (auto& e : fs::recursive_directory_iterator(corpus))
        if (e.is_regular_file()) corpusBytes += e.file_size(), ++corpusFiles;
    std::printf("corpus: %zu files, %.1f MB\n", corpusFiles, corpusBytes / 1048576.0);

    // Our build: C: is the benchmark folder.
    setenv("PARCELWRIGHT_DRIVES", ("C=" + root.string()).c_str(), 1);
    std::ofstream(root / "setup.ini")
        << "[Options]\r\nDirOutput=C:\\out\r\nNameDisk=disk%i.pak\r\nNameExe=setup.exe\r\nLanguages=english.ln\r\n"
           "ExeUnpacker=#exepath#\\resource\\install.unp\r\nDllUnpacker=0\r\nSfxSetup=1\r\nTypeDisks=0\r\n"
           "NotCompress=zip,arj,rar,jpg,gz,bz2,xz,png\r\nCompressLevel="
        << level << "\r\n[Scenario]\r\nFiles=C:\\corpus\\*.*,#setuppath#,1,1,1000\r\n";
    std::ofstream(root / "setup.nsi") << "SetCompressor zlib\nSetDatablockOptimize off\nOutFile \"" << (root / "nsis.exe").string()
                                      << "\"\nRequestExecutionLevel user\nInstallDir $TEMP\\bench\nSection\nSetOutPath $INSTDIR\n"
                                         "File /r \"" << corpus.string() << "/*\"\nSectionEnd\n";
    std::vector<Measure> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(Run(std::string(PW_PROGRAM_DIR) + "/pwtool build '" + (root / "setup.ini").string() + "'",
                           root / "time.txt", root / "out" / "setup.exe"));
        theirs.push_back(Run("makensis -V1 '" + (root / "setup.nsi").string() + "'", root / "time.txt", root / "nsis.exe"));
    }
    char name[32];
    std::snprintf(name, sizeof name, "ours, level %d", level);
    Print(name, ours);
    Print("makensis zlib", theirs);
    std::error_code ec;
    fs::remove_all(root, ec);
    return ours.front().ok ? 0 : 1;
}
