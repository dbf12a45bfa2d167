// The authoring program on the headless display: a copy of the built program folder as drive
// P:, the interface started as the program starts it, message boxes answered from a queue and
// documents "opened" into a list.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_drives.h"
#include "base/msgbox.h"
#include "core/app.h"
#include "format/crc32.h"
#include "gui/startup.h"
#include "platform/display/headless.h"
#include "project/project_files.h"
#include "shell/build_command.h"
#include "shell/help.h"
#include "shell/shell.h"
#include "shell/ui/build_dialog.h"
#include "shell/ui/commands.h"
#include "shell/ui/gui_texts.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program.h"

struct Box {
    BoxKind kind;
    std::string text;
};

class ShellUi : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(drives.Host("p"));
        for (const auto& e : fs::directory_iterator(PW_PROGRAM_DIR)) {
            std::string name = e.path().filename().string();
            if (name == "user.tvx" || name == "Projects") continue;
            fs::copy(e.path(), drives.Host("p/" + name), fs::copy_options::recursive);
        }
        fs::create_directories(drives.Host("p/Projects"));
        Boxes().clear();
        Answers().clear();
        Opened().clear();
        Start();
    }
    void TearDown() override { Stop(); }

    // One start-up cycle up to the main window's loop, and its end.
    void Start() {
        SetRestart(false);
        HeadlessForce();
        GuiInstall();
        ASSERT_TRUE(AppStartWith("Parcelwright", "P:\\parcelwright"));
        BuildCrcTable();
        ShellStart("P:\\parcelwright");
        ShellInstallGuiTexts();
        SetScriptBuilder(BuildWithDialog);
        saved = SetMsgBoxPresenter(Answer);
        SetShellOpener(Open);
    }
    void Stop() {
        SetShellOpener(nullptr);
        SetMsgBoxPresenter(saved);
        SetScriptBuilder(nullptr);
        ShellStop();
        AppStop();
        DisplayClose();
    }
    MainWindow* OpenMain() {
        main = OpenInterface();
        system = main->system;
        return main;
    }
    // The next cycle, as the program runs it after the window closed.
    void Restart() {
        EndInterface();
        Stop();
        Start();
        OpenMain();
    }
    bool MainShown() { return DisplayWindowShown(system); }
    void Command(uint32_t number, uintptr_t argument = 0) { ObjSend1(main, number, argument); }
    void Key(DisplayWindow* w, uint32_t code) {
        HeadlessKey(w, code, true);
        HeadlessKey(w, code, false);
    }
    std::string Setting(uint16_t n) {
        const char* t = ResourceText(Resources(), n);
        return t ? t : "";
    }
    void MakeProject(const std::string& name) { ASSERT_TRUE(CreateProject(name, false)); }

    static std::vector<Box>& Boxes() {
        static std::vector<Box> boxes;
        return boxes;
    }
    // Answers in order; an empty queue answers No to questions and OK to the rest.
    static std::deque<int>& Answers() {
        static std::deque<int> answers;
        return answers;
    }
    static std::vector<std::string>& Opened() {
        static std::vector<std::string> opened;
        return opened;
    }
    static int Answer(BoxKind kind, const char*, const char* text) {
        Boxes().push_back({kind, text});
        if (!Answers().empty()) {
            int a = Answers().front();
            Answers().pop_front();
            return a;
        }
        return kind == BoxKind::YesNo ? answer::No : answer::Ok;
    }
    static bool Open(const char* target) {
        Opened().push_back(target);
        return true;
    }

    TempDrives drives{"P=%/p"};
    MsgBoxPresenter saved = nullptr;
    MainWindow* main = nullptr;
    DisplayWindow* system = nullptr;
};
