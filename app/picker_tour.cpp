// The shell's pickers one at a time, for looking at them, for screenshots and for driving them
// through the X server.
//   picker_tour KIND [--language NAME]  opens the picker (open, save, several, folder, colour,
//                                       font, text) on the display; prints what was chosen and
//                                       exits 0, or 1 when it was cancelled
//   picker_tour --shots DIR             headless: a PNG of every picker as it opens, and of the
//                                       file picker made larger
// The file pickers start in the current folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app.h"
#include "gui/frame.h"
#include "gui/startup.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/files.h"
#include "shell/shell.h"
#include "shell/ui/colour_picker.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_picker.h"
#include "shell/ui/font_picker.h"
#include "shell/ui/gui_texts.h"
#include "shell/ui/text_edit_dialog.h"

namespace {

constexpr const char* kKinds[] = {"open", "save", "several", "folder", "colour", "font", "text"};

// Runs one picker; prints the choice. Answers whether it was confirmed.
bool Run(const std::string& kind) {
    char buffer[kPickerBuffer] = {};
    if (kind == "open" || kind == "save" || kind == "several") {
        PickerRequest r;
        r.mode = kind == "save" ? PickerMode::Save : PickerMode::Open;
        r.filter = kind == "save" ? 5 : 3;
        r.several = kind == "several";
        if (!RunFilePicker(nullptr, r, buffer, sizeof buffer)) return false;
        for (const std::string& path : ReadChoice(buffer, sizeof buffer)) std::printf("%s\n", path.c_str());
        return true;
    }
    if (kind == "folder") {
        PickerRequest r;
        r.mode = PickerMode::Folder;
        if (!RunFilePicker(nullptr, r, buffer, sizeof buffer)) return false;
        std::printf("%s\n", buffer);
        return true;
    }
    if (kind == "colour") {
        std::string red = "47", green = "111", blue = "235";
        if (!PickColourFields(nullptr, red, green, blue)) return false;
        std::printf("%s,%s,%s\n", red.c_str(), green.c_str(), blue.c_str());
        return true;
    }
    if (kind == "font") {
        FontChoice c{"DejaVu Sans", false, false, 10};
        if (!PickFont(nullptr, c, true)) return false;
        std::printf("%s%s%s %d\n", c.face.c_str(), c.bold ? " bold" : "", c.italic ? " italic" : "", int(c.points));
        return true;
    }
    std::string text = "Thank you for installing Hello Notes.|#|#Press Next to go on.";
    if (!EditFieldText(nullptr, text)) return false;
    std::printf("%s\n", text.c_str());
    return true;
}

// Headless: each picker writes its picture as it opens and is closed at once.
std::string gShotPath;
bool gLarger = false;
void ShootAndClose(void*) {
    DisplayWindow* active = DisplayActiveWindow();
    if (!active || gShotPath.empty()) return;
    auto* f = static_cast<Frame*>(DisplayWindowUser(active));
    if (gLarger) {   // the picker made larger: its layout follows the frame
        DisplayRect r = DisplayClientRect(active);
        FrameMove(f, r.x, r.y, r.w + 300, r.h + 200);
        DisplayPump();
    }
    if (!FrameWritePng(f, gShotPath.c_str())) std::fprintf(stderr, "picker_tour: cannot write %s\n", gShotPath.c_str());
    gShotPath.clear();
    HeadlessClose(active);
}

int Usage(int code) {
    std::printf("usage: picker_tour open|save|several|folder|colour|font|text [--language NAME]\n"
                "       picker_tour --shots DIR\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(2);
    std::string kind = argv[1], shots, language;
    if (kind == "--help") return Usage(0);
    if (kind == "--shots" && argc > 2) shots = argv[2], HeadlessForce();
    for (int i = 2; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--language")) language = argv[i + 1];
    bool known = !shots.empty();
    for (const char* k : kKinds) known |= kind == k;
    if (!known) return Usage(2);
    GuiInstall();
    if (!AppStart("Parcelwright")) {
        std::fprintf(stderr, "picker_tour: no display could be opened\n");
        return 1;
    }
    std::string program = std::string("Z:") + PW_PROGRAM_DIR + "/parcelwright";
    for (char& c : program) c = c == '/' ? '\\' : c;
    ShellStart(program.c_str());
    if (!language.empty()) {   // the texts of another language, without changing the program's setting
        std::string folder = program.substr(0, program.find_last_of('\\'));
        LoadTexts(Texts(), folder.c_str(), language.c_str());
    }
    ShellInstallGuiTexts();
    // The tour starts in the current folder, whatever folder the program's settings remember.
    SetResourceText(Resources(), kSettingLastFolder, "", false);
    int code = 0;
    if (shots.empty()) {
        code = Run(kind) ? 0 : 1;
    } else {
        HeadlessSetIdle(ShootAndClose, nullptr);
        for (const char* k : kKinds) {
            gShotPath = shots + "/picker-" + k + ".png";
            Run(k);
        }
        gShotPath = shots + "/picker-open-larger.png";
        gLarger = true;
        Run("open");
        HeadlessSetIdle(nullptr, nullptr);
    }
    ShellStop();
    AppStop();
    DisplayClose();
    return code;
}
