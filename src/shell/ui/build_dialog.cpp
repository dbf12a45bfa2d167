/*
 * Runs a script build behind a modal dialog and returns whether it ended as done. The View
 * functions take the build's reports, store them in BuildShared under its lock and post one
 * message; Look, on the dialog's side, copies the state out and updates the controls.
 * BuildWithDialog creates the dialog and a gate, then hands both to BuildScript together with
 * RunDialog, which runs the modal loop. The button acts on the build through the gate while it
 * runs and simply closes the dialog afterwards.
 */
#include "shell/ui/build_dialog.h"

#include <atomic>
#include <mutex>
#include <string>

#include "base/msgbox.h"
#include "builder/build_script.h"
#include "builder/language.h"
#include "builder/texts.h"
#include "core/app.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/look.h"
#include "platform/display/paint.h"
#include "project/project_files.h"
#include "shell/build_command.h"
#include "shell/shell.h"
#include "shell/ui/diagram_bar.h"
#include "shell/ui/main_window.h"
#include "shell/ui/owner_stack.h"

// Written by the worker, read by the dialog; `posted` keeps one look request in the queue.
struct BuildShared {
    // Guards the reports and flags below. The window is set in Create, before the build starts,
    // and stays the same afterwards.
    std::mutex lock;
    DisplayWindow* window = nullptr;
    std::string status;
    bool statusNew = false;
    uint32_t numbers[3] = {};
    bool numbersNew = false;
    uint32_t minimum = 0, maximum = 100, position = 0;
    bool barNew = false;
    bool finished = false;
    bool posted = false;
};

