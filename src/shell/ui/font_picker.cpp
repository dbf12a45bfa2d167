// Three lists side by side as font dialogs have them (faces, styles, sizes), each with a field
// above it: typing in the face or size field finds the row that begins so. The sample below
// shows the choice at its size on the screen.
#include "shell/ui/font_picker.h"

#include <cstdlib>
#include <vector>

#include "base/text.h"
#include "gui/areas.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/list.h"
#include "gui/look.h"
#include "platform/display/display.h"
#include "platform/display/font_list.h"
#include "platform/display/paint.h"
#include "shell/ui/dialog_base.h"

namespace {

namespace cmd {
constexpr uint32_t FaceChosen = 10740, StyleChosen = 10741, SizeChosen = 10742, FaceTyped = 10743, SizeTyped = 10744;
}

// The sizes the list offers; the size field takes others too, such as 13.
constexpr int32_t kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int32_t kSizeCount = int32_t(sizeof kSizes / sizeof kSizes[0]);

// The choice while the dialog is open. PickFontDescription creates it and deletes it after the
// frame that points to it.
struct FontState {
    std::vector<FontFace> faces;
    // Owns the text whose address CellOf replies with, so a cell's text lasts only until the next
    // cell is asked for.
    std::string cell;
    std::string face;
    bool bold = false, italic = false;
    int32_t points = 10;
    // Set while the code itself fills fields and lists, so that OnChosen and OnTyped ignore the
    // commands this causes.
    bool quiet = false;
    DisplayFont* sample = nullptr;
};

struct FontFrame : Frame {
    FontState* s;
    Edit* faceField;
    Edit* styleField;
    Edit* sizeField;
    ListView* faces;
    ListView* styles;
    ListView* sizes;
    Window* sample;
    bool confirmed;
};

const char* StyleText(int32_t i) {
    switch (i) {
    case 1:  return DialogText(dlgtext::Bold, "Bold");
    case 2:  return DialogText(dlgtext::Italic, "Italic");
    case 3:  return DialogText(dlgtext::BoldItalic, "Bold Italic");
    default: return DialogText(dlgtext::Regular, "Regular");
    }
}
// Bit 0 is bold and bit 1 italic, so bold italic is row 3, in the order of StyleText.
int32_t StyleIndex(const FontState* s) { return (s->bold ? 1 : 0) + (s->italic ? 2 : 0); }

// The three lists: 0 faces, 1 styles, 2 sizes.
uint8_t RowCount(FontFrame* f, uint32_t list) {
    return Reply(f, uint32_t(list == 0 ? f->s->faces.size() : list == 1 ? 4 : kSizeCount));
}

uint8_t CellOf(FontFrame* f, uint32_t list, uint32_t row) {
    FontState* s = f->s;
    if (list == 0) s->cell = row < s->faces.size() ? s->faces[row].name : "";
    else if (list == 1) s->cell = StyleText(int32_t(row));
    else s->cell = row < uint32_t(kSizeCount) ? std::to_string(kSizes[row]) : "";
    return Reply(f, uintptr_t(s->cell.c_str()));
}

// The sample at the chosen size on this screen: points to pixels of the character height, and
// the line a little taller, as the display's fonts are asked for by their line.
void RemakeSample(FontFrame* f) {
    FontState* s = f->s;
    FontDestroy(s->sample);
    // As large as the interface draws text of that size: the screen's resolution at the
    // interface's scale (which PARCELWRIGHT_SCALE may set apart from the screen's).
    int32_t dpi = int32_t(96 * (gGui.scale > 0 ? gGui.scale : 1) + 0.5);
    // The limits of 1 and 200 hold for the sample alone; a typed 300 stays in the state and is
    // what a confirmed choice returns.
    int32_t em = PointsToPixels(s->points < 1 ? 1 : s->points > 200 ? 200 : s->points, dpi);
    // 10 points at 96 dpi are 13 pixels, which ask for a line of 13 * 116 / 100 = 15.
    s->sample = FontCreate(s->face.c_str(), em * 116 / 100, (s->bold ? kFontBold : 0) | (s->italic ? kFontItalic : 0));
    Repaint(f->sample);
}

void DrawSample(Window* w, Painter* p) {
    auto* f = static_cast<FontFrame*>(FrameOf(w));
    PainterRoundRect(p, {0, 0, w->width, w->height}, 4, Colour(colour::Window), Colour(colour::Border));
    if (!f->s || !f->s->sample) return;
    const char* text = DialogText(dlgtext::SampleText, "AaBbYyZz 0123");
    PainterSave(p);
    // A large size outgrows the area: 72 points at 96 dpi make a line of 111 pixels, while the
    // area is 90 before scaling. The centred text then starts at a negative offset, and the clip
    // keeps it inside the border.
    PainterClipRect(p, {1, 1, w->width - 2, w->height - 2});
    PainterSetFont(p, f->s->sample);
    int32_t tw = TextWidth(f->s->sample, text, TextLength(text)), th = FontHeight(f->s->sample);
    PainterText(p, (w->width - tw) / 2, (w->height - th) / 2, text, TextLength(text), Colour(colour::WindowText));
    PainterRestore(p);
}

// Finds the whole name, ignoring case; -1 when the face is not in the list.
int32_t FaceRow(FontState* s, const std::string& name) {
    for (size_t i = 0; i < s->faces.size(); ++i)
        if (TextCompareNoCase(s->faces[i].name.c_str(), name.c_str()) == 0) return int32_t(i);
    return -1;
}

// Brings fields, lists and sample in line with the state. `except` is the field being typed in,
// which is left alone so that the user's unfinished text is not replaced; null rewrites every
// field.
void Show(FontFrame* f, Edit* except) {
    FontState* s = f->s;
    s->quiet = true;
    if (except != f->faceField) EditSetText(f->faceField, s->face.c_str());
    EditSetText(f->styleField, StyleText(StyleIndex(s)));
    if (except != f->sizeField) EditSetText(f->sizeField, std::to_string(s->points).c_str());
    int32_t face = FaceRow(s, s->face);
    if (face >= 0) ListSelect(f->faces, face);
    ListSelect(f->styles, StyleIndex(s));
    // A size that is not in kSizes selects nothing here, so the list keeps the row it had.
    for (int32_t i = 0; i < kSizeCount; ++i)
        if (kSizes[i] == s->points) ListSelect(f->sizes, i);
    s->quiet = false;
    RemakeSample(f);
}

uint8_t OnChosen(FontFrame* f, uint32_t command) {
    FontState* s = f->s;
    if (s->quiet) return kHandled;
    if (command == cmd::FaceChosen) {
        int32_t row = ListCurrent(f->faces);
        if (row >= 0 && size_t(row) < s->faces.size()) s->face = s->faces[size_t(row)].name;
    } else if (command == cmd::StyleChosen) {
        int32_t row = ListCurrent(f->styles);
        // The reverse of StyleIndex: row 2 clears bold and sets italic, row 3 sets both.
        s->bold = row & 1;
        s->italic = row & 2;
    } else {
        int32_t row = ListCurrent(f->sizes);
        if (row >= 0 && row < kSizeCount) s->points = kSizes[row];
    }
    Show(f, nullptr);
    return kHandled;
}

// Takes over what is typed after each change. A face text that matches no row, or a size that is
// empty, zero or not a number, leaves the last valid choice standing.
uint8_t OnTyped(FontFrame* f, Edit* e) {
    FontState* s = f->s;
    if (s->quiet) return kHandled;
    if (e == f->faceField) {
        int32_t row = ListFindRow(f->faces, EditText(e));
        if (row < 0) return kHandled;
        // The row can index the faces directly because CellOf lists them in the same order.
        s->face = s->faces[size_t(row)].name;
    } else {
        int32_t points = std::atoi(EditText(e));
        if (points <= 0) return kHandled;
        s->points = points;
    }
    Show(f, e);
    return kHandled;
}

uint8_t FontHandler(Object* self) {
    auto* f = static_cast<FontFrame*>(self);
    Message& m = Msg(self);
    // The frame's class handler can run before PickFontDescription has stored the state;
    // everything below needs it.
    if (!f->s) return kNotHandled;
    if (!EndsOpenDialog(f, m.number)) return kHandled;
    switch (m.number) {
    // The flag outlives the modal loop: PickFontDescription reads it once RunDialog returns.
    case dlgcmd::Ok:        f->confirmed = true; FrameEndModal(f, dlgcmd::Ok); return kHandled;
    case dlgcmd::Cancel:    FrameEndModal(f, dlgcmd::Cancel); return kHandled;
    case cmd::FaceChosen:
    case cmd::StyleChosen:
    case cmd::SizeChosen:   return OnChosen(f, m.number);
    case cmd::FaceTyped:
    case cmd::SizeTyped:    return OnTyped(f, Arg1<Edit*>(m));
    case dlgmsg::Rows:      return RowCount(f, Arg1<uint32_t>(m));
    case dlgmsg::Cell:      return CellOf(f, Arg1<uint32_t>(m), Arg2<uint32_t>(m));
    default:                return kNotHandled;
    }
}

const ClassDesc kFontFrameClass{sizeof(FontFrame), 288, &kFrameClass, FontHandler, kInitBaseParam};

}  // namespace

