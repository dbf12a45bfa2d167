/*
 * Asks for one line of text in a modal dialog that outlives the call opening it. AskText builds
 * and shows the window, whose buttons send their commands to the dialog itself; Confirm or Cancel
 * ends the modal state, and closing runs through Finish, which destroys the dialog. The entry is
 * kept in gResult, so the owner can still read it afterwards.
 */
#include "shell/ui/input_dialog.h"

#include "base/text.h"
#include "core/app.h"
#include "gui/areas.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/look.h"
#include "kernel/root.h"
#include "shell/shell.h"
#include "shell/ui/commands.h"
#include "shell/ui/main_window.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/pictures.h"

namespace {

// Written only by Confirm: after a Cancel it still holds the entry of the last OK.
std::string gResult;

InputDialog* AsDialog(Object* o) { return static_cast<InputDialog*>(o); }

uint8_t Confirm(InputDialog* d) {
    const char* text = EditText(d->field);
    if (!text || !*text) {   // only an empty entry is refused; spaces are a name
        SetFocus(d, d->field);
        return kHandled;
    }
    // Copied before the modal state ends, because the field goes with the dialog in Finish.
    gResult = text;
    FrameEndModal(d, cmd::Ok);
    return kHandled;
}

// Closing by any way: off the OwnerStack before the owner hears the result (it may ask again),
// the size remembered, and the dialog goes.
uint8_t Finish(InputDialog* d, bool closeBox) {
    // The close box counts as Cancel unless a result is already set.
    if (closeBox && !d->modalResult) d->modalResult = cmd::Cancel;
    OwnerPop(d);
    ResourceStore* r = Resources();
    SetResourceNumber(r, setting::InputWidth, uint32_t(d->width), false);
    SetResourceNumber(r, setting::InputHeight, uint32_t(d->height), false);
    // The frame's share of closing runs here instead of through kNotHandled, since it needs the
    // object that the next line destroys.
    ObjCallFrom(d, kFrameClass.handler);
    ObjDestroy(d);
    return kHandled;
}

uint8_t InputDialogHandler(Object* self) {
    InputDialog* d = AsDialog(self);
    Message& m = Msg(self);
    switch (m.number) {
    case cmd::Ok:       return Confirm(d);
    case cmd::Cancel:   FrameEndModal(d, cmd::Cancel); return kHandled;
    case frm::EndModal: return Finish(d, false);
    case frm::Close:    return Finish(d, true);
    default:            return kNotHandled;
    }
}

}  // namespace

const ClassDesc kInputDialogClass{sizeof(InputDialog), 288, &kFrameClass, InputDialogHandler, kInitBaseParam};

InputDialog* AskText(Frame* owner, uint16_t title, uint16_t prompt, const char* initial, uint32_t resultCommand) {
    ShellMetrics m = Metrics();
    int32_t width = LengthSetting(setting::InputWidth), height = LengthSetting(setting::InputHeight);
    // Keeps at least Scaled(18) between group box and buttons. At scale 1 with text 16, field 24
    // and button 28 this gives 128: the group ends at 12 + 58 = 70 and the buttons start at 128 -
    // 12 - 28 = 88.
    int32_t needed = Scaled(16) + m.field + Scaled(16) + gGui.textHeight + Scaled(16) + m.button + Scaled(12);
    if (height < needed) height = needed;
    auto* d = static_cast<InputDialog*>(MakeCentredDialog(&kInputDialogClass, width, height, UiText(title), owner));

    int32_t pad = Scaled(12);
    GroupBoxRecord gr{};
    gr.left = pad;
    gr.top = pad;
    gr.width = width - 2 * pad;
    gr.height = gGui.textHeight + m.field + Scaled(18);
    gr.caption = UiText(prompt);
    auto* group = static_cast<Window*>(ObjCreate(d, &kGroupBoxClass, U(&gr)));
    Layout(group, win::WidthPlus, uint32_t(-2 * pad));
    d->field = MakeEdit(group, pad, gGui.textHeight / 2 + Scaled(8), group->width - 2 * pad, m.field, initial);
    Layout(d->field, win::WidthPlus, uint32_t(-2 * pad));

    int32_t bw = Scaled(100), y = height - pad - m.button;
    d->cancel = MakeButton(d, &kButtonClass, width - pad - bw, y, bw, m.button, UiText(ui_text::Cancel), cmd::Cancel, d, btn::Cancel);
    d->ok = MakeButton(d, &kButtonClass, width - 2 * pad - 2 * bw, y, bw, m.button, UiText(ui_text::Ok), cmd::Ok, d, btn::Default);
    ButtonSetPicture(d->ok, ResourceBitmap(9));
    ButtonSetPicture(d->cancel, ResourceBitmap(11));
    BindRightMargin(d->cancel, pad);
    BindBottomMargin(d->cancel, pad);
    BindRightMargin(d->ok, pad + bw + Scaled(8));
    BindBottomMargin(d->ok, pad);

    SetFocus(d, d->field);
    // Selects the whole initial text, so typing replaces it; null counts as empty.
    EditSelect(d->field, 0, uint32_t(TextLength(initial ? initial : "")));
    ShowModal(d, owner, resultCommand);
    // Matched by the OwnerPop in Finish, which every way of closing passes.
    OwnerPush(d);
    return d;
}

std::string DialogResultText() { return gResult; }