namespace {

constexpr uint32_t kLook = 1500;        // posted: the worker reported something
constexpr uint32_t kPressed = 10604;    // from the button

BuildDialog* gRunning = nullptr;
// Holds for one build only: BuildWithDialog clears it once it has been used.
bool gStartPaused = false;

// --- the worker's side: store, then ask the dialog to look ---

void Tell(BuildShared* s) {
    // The caller must hold the lock, since the flag is tested and set here without one. While a
    // request is queued, further reports only overwrite the stored values: three status texts
    // before the next Look cost one message, and the last text is shown.
    if (s->posted) return;
    s->posted = true;
    DisplayPost(s->window, kLook, 0, 0);
}

void ViewText(void* context, uint16_t control, const char* text) {
    auto* s = static_cast<BuildShared*>(context);
    if (control != build_ctl::Status) return;
    std::lock_guard<std::mutex> hold(s->lock);
    // A null text is stored as an empty one, because a std::string cannot be assigned from a null
    // pointer.
    s->status = text ? text : "";
    s->statusNew = true;
    Tell(s);
}

void ViewNumber(void* context, uint16_t control, uint32_t value) {
    auto* s = static_cast<BuildShared*>(context);
    // The range check keeps the index below inside the array and relies on the three control ids
    // being consecutive: with 1006 as the first, 1007 goes to numbers[1].
    if (control < build_ctl::Unpacked || control > build_ctl::Files) return;
    std::lock_guard<std::mutex> hold(s->lock);
    s->numbers[control - build_ctl::Unpacked] = value;
    s->numbersNew = true;
    Tell(s);
}

void ViewBar(void* context, uint16_t operation, uint32_t value) {
    auto* s = static_cast<BuildShared*>(context);
    std::lock_guard<std::mutex> hold(s->lock);
    if (operation == bar_op::Position) s->position = value;
    else if (operation == bar_op::Maximum) s->maximum = value;
    else if (operation == bar_op::Minimum) s->minimum = value;
    s->barNew = true;
    Tell(s);
}

void ViewFinished(void* context) {
    auto* s = static_cast<BuildShared*>(context);
    std::lock_guard<std::mutex> hold(s->lock);
    s->finished = true;
    Tell(s);
}

// --- the dialog's side ---

// Dialog units of the dialog's 8-point font, from the toolkit's text height.
int32_t DuX(int32_t v) { return v * gGui.textHeight * 3 / 32; }
// Multiplying before dividing keeps the precision: with a text height of 16, DuX(234) is 11232 /
// 32 = 351 and DuY(90) is 1440 / 10 = 144.
int32_t DuY(int32_t v) { return v * gGui.textHeight / 10; }

void Finish(BuildDialog* d) {
    // Set first, since it changes what the button does: from here on Press closes the dialog
    // without a question, and Look does not come here a second time.
    d->finished = 1;
    ObjSend1(d->button, btn::SetText, U(UiText(ui_text::Ok)));
    LabelSetText(d->status, UiText(ui_text::BuildDone));
    DisplayBeep();
    if (!d->waitOk) FrameEndModal(d, 1);
}

uint8_t Look(BuildDialog* d) {
    // The reports are copied to a local so that the lock is held only for the copying. The labels
    // and the bar are updated after it is released, and the worker can go on reporting meanwhile.
    BuildShared copy;
    {
        std::lock_guard<std::mutex> hold(d->shared->lock);
        BuildShared& s = *d->shared;
        copy.status = s.status;
        copy.statusNew = s.statusNew;
        std::copy(s.numbers, s.numbers + 3, copy.numbers);
        copy.numbersNew = s.numbersNew;
        copy.minimum = s.minimum, copy.maximum = s.maximum, copy.position = s.position;
        copy.barNew = s.barNew;
        copy.finished = s.finished;
        // Cleared under the same lock as the copy: a report that comes later finds `posted` false
        // and posts a new request, so it cannot be lost between the copy and the reset.
        s.statusNew = s.numbersNew = s.barNew = s.posted = false;
    }
    if (copy.statusNew) LabelSetText(d->status, copy.status.c_str());
    if (copy.numbersNew)
        for (int i = 0; i < 3; ++i) LabelSetText(d->values[i], std::to_string(copy.numbers[i]).c_str());
    if (copy.barNew) {
        DiagramSet(d->bar, diagram::SetMinimum, copy.minimum);
        DiagramSet(d->bar, diagram::SetMaximum, copy.maximum);
        DiagramSet(d->bar, diagram::SetPosition, copy.position);
    }
    // A posted request and a tick can both see the end, so the dialog's own flag keeps Finish to a
    // single run.
    if (copy.finished && !d->finished) Finish(d);
    return kHandled;
}

// The worker's end is also looked for on the ticks, so the dialog never waits on a report that
// did not arrive.
uint8_t Watch(BuildDialog* d) {
    // The pointer is tested first because it is set only in RunDialog. Once the dialog has
    // finished, the ticks cause no more looks.
    if (d->workerDone && *d->workerDone && !d->finished) Look(d);
    return kNotHandled;
}

// While the build runs, the worker waits at its gate during the question: No lets it go on,
// Yes makes it take the abort path (the setup and the current volume go, the report stays).
uint8_t Press(BuildDialog* d) {
    if (d->finished) {
        FrameEndModal(d, 1);
        return kHandled;
    }
    // Suspended before the question opens, so every answer needs its counterpart below: GateCancel
    // or GateResume.
    GateSuspend(d->gate);
    if (MsgBox(mb::YesNo, "%s", UiText(ui_text::BuildStopQuestion)) == answer::Yes) {
        GateCancel(d->gate);
        FrameEndModal(d, 0);
    } else {
        GateResume(d->gate);
    }
    return kHandled;
}

uint8_t BuildDialogHandler(Object* self) {
    auto* d = static_cast<BuildDialog*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case frm::SystemMessage:    return Arg1(m) == kLook ? Look(d) : kNotHandled;
    case kPressed:
    // Closing the window takes the same way as the button, so it too asks while the build runs.
    case frm::Close:            return Press(d);
    case frm::Tick:             return Watch(d);
    default:                    return kNotHandled;
    }
}

