/*
 * Creates, places and runs the shell's modal dialogs and links their lists to them. A dialog is
 * made with MakeDialogFrame, filled with controls and then run by RunDialog. A row source sits
 * between a list and the dialog and adds the list's number to each question about rows or cells,
 * so one dialog can serve several lists.
 */
#include "shell/ui/dialog_base.h"

#include "gui/gui_text.h"
#include "gui/list.h"
#include "gui/look.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/pictures.h"

namespace {
constexpr uint32_t kProgramIcon = 8;   // the resource picture of the program's icon
}  // namespace

Frame* DialogOwner() { return OwnerTop(); }

Frame* MakeDialogFrame(const ClassDesc* cls, Frame* owner, const char* title, int32_t width, int32_t height,
                       bool sizable) {
    DisplayRect around = owner && owner->system ? DisplayClientRect(owner->system)
                                                : DisplayRect{0, 0, DisplayScreenWidth(), DisplayScreenHeight()};
    FrameRecord r{};
    r.left = around.x + (around.w - width) / 2;
    // A third of the spare height goes above the dialog: 300 high over an owner of 600, it starts
    // 100 down. A dialog larger than its owner gives a negative share, hence the limits at 0.
    r.top = around.y + (around.h - height) / 3;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    r.width = width;
    r.height = height;
    r.style = sizable ? fst::Overlapped : fst::Caption;
    r.title = title;
    r.owner = owner;
    Frame* f = AsFrame(AppCreateWith(cls, uintptr_t(&r)));
    if (Bitmap* icon = ResourceBitmap(kProgramIcon, false)) {   // the program's icon, as its other windows
        FrameSetIcon(f, icon);
        BitmapDestroy(icon);
    }
    return f;
}

// While it shows, the dialog is on the owner stack, so the questions it asks are its own.
uintptr_t RunDialog(Frame* dialog, Frame* owner) {
    OwnerPush(dialog);
    uintptr_t result = FrameRunModal(dialog, owner);
    OwnerPop(dialog);
    return result;
}

// The parent only holds the button; the command goes to the dialog frame, even from a button
// inside an inner window.
Button* DialogButton(Window* parent, Frame* dialog, int32_t l, int32_t t, int32_t w, int32_t h, const char* text,
                     uint32_t command, uint32_t flags) {
    return MakeButton(parent, &kButtonClass, l, t, w, h, text, command, dialog, flags);
}

const char* DialogText(unsigned n, const char* fallback) { return GuiText(n, fallback); }

namespace {

struct RowSource : Object {
    Frame* dialog;
    uint32_t listNumber;
};

uint8_t RowSourceHandler(Object* self) {
    auto* src = static_cast<RowSource*>(self);
    Message& m = Msg(self);
    // MakeRowSource fills in the dialog only after the object is created; until then there is
    // nobody to ask.
    if (!src->dialog) return kNotHandled;
    switch (m.number) {
    case list::AskCount: return Reply(src, ObjSend1(src->dialog, dlgmsg::Rows, src->listNumber));
    case list::AskCell:  return Reply(src, ObjSend3(src->dialog, dlgmsg::Cell, src->listNumber, Arg1(m), Arg2(m)));
    default:
        // Only the first argument goes along, without the list number, so the dialog must tell its
        // lists apart by the command or that argument.
        if (m.number >= 10000) return Reply(src, ObjSend1(src->dialog, m.number, Arg1(m)));   // the list's commands
        return kNotHandled;
    }
}

const ClassDesc kRowSourceClass{sizeof(RowSource), 0, &kRootClass, RowSourceHandler, kInitBaseZero};

}  // namespace

Object* MakeRowSource(Frame* dialog, uint32_t listNumber) {
    auto* src = static_cast<RowSource*>(ObjCreate0(dialog, &kRowSourceClass));
    src->dialog = dialog;
    src->listNumber = listNumber;
    return src;
}
