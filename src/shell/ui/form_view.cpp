// The form engine. Rows go down the form at a step derived from the text height; a label
// column as wide as the longest label of the form; text fields without a width stretch to
// the right edge, leaving room for their buttons and for the fields placed beside them.
#include "shell/ui/form_view.h"

#include <vector>

#include "base/text.h"
#include "gui/areas.h"
#include "gui/button.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/look.h"
#include "project/list_text.h"
#include "shell/ui/list_editor.h"
#include "shell/shell.h"
#include "shell/ui/pictures.h"

struct FormSlot {
    const FieldSpec* spec;
    Window* control;
    Label* label;
    Button* marker;         // the required field's picture
    Button* buttons[2];
    int32_t right;          // fixed-width controls: where the control ends; -1 stretches
    int32_t besideUsed;     // fields already placed beside it
    int32_t besideX;        // beside fields on its row: where the next one goes; 0 stacks them
};

struct FormState {
    std::vector<FormSlot> slots;
};

namespace {

constexpr int32_t kIndent = 9;          // left and right edge of the form
constexpr int32_t kGroupInset = 12;     // fields inside a group box
constexpr int32_t kGap = 8;             // between a control and what follows it on its row
constexpr int32_t kPickerSize = 24;
// The picture and hint of each kind of picker button.
struct PickerLook {
    uint32_t picture;
    uint16_t hint;
};
PickerLook LookOf(FieldPicker p) {
    switch (p) {
    case FieldPicker::Folder:    return {17, 587};
    case FieldPicker::MultiLine: return {23, 641};
    case FieldPicker::Font:      return {22, 637};
    case FieldPicker::Colour:    return {35, 638};
    default:                     return {17, 588};   // a file
    }
}

int32_t RowHeight() { return gGui.textHeight + Scaled(10); }
int32_t RowStep() { return RowHeight() + Scaled(6); }
int32_t PickerSize() { return Scaled(kPickerSize); }

FormView* AsForm(Object* o) { return static_cast<FormView*>(o); }

FormSlot* Slot(FormView* f, uint8_t number) {
    if (!f->data) return nullptr;
    for (FormSlot& s : f->data->slots)
        if (s.spec->number == number) return &s;
    return nullptr;
}

const char* LabelOf(const FieldSpec& s) { return s.label ? UiText(s.label) : ""; }

bool IsEdit(const FieldSpec& s) { return s.kind == FieldKind::Text || s.kind == FieldKind::ColourRow; }
bool HasMarker(const FieldSpec& s) {
    return s.kind == FieldKind::Text && (s.flags & field::Required) && !(s.flags & field::NoMarker) && s.label;
}
constexpr uint32_t kMarkerPicture = 18;
constexpr uint16_t kMarkerHint = 1218;
constexpr int32_t kColourField = 30;
// A component field: as wide as the table says, or as three digits need when the font is larger.
int32_t ColourFieldWidth() {
    int32_t digits = TextWidthOf("000") + Scaled(12);
    return digits > Scaled(kColourField) ? digits : Scaled(kColourField);
}

int32_t CheckWidth(const FieldSpec& s) { return TextWidthOf(LabelOf(s)) + Scaled(32); }

int32_t ButtonCount(const FieldSpec& s) {
    int32_t n = 0;
    for (const FieldButton& b : s.buttons) n += b.picker != FieldPicker::None;
    return n;
}

// The fields placed beside field `number` stand in a column to the right of its control, the
// first on its row and each further one below: the column is as wide as the widest of them.
int32_t BesideWidth(const FieldSpec* begin, const FieldSpec* end, uint8_t number) {
    int32_t w = 0;
    for (const FieldSpec* s = begin; s != end; ++s)
        if (s->place == FieldPlace::Beside && s->beside == number && CheckWidth(*s) > w) w = CheckWidth(*s);
    return w ? w + Scaled(kGap) : 0;
}

// The fields placed beside field `number` side by side on its row: their widths with the gaps.
int32_t BesideRowWidth(const FieldSpec* begin, const FieldSpec* end, uint8_t number) {
    int32_t w = 0;
    for (const FieldSpec* s = begin; s != end; ++s)
        if (s->place == FieldPlace::Beside && s->beside == number) w += Scaled(kGap) + CheckWidth(*s);
    return w;
}

int32_t LabelColumn(const FieldSpec* begin, const FieldSpec* end) {
    int32_t widest = Scaled(90);
    for (const FieldSpec* s = begin; s != end; ++s)
        if ((IsEdit(*s) || s->kind == FieldKind::Choice) && s->label) {
            int32_t w = TextWidthOf(LabelOf(*s)) + Scaled(16) + (HasMarker(*s) ? PickerSize() : 0);
            if (w > widest) widest = w;
        }
    return widest;
}

// The UI texts first..last (or the listed ones), then the fixed entries.
void FillChoices(ComboBox* c, const FieldChoices& choices) {
    if (choices.texts) {
        for (const uint16_t* t = choices.texts; *t; ++t) ComboAdd(c, UiText(*t));
    } else {
        for (uint32_t t = choices.first; choices.first && t <= choices.last; ++t) ComboAdd(c, UiText(t));
    }
    if (choices.fixed) {
        std::string all = choices.fixed;
        for (unsigned i = 0, n = CsvFieldCount(all); i < n; ++i) ComboAdd(c, CsvField(all, i).c_str());
    }
}

Button* MakePicker(FormView* f, const FieldButton& b, int32_t top, int32_t left, int32_t rightMargin) {
    PickerLook look = LookOf(b.picker);
    Button* button = MakePictureButton(f, {left, top, PickerSize(), PickerSize()}, look.picture, nullptr,
                                       UiText(look.hint), b.command, f->target);
    if (rightMargin >= 0) BindRightMargin(button, rightMargin);
    return button;
}

struct Cursor {
    int32_t y = Scaled(kIndent);
    GroupBox* group = nullptr;      // the open group box
    int32_t groupTop = 0;
    int32_t rowX = 0;               // a colour row: where its next component goes
    bool filled = false;            // a list editor took the rest of the form
};

void CloseGroup(Cursor& at) {
    if (!at.group) return;
    if (at.filled) {
        // It holds a list editor that fills the rest of the form: it grows with the form.
        Layout(at.group, win::HeightPlus, uint32_t(-(at.groupTop + Scaled(kIndent))));
        at.group = nullptr;
        return;
    }
    SetHeight(at.group, at.y - at.groupTop + 2);
    at.y += Scaled(kGap) + 2;
    at.group = nullptr;
}

void Build(FormView* f, const FieldSpec* begin, const FieldSpec* end) {
    std::vector<FormSlot>& slots = f->data->slots;
    const int32_t labels = LabelColumn(begin, end), rowH = RowHeight();
    Cursor at;
    for (const FieldSpec* s = begin; s != end; ++s) {
        FormSlot slot{s, nullptr, nullptr, nullptr, {nullptr, nullptr}, -1, 0, 0};
        if (!(s->flags & field::InGroup) && s->kind != FieldKind::Group) CloseGroup(at);
        if (s->kind == FieldKind::Group) {
            CloseGroup(at);
            GroupBoxRecord r{};
            r.left = Scaled(kIndent), r.top = at.y, r.width = 100, r.height = rowH;
            r.caption = LabelOf(*s);
            at.group = static_cast<GroupBox*>(ObjCreate(f, &kGroupBoxClass, U(&r)));
            at.group->state |= ws::Transparent;
            BindWidthToRight(at.group, Scaled(kIndent));
            at.groupTop = at.y;
            at.y += gGui.textHeight + Scaled(kGap);
            slot.control = at.group;
            slots.push_back(slot);
            continue;
        }
        const int32_t left = at.group ? Scaled(kIndent) + Scaled(kGroupInset) : Scaled(kIndent);
        const int32_t edge = at.group ? Scaled(kIndent) + Scaled(kGroupInset) : Scaled(kIndent);   // right margin
        if (s->place == FieldPlace::Beside) {
            FormSlot* ref = Slot(f, s->beside);
            if (!ref) continue;
            // Beside a fixed-width control they stand side by side when the row has room for
            // all of them (bold and italic beside a font name); else in a column, one a row.
            if (ref->besideUsed == 0 && ref->right >= 0 &&
                ref->right + BesideRowWidth(begin, end, s->beside) <= f->width - edge)
                ref->besideX = ref->right + Scaled(kGap);
            if (ref->besideX) {
                slot.control = MakeButton(f, &kCheckBoxClass, ref->besideX, ref->control->top, CheckWidth(*s), rowH,
                                          LabelOf(*s), s->sends, f->target);
                ref->besideX += CheckWidth(*s) + Scaled(kGap);
                ref->besideUsed = 1;
                if (at.y < ref->control->top + RowStep()) at.y = ref->control->top + RowStep();
                slots.push_back(slot);
                continue;
            }
            int32_t w = BesideWidth(begin, end, s->beside) - Scaled(kGap);
            int32_t top = ref->control->top + ref->besideUsed * RowStep();
            slot.control = MakeButton(f, &kCheckBoxClass, 0, top, w, rowH, LabelOf(*s), s->sends, f->target);
            if (ref->right >= 0) SetLeft(slot.control, ref->right + Scaled(kGap));
            else BindRightMargin(slot.control, edge);
            ++ref->besideUsed;
            if (at.y < top + RowStep()) at.y = top + RowStep();
            slots.push_back(slot);
            continue;
        }
        // Controls inside and outside group boxes share one column.
        int32_t x = s->label || s->kind == FieldKind::Check ? Scaled(kIndent) + Scaled(kGroupInset) + labels : left;
        if (s->kind == FieldKind::ColourRow && !s->label) {
            // The green and blue components follow the red one on its row.
            int32_t top = at.y - RowStep();
            slot.control = MakeEdit(f, at.rowX, top, ColourFieldWidth(), rowH);
            at.rowX += ColourFieldWidth() + Scaled(4);
            if (s->buttons[0].picker != FieldPicker::None)
                slot.buttons[0] = MakePicker(f, s->buttons[0], top + (rowH - PickerSize()) / 2, at.rowX, -1);
            slots.push_back(slot);
            continue;
        }
        if (s->kind == FieldKind::List) {
            int32_t top = at.y;
            auto* e = MakeListEditor(f, {left, top, 100, 100}, s->number, "", f->lists);
            BindWidthToRight(e, edge);
            Layout(e, win::HeightPlus, uint32_t(-(top + edge + (at.group ? Scaled(kIndent) : 0))));
            at.filled = true;
            slot.control = e;
            slots.push_back(slot);
            continue;
        }
        if (s->kind == FieldKind::Caption) {
            // It takes the label column (at least its own width), as the field after it stands beside it.
            int32_t width = x - left - Scaled(kGap);
            if (s->width && Scaled(s->width) > width) width = Scaled(s->width);
            slot.control = slot.label = MakeLabel(f, left, at.y, width, rowH, LabelOf(*s));
            // What follows on its row stands beside it: the next field starts there.
            slots.push_back(slot);
            ++s;
            if (s == end) break;
            FormSlot next{s, nullptr, nullptr, nullptr, {nullptr, nullptr}, -1, 0, 0};
            next.control = MakeEdit(f, x, at.y, 100, rowH);
            int32_t buttons = ButtonCount(*s);
            BindWidthToRight(next.control, edge + buttons * (PickerSize() + Scaled(4)));
            for (int32_t b = 0; b < 2; ++b)
                if (s->buttons[b].picker != FieldPicker::None)
                    next.buttons[b] = MakePicker(f, s->buttons[b], at.y + (rowH - PickerSize()) / 2, 0,
                                                 edge + (buttons - 1 - b) * (PickerSize() + Scaled(4)));
            at.y += RowStep();
            slots.push_back(next);
            continue;
        }
        if (s->kind == FieldKind::Check) {
            // A check box on a row of its own starts at the left, as its caption is its label.
            slot.control = MakeButton(f, &kCheckBoxClass, left, at.y, CheckWidth(*s), rowH, LabelOf(*s), s->sends, f->target);
        } else {
            int32_t marker = HasMarker(*s) ? PickerSize() : 0;
            if (s->label) slot.label = MakeLabel(f, left, at.y, x - left - Scaled(kGap) - marker, rowH, LabelOf(*s));
            if (marker)
                slot.marker = MakePictureButton(f, {x - Scaled(kGap) - marker, at.y + (rowH - PickerSize()) / 2, marker, marker},
                                                kMarkerPicture, nullptr, UiText(kMarkerHint), 0, f->target);
            // A picture that tells, not a button that does: Tab passes it by.
            if (slot.marker) slot.marker->state &= ~ws::AcceptsFocus;
            int32_t buttons = ButtonCount(*s);
            int32_t reserve = buttons * (PickerSize() + Scaled(4)) + BesideWidth(begin, end, s->number);
            int32_t width = s->width ? Scaled(s->width) : 100;
            if (s->kind == FieldKind::ColourRow) {
                slot.control = MakeEdit(f, x, at.y, ColourFieldWidth(), rowH);
                at.rowX = x + ColourFieldWidth() + Scaled(4);
                at.y += RowStep();
                slots.push_back(slot);
                continue;
            }
            if (s->kind == FieldKind::Choice) {
                auto* c = MakeCombo(f, x, at.y, width, rowH, s->sends, f->target);
                FillChoices(c, s->choices);
                ComboSelect(c, s->preselect);
                // As wide as the table says, or as its widest entry needs, so no entry is cut.
                int32_t needs = int32_t(ObjSend0(c, combo::TextWidth));
                if (s->width && needs > width) SetWidth(c, width = needs);
                slot.control = c;
            } else {
                slot.control = MakeEdit(f, x, at.y, width, rowH);
            }
            if (!s->width) BindWidthToRight(slot.control, edge + reserve);
            else slot.right = x + width + buttons * (PickerSize() + Scaled(4));
            int32_t top = at.y + (rowH - PickerSize()) / 2;
            for (int32_t b = 0; b < 2; ++b) {
                if (s->buttons[b].picker == FieldPicker::None) continue;
                int32_t fromRight = s->width ? -1 : edge + BesideWidth(begin, end, s->number) + (buttons - 1 - b) * (PickerSize() + Scaled(4));
                slot.buttons[b] = MakePicker(f, s->buttons[b], top, x + width + Scaled(4) + b * (PickerSize() + Scaled(4)), fromRight);
            }
        }
        at.y += RowStep();
        slots.push_back(slot);
    }
    CloseGroup(at);
    f->contentHeight = at.y + Scaled(kIndent);
}

uint8_t FormInit(FormView* f, const FormViewRecord* r) {
    f->data = new FormState{};
    f->target = r ? r->target : nullptr;
    f->lists = r ? r->lists : nullptr;
    if (r && r->begin) Build(f, r->begin, r->end);
    return kHandled;
}

uint8_t FormRelease(FormView* f) {
    delete f->data;
    f->data = nullptr;
    return kNotHandled;
}

uint8_t FormHandler(Object* self) {
    FormView* f = AsForm(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:     return FormInit(f, Arg1<const FormViewRecord*>(m));
    case msg::Release:  return FormRelease(f);
    default:            return kNotHandled;
    }
}

}  // namespace