BuildDialog* Create(Frame* owner) {
    int32_t width = DuX(234), height = DuY(90);
    auto* d = static_cast<BuildDialog*>(MakeCentredDialog(&kBuildDialogClass, width, height, UiText(ui_text::BuildTitle), owner));
    d->shared = new BuildShared;
    // Needed before the build starts, because Tell posts to this window.
    d->shared->window = d->system;
    int32_t line = gGui.textHeight + 2;
    d->status = MakeLabel(d, DuX(7), DuY(7), DuX(220), line, UiText(ui_text::BuildStarting));
    WindowRecord frame{DuX(7), DuY(19), DuX(220), DuY(12)};
    auto* box = CreateWindow<Control>(d, &kControlClass, frame);
    SetBorder(box, border::Line);
    // Relative to the box, one pixel in on each side, so the bar does not cover the border line.
    WindowRecord br{1, 1, frame.width - 2, frame.height - 2};
    d->bar = CreateWindow<DiagramBar>(box, &kDiagramBarClass, br);
    static const uint16_t kCaptions[3] = {ui_text::BuildUnpacked, ui_text::BuildPacked, ui_text::BuildFiles};
    for (int i = 0; i < 3; ++i) {
        // The rows start at 36, 46 and 56 units, in the order of the values array, which is also
        // the order of the stored numbers.
        int32_t y = DuY(36 + 10 * i);
        MakeLabel(d, DuX(7), y, DuX(106), line, UiText(kCaptions[i]), label::Right);
        d->values[i] = MakeLabel(d, DuX(117), y, DuX(110), line, "0");
    }
    d->button = MakeButton(d, &kButtonClass, DuX(92), DuY(69), DuX(50), DuY(14), UiText(ui_text::BuildCancel), kPressed, d,
                           btn::Default | btn::Cancel);
    return d;
}

void RunDialog(void* context, const std::atomic<bool>* finished, bool waitOk) {
    auto* d = static_cast<BuildDialog*>(context);
    d->waitOk = waitOk;
    d->workerDone = finished;
    // Read before the push; afterwards the top of the stack would be the dialog itself.
    Frame* owner = OwnerTop();
    OwnerPush(d);
    gRunning = d;
    SetFocus(d, d->button);
    FrameRunModal(d, owner);
    gRunning = nullptr;
    OwnerPop(d);
}

}  // namespace

const ClassDesc kBuildDialogClass{sizeof(BuildDialog), 288, &kFrameClass, BuildDialogHandler, kInitBaseParam};

bool BuildWithDialog(const char* scriptPath, const char* projectPath) {
    SetBuildTextLookup(UiTextOrNone);   // the build's messages and the setups' missing texts
    // These strings must outlive BuildScript, as the settings hold only a pointer to the report
    // path.
    std::string report = BuildReportPath();
    std::string folder = ProgramFolder();
    SetBuildProgramFolder(folder.c_str());   // the engine files and languages beside the program
    BuildDialog* d = Create(OwnerTop());
    BuildGate gate;
    d->gate = &gate;
    // Suspended before BuildScript is called, so the build meets a closed gate from its start.
    if (gStartPaused) GateSuspend(&gate);
    gStartPaused = false;
    BuildView view{ViewText, ViewNumber, ViewBar, ViewFinished, d->shared, nullptr, nullptr};
    BuildSettings s{};
    s.view = &view;
    s.gate = &gate;
    s.dpi = uint32_t(DisplayDpi());
    s.modal = RunDialog;
    s.modalContext = d;
    s.reportPath = report.c_str();
    s.sourcePath = projectPath;
    BuildOutcome outcome = BuildScript(scriptPath, &s);
    // Freed only after BuildScript has returned, because the view functions write to it during the
    // build.
    delete d->shared;
    d->shared = nullptr;
    ObjDestroy(d);
    return outcome.end == BuildEnd::Done;
}

void BuildDialogStartPaused() { gStartPaused = true; }
BuildDialog* RunningBuildDialog() { return gRunning; }
void BuildDialogPress(BuildDialog* d) { Press(d); }
