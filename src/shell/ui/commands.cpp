/*
 * Carries out the main window's numbered commands and its close request. RunCommand chooses the
 * handler by number and passes numbers it has no case for to PageCommand. New, Save As and Rename
 * run in two halves: AskText opens a dialog along with a result number, and that number arrives
 * here later with the pressed button. SwitchTo, SaveAs, Build and CloseRequest call CommitPage
 * before anything else touches the project, so that values still on the page are not left out.
 * Exit leads to CloseRequest, where page, project and settings are saved.
 */
#include "shell/ui/commands.h"
#include "shell/ui/project_page.h"

#include <string>
#include <vector>

#include "base/msgbox.h"
#include "base/text.h"
#include "gui/combo.h"
#include "gui/menu.h"
#include "gui/splitter.h"
#include "platform/files.h"
#include "project/project_files.h"
#include "project/project_schema.h"
#include "shell/build_command.h"
#include "shell/help.h"
#include "shell/languages.h"
#include "shell/shell.h"
#include "shell/string_list.h"
#include "shell/ui/about_box.h"
#include "shell/ui/input_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/owner_stack.h"

namespace {

// Stays set after the window is gone, until SetRestart(false) is called.
bool gRestart = false;

// A missing setting reads as an empty name, so callers can compare and print it without a null
// check.
std::string CurrentName() {
    const char* name = ResourceText(Resources(), kSettingProject);
    return name ? name : "";
}

// The text of the entry the user chose in a submenu of same-numbered entries.
const char* ChosenText(uintptr_t menuArgument) {
    // The argument is the address of the submenu itself. No menu, no choice or an index past the
    // entries gives null, which SwitchTo and ChooseLanguage both take as nothing to do.
    auto* m = reinterpret_cast<PopupMenu*>(menuArgument);
    if (!m || m->chosen < 0 || uint32_t(m->chosen) >= m->count) return nullptr;
    return m->items[m->chosen].text;
}

// Another project becomes the current one; the one open is committed and saved first.
void SwitchTo(MainWindow* w, const char* name) {
    // Names that differ only in letter case count as the same project here, while RenameTo
    // compares exactly.
    if (!name || TextCompareNoCase(name, CurrentName().c_str()) == 0) return;
    // The page still shows the old project, so it is committed before the setting names another
    // one.
    CommitPage(w);
    SetResourceText(Resources(), kSettingProject, name, true);
    OpenCurrentProject();
}

// The flag must be up before FrameClose, since CloseRequest reads it to leave out the exit
// question; the saving there still takes place.
uint8_t Exit(MainWindow* w) {
    w->exitWithoutAsking = 1;
    FrameClose(w);
    return kHandled;
}

// Another language: the interface starts again in it, without the exit question.
uint8_t ChooseLanguage(MainWindow* w, uintptr_t menuArgument) {
    const char* name = ChosenText(menuArgument);
    if (!name || IsCurrentLanguage(name, ResourceText(Resources(), kSettingLanguage))) return kHandled;
    gRestart = true;
    // Passing false leaves the writing to the last setting stored by CloseRequest, which Exit
    // brings about.
    SetResourceText(Resources(), kSettingLanguage, name, false);
    return Exit(w);
}

// The name dialogs: OK with a name the project files accept ends them; a refused name (the
// files said why) asks again.
uint8_t NameResult(MainWindow* w, uintptr_t button, uint32_t again, bool (*apply)(const std::string&)) {
    if (button != cmd::Ok) return kHandled;
    // The number in `again` is the command that opened the dialog, so its first text returns and
    // not the refused one: after a refused new name, cmd::New shows an empty field.
    if (!apply(DialogResultText())) ObjSend0(w, again);
    return kHandled;
}

bool CreateNamed(const std::string& name) { return CreateProject(name, true); }
// The flag tells a copy (false) from a rename (true); these small functions give both the
// signature NameResult expects.
bool CopyNamed(const std::string& name) { return SaveUnderName(name, false); }
// An unchanged name answers true without touching the project files, which ends the dialog instead
// of asking again.
bool RenameTo(const std::string& name) {
    // Only a change counts, but a change of letter case alone is one.
    return name == CurrentName() || SaveUnderName(name, true);
}

uint8_t SaveAs(MainWindow* w) {
    CommitPage(w);
    AskText(w, ui_text::SaveAsTitle, ui_text::ProjectNamePrompt, CurrentName().c_str(), cmd::SaveAsResult);
    return kHandled;
}

uint8_t Delete(MainWindow*) {
    std::string name = CurrentName();
    if (MsgBox(mb::YesNo, UiText(ui_text::DeleteQuestion), name.c_str()) != answer::Yes) return kHandled;
    // The path is a text of the open project, so the file is deleted before the project is
    // dropped.
    const char* path = ProjectText(item::ProjectPath);
    if (path && *path) PlatformDeleteFile(path);
    DropCurrentProject();
    OpenCurrentProject();
    return kHandled;
}

// Saving comes before the check for required fields, so the edits are kept even when an empty
// field stops the build.
uint8_t Build(MainWindow* w) {
    CommitPage(w);
    SaveCurrentProject();
    if (!PageRequiredFilled(w)) return kHandled;   // the empty field is shown; nothing is built
    if (Object* project = CurrentProject()) BuildProject(project, w->batch != 0);
    MainWindowShowProject(w);   // Run follows the setup that now exists
    return kHandled;
}

uint8_t Run(MainWindow*) {
    if (SetupExists()) RunSetup();
    return kHandled;
}

// Each project is opened and built through the window's own commands, with `batch` telling
// BuildProject that it is one of a series. Build answers kHandled even when a required field is
// empty, and the loop goes on to the next project.
uint8_t BuildAll(MainWindow* w) {
    w->batch = 1;
    uint32_t count = ListCount(w->names);
    for (uint32_t i = 0; i < count; ++i) {
        ObjSend1(w, cmd::Selector, i);
        ObjSend0(w, cmd::Build);
    }
    w->batch = 0;
    return kHandled;
}

uint8_t Selector(MainWindow* w, uintptr_t argument) {
    // The argument is either the selector's own address, and then its current entry counts, or an
    // index as BuildAll sends it.
    uint32_t index = argument == U(w->selector) ? uint32_t(ComboCurrent(w->selector)) : uint32_t(argument);
    // The unsigned comparison also stops a negative entry: -1 would have become 4294967295.
    if (index < ListCount(w->names)) SwitchTo(w, ListText(w->names, index));
    return kHandled;
}

uint8_t HelpOnPage(MainWindow* w) {
    int32_t page = CurrentPage(w);
    HelpTopic(PageHelpTopic(page < 0 ? 0 : uint32_t(page)));
    return kHandled;
}

// The page list's one column is exactly as wide as the list's rows.
uint8_t PageListResized(MainWindow* w) {
    ListView* l = w->pages;
    if (l->columnCount) SetWidth(l->columns[0], l->width - 2);
    // The extent is as wide as the column and as high as all rows together: a list 200 wide with
    // 12 rows of 18 gets 198 by 216.
    ObjSend2(l, box::SetExtent, uint32_t(l->width - 2), uint32_t(l->rows * l->rowHeight));
    return kHandled;
}

}  // namespace

