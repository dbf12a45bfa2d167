/*
 * Builds the controls of one project page from the field table, loads them from the current
 * project and writes them back. PageBuild makes one form per tab, or a single form, and MakeForm
 * loads the value fields and marks them live. Leaving a field, picking a value, changing the tab
 * on page 5 and rebuilding the page all write through CommitField, which refuses fields that are
 * not live. The state hangs on the main window: State makes it on first use and PageRelease
 * deletes it.
 */
#include "shell/ui/project_page.h"

#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/tabs.h"
#include "project/items.h"
#include "project/project_schema.h"
#include "project/project_files.h"
#include "shell/page_fields.h"
#include "shell/shell.h"
#include "base/text.h"
#include "shell/ui/colour_picker.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_picker.h"
#include "shell/ui/font_choice.h"
#include "shell/ui/font_picker.h"
#include "shell/ui/form_view.h"
#include "shell/ui/languages_chooser.h"
#include "shell/string_list.h"
#include "gui/look.h"
#include "shell/ui/text_edit_dialog.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/list_host.h"
#include "shell/ui/main_window.h"

struct PageState {
    int32_t page = -1;
    bool built = false;             // clear while the page is being built
    Window* root = nullptr;         // the form, or the tab control with a form per tab
    TabControl* tabs = nullptr;
    const PageTabs* tabSpec = nullptr;
    // In tab order; an untabbed page has a single entry. Destroy destroys only root and then
    // forgets these pointers.
    std::vector<FormView*> forms;   // one per tab
    ListHost* host = nullptr;
    // Indexed by field number. CommitField writes a field only while its mark is set.
    bool live[kPageFieldCount] = {};
};

namespace {

PageState& State(MainWindow* w) {
    if (!w->page) w->page = new PageState;
    return *w->page;
}

// Null when the page on screen does not hold the field. ApplyRules relies on this to pass over the
// rules of other pages.
FormView* FormOf(PageState& s, uint8_t field) {
    for (FormView* f : s.forms)
        if (FormSpec(f, field)) return f;
    return nullptr;
}

// Fields without a target have no project item behind them, so they are neither loaded nor
// committed.
bool HoldsValue(const FieldSpec& f) {
    return f.target && f.kind != FieldKind::Group && f.kind != FieldKind::Caption;
}

// A field's control tells the main window when it loses the focus.
void WatchFocus(MainWindow* w, Window* control) { AddHook(control, win::FocusLost, uint16_t(cmd::FieldLeft), w, true); }

void Load(MainWindow* w, FormView* form, const FieldSpec& f) {
    Object* project = CurrentProject();
    Window* control = FormControl(form, f.number);
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::ColourRow: FormSetText(form, f.number, ItemTextOr(project, f.target)); break;
    case FieldKind::Check:     ButtonSetTicked(static_cast<Button*>(control), ItemNumber(project, f.target) != 0); break;
    case FieldKind::Choice: {
        auto* c = static_cast<ComboBox*>(control);
        uint32_t index = ItemNumber(project, f.target);
        // A stored index past the entries shows the first.
        ComboSelect(c, index < ObjSend0(c, combo::Count) ? int32_t(index) : 0);
        break;
    }
    case FieldKind::List:      EditorLoad(static_cast<ListEditor*>(control), ItemTextOr(project, f.target)); break;
    default:                   return;
    }
    // List editors get no focus hook; their edits are written by CommitLists and PageCommit
    // instead.
    if (f.kind != FieldKind::List) WatchFocus(w, control);
}

// Two gates must be open: pagesLive for the whole window and the field's own live mark. The value
// is read from the control, so whoever changes a field by code must fill the control first.
void CommitField(MainWindow* w, FormView* form, const FieldSpec& f) {
    PageState& s = State(w);
    if (!w->pagesLive || !s.live[f.number]) return;
    Object* project = CurrentProject();
    Window* control = FormControl(form, f.number);
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::ColourRow: SetItemText(project, f.target, FormText(form, f.number).c_str()); break;
    case FieldKind::Check:     SetItemNumber(project, f.target, ButtonTicked(static_cast<Button*>(control)) ? 1 : 0); break;
    // A choice with nothing selected gives a negative index and is stored as 0, the first entry.
    case FieldKind::Choice:    SetItemNumber(project, f.target, uint32_t(FormChoice(form, f.number) < 0 ? 0 : FormChoice(form, f.number))); break;
    // No project is passed here: the form was made with the list host, which PageBuild points at
    // the project.
    case FieldKind::List:      EditorCommit(static_cast<ListEditor*>(control)); break;
    default:                   break;
    }
}

