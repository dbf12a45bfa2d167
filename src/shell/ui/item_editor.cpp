// The item editor. The row it composes is the list's cells in column order, each from the form
// field of that column; every command of its form is answered here, so none reaches the main
// window, whose page 0 uses one of the same numbers.
#include "shell/ui/item_editor.h"

#include <algorithm>
#include <string>

#include "base/msgbox.h"
#include "base/text.h"
#include "gui/button.h"
#include "gui/look.h"
#include "gui/scroll.h"
#include "platform/display/display.h"
#include "shell/help.h"
#include "shell/list_table.h"
#include "shell/shell.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_picker.h"
#include "shell/ui/form_view.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/pictures.h"

namespace {

ItemEditorServices gServices{};

constexpr int32_t kMargin = 8, kButtonWidth = 104;   // at 96 dpi
enum { kOk, kCancel, kHelp, kAdd };

ItemEditor* AsItemEditor(Object* o) { return static_cast<ItemEditor*>(o); }
int32_t Unscaled(int32_t pixels) { return gGui.scale > 0 ? int32_t(pixels / gGui.scale + 0.5) : pixels; }
int32_t ButtonHeight() { return gGui.textHeight + Scaled(14); }

const ListSpec* Spec(ItemEditor* d) { return FindListSpec(d->list); }

// A number field as the list keeps it: an unsigned decimal, at most `most`.
void Normalise(FormView* form, uint8_t number, uint32_t most) {
    if (!FormSpec(form, number)) return;
    uint32_t value = uint32_t(DecToInt(FormText(form, number).c_str()));
    if (value > most) value = most;
    FormSetText(form, number, std::to_string(value).c_str());
}

std::string ComposeRow(ItemEditor* d) {
    std::string row;
    const ListSpec* spec = Spec(d);
    for (unsigned column = 1; column <= spec->cells; ++column) {
        if (column > 1) row += ',';
        for (const FieldSpec* f = FormBegin(d->list); f != FormEnd(d->list); ++f)
            if (f->target == column) row += FormCell(d->form, f->number);
    }
    return row;
}

// OK and Add: nothing happens while a required field is empty, which gets the focus.
bool StoreRow(ItemEditor* d) {
    Normalise(d->form, kFieldPercent, 100);
    Normalise(d->form, kFieldIconIndex, 0xFFFFFFFFu);
    if (Window* missing = FormFirstMissing(d->form)) {
        SetFocus(d, missing);
        return false;
    }
    if (Window* unstorable = FormFirstUnstorable(d->form)) {
        MsgBox(mb::Info, "%s", UiText(itemeditor::QuoteCommaText));
        SetFocus(d, unstorable);
        return false;
    }
    std::string row = ComposeRow(d);
    if (d->newRow) EditorAddFromText(d->editor, ("0," + row).c_str());
    else EditorReplaceRow(d->editor, row.c_str());
    return true;
}

void FocusFirstField(ItemEditor* d) {
    for (const FieldSpec* f = FormBegin(d->list); f != FormEnd(d->list); ++f)
        if (f->kind == FieldKind::Text || f->kind == FieldKind::Choice) {
            SetFocus(d, FormControl(d->form, f->number));
            return;
        }
}

uint8_t OnOk(ItemEditor* d) {
    if (StoreRow(d)) FrameEndModal(d, 1);
    return kHandled;
}

uint8_t OnAdd(ItemEditor* d) {
    if (!d->newRow || !StoreRow(d)) return kHandled;
    FormClearMarked(d->form);
    FocusFirstField(d);
    return kHandled;
}

uint8_t OnHelp(ItemEditor* d) {
    HelpTopic(Spec(d)->helpTopic);
    return kHandled;
}

uint8_t ApplyRules(ItemEditor* d, uint16_t command) {
    for (unsigned i = 0; i < kFormRuleCount; ++i) {
        const FormRule& r = kFormRules[i];
        if (r.command != command || !FormSpec(d->form, r.field)) continue;
        bool holds = (FormChoice(d->form, r.source) == r.index) != r.unequal;
        if (r.effect == RuleEffect::Enable) FormEnable(d->form, r.field, holds);
        else FormShowButton(d->form, r.field, FieldPicker::File, holds);
    }
    return kHandled;
}

// The files form's source picker: several files become one row each, in the picker's order.
void AddEachFile(ItemEditor* d, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        FormSetText(d->form, itemeditor::SourceField, file.c_str());
        EditorAddFromText(d->editor, ("0," + ComposeRow(d)).c_str());
    }
    FrameEndModal(d, 1);
}