const ClassDesc kFormViewClass{sizeof(FormView), 1696, &kWindowClass, FormHandler, kInitBaseParam};

FormView* MakeFormView(Window* parent, const Rect& r, const FieldSpec* begin, const FieldSpec* end, Object* target,
                       Object* lists) {
    FormViewRecord rec{};
    rec.left = r.left, rec.top = r.top, rec.width = r.width, rec.height = r.height;
    rec.begin = begin;
    rec.end = end;
    rec.target = target;
    rec.lists = lists;
    return static_cast<FormView*>(ObjCreate(parent, &kFormViewClass, U(&rec)));
}

Window* FormControl(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    return s ? s->control : nullptr;
}

Button* FormButton(FormView* f, uint8_t number, FieldPicker picker) {
    FormSlot* s = Slot(f, number);
    if (!s) return nullptr;
    for (int b = 0; b < 2; ++b)
        if (s->buttons[b] && s->spec->buttons[b].picker == picker) return s->buttons[b];
    return nullptr;
}

const FieldSpec* FormSpec(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    return s ? s->spec : nullptr;
}

Window* FormLabel(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    return s ? s->label : nullptr;
}

Window* FormMarker(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    return s ? s->marker : nullptr;
}

const FieldSpec* FormSpecOf(FormView* f, Window* w) {
    if (!f->data || !w) return nullptr;
    for (FormSlot& s : f->data->slots)
        if (s.control == w) return s.spec;
    return nullptr;
}

