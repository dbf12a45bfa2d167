// The seven list editors of a project in one window, for looking at them, for screenshots and
// for driving them through the X server before the project pages show them.
//   list_tour PROJECT               the lists of a project file; closing the window (or Ctrl+Q)
//                                   saves them
//   list_tour PROJECT --shots DIR   headless: PNGs of every list, a list with a disabled row
//                                   and every item editor form, new and edited; saves nothing
//   --language NAME                 the texts of another language (the setting stays)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/app.h"
#include "core/item_store.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "gui/startup.h"
#include "gui/tabs.h"
#include "platform/display/headless.h"
#include "project/items.h"
#include "project/project_files.h"
#include "project/project_schema.h"
#include "shell/list_table.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/ui/form_view.h"
#include "shell/ui/gui_texts.h"
#include "shell/ui/item_editor.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/list_host.h"

namespace {

// The captions of the pages and tabs that show the lists.
constexpr uint16_t kTabTitles[] = {1226, 1059, 1043, 1040, 1009, 1029, 1061};

struct Tour : Frame {
    ListHost* host;
    TabControl* tabs;
    ListEditor* editors[7];
};

std::string gProjectPath;
Object* gProject = nullptr;

uint8_t TourHandler(Object* self) {
    auto* t = static_cast<Tour*>(self);
    // Ctrl+Q closes the window as its frame's close button does (runs without a window manager).
    if (Msg(self).number == frm::Key && (Arg1<uint32_t>(self) & (key::CodeMask | key::Ctrl | key::Released)) == (key::Ctrl | 'Q')) {
        FrameClose(t);
        return Reply(self, 0);
    }
    if (Msg(self).number == frm::Close) {
        for (ListEditor* e : t->editors) EditorCommit(e);
        if (!StoreSave(static_cast<ItemStore*>(gProject), gProjectPath.c_str()))
            std::fprintf(stderr, "list_tour: cannot save %s\n", gProjectPath.c_str());
    }
    return kNotHandled;
}
const ClassDesc kTourClass{sizeof(Tour), 288, &kFrameClass, TourHandler, kInitBaseParam};

Tour* Build() {
    FrameRecord r{};
    r.left = 60, r.top = 40, r.width = Scaled(860), r.height = Scaled(480);
    r.style = fst::Overlapped;
    std::string title = "Lists of " + std::string(ItemTextOr(gProject, item::ProgramName));
    r.title = title.c_str();
    auto* t = static_cast<Tour*>(AppCreateWith(&kTourClass, U(&r)));
    t->host = ListHostCreate(t, t, gProject);
    ListHostSetLive(t->host, true);
    TabControlRecord tr{};
    tr.left = 8, tr.top = 8, tr.width = t->width - 16, tr.height = t->height - 16;
    t->tabs = static_cast<TabControl*>(ObjCreate(t, &kTabControlClass, U(&tr)));
    BindFill(t->tabs, 8);
    for (unsigned i = 0; i < kListSpecCount; ++i) {
        const ListSpec& spec = kListSpecs[i];
        Window* page = CreateWindow(t->tabs, &kWindowClass, {0, 0, 100, 100});
        TabAdd(t->tabs, UiText(kTabTitles[i]), page);
        t->editors[i] = MakeListEditor(page, {8, 8, 100, 100}, spec.list, ItemText(gProject, spec.item), t->host);
        BindFill(t->editors[i], 8);
    }
    TabSelect(t->tabs, 0);
    return t;
}

bool Shot(Frame* f, const std::string& dir, const std::string& name) {
    DisplayPump();
    std::string path = dir + "/" + name + ".png";
    if (FrameWritePng(f, path.c_str())) return true;
    std::fprintf(stderr, "list_tour: cannot write %s\n", path.c_str());
    return false;
}

int Shots(Tour* t, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (unsigned i = 0; i < kListSpecCount; ++i) {
        std::string list = "list-" + std::to_string(kListSpecs[i].list);
        TabSelect(t->tabs, int32_t(i));
        ok &= Shot(t, dir, list);
        for (bool newRow : {true, false}) {
            ItemEditor* d = ItemEditorCreate(t, t->editors[i], newRow);
            ShowModal(d, t, 0);
            ok &= Shot(d, dir, "item-" + std::to_string(kListSpecs[i].list) + (newRow ? "-new" : "-edit"));
            // A list without rows gets one for the edited form: every text field says "sample".
            if (newRow && !EditorRows(t->editors[i]).Count()) {
                for (const FieldSpec* f = FormBegin(kListSpecs[i].list); f != FormEnd(kListSpecs[i].list); ++f)
                    if (f->kind == FieldKind::Text) FormSetText(d->form, f->number, "sample");
                ObjSend0(d, itemeditor::Ok);
            }
            ObjDestroy(d);
        }
    }
    // The files with their second row disabled.
    TabSelect(t->tabs, 0);
    EditorSelect(t->editors[0], 1);
    EditorPress(t->editors[0], ListButton::Disable);
    ok &= Shot(t, dir, "list-59-disabled-row");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shots, language;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
            shots = argv[++i];
            HeadlessForce();
        } else if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
            language = argv[++i];
        } else {
            std::printf("usage: list_tour PROJECT [--shots DIR] [--language NAME]\n");
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (argc < 2 || !std::strcmp(argv[1], "--help")) {
        std::printf("usage: list_tour PROJECT [--shots DIR] [--language NAME]\n");
        return argc < 2 ? 2 : 0;
    }
    GuiInstall();
    if (!AppStart("Parcelwright")) {
        std::fprintf(stderr, "list_tour: no display could be opened\n");
        return 1;
    }
    std::string program = std::string("Z:") + PW_PROGRAM_DIR + "/parcelwright";
    for (char& c : program) c = c == '/' ? '\\' : c;
    ShellStart(program.c_str());
    if (!language.empty()) LoadTexts(Texts(), program.substr(0, program.find_last_of('\\')).c_str(), language.c_str());
    ShellInstallGuiTexts();
    if (!ProjectArgument(gProjectPath) || !(gProject = LoadProjectFile(AppObject(), gProjectPath.c_str()))) {
        std::fprintf(stderr, "list_tour: %s is no project file\n", argv[1]);
        return 1;
    }
    Tour* t = Build();
    FrameShow(t);
    DisplayPump();
    int code = 0;
    if (!shots.empty()) code = Shots(t, shots);
    else FrameRun(t);
    ShellStop();
    AppStop();
    DisplayClose();
    return code;
}