// The program's pickers: the filters by number (bitmaps 1, all files 3, fonts 6); a folder
// picker starts in the folder the field names.
bool PickWithDialogs(ItemEditor* d, const PickRequest& r, const std::string& current, std::vector<std::string>& chosen) {
    PickerRequest request;
    request.title = r.title;
    request.several = r.several;
    switch (r.kind) {
    case PickKind::Folder:    request.mode = PickerMode::Folder, request.startFolder = current; break;
    case PickKind::Bitmaps:   request.filter = 1; break;
    case PickKind::FontFiles: request.filter = 6; break;
    case PickKind::Icons:     request.filter = 2; break;
    case PickKind::TextFiles: request.filter = 5; break;
    default:                  request.filter = 3; break;   // all files
    }
    char buffer[kPickerBuffer] = {};
    if (!RunFilePicker(d, request, buffer, sizeof buffer)) return false;
    chosen = ReadChoice(buffer, sizeof buffer);
    return true;
}

uint8_t OnPick(ItemEditor* d, const FormPick& p) {
    if (!FormSpec(d->form, p.field)) return kHandled;
    std::vector<std::string> chosen;
    PickRequest request{p.kind, p.title, p.several};
    bool picked = gServices.pick ? gServices.pick(d, request, chosen)
                                 : PickWithDialogs(d, request, FormText(d->form, p.field), chosen);
    if (!picked || chosen.empty()) return kHandled;
    if (p.several && chosen.size() > 1) AddEachFile(d, chosen);
    else FormSetText(d->form, p.field, chosen.front().c_str());
    return kHandled;
}

uint8_t OnCommand(ItemEditor* d, uint16_t command) {
    // While the form is being built its choices already send; the rules run once it stands.
    if (!d->form && (FindFormPick(command) || IsFormRuleCommand(command))) return kHandled;
    if (const FormPick* p = FindFormPick(command)) return OnPick(d, *p);
    if (IsFormRuleCommand(command)) return ApplyRules(d, command);
    return kNotHandled;
}

void FillFromRow(ItemEditor* d) {
    const ListRows& rows = EditorRows(d->editor);
    if (d->newRow || rows.current < 0) return;
    for (const FieldSpec* f = FormBegin(d->list); f != FormEnd(d->list); ++f)
        if (f->target) FormSetCell(d->form, f->number, rows.Cell(uint32_t(rows.current), f->target - 1u));
}

void MakeButtons(ItemEditor* d) {
    // Enter presses OK and Escape Cancel, wherever the focus is.
    struct Def {
        uint32_t picture;
        uint16_t caption, hint, command;
        uint32_t flags;
    } defs[] = {
        {itemeditor::OkImage, itemeditor::OkCaption, 0, itemeditor::Ok, btn::Default},
        {itemeditor::CancelImage, itemeditor::CancelCaption, 0, itemeditor::Cancel, btn::Cancel},
        {itemeditor::HelpImage, itemeditor::HelpCaption, 0, itemeditor::Help, 0},
        {itemeditor::AddImage, itemeditor::AddCaption, itemeditor::AddHint, itemeditor::Add, 0},
    };
    const int32_t h = ButtonHeight();
    // One width for all, room for the longest caption beside its picture (German is longer).
    int32_t width = Scaled(kButtonWidth);
    for (const Def& def : defs) width = std::max(width, TextWidthOf(UiText(def.caption)) + Scaled(56));
    int32_t fromRight = kMargin;
    // Right to left: Help at the edge, then Cancel, OK, and Add first in reading order.
    for (int i : {kHelp, kCancel, kOk, kAdd}) {
        if (i == kAdd && !d->newRow) continue;
        const Def& def = defs[i];
        Button* b = MakePictureButton(d, {0, 0, width, h}, def.picture, UiText(def.caption),
                                      def.hint ? UiText(def.hint) : nullptr, def.command, d, def.flags);
        BindRightMargin(b, fromRight);
        BindBottomMargin(b, kMargin);
        fromRight += width + kMargin;
        d->buttons[i] = b;
    }
}