void ApplyRules(MainWindow* w, uint32_t command) {
    PageState& s = State(w);
    // A field named by several rules is set several times, each time to the same combined result.
    for (unsigned i = 0; i < kPageRuleCount; ++i) {
        const FormRule& r = kPageRules[i];
        FormView* form = FormOf(s, r.field);
        if (r.command != command || !form) continue;
        // A field is enabled while every rule of the command naming it holds.
        bool holds = true;
        for (unsigned j = 0; j < kPageRuleCount; ++j) {
            const FormRule& q = kPageRules[j];
            if (q.command != command || q.field != r.field) continue;
            FormView* from = FormOf(s, q.source);
            // A source that is not on this page has no say; its rule counts as met.
            if (!from) continue;
            int32_t value = FindPageField(q.source)->kind == FieldKind::Check
                                ? int32_t(ButtonTicked(static_cast<Button*>(FormControl(from, q.source))))
                                : FormChoice(from, q.source);
            // With index 1, a ticked box (value 1) meets a plain rule, while an unequal rule gives
            // true != true and fails. One failed rule keeps holds false.
            holds &= (value == q.index) != q.unequal;
        }
        if (r.effect == RuleEffect::Enable) FormEnable(form, r.field, holds);
        else FormShowButton(form, r.field, FieldPicker::File, holds);
    }
}

// Page 5 keeps one of its two lists live: the one of the tab shown.
void LiveListOfTab(PageState& s, int32_t tab) {
    s.live[lists::IniEntries] = tab == 0;
    s.live[lists::Registry] = tab == 1;
}

uint8_t TabChanged(MainWindow* w) {
    PageState& s = State(w);
    // PageBuild clears tabs before it makes a new control, so a change reported before the new
    // pointer is stored is ignored.
    if (!s.tabs || !s.tabSpec) return kHandled;
    int32_t tab = TabCurrent(s.tabs);
    if (s.tabSpec->page == 5) {
        // Must come before the live marks move: the list of the tab just left is still live here,
        // and afterwards CommitField would skip it and its edits would stay behind.
        PageCommit(w);
        LiveListOfTab(s, tab);
    }
    // Building the page selects the remembered tab; only the author's choice is remembered.
    if (s.built) SetResourceNumber(Resources(), s.tabSpec->setting, uint32_t(tab), false);
    return kHandled;
}

uint8_t FieldLeft(MainWindow* w, Window* control) {
    PageState& s = State(w);
    if (!w->pagesLive) return kHandled;
    for (FormView* form : s.forms) {
        const FieldSpec* f = FormSpecOf(form, control);
        if (!f) continue;
        // The corrected number goes back into the control first, because CommitField reads the
        // control's text. Screen and project then agree.
        if (const NumberRule* rule = FindNumberRule(f->number))
            FormSetText(form, f->number, std::to_string(ApplyNumberRule(*rule, FormText(form, f->number).c_str())).c_str());
        CommitField(w, form, *f);
        return kHandled;
    }
    return kHandled;
}

void CommitLists(MainWindow* w) {
    PageState& s = State(w);
    for (FormView* form : s.forms)
        for (const FieldSpec* f = PageBegin(uint8_t(s.page)); f && f != PageEnd(uint8_t(s.page)); ++f)
            if (f->kind == FieldKind::List && FormSpec(form, f->number)) CommitField(w, form, *f);
}

// Keeps the list host, which the next page uses again. Clearing the live marks closes every field
// to CommitField until MakeForm has loaded it.
void Destroy(MainWindow* w) {
    PageState& s = State(w);
    if (s.root) ObjDestroy(s.root);
    s.root = nullptr;
    s.tabs = nullptr;
    s.tabSpec = nullptr;
    s.forms.clear();
    for (bool& live : s.live) live = false;
}

// A tab of -1 stands for a page without tabs. The form is appended to s.forms, so calls must be
// made in tab order.
FormView* MakeForm(MainWindow* w, Window* parent, uint8_t page, int tab) {
    PageState& s = State(w);
    FormView* form = MakeFormView(parent, {0, 0, parent->width, parent->height}, PageBegin(page, tab), PageEnd(page, tab), w,
                                  s.host);
    Layout(form, win::WidthPlus, 0);
    Layout(form, win::HeightPlus, 0);
    s.forms.push_back(form);
    for (const FieldSpec* f = PageBegin(page, tab); f != PageEnd(page, tab); ++f) {
        if (!HoldsValue(*f)) continue;
        Load(w, form, *f);
        // Marked only after loading, so a control that is not yet filled cannot overwrite the
        // project's value.
        s.live[f->number] = true;
    }
    return form;
}