// Works on a copy of the choice in FontState and writes to `d` only after a confirmation, so
// cancelling leaves the caller's description as it was.
bool PickFontDescription(Frame* owner, FontDescription& d) {
    auto* s = new FontState{};
    s->faces = DisplayFontFaces();
    int32_t dpi = DisplayDpi();
    // Only a weight of exactly 700 opens as bold, and the sign of the height does not matter.
    FontChoice start = ChoiceOf(d, dpi);
    s->face = start.face;
    // A face this system lacks stays the choice until another is picked; its nearest match shows.
    if (int32_t row = FaceRow(s, s->face); row >= 0) s->face = s->faces[size_t(row)].name;
    if (s->face.empty()) s->face = kDefaultFace;
    s->bold = start.bold;
    s->italic = start.italic;
    // A height of 0 gives 0 points and opens at 10.
    s->points = start.points > 0 ? start.points : 10;

    int32_t pad = Scaled(14), gap = Scaled(10), rowH = gGui.textHeight + Scaled(12), labelH = gGui.textHeight + Scaled(6);
    int32_t faceW = Scaled(250), styleW = Scaled(130), sizeW = Scaled(70), listH = Scaled(190), sampleH = Scaled(90);
    // Before scaling this is 14 + 250 + 10 + 130 + 10 + 70 + 14 = 498. The columns below use the
    // same sums for their left edges.
    int32_t width = pad + faceW + gap + styleW + gap + sizeW + pad;
    int32_t listTop = pad + labelH + rowH + Scaled(2);
    int32_t sampleTop = listTop + listH + gap + labelH;
    int32_t height = sampleTop + sampleH + gap + rowH + pad;
    auto* f = static_cast<FontFrame*>(MakeDialogFrame(&kFontFrameClass, owner, DialogText(dlgtext::ChooseFont, "Choose a font"),
                                                      width, height));
    // Must come before the lists are made and refreshed, since their rows and cells are answered
    // from this state.
    f->s = s;
    struct Column {
        unsigned label;
        const char* fallback;
        int32_t left, width;
        uint32_t chosen, typed;
    } columns[3] = {
        {dlgtext::FontFace, "Font:", pad, faceW, cmd::FaceChosen, cmd::FaceTyped},
        {dlgtext::FontStyle, "Style:", pad + faceW + gap, styleW, cmd::StyleChosen, 0},
        {dlgtext::FontSize, "Size:", pad + faceW + gap + styleW + gap, sizeW, cmd::SizeChosen, cmd::SizeTyped},
    };
    Edit* fieldsMade[3];
    ListView* listsMade[3];
    for (int i = 0; i < 3; ++i) {
        const Column& c = columns[i];
        MakeLabel(f, c.left, pad, c.width, labelH, DialogText(c.label, c.fallback));
        EditRecord r{};
        r.left = c.left, r.top = pad + labelH, r.width = c.width, r.height = rowH;
        r.flags = c.typed ? 0 : edit::ReadOnly;
        r.changeCommand = c.typed;
        // Three digits keep a typed size at 999 or less.
        r.maxLength = i == 2 ? 3 : 63;
        fieldsMade[i] = static_cast<Edit*>(ObjCreate(f, &kEditClass, uintptr_t(&r)));
        // The index given to the row source is the list number that RowCount and CellOf tell the
        // lists apart by, so the order of `columns` must match theirs.
        listsMade[i] = MakeList(f, &kListViewClass, c.left, listTop, c.width, listH, MakeRowSource(f, uint32_t(i)), c.chosen, dlgcmd::Ok,
                                list::NoHeader);
        // The column leaves room for the scroll bar beside it.
        ListAddColumn(listsMade[i], "", c.width - scroll::Thickness() - Scaled(4));
    }
    f->faceField = fieldsMade[0], f->styleField = fieldsMade[1], f->sizeField = fieldsMade[2];
    f->faces = listsMade[0], f->styles = listsMade[1], f->sizes = listsMade[2];
    MakeLabel(f, pad, listTop + listH + gap, faceW, labelH, DialogText(dlgtext::Sample, "Sample"));
    DrawAreaRecord dr{};
    dr.left = pad, dr.top = sampleTop, dr.width = width - 2 * pad, dr.height = sampleH;
    dr.draw = DrawSample;
    f->sample = static_cast<Window*>(ObjCreate(f, &kDrawAreaClass, uintptr_t(&dr)));
    int32_t buttonW = Scaled(100), buttonsY = height - pad - rowH;
    DialogButton(f, f, width - pad - 2 * buttonW - gap, buttonsY, buttonW, rowH, DialogText(dlgtext::Ok, "OK"), dlgcmd::Ok, btn::Default);
    DialogButton(f, f, width - pad - buttonW, buttonsY, buttonW, rowH, DialogText(dlgtext::Cancel, "Cancel"), dlgcmd::Cancel, btn::Cancel);
    // Keeps a selection reported during the refresh from replacing the choice the dialog opens
    // with.
    s->quiet = true;
    for (ListView* l : listsMade) ListRefresh(l);
    s->quiet = false;
    // Comes after all controls are made, as it fills the fields, selects the rows and repaints the
    // sample area.
    Show(f, nullptr);
    SetFocus(f, f->faces);
    RunDialog(f, owner);
    bool confirmed = f->confirmed;
    if (confirmed) {
        d.face = s->face;
        d.weight = s->bold ? 700 : 400;
        d.italic = s->italic;
        // Uses the resolution the height was read with, so an unchanged size survives: 12 points
        // at 96 dpi become -16, which reads back as 12.
        d.height = -PointsToPixels(s->points, dpi);
    }
    FontDestroy(s->sample);
    ObjDestroy(f);
    // Deleted after the frame, whose handler still reads the state through its pointer while it is
    // being destroyed.
    delete s;
    return confirmed;
}

// Goes through a description and back. With a size field, points below 8 open as 8. Without one
// the dialog opens at the fixed height of 40, which is 30 points at 96 dpi, and the size picked
// there is dropped, leaving choice.points unchanged.
bool PickFont(Frame* owner, FontChoice& choice, bool hasSize) {
    int32_t dpi = DisplayDpi();
    FontDescription d = DescribeFont(choice, hasSize, dpi);
    if (!PickFontDescription(owner, d)) return false;
    FontChoice back = ChoiceOf(d, dpi);
    choice.face = back.face;
    choice.bold = back.bold;
    choice.italic = back.italic;
    if (hasSize) choice.points = back.points;
    return true;
}