void SendRulesOnce(ItemEditor* d) {
    for (unsigned i = 0; i < kFormRuleCount; ++i) {
        bool first = true;
        for (unsigned j = 0; j < i; ++j) first &= kFormRules[j].command != kFormRules[i].command;
        if (first) ApplyRules(d, kFormRules[i].command);
    }
}

void StorePlacement(ItemEditor* d);

uint8_t ItemEditorHandler(Object* self) {
    ItemEditor* d = AsItemEditor(self);
    Message& m = Msg(self);
    switch (m.number) {
    case itemeditor::Ok:      return OnOk(d);
    case itemeditor::Add:     return OnAdd(d);
    case itemeditor::Cancel:  FrameEndModal(d, 0); return kHandled;
    case itemeditor::Help:    return OnHelp(d);
    case frm::Close:
    case frm::EndModal:       StorePlacement(d); return kNotHandled;   // while it still shows
    default:                  return OnCommand(d, m.number);
    }
}

void StorePlacement(ItemEditor* d) {
    ResourceStore* r = Resources();
    if (!d->system) return;
    // A window shown maximised by setting 2017 reports so until the user restores it.
    d->maximised = FrameMaximised(d) ? 1 : 0;
    if (!d->maximised && !FrameMinimised(d)) {
        DisplayRect at = DisplayClientRect(d->system);
        SetResourceNumber(r, itemeditor::SettingWidth, uint32_t(Unscaled(d->width)), false);
        SetResourceNumber(r, itemeditor::SettingHeight, uint32_t(Unscaled(d->height)), false);
        SetResourceNumber(r, itemeditor::SettingLeft, uint32_t(at.x), false);
        SetResourceNumber(r, itemeditor::SettingTop, uint32_t(at.y), false);
    }
    SetResourceNumber(r, itemeditor::SettingMaximised, d->maximised, true);
}

}  // namespace

const ClassDesc kItemEditorClass{sizeof(ItemEditor), 1712, &kFrameClass, ItemEditorHandler, kInitBaseParam};

void SetItemEditorServices(const ItemEditorServices& services) { gServices = services; }

ItemEditor* ItemEditorCreate(Frame* owner, ListEditor* editor, bool newRow) {
    ResourceStore* r = Resources();
    FrameRecord fr{};
    fr.left = int32_t(ResourceNumber(r, itemeditor::SettingLeft));
    fr.top = int32_t(ResourceNumber(r, itemeditor::SettingTop));
    // The size is kept at 96 dpi, so the window keeps its room for the form on any screen.
    fr.width = Scaled(std::max(int32_t(ResourceNumber(r, itemeditor::SettingWidth)), 200));
    fr.height = Scaled(std::max(int32_t(ResourceNumber(r, itemeditor::SettingHeight)), 150));
    fr.style = fst::Overlapped;
    fr.title = UiText(newRow ? itemeditor::TitleNew : itemeditor::TitleEdit);
    fr.owner = owner;
    fr.showFlags = ResourceNumber(r, itemeditor::SettingMaximised) ? 1 : 0;
    auto* d = static_cast<ItemEditor*>(ObjCreate(owner ? static_cast<Object*>(owner) : AppObject(), &kItemEditorClass,
                                                 U(&fr)));
    d->editor = editor;
    d->list = editor->spec->list;
    d->newRow = newRow;
    d->maximised = fr.showFlags;

    const int32_t bottom = ButtonHeight() + 2 * kMargin;
    d->box = CreateWindow<ScrollBox>(d, &kScrollBoxClass, {0, 0, d->width, d->height - bottom});
    Layout(d->box, win::WidthPlus, 0);
    Layout(d->box, win::HeightPlus, uint32_t(-bottom));
    d->form = MakeFormView(d->box, {0, 0, d->box->width, 10}, FormBegin(d->list), FormEnd(d->list), d);
    SetHeight(d->form, d->form->contentHeight);
    ObjSend1(d->box, box::SetContent, U(d->form));
    ObjSend1(d->box, box::BindContent, box::FollowWidth);
    MakeButtons(d);
    FillFromRow(d);
    SendRulesOnce(d);
    FocusFirstField(d);
    return d;
}

void ItemEditorRun(Frame* owner, ListEditor* editor, bool newRow) {
    ItemEditor* d = ItemEditorCreate(owner, editor, newRow);
    OwnerPush(d);   // pickers and message boxes of the form are owned by it
    FrameRunModal(d, owner);
    OwnerPop(d);
    ObjDestroy(d);
}
