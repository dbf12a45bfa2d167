// The toolkit's message box: a modal frame over the active frame with the kind's icon, the text
// (one line per "\n") and the kind's buttons; Escape answers the cautious button.
#include "gui/msgbox_frame.h"

#include <string>
#include <thread>
#include <vector>

#include "gui/gui_text.h"
#include "base/text.h"
#include "gui/button.h"
#include "gui/font.h"
#include "gui/frame.h"
#include "gui/label.h"
#include "gui/look.h"
#include "kernel/root.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"

namespace {

constexpr uint16_t kAnswer = 314;   // from a button of the box: 1: the button
// The box's measures at 96 dots per inch, grown with the display's scale.
int32_t Pad() { return Scaled(20); }
int32_t IconSize() { return Scaled(32); }
int32_t ButtonW() { return Scaled(96); }
int32_t ButtonH() { return Scaled(30); }
int32_t Gap() { return Scaled(10); }
int32_t Strip() { return Scaled(14); }   // above and below the buttons

struct BoxButton {
    const char* text;
    int answer;
};

struct MsgBoxFrame : Frame {
    BoxKind kind;
    // Entry i of buttons belongs with entry i of answers. Three is the largest set that Buttons
    // gives out, so a kind with more needs both arrays enlarged.
    Button* buttons[3];
    int answers[3];
    uint32_t count;
    int escape;             // the answer of Escape and of closing the frame
    Font* signFont;
};

// The order in out is the order on screen from left to right, and ToolkitPresenter makes the first
// one the default with the focus. Kinds without a case of their own get a single OK, which Escape
// answers too.
void Buttons(BoxKind kind, std::vector<BoxButton>& out, int& escape) {
    switch (kind) {
    case BoxKind::OkCancel:
        out = {{GuiText(guitext::Ok, "OK"), answer::Ok}, {GuiText(guitext::Cancel, "Cancel"), answer::Cancel}};
        escape = answer::Cancel;
        break;
    case BoxKind::YesNo:
        out = {{GuiText(guitext::Yes, "Yes"), answer::Yes}, {GuiText(guitext::No, "No"), answer::No}};
        escape = answer::No;
        break;
    case BoxKind::AbortRetryIgnore:
        out = {{GuiText(guitext::Abort, "Abort"), answer::Abort}, {GuiText(guitext::Retry, "Retry"), answer::Retry}, {GuiText(guitext::Ignore, "Ignore"), answer::Ignore}};
        escape = answer::Abort;
        break;
    default:
        out = {{GuiText(guitext::Ok, "OK"), answer::Ok}};
        escape = answer::Ok;
        break;
    }
}

// The icon: a filled circle in the kind's colour with its sign.
void DrawIcon(Painter* p, Font* signFont, BoxKind kind, int32_t x, int32_t y) {
    uint32_t c = kind == BoxKind::Error ? 0xD1242F : kind == BoxKind::Info ? 0x2F6FEB : kind == BoxKind::AbortRetryIgnore ? 0xBF8700 : 0x2F6FEB;
    // A corner radius of half the side turns the square into a circle.
    PainterRoundRect(p, {x, y, IconSize(), IconSize()}, IconSize() / 2, c, c);
    const char* sign = kind == BoxKind::Error ? "\xD7" : kind == BoxKind::Info ? "i" : kind == BoxKind::AbortRetryIgnore ? "!" : "?";
    DrawCaption(p, SystemFont(signFont), sign, {x, y, IconSize(), IconSize()}, label::Centre, 0xFFFFFF);
}

uint8_t BoxDraw(MsgBoxFrame* f, Painter* p) {
    PainterFillRect(p, {0, 0, f->width, f->height}, Colour(colour::Window));
    // The button strip must match the height that ToolkitPresenter reserves at the bottom: at 96
    // dots per inch 30 + 2 * 14 = 58.
    int32_t strip = ButtonH() + 2 * Strip();
    PainterFillRect(p, {0, f->height - strip, f->width, strip}, Colour(colour::ButtonFace));
    PainterFillRect(p, {0, f->height - strip, f->width, 1}, Colour(colour::Border));
    DrawIcon(p, f->signFont, f->kind, Pad(), Pad());
    return kHandled;
}

uint8_t BoxAnswer(MsgBoxFrame* f, Object* button) {
    for (uint32_t i = 0; i < f->count; ++i)
        if (f->buttons[i] == button) FrameEndModal(f, uintptr_t(f->answers[i]));
    return kHandled;
}

uint8_t BoxKey(MsgBoxFrame* f, uint32_t code) {
    // Only a fresh press of Escape counts, not its repeats or its release. Other keys go on to the
    // frame class unhandled.
    if ((code & key::Fresh) && !(code & key::Released) && (code & key::CodeMask) == vk::Escape) {
        FrameEndModal(f, uintptr_t(f->escape));
        return Reply(f, 0);
    }
    return kNotHandled;
}

uint8_t MsgBoxHandler(Object* self) {
    auto* f = static_cast<MsgBoxFrame*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case win::Draw:   return BoxDraw(f, Arg1<Painter*>(m));
    case kAnswer:     return BoxAnswer(f, Arg1<Object*>(m));
    case frm::Key:    return BoxKey(f, Arg1<uint32_t>(m));
    case frm::Close:
        // A result that is already set stays, so a chosen button's answer isn't replaced when the
        // frame closes. The frame class does the closing itself.
        if (!f->modalResult) f->modalResult = uintptr_t(f->escape);   // the close box answers as Escape
        return kNotHandled;
    default:          return kNotHandled;
    }
}