// Page 1's group box of languages makes room for the chooser and what follows moves down.
void PlaceLanguagesChooser(MainWindow* w, FormView* form) {
    Window* group = FormControl(form, kLanguagesGroup);
    if (!group) return;
    const int32_t inset = Scaled(12), top = group->top + gGui.textHeight + Scaled(8);
    // Room for five rows: with a text height of 16 and a 6 pixel gap, 5 * 22 = 110 pixels.
    const int32_t height = 5 * (gGui.textHeight + Scaled(6));
    // The group's old bottom edge, taken before the group grows. Controls at or below it move down
    // by the added height, those inside stay.
    const int32_t below = group->top + group->height;
    for (Window* c = OldestChild(form); c; c = NextYounger(form, c))
        if (c->top >= below) SetTop(c, c->top + height);
    SetHeight(group, group->height + height);
    std::vector<std::string> menu;
    for (uint32_t i = 0; i < ListCount(w->languages); ++i) menu.push_back(ListText(w->languages, i));
    // The chooser is a child of the form, not of the group, and is made after the loop above so
    // that it is not moved itself. A group 400 wide with an inset of 12 leaves it 376.
    MakeLanguagesChooser(form, {group->left + inset, top, group->width - 2 * inset, height}, menu, CurrentProject(),
                         item::Languages);
    // Keeps the form's content height in step with the controls that were moved down.
    form->contentHeight += height;
}

}  // namespace

// The order matters: the old lists commit, the old controls go, the host gets the project, the
// forms are made and loaded, the rules run, and the tab is chosen last.
void PageBuild(MainWindow* w, int32_t page) {
    PageState& s = State(w);
    if (!s.host) s.host = ListHostCreate(w, w, nullptr);
    s.built = false;
    CommitLists(w);
    Destroy(w);
    // A page number out of range leaves the area empty, with no forms and built still clear.
    if (page < 0 || uint32_t(page) >= kPageCount) return;
    // Comes after the old lists have committed through the host and before the new editors load
    // from the project.
    ListHostSetProject(s.host, CurrentProject());
    ListHostSetLive(s.host, true);
    s.page = page;
    s.tabSpec = FindPageTabs(uint8_t(page));
    Window* body = w->pageBody;
    if (s.tabSpec) {
        TabControlRecord r{};
        r.left = 0, r.top = 0, r.width = body->width, r.height = body->height;
        r.changeCommand = cmd::PageTab;
        s.tabs = static_cast<TabControl*>(ObjCreate(body, &kTabControlClass, U(&r)));
        Layout(s.tabs, win::WidthPlus, 0);
        Layout(s.tabs, win::HeightPlus, 0);
        s.root = s.tabs;
        for (uint8_t t = 0; t < s.tabSpec->count; ++t) {
            FormView* form = MakeForm(w, s.tabs, uint8_t(page), t);
            TabAdd(s.tabs, UiText(s.tabSpec->tabs[t].caption), form);
        }
    } else {
        s.root = MakeForm(w, body, uint8_t(page), -1);
        if (FormSpec(s.forms[0], kLanguagesGroup)) PlaceLanguagesChooser(w, s.forms[0]);
    }
    // The enabled states follow the loaded values.
    for (unsigned i = 0; i < kPageRuleCount; ++i) {
        // Runs each command once, at its first rule: commands A, A, B give one pass for A and one
        // for B. All forms exist by now, so a rule may have its source on another tab.
        bool first = true;
        for (unsigned j = 0; j < i; ++j) first &= kPageRules[j].command != kPageRules[i].command;
        if (first) ApplyRules(w, kPageRules[i].command);
    }
    if (s.tabSpec) {
        uint32_t tab = ResourceNumber(Resources(), s.tabSpec->setting);
        // A remembered tab past the last one falls back to the first: 3 on a page of two tabs
        // becomes 0.
        if (tab >= s.tabSpec->count) tab = 0;
        TabSelect(s.tabs, int32_t(tab));
        // MakeForm has marked both lists live, so the marks are narrowed here to the tab being
        // shown.
        if (page == 5) LiveListOfTab(s, int32_t(tab));
    }
    Repaint(body);
    s.built = true;
}

void PageCommit(MainWindow* w) {
    PageState& s = State(w);
    if (!w->pagesLive) return;
    // The field range is asked for without a tab, so FormSpec pairs each field with the form that
    // holds it.
    for (FormView* form : s.forms)
        for (const FieldSpec* f = PageBegin(uint8_t(s.page)); f && f != PageEnd(uint8_t(s.page)); ++f)
            if (HoldsValue(*f) && FormSpec(form, f->number)) CommitField(w, form, *f);
}

// Frees the record only, not the controls or the host it points to. A later call of State would
// start an empty one.
void PageRelease(MainWindow* w) {
    delete w->page;
    w->page = nullptr;
}

