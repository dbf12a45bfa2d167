// The shell's windows on the headless display: the program folder's resources and texts (a
// copy on drive P:, so settings the tests change stay there) and a frame to own the windows.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "../gui/gui_fixture.h"
#include "../platform/temp_drives.h"
#include "shell/shell.h"

class ShellUiTest : public GuiTest {
protected:
    void SetUp() override {
        std::string program = PW_PROGRAM_DIR;
        for (const char* f : {"parcelwright.tvx", "Language/english.ln", "Language/german.ln"}) {
            std::ifstream in(program + "/" + f, std::ios::binary);
            drives.Write(std::string("p/") + f, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        drives.Write("p/parcelwright", "");
        GuiTest::SetUp();
        ShellStart("P:\\parcelwright");
        DestroyFrameAndMake(720, 480);
    }
    void TearDown() override {
        ShellStop();
        GuiTest::TearDown();
    }
    void DestroyFrameAndMake(int32_t w, int32_t h) {
        ObjDestroy(frame);
        frame = MakeFrame(w, h);
    }
    TempDrives drives{"P=%/p"};
};