std::string FormText(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    if (!s || !IsEdit(*s->spec)) return "";
    const char* text = EditText(static_cast<Edit*>(s->control));
    return text ? text : "";
}

void FormSetText(FormView* f, uint8_t number, const char* text) {
    FormSlot* s = Slot(f, number);
    if (s && IsEdit(*s->spec)) EditSetText(static_cast<Edit*>(s->control), text);
}

int32_t FormChoice(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    return s && s->spec->kind == FieldKind::Choice ? ComboCurrent(static_cast<ComboBox*>(s->control)) : -1;
}

std::string FormCell(FormView* f, uint8_t number) {
    FormSlot* s = Slot(f, number);
    if (!s) return "";
    switch (s->spec->kind) {
    case FieldKind::Text:   return "\"" + FormText(f, number) + "\"";
    case FieldKind::Check:  return ButtonTicked(static_cast<Button*>(s->control)) ? "1" : "0";
    case FieldKind::Choice: {
        int32_t index = FormChoice(f, number);
        return std::to_string(index < 0 ? 0 : index);
    }
    default:                return "";
    }
}

void FormSetCell(FormView* f, uint8_t number, const std::string& value) {
    FormSlot* s = Slot(f, number);
    if (!s) return;
    switch (s->spec->kind) {
    case FieldKind::Text:   FormSetText(f, number, value.c_str()); break;
    case FieldKind::Check:  ButtonSetTicked(static_cast<Button*>(s->control), DecToInt(value.c_str()) != 0); break;
    case FieldKind::Choice: ComboSelect(static_cast<ComboBox*>(s->control), DecToInt(value.c_str())); break;
    default:                break;
    }
}

