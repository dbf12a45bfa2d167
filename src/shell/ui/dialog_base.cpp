#include "shell/ui/dialog_base.h"

#include "gui/gui_text.h"
#include "gui/look.h"
#include "platform/display/display.h"

Frame* DialogOwner() {
    DisplayWindow* active = DisplayActiveWindow();
    return active ? static_cast<Frame*>(DisplayWindowUser(active)) : nullptr;
}

Frame* MakeDialogFrame(const ClassDesc* cls, Frame* owner, const char* title, int32_t width, int32_t height,
                       bool sizable) {
    DisplayRect around = owner && owner->system ? DisplayClientRect(owner->system)
                                                : DisplayRect{0, 0, DisplayScreenWidth(), DisplayScreenHeight()};
    FrameRecord r{};
    r.left = around.x + (around.w - width) / 2;
    r.top = around.y + (around.h - height) / 3;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    r.width = width;
    r.height = height;
    r.style = sizable ? fst::Overlapped : fst::Caption;
    r.title = title;
    r.owner = owner;
    return AsFrame(AppCreateWith(cls, uintptr_t(&r)));
}

uintptr_t RunDialog(Frame* dialog, Frame* owner) { return FrameRunModal(dialog, owner); }

Button* DialogButton(Window* parent, Frame* dialog, int32_t l, int32_t t, int32_t w, int32_t h, const char* text,
                     uint32_t command, uint32_t flags) {
    return MakeButton(parent, &kButtonClass, l, t, w, h, text, command, dialog, flags);
}

const char* DialogText(unsigned n, const char* fallback) { return GuiText(n, fallback); }
