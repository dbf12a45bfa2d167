// The setup's window under wine, driven with real keys through the X server (xdotool): the
// example's setup page by page in English, and a cancel on the progress page. The /LOG file
// names each page as it is left, which keeps the keys in step with the pages; screenshots of
// every page go to the build's shots/wizard folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "wine_box.h"

namespace {

using namespace std::chrono_literals;

const fs::path kProgram = PW_PROGRAM_DIR;

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A setup running with its window, ended by force when it outlives the test's patience.
class Driven {
public:
    Driven(WineBox& box, const std::vector<std::string>& args) : box_(box) {
        std::string line = box.Env();
        line += "wine";
        for (const auto& a : args) line.append(" ").append(Quote(a));
        line += " >/dev/null 2>&1";
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Driven() {
        if (pid_ > 0) Wait(1);
    }
    // The exit code, or -1 when it did not end in time (then it is ended).
    int Wait(int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(100ms);
        }
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        Shell(box_.Env() + "wineserver -k");
        return -1;
    }

private:
    WineBox& box_;
    pid_t pid_ = 0;
};

class Keys {
public:
    Keys(WineBox& box, fs::path log, std::string shots) : box_(box), log_(std::move(log)), shots_(std::move(shots)) {
        fs::create_directories(fs::path(PW_BINARY_DIR) / "shots" / "wizard");
    }
    // Up to two minutes: wine on a machine busy with other tests starts slowly (the uninstaller,
    // two wine processes one after the other, once showed nothing within a minute under the
    // sanitizers' load). Each look is a new X client, so the looks are not too frequent either.
    bool WindowOpens(const std::string& title, int count = 1) {
        for (int i = 0; i < 600; ++i) {
            if (Windows(title) >= count) return true;
            std::this_thread::sleep_for(200ms);
        }
        std::fprintf(stderr, "no window \"%s\": %s\n", title.c_str(), box_.ServerEnded().c_str());
        return false;
    }
    int Windows(const std::string& title) {
        FILE* p = popen((box_.Env() + "xdotool search --name " + Quote("^" + title + "$") + " 2>/dev/null").c_str(), "r");
        int n = 0;
        char line[64];
        while (p && fgets(line, sizeof line, p)) ++n;
        if (p) pclose(p);
        return n;
    }
    void Press(const std::string& keys, int delay = 60) {
        Shell(box_.Env() + "xdotool key --delay " + std::to_string(delay) + " " + keys);
    }
    void Type(const std::string& text) { Shell(box_.Env() + "xdotool type --delay 30 " + Quote(text)); }
    // Waits until the /LOG file holds the line (a page was left, a step done).
    bool Logged(const std::string& line) {
        for (int i = 0; i < 200; ++i) {
            if (Contains(ReadBytes(log_), line + "\r\n")) {
                std::this_thread::sleep_for(400ms);   // the next page is being drawn
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    std::string Log() const { return ReadBytes(log_); }
    void Shot(const std::string& page) {
        std::this_thread::sleep_for(700ms);   // a new window paints after it is found
        const fs::path png = fs::path(PW_BINARY_DIR) / "shots" / "wizard" / (shots_ + "-" + page + ".png");
        Shell(box_.Env() + "sh -c 'xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >" + png.string() + "'");
    }

private:
    WineBox& box_;
    fs::path log_;
    std::string shots_;
};

#define NEED_WINE(box)                                                          \
    if (!(box).ready()) GTEST_SKIP() << "wine cannot run here (no prefix made)"

// The example project in a folder of its own: its relative paths, which lead from the source
// folder to the example's files in the build folder, are followed from a copy of the source
// folder's path inside the work folder to links at a copy of the build folder's path there, so
// its setup is built beside them and not over the one other tests use, wherever the build
// folder is.
fs::path ExampleSetup(const std::string& name) {
    const fs::path work = WorkFolder(name);
    const fs::path source = work / fs::path(PW_SOURCE_DIR).relative_path();
    const fs::path example = fs::path(PW_BINARY_DIR) / "examples" / "demo";
    const fs::path built = work / example.relative_path();
    fs::create_directories(source);
    fs::create_directories(built);
    fs::create_directory_symlink(fs::path(PW_SOURCE_DIR) / "examples", source / "examples");
    for (const auto& e : fs::directory_iterator(example))
        if (e.is_regular_file()) fs::create_symlink(e.path(), built / e.path().filename());
    if (Shell("cd " + Quote(source.string()) + " && PARCELWRIGHT_DISPLAY=headless " +
              Quote((kProgram / "parcelwright").string()) + " " + Quote((built / "Hello Notes.pwj").string()) +
              " >/dev/null 2>&1") != 0)
        return {};
    return built / "setup" / "hellonotes-setup.exe";
}

// A run of the example: the language picked on its first page (how many steps down the list)
// and the screen's dpi (wine's LogPixels).
struct ExampleRun {
    const char* name;
    int languageSteps;
    int dpi;
    const char* uninstallTitle;   // the uninstaller's window speaks the setup's language
};

void PrintTo(const ExampleRun& r, std::ostream* os) { *os << r.name; }

std::string RunName(const testing::TestParamInfo<ExampleRun>& i) {
    return std::string(i.param.languageSteps ? "German" : "English") + std::to_string(i.param.dpi) + "dpi";
}

class WizardRun : public testing::TestWithParam<ExampleRun> {};

TEST_P(WizardRun, ExampleInstalledPageByPageWithKeys) {
    const ExampleRun& r = GetParam();
    WineBox box(std::string("wizard-") + r.name);
    NEED_WINE(box);
    const fs::path setup = ExampleSetup(std::string("wizard-") + r.name);
    ASSERT_TRUE(fs::exists(setup));
    fs::copy_file(setup, box.C("C:\\hellonotes-setup.exe"));
    if (r.dpi != 96) {
        ASSERT_EQ(Shell(box.Env() + "wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                        std::to_string(r.dpi) + " /f >/dev/null 2>&1"), 0);
    }
    box.Settle();
    Driven run(box, {"C:\\hellonotes-setup.exe", "/LOG=C:\\install.log"});
    Keys keys(box, box.C("C:\\install.log"), r.name);
    ASSERT_TRUE(keys.WindowOpens("Installing Hello Notes 1.2"));

    for (int k = 0; k < r.languageSteps; ++k) keys.Press("Down");
    keys.Shot("1-language");
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgLanguage")) << keys.Log();
    keys.Shot("2-readme");
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgReadme")) << keys.Log();
    keys.Shot("3-licence");
    // Next stays off until the agreement is accepted.
    keys.Press("Return");
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(Contains(ReadBytes(box.C("C:\\install.log")), "page DlgLicense"));
    keys.Press("Up");
    keys.Shot("3-licence-accepted");
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgLicense")) << keys.Log();
    keys.Shot("4-path");
    keys.Press("ctrl+a");
    keys.Type("C:\\My Apps\\Hello Notes");
    keys.Shot("4-path-changed");
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgPath")) << keys.Log();
    ASSERT_TRUE(keys.Logged("registry HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hello Notes DisplayIcon")) << keys.Log();
    std::this_thread::sleep_for(800ms);
    // The finish page: its choices run the program and show the readme afterwards.
    keys.Shot("6-finish");
    keys.Press("space");   // the first choice off: no readme at the end
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgTypes")) << keys.Log();
    EXPECT_EQ(run.Wait(60), 0);
    Shell(box.Env() + "wineserver -k");   // the started program and the folder window

    const std::string log = ReadBytes(box.C("C:\\install.log"));
    EXPECT_FALSE(Contains(log, "page DlgReadme\r\npage DlgReadme")) << log;
    EXPECT_TRUE(Contains(log, "run \"C:\\My Apps\\Hello Notes\\hellonotes.exe\"")) << log;
    const std::string app = "C:\\My Apps\\Hello Notes\\";
    const fs::path files = fs::path(PW_SOURCE_DIR) / "examples" / "demo" / "files";
    for (const char* name : {"welcome.txt", "readme.txt", "licence.txt"})
        EXPECT_EQ(ReadBytes(box.C(app + name)), ReadBytes(files / name)) << name;
    EXPECT_EQ(ReadBytes(box.C(app + "hellonotes.exe")), ReadBytes(fs::path(PW_BINARY_DIR) / "examples" / "demo" / "hellonotes.exe"));
    const std::string entry = "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hello Notes";
    EXPECT_TRUE(Contains(box.Query(entry, "UninstallString"), app + "uninstall.exe"));
    EXPECT_TRUE(Contains(box.Query("HKCU\\Software\\Hello Notes", "Path"), "C:\\My Apps\\Hello Notes"));
    const fs::path link = box.C("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Hello Notes\\Hello Notes.lnk");
    EXPECT_TRUE(fs::exists(link));
    // The rest of what the silent install leaves, too.
    const fs::path desktop = box.C("C:\\users\\Public\\Desktop\\Hello Notes.lnk");
    const fs::path font = box.C("C:\\windows\\Fonts\\DemoSans.ttf");
    EXPECT_TRUE(fs::exists(desktop));
    EXPECT_TRUE(Contains(ReadBytes(box.C(app + "hellonotes.ini")), "Notes=notes.txt"));
    EXPECT_EQ(ReadBytes(font), ReadBytes(fs::path(PW_BINARY_DIR) / "examples" / "demo" / "DemoSans.ttf"));
    EXPECT_TRUE(Contains(box.Query("HKCU\\Software\\Hello Notes", "Version"), "1.2"));

    // The uninstaller's window: the question, Enter removes, the last page, Enter closes.
    box.Settle();
    Driven removal(box, {app + "uninstall.exe"});
    ASSERT_TRUE(keys.WindowOpens(r.uninstallTitle));
    keys.Shot("7-uninstall");
    keys.Press("Return");
    EXPECT_EQ(removal.Wait(60), 0);   // the first process reports when the removal is done
    keys.Shot("8-uninstalled");
    ASSERT_TRUE(keys.WindowOpens(r.uninstallTitle));
    keys.Press("Return");
    box.Settle();
    EXPECT_EQ(keys.Windows(r.uninstallTitle), 0);
    EXPECT_FALSE(fs::exists(box.C(app + "hellonotes.exe")));
    EXPECT_FALSE(fs::exists(box.C("C:\\My Apps\\Hello Notes")));
    EXPECT_FALSE(fs::exists(link));
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_FALSE(fs::exists(font));
    EXPECT_EQ(box.Query(entry, "UninstallString"), "");
    EXPECT_EQ(box.Query("HKCU\\Software\\Hello Notes", "Path"), "");
    Shell(box.Env() + "wineserver -k");   // nothing of the box outlives it
}

INSTANTIATE_TEST_SUITE_P(UnderWine, WizardRun,
                         testing::Values(ExampleRun{"en-96dpi", 0, 96, "Hello Notes - Uninstall"},
                                         ExampleRun{"de-144dpi", 1, 144, "Hello Notes - Deinstallation"},
                                         ExampleRun{"en-144dpi", 0, 144, "Hello Notes - Uninstall"},
                                         ExampleRun{"de-96dpi", 1, 96, "Hello Notes - Deinstallation"}),
                         RunName);

// The setup's looks: a pop-up while it prepares, the full-screen background with its gradient,
// texts and picture, the author's button, and the progress page in its colours with a text
// slide, then a picture slide. Two checks of a running setup.exe (this one) hold the progress
// page five seconds each, once before and once after the big file, for the screenshots.
TEST_P(WizardRun, ProgressPageBackgroundAndPopupShowTheAuthorsLooks) {
    const ExampleRun& r = GetParam();
    WineBox box(std::string("looks-") + r.name);
    NEED_WINE(box);
    const fs::path dir = WorkFolder(std::string("looks-") + r.name);
    fs::copy_file(fs::path(PW_BINARY_DIR) / "examples" / "demo" / "logo.bmp", dir / "logo.bmp");
    std::ofstream(dir / "small.txt") << "small";
    std::ofstream(dir / "big.bin", std::ios::binary) << std::string(400000, 'x');
    std::ofstream(dir / "setup.ini")
        << "[Options]\nDirOutput=out\nNameExe=setup.exe\nExeUnpacker=#exepath#\\resource\\install.unp\n"
           "DllUnpacker=0\nSfxSetup=1\nSolid=1\nCompressLevel=1\nLanguages=English.ln,German.ln\n"
           "UninstallLogFile=uninstall.ini\nTypeDisks=0\n"
           "[Scenario]\nFilesTemp=logo.bmp\n"
           "PopupText=3000,\"Look App is getting ready...\"\n"
           "PopupTextClose=1\n"
           "DlgLanguage=\"Look App\",#75#,\"#temppath#\\logo.bmp\",0,1\n"
           "BackgroundShow=\"Look App Background\",\"Look App\",\"The notes that look after you\",000060,3070d0,ffffff,0,"
           "Arial,1,1,28,,#temppath#\\logo.bmp,30,30\n"
           "DlgCustomBtn=\"Web site\",#winpath#,\n"
           "MacroSet=#setuppath#,C:\\Look App\n"
           "MacroSet=#procbmp#,#temppath#\\logo.bmp\n"
           "DlgProcess=\"c02020,ffe0a0,Look App,Group0\"\n"
           "Files=small.txt,#setuppath#,0,1,0000\n"
           "CheckUsing=0,setup.exe,,0\n"
           "Files=big.bin,#setuppath#,0,0,0000\n"
           "CheckUsing=0,setup.exe,,0\n"
           "EndProcess=1\n"
           "BackgroundClose=0\n"
           "[Group0]\n"
           "Text=\"0,0,Thank you for choosing Look App,Arial,1,0,0,1,16,ffffff,000099\"\n"
           "Image=\"60,0,#temppath#\\logo.bmp\"\n";
    ASSERT_EQ(Shell("cd " + Quote(dir.string()) + " && " + Quote((kProgram / "pwtool").string()) +
                    " build setup.ini >build.txt 2>&1"), 0)
        << ReadBytes(dir / "build.txt");
    fs::copy_file(dir / "out" / "setup.exe", box.C("C:\\setup.exe"));
    if (r.dpi != 96) {
        ASSERT_EQ(Shell(box.Env() + "wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                        std::to_string(r.dpi) + " /f >/dev/null 2>&1"), 0);
    }
    box.Settle();
    Driven run(box, {"C:\\setup.exe", "/LOG=C:\\install.log"});
    Keys keys(box, box.C("C:\\install.log"), std::string("looks-") + r.name);
    ASSERT_TRUE(keys.Logged("setup C:\\setup.exe")) << keys.Log();
    keys.Shot("1-popup");
    ASSERT_TRUE(keys.WindowOpens("Look App"));
    for (int k = 0; k < r.languageSteps; ++k) keys.Press("Down");
    keys.Press("Return");
    ASSERT_TRUE(keys.Logged("page DlgLanguage")) << keys.Log();
    ASSERT_TRUE(keys.WindowOpens("Look App Background"));
    ASSERT_TRUE(keys.Logged("file C:\\Look App\\small.txt")) << keys.Log();
    keys.Shot("2-progress-text");
    ASSERT_TRUE(keys.Logged("file C:\\Look App\\big.bin")) << keys.Log();
    keys.Shot("3-progress-picture");
    // The background goes with its closing record; the last page stays until Finish.
    for (int i = 0; i < 100 && keys.Windows("Look App Background") > 0; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(keys.Windows("Look App Background"), 0);
    keys.Shot("4-complete");
    keys.Press("Return");
    EXPECT_EQ(run.Wait(60), 0);
    EXPECT_EQ(ReadBytes(box.C("C:\\Look App\\big.bin")).size(), 400000u);
}

TEST(WizardUnderWine, CancelOnTheProgressPageLeavesNothingInstalled) {
    WineBox box("cancel");
    NEED_WINE(box);
    const fs::path dir = WorkFolder("cancel");
    std::ofstream(dir / "early.txt") << "written before the progress page";
    std::ofstream(dir / "late.txt") << "written on the progress page";
    std::ofstream(dir / "after.txt") << "not written: the cancel comes first";
    // The check for a running setup.exe (this one) holds the progress page for five seconds;
    // the window answers meanwhile, and the cancel takes effect before the next file.
    std::ofstream(dir / "setup.ini")
        << "[Options]\nDirOutput=out\nNameExe=setup.exe\nExeUnpacker=#exepath#\\resource\\install.unp\n"
           "DllUnpacker=0\nSfxSetup=1\nSolid=1\nCompressLevel=5\nLanguages=English.ln\n"
           "UninstallLogFile=uninstall.ini\nTypeDisks=0\n"
           "[Scenario]\nMacroSet=#setuppath#,C:\\Cancelled App\n"
           "Files=early.txt,#setuppath#,0,1,0000\n"
           "RegValSet=HKEY_CURRENT_USER,Software\\Cancelled App,Version,0,1.0,0\n"
           "DlgProcess=000099,eeeeee,Cancelled App,Group0\n"
           "Files=late.txt,#setuppath#\\sub,0,1,0000\n"
           "CheckUsing=0,setup.exe,,0\n"
           "Files=after.txt,#setuppath#,0,1,0000\n"
           "EndProcess=1\n[Group0]\n";
    ASSERT_EQ(Shell("cd " + Quote(dir.string()) + " && " + Quote((kProgram / "pwtool").string()) +
                    " build setup.ini >build.txt 2>&1"), 0)
        << ReadBytes(dir / "build.txt");
    fs::copy_file(dir / "out" / "setup.exe", box.C("C:\\setup.exe"));
    Driven run(box, {"C:\\setup.exe", "/LOG=C:\\install.log"});
    Keys keys(box, box.C("C:\\install.log"), "cancel");
    ASSERT_TRUE(keys.WindowOpens("Cancelled App"));
    ASSERT_TRUE(keys.Logged("file C:\\Cancelled App\\sub\\late.txt")) << keys.Log();
    keys.Press("Escape");
    ASSERT_TRUE(keys.WindowOpens("Cancelled App", 2)) << keys.Log();   // the question
    keys.Shot("question");
    keys.Press("Return");                                                // yes, cancel
    EXPECT_EQ(run.Wait(60), 1);
    box.Settle();
    EXPECT_FALSE(fs::exists(box.C("C:\\Cancelled App")));
    EXPECT_EQ(box.Query("HKCU\\Software\\Cancelled App", "Version"), "");
    EXPECT_TRUE(Contains(ReadBytes(box.C("C:\\install.log")), "cancelled"));
}

}  // namespace