void FormEnable(FormView* f, uint8_t number, bool on) {
    FormSlot* s = Slot(f, number);
    if (!s) return;
    EnableWindow(s->control, on);
    if (s->label) EnableWindow(s->label, on);
    if (s->marker) EnableWindow(s->marker, on);
    for (Button* b : s->buttons)
        if (b) EnableWindow(b, on);
    if (s->spec->kind != FieldKind::Group) return;
    for (FormSlot* held = s + 1; held != f->data->slots.data() + f->data->slots.size(); ++held) {
        if (!(held->spec->flags & field::InGroup)) break;
        FormEnable(f, held->spec->number, on);
    }
}

void FormShowButton(FormView* f, uint8_t number, FieldPicker picker, bool show) {
    if (Button* b = FormButton(f, number, picker)) ShowWindow(b, show);
}

Window* FormFirstMissing(FormView* f) {
    if (!f->data) return nullptr;
    for (FormSlot& s : f->data->slots)
        if (s.spec->kind == FieldKind::Text && (s.spec->flags & field::Required) && FormText(f, s.spec->number).empty())
            return s.control;
    return nullptr;
}

Window* FormFirstUnstorable(FormView* f) {
    if (!f->data) return nullptr;
    for (FormSlot& s : f->data->slots)
        if (s.spec->kind == FieldKind::Text && FormText(f, s.spec->number).find("\",") != std::string::npos)
            return s.control;
    return nullptr;
}

void FormClearMarked(FormView* f) {
    if (!f->data) return;
    for (FormSlot& s : f->data->slots)
        if (s.spec->kind == FieldKind::Text && (s.spec->flags & field::Clear)) FormSetText(f, s.spec->number, "");
}
