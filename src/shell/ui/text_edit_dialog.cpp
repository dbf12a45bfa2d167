// The editor's layout is the dialog resource's, in dialog units: a 200 by 144 frame, the field
// at 7,7 sized 186 by 109, OK at 45,123 and Cancel at 105,123, both 50 by 14. A dialog unit is
// a quarter of the font's average character width across and an eighth of its height down.
#include "shell/ui/text_edit_dialog.h"

#include "gui/edit.h"
#include "gui/look.h"
#include "platform/display/paint.h"
#include "shell/ui/dialog_base.h"

namespace {

struct Units {
    int32_t x, y;   // pixels of four horizontal and of eight vertical dialog units
};

Units DialogUnits() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int32_t width = TextWidth(DefaultFont(), kAlphabet, 52);
    return {(width / 26 + 1) / 2, gGui.textHeight};
}

int32_t X(const Units& u, int32_t dlu) { return dlu * u.x / 4; }
int32_t Y(const Units& u, int32_t dlu) { return dlu * u.y / 8; }

struct TextEditFrame : Frame {
    Edit* field;
    bool confirmed;
};

uint8_t TextEditHandler(Object* self) {
    auto* f = static_cast<TextEditFrame*>(self);
    if (!EndsOpenDialog(f, Msg(self).number)) return kHandled;
    switch (Msg(self).number) {
    case dlgcmd::Ok:     f->confirmed = true; FrameEndModal(f, dlgcmd::Ok); return kHandled;
    case dlgcmd::Cancel: FrameEndModal(f, dlgcmd::Cancel); return kHandled;
    default:             return kNotHandled;
    }
}

const ClassDesc kTextEditFrameClass{sizeof(TextEditFrame), 288, &kFrameClass, TextEditHandler, kInitBaseParam};

}  // namespace

std::string FieldToLines(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '|' && i + 1 < field.size() && field[i + 1] == '#') {
            out += '\n';
            ++i;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string LinesToField(const std::string& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') continue;   // CR LF is one break
        if (lines[i] == '\n') out += "|#";
        else out += lines[i];
    }
    return out;
}

bool EditFieldText(Frame* owner, std::string& field) {
    Units u = DialogUnits();
    auto* f = static_cast<TextEditFrame*>(MakeDialogFrame(&kTextEditFrameClass, owner,
                                                          DialogText(dlgtext::EditText, "Edit text"), X(u, 200), Y(u, 144)));
    EditRecord r{};
    r.left = X(u, 7), r.top = Y(u, 7), r.width = X(u, 186), r.height = Y(u, 109);
    r.flags = edit::MultiLine;
    std::string lines = FieldToLines(field);
    r.text = lines.c_str();
    f->field = static_cast<Edit*>(ObjCreate(f, &kEditClass, uintptr_t(&r)));
    DialogButton(f, f, X(u, 45), Y(u, 123), X(u, 50), Y(u, 14), DialogText(dlgtext::Ok, "OK"), dlgcmd::Ok, btn::Default);
    DialogButton(f, f, X(u, 105), Y(u, 123), X(u, 50), Y(u, 14), DialogText(dlgtext::Cancel, "Cancel"), dlgcmd::Cancel,
                 btn::Cancel);
    SetFocus(f, f->field);
    RunDialog(f, owner);
    bool confirmed = f->confirmed;
    if (confirmed) {
        std::string text = LinesToField(EditText(f->field));
        // The field's buffer holds 4999 characters; a cut inside a "|#" would leave half of it.
        if (text.size() > kTextEditLimit) {
            bool splitsBreak = text[kTextEditLimit - 1] == '|' && text[kTextEditLimit] == '#';
            text.resize(splitsBreak ? kTextEditLimit - 1 : kTextEditLimit);
        }
        field = text;
    }
    ObjDestroy(f);
    return confirmed;
}