const ClassDesc kMsgBoxFrameClass{sizeof(MsgBoxFrame), 288, &kFrameClass, MsgBoxHandler, kInitBaseParam};

// There is at least one line in the result, even for null or empty text. Carriage returns are
// dropped: "a\\r\\nb" gives "a" and "b", and a newline at the end adds an empty line.
std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\r') continue;
        if (*c == '\n') lines.emplace_back();
        else lines.back() += *c;
    }
    return lines;
}

// Until NoteGuiThread runs, this id matches no running thread, so ToolkitPresenter sends every box
// to the console.
std::thread::id gGuiThread;
BoxOwnerLookup gOwnerLookup = nullptr;

}  // namespace

void SetBoxOwnerLookup(BoxOwnerLookup lookup) { gOwnerLookup = lookup; }

void NoteGuiThread() { gGuiThread = std::this_thread::get_id(); }

// Measures the text and buttons, places the frame, fills it and then blocks in the modal run until
// an answer is there.
int ToolkitPresenter(BoxKind kind, const char* caption, const char* text) {
    if (std::this_thread::get_id() != gGuiThread) return ConsolePresenter(kind, caption, text);
    std::vector<BoxButton> buttons;
    int escape = answer::Ok;
    Buttons(kind, buttons, escape);
    std::vector<std::string> lines = Lines(text);
    int32_t textW = 0;
    for (auto& l : lines) {
        int32_t w = TextWidthOf(l.c_str());
        if (w > textW) textW = w;
    }
    // The room for the buttons, the gaps between them and a pad on both sides: two buttons at 96
    // dots per inch need 2 * 96 + 10 + 40 = 242. Buttons gives at least one entry, so size() - 1
    // can't wrap.
    int32_t buttonsW = int32_t(buttons.size()) * ButtonW() + int32_t(buttons.size() - 1) * Gap() + 2 * Pad();
    // The widest of three wins: icon with text, buttons, or 320 scaled. A text of 200 needs 20 +
    // 32 + 16 + 200 + 20 = 288 and so gets 320.
    int32_t width = Pad() + IconSize() + Scaled(16) + textW + Pad();
    if (width < buttonsW) width = buttonsW;
    if (width < Scaled(320)) width = Scaled(320);
    int32_t lineH = gGui.textHeight + 4;
    int32_t textH = int32_t(lines.size()) * lineH;
    // A short text still leaves room for the whole icon.
    int32_t body = textH > IconSize() ? textH : IconSize();
    int32_t height = Pad() + body + Pad() + ButtonH() + 2 * Strip();

    DisplayWindow* active = DisplayActiveWindow();
    Frame* owner = gOwnerLookup ? gOwnerLookup() : nullptr;
    // The active display window's user pointer is taken as its frame when the lookup gives none.
    // With no owner, or one without a display window, the box is placed on the screen.
    if (!owner) owner = active ? static_cast<Frame*>(DisplayWindowUser(active)) : nullptr;
    DisplayRect around = owner && owner->system ? DisplayClientRect(owner->system)
                                                : DisplayRect{0, 0, DisplayScreenWidth(), DisplayScreenHeight()};
    FrameRecord r{};
    r.left = around.x + (around.w - width) / 2;
    // A third of the free height goes above the box: 150 high on a screen of 900, it starts at
    // 250.
    r.top = around.y + (around.h - height) / 3;
    r.width = width;
    r.height = height;
    r.style = fst::Caption;
    r.title = caption;
    r.owner = owner;
    auto* box = static_cast<MsgBoxFrame*>(AppCreateWith(&kMsgBoxFrameClass, uintptr_t(&r)));
    box->kind = kind;
    box->signFont = FontNew(box, kDefaultFace, Scaled(24), kFontBold);
    box->escape = escape;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A text lower than the icon is centred beside it, as body is then the icon's height.
        int32_t y = Pad() + (body - textH) / 2 + int32_t(i) * lineH;
        MakeLabel(box, Pad() + IconSize() + Scaled(14), y, width - Pad() - IconSize() - Scaled(14) - Pad() + 4, lineH, lines[i].c_str());
    }
    // The row ends one pad from the right edge: with a width of 320 and two buttons it starts at
    // 320 - 242 + 20 = 98 and ends at 300.
    int32_t x = width - buttonsW + Pad(), y = height - Strip() - ButtonH();
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = MakeButton(box, &kButtonClass, x, y, ButtonW(), ButtonH(), buttons[i].text, kAnswer, box,
                               i == 0 ? btn::Default : 0);
        box->buttons[box->count] = b;
        // count goes up only after both arrays are filled. It is not set beforehand, so it relies
        // on starting at 0 in a new frame.
        box->answers[box->count++] = buttons[i].answer;
        x += ButtonW() + Gap();
    }
    SetFocus(box, box->buttons[0]);
    // The box must outlive the modal run, and the result is copied out before the box is
    // destroyed.
    int result = int(FrameRunModal(box, owner));
    ObjDestroy(box);
    // A run that ends without a result counts as Escape.
    return result ? result : escape;
}
