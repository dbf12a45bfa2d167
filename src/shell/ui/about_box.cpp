/*
 * Builds a dialog of labels, four link buttons, OK and Help, and keeps the current one in gAbout,
 * so that it is made once and then only hidden and shown. The links and Help send their commands
 * to the owner frame, while OK goes to the box itself. Its handler answers OK and a close alike:
 * the size is stored for the next creation and the box is hidden. Releasing the box clears gAbout,
 * after which ShowAboutBox builds a new one.
 */
#include "shell/ui/about_box.h"

#include <algorithm>

#include "core/app.h"
#include "gui/button.h"
#include "gui/font.h"
#include "gui/label.h"
#include "gui/look.h"
#include "platform/display/paint.h"
#include "shell/help.h"
#include "shell/shell.h"
#include "shell/ui/commands.h"
#include "shell/ui/main_window.h"
#include "shell/ui/pictures.h"

namespace {

constexpr uint32_t kLinkColour = 0x0000EE;
AboutBox* gAbout = nullptr;

// A link: its text in blue, underlined under the pointer, with the hand cursor.
uint8_t LinkDraw(Button* b, Painter* p) {
    DrawCaption(p, nullptr, b->text, {0, 0, b->width, b->height}, label::Centre, kLinkColour);
    if (b->state & ws::PointerInside) {
        int32_t w = TextWidthOf(b->text);
        // The line is as wide as the text and lies just below it. With a text height of 16 in a
        // button 28 high, the centred text covers rows 6 to 21 and the line falls on row 22.
        PainterFillRect(p, {(b->width - w) / 2, (b->height + gGui.textHeight) / 2, w, 1}, kLinkColour);
    }
    return kHandled;
}

uint8_t LinkHandler(Object* self) {
    auto* b = static_cast<Button*>(self);
    switch (Msg(self).number) {
    case msg::Init:     b->cursor = cursor::Hand; return kHandled;
    case win::Draw:     return LinkDraw(b, Arg1<Painter*>(self));
    default:            return kNotHandled;
    }
}

// Closing hides the box for the next time and keeps its size.
uint8_t Hide(AboutBox* a) {
    ResourceStore* r = Resources();
    SetResourceNumber(r, setting::AboutWidth, uint32_t(a->width), false);
    SetResourceNumber(r, setting::AboutHeight, uint32_t(a->height), true);
    // The box is hidden and not destroyed, so gAbout stays valid for the next ShowAboutBox.
    FrameShow(a, 0);
    if (a->owner) DisplayActivate(a->owner->system);
    return kHandled;
}

uint8_t AboutRelease(AboutBox* a) {
    // The comparison matters because AboutBoxCreate overwrites gAbout: an older box that goes away
    // must not clear the pointer to a newer one.
    if (gAbout == a) gAbout = nullptr;
    return kNotHandled;
}

uint8_t AboutHandler(Object* self) {
    auto* a = static_cast<AboutBox*>(self);
    switch (Msg(self).number) {
    case cmd::Ok:
    case frm::Close:    return Hide(a);
    case msg::Release:  return AboutRelease(a);
    default:            return kNotHandled;
    }
}

Button* MakeLink(AboutBox* a, int32_t x, int32_t y, const char* text, uint32_t command) {
    int32_t pad = Scaled(6);
    // The size follows the text, with the padding on all four sides: a text 120 wide with a
    // padding of 6 gives a link 132 wide.
    return MakeButton(a, &kLinkButtonClass, x, y, TextWidthOf(text) + 2 * pad, gGui.textHeight + 2 * pad, text, command,
                      a->commands);
}

}  // namespace

const ClassDesc kLinkButtonClass{sizeof(Button), 832, &kButtonClass, LinkHandler, kInitBaseParam};
const ClassDesc kAboutBoxClass{sizeof(AboutBox), 288, &kFrameClass, AboutHandler, kInitBaseParam};

AboutBox* AboutBoxCreate(Frame* owner) {
    int32_t width = LengthSetting(setting::AboutWidth), height = LengthSetting(setting::AboutHeight);
    // Wide enough for the longest address, whatever the build configured.
    int32_t longest = 0;
    for (unsigned i = 0; i < 2; ++i)
        for (const char* a : {MakerWebAddress(i), MakerMailAddress(i)}) longest = std::max(longest, TextWidthOf(a));
    // Adds both outer margins, the label column, the longest address, the link's own padding and 8
    // to spare. Unscaled, an address 200 wide needs 32 + 80 + 200 + 12 + 8 = 332; a larger stored
    // width wins.
    width = std::max(width, 2 * Scaled(16) + Scaled(80) + longest + 2 * Scaled(6) + Scaled(8));
    auto* a = static_cast<AboutBox*>(MakeCentredDialog(&kAboutBoxClass, width, height, UiText(ui_text::AboutTitle), owner));
    // Must be set before the first MakeLink, which reads it as the target of the link's command.
    a->commands = owner;
    if (Bitmap* icon = ResourceBitmap(8, false)) {
        FrameSetIcon(a, icon);
        BitmapDestroy(icon);
    }
    ShellMetrics m = Metrics();
    int32_t pad = Scaled(16);
    Label* product = MakeLabel(a, pad, pad, width - 2 * pad, Scaled(32), "Parcelwright");
    ObjSend1(product, label::SetFont, U(FontNew(a, kDefaultFace, Scaled(24), kFontBold)));
    int32_t y = pad + Scaled(44), labelWidth = Scaled(80);
    MakeLabel(a, pad, y + Scaled(6), labelWidth, m.label, "Internet:");
    Button* web1 = MakeLink(a, pad + labelWidth, y, MakerWebAddress(0), cmd::Web1);
    MakeLink(a, pad + labelWidth, y + web1->height, MakerWebAddress(1), cmd::Web2);
    // All four links get their height from the same formula, so the height of the first serves as
    // the row step for both groups.
    y += 2 * web1->height + Scaled(8);
    MakeLabel(a, pad, y + Scaled(6), labelWidth, m.label, "Email:");
    MakeLink(a, pad + labelWidth, y, MakerMailAddress(0), cmd::Mail1);
    MakeLink(a, pad + labelWidth, y + web1->height, MakerMailAddress(1), cmd::Mail2);

    int32_t bw = Scaled(100);
    // OK is both the default and the cancel button, and its target is the box, unlike Help, whose
    // target is the owner.
    Button* ok = MakeButton(a, &kButtonClass, 0, 0, bw, m.button, UiText(ui_text::Ok), cmd::Ok, a, btn::Default | btn::Cancel);
    Button* help = MakeButton(a, &kButtonClass, 0, 0, bw, m.button, UiText(ui_text::Help), cmd::AboutHelp, owner);
    ButtonSetPicture(ok, ResourceBitmap(9));
    ButtonSetPicture(help, ResourceBitmap(10));
    BindRightMargin(ok, pad);
    BindBottomMargin(ok, pad);
    // Help stands to the left of OK: its margin counts the outer padding, OK's width and a gap,
    // unscaled 16 + 100 + 8 = 124. The bound margins place both buttons, which is why they are
    // created at 0, 0.
    BindRightMargin(help, pad + bw + Scaled(8));
    BindBottomMargin(help, pad);
    gAbout = a;
    return a;
}

void ShowAboutBox(Frame* owner) {
    if (!gAbout) AboutBoxCreate(owner);
    FrameShow(gAbout, 1);
    DisplayActivate(gAbout->system);
}