bool RestartRequested() { return gRestart; }
void SetRestart(bool on) { gRestart = on; }

uint8_t RunCommand(MainWindow* w, uint32_t number, uintptr_t argument) {
    switch (number) {
    case cmd::Exit:             return Exit(w);
    case cmd::Language:         return ChooseLanguage(w, argument);
    case cmd::New:              AskText(w, ui_text::NewProjectName, ui_text::ProjectNamePrompt, "", cmd::NewResult); return kHandled;
    case cmd::NewResult:        return NameResult(w, argument, cmd::New, CreateNamed);
    case cmd::SaveAs:           return SaveAs(w);
    case cmd::SaveAsResult:     return NameResult(w, argument, cmd::SaveAs, CopyNamed);
    case cmd::Rename:           AskText(w, ui_text::RenameTitle, ui_text::ProjectNamePrompt, CurrentName().c_str(), cmd::RenameResult); return kHandled;
    case cmd::RenameResult:     return NameResult(w, argument, cmd::Rename, RenameTo);
    case cmd::Delete:           return Delete(w);
    case cmd::Open:             SwitchTo(w, ChosenText(argument)); return kHandled;
    case cmd::Selector:         return Selector(w, argument);
    case cmd::Build:            return Build(w);
    case cmd::Run:              return Run(w);
    case cmd::BuildAll:         return BuildAll(w);
    // The old page's values must be taken over before its area is rebuilt.
    case cmd::PageSelected:     CommitPage(w); RebuildPageArea(w); return kHandled;
    case cmd::PageListResized:  return PageListResized(w);
    case cmd::Help:             return HelpOnPage(w);
    case cmd::HelpContents:     HelpContents(); return kHandled;
    case cmd::HelpIndex:        HelpIndex(); return kHandled;
    case cmd::AboutHelp:        HelpTopic(kHelpAbout); return kHandled;
    case cmd::About:            ShowAboutBox(w); return kHandled;
    case cmd::Web1:             OpenMakerWeb(0); return kHandled;
    case cmd::Web2:             OpenMakerWeb(1); return kHandled;
    case cmd::Mail1:            OpenMakerMail(0); return kHandled;
    case cmd::Mail2:            OpenMakerMail(1); return kHandled;
    default:                    return PageCommand(w, number, argument);
    }
}

uint8_t CloseRequest(MainWindow* w) {
    // The question comes before any saving, so answering No leaves the page, project and settings
    // as they were. Going through "%s" prints a percent sign in the text as it stands.
    if (!w->exitWithoutAsking && MsgBox(mb::YesNo, "%s", UiText(ui_text::ExitQuestion)) != answer::Yes) return kHandled;
    w->exitWithoutAsking = 0;
    CommitPage(w);
    SaveCurrentProject();
    ResourceStore* r = Resources();
    int32_t page = CurrentPage(w);
    SetResourceNumber(r, setting::Page, uint32_t(page < 0 ? 0 : page), false);
    SetResourceNumber(r, setting::SelectorWidth, uint32_t(w->toolSplit->left), false);
    SetResourceNumber(r, setting::PageListWidth, uint32_t(w->pageSplit->left), false);
    bool maximised = FrameMaximised(w);
    // Only a normal window stores its place; a maximised or minimised one keeps the values stored
    // earlier.
    if (!maximised && !FrameMinimised(w)) {
        DisplayRect placed = DisplayClientRect(w->system);
        SetResourceNumber(r, setting::Left, uint32_t(placed.x), false);
        SetResourceNumber(r, setting::Top, uint32_t(placed.y), false);
        SetResourceNumber(r, setting::Width, uint32_t(placed.w), false);
        SetResourceNumber(r, setting::Height, uint32_t(placed.h), false);
    }
    SetResourceNumber(r, setting::Maximised, maximised, true);   // writes every setting changed since start
    SaveCurrentProject();
    OwnerReset();
    return kNotHandled;   // the frame closes
}