namespace {

bool Ticked(FormView* form, uint8_t field) { return ButtonTicked(static_cast<Button*>(FormControl(form, field))); }
void SetTicked(FormView* form, uint8_t field, bool on) { ButtonSetTicked(static_cast<Button*>(FormControl(form, field)), on); }

uint32_t FilterOf(PickKind kind) {
    switch (kind) {
    case PickKind::Bitmaps:   return 1;
    case PickKind::Icons:     return 2;
    case PickKind::TextFiles: return 5;
    case PickKind::FontFiles: return 6;
    default:                  return 3;   // all files
    }
}

// A picker button: the choice goes into its field (or fields) and is committed at once.
uint8_t Pick(MainWindow* w, const FormPick& p) {
    FormView* form = FormOf(State(w), p.field);
    if (!form) return kHandled;
    std::string text = FormText(form, p.field);
    // The fields to commit. It stays empty when a picker is cancelled, and then neither controls
    // nor project change.
    std::vector<uint8_t> changed;
    switch (p.kind) {
    case PickKind::Folder: {
        char buffer[kPickerBuffer] = {};
        if (PickFolder(buffer, p.title)) text = buffer, changed = {p.field};
        break;
    }
    case PickKind::MultiLine:
        if (EditFieldText(w, text)) changed = {p.field};
        break;
    case PickKind::Colour: {
        // The three colour parts lie in consecutive fields: a pick on field 20 reads and writes
        // 20, 21 and 22.
        std::string red = text, green = FormText(form, p.field + 1), blue = FormText(form, p.field + 2);
        if (!PickColourFields(w, red, green, blue)) break;
        FormSetText(form, p.field + 1, green.c_str());
        FormSetText(form, p.field + 2, blue.c_str());
        text = red;
        changed = {p.field, uint8_t(p.field + 1), uint8_t(p.field + 2)};
        break;
    }
    case PickKind::Font: {
        // The name field, with bold and italic in the two fields after it.
        FontChoice choice{text, Ticked(form, p.field + 1), Ticked(form, p.field + 2), 0};
        if (!PickFont(w, choice, false)) break;
        text = choice.face;
        SetTicked(form, p.field + 1, choice.bold);
        SetTicked(form, p.field + 2, choice.italic);
        changed = {p.field, uint8_t(p.field + 1), uint8_t(p.field + 2)};
        break;
    }
    default:
        if (PickFileForField(text, FilterOf(p.kind), p.title)) changed = {p.field};
        break;
    }
    if (changed.empty()) return kHandled;
    // The first field is filled here for every kind; the cases above have filled the others. Only
    // then do the commits read the controls.
    FormSetText(form, p.field, text.c_str());
    for (uint8_t n : changed) CommitField(w, form, *FindPageField(n));
    return kHandled;
}

}  // namespace

bool PageRequiredFilled(MainWindow* w) {
    // Looks at the project, not at the controls, so edits on the page must have been committed
    // before.
    const FieldSpec* f = FirstMissingField(CurrentProject());
    if (!f) return true;
    ListSelect(w->pages, f->owner);
    // Selecting the page has rebuilt it, so the tab control and the field's control are looked up
    // only now.
    PageState& s = State(w);
    if (s.tabs) TabSelect(s.tabs, f->tab);
    if (Window* control = PageControl(w, f->number)) SetFocus(w, control);
    return false;
}

uint8_t PageCommand(MainWindow* w, uint32_t command, uintptr_t argument) {
    if (command == cmd::FieldLeft) return FieldLeft(w, reinterpret_cast<Window*>(argument));
    if (command == cmd::PageTab) return TabChanged(w);
    if (const FormPick* p = FindPagePick(uint16_t(command))) return Pick(w, *p);
    // A rule command only updates the enabled states and picker buttons; the value itself is
    // written when the field loses the focus or the page commits.
    if (IsPageRuleCommand(uint16_t(command))) {
        ApplyRules(w, command);
        return kHandled;
    }
    return kNotHandled;
}

FormView* PageForm(MainWindow* w, uint8_t field) { return FormOf(State(w), field); }

// Null when the page on screen does not hold the field, so callers must check.
Window* PageControl(MainWindow* w, uint8_t field) {
    FormView* form = PageForm(w, field);
    return form ? FormControl(form, field) : nullptr;
}

TabControl* PageTabControl(MainWindow* w) { return State(w).tabs; }

// The range check comes first because it guards the array. The answer is the field's own mark and
// does not take pagesLive into account.
bool PageFieldLive(MainWindow* w, uint8_t field) { return field < kPageFieldCount && State(w).live[field]; }
