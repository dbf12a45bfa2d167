// The list editor: the rows are a ListRows; the inner list only shows them. Every change of
// the rows goes through one refresh, which also sets the buttons, so a key or a button can
// never act on a row the buttons say is not there.
#include "shell/ui/list_editor.h"

#include <string>

#include "base/msgbox.h"
#include "gui/button.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"
#include "project/list_text.h"
#include "shell/shell.h"
#include "shell/ui/pictures.h"

// The inner list receives a pointer to `entry`, whose text points into `cell`, so both must
// outlive the reply. They hold until the next cell is asked for, which overwrites them.
struct ListEditorState {
    ListRows rows;
    std::string cell;       // the text of the cell asked last
    ListEntry entry;
    Bitmap* disabledPicture;
};

namespace {

constexpr uint16_t kHints[kListButtons] = {595, 596, 597, 598, 599, 600, 823};
constexpr uint16_t kDeleteQuestion = 606;

ListEditor* AsEditor(Object* o) { return static_cast<ListEditor*>(o); }
ListRows& Rows(ListEditor* e) { return e->data->rows; }

// With an owner set, the message goes straight to it; otherwise it goes to the parent with
// send::Forward added to the number. With neither, the answer is 0, which EditorCell takes as "no
// text of the owner's".
uintptr_t ToOwner(ListEditor* e, uint16_t number, uintptr_t a1, uintptr_t a2 = 0, uintptr_t a3 = 0) {
    if (e->owner) return ObjSend3(e->owner, number, a1, a2, a3);
    Object* up = Parent(e);
    return up ? ObjSend3(up, number | send::Forward, a1, a2, a3) : 0;
}

// The keys of the buttons; the inner list would take the arrows as plain moves.
bool KeyButton(uint32_t code, ListButton& button) {
    // The modifiers stay in the compared code, so Shift+Delete or an Up without Ctrl matches no
    // case and is not taken.
    switch (code & (key::CodeMask | key::Ctrl | key::Alt | key::Shift)) {
    case vk::Insert:                 button = ListButton::Add; return true;
    case vk::Delete:                 button = ListButton::Delete; return true;
    case key::Ctrl | vk::Up:         button = ListButton::Up; return true;
    case key::Ctrl | vk::Down:       button = ListButton::Down; return true;
    case key::Ctrl | 'D':            button = ListButton::Disable; return true;
    case vk::Return:                 button = ListButton::Edit; return true;
    case key::Ctrl | 'R':            button = ListButton::Duplicate; return true;
    default:                         return false;
    }
}

// A key of a button is consumed whether or not the button is enabled, so a disabled move
// never falls through to the list as a plain arrow.
bool TakeKey(ListEditor* e, uint32_t code) {
    ListButton button;
    if ((code & key::Released) || !KeyButton(code, button)) return false;
    EditorPress(e, button);
    return true;
}

// `restore` holds a row plus one and serves a single refresh: 3 selects row 2, while 0 falls back
// to the rows' own current one. The selection is then read back from the list, so rows and list
// agree before the buttons are set.
uint8_t EditorRefreshNow(ListEditor* e) {
    int32_t want = e->restore ? int32_t(e->restore) - 1 : Rows(e).current;
    e->restore = 0;
    ListRefresh(e->inner);
    ListSelect(e->inner, want);
    Rows(e).Select(ListCurrent(e->inner));
    ObjSend0(e, listed::UpdateButtons);
    return kHandled;
}

// After an edit: the current row is the one to show.
uint8_t Changed(ListEditor* e, bool done = true) {
    if (!done) return kHandled;
    // Current row 2 is stored as 3. With no current row, -1 becomes 0, and the refresh then uses
    // that -1 from the rows.
    e->restore = uint32_t(Rows(e).current + 1);
    return EditorRefreshNow(e);
}

// Also runs as the inner list's select command. The selection has to reach the rows before
// Enabled() is asked, because the answer depends on the current row; bit b of it belongs to button
// b.
uint8_t EditorUpdateButtons(ListEditor* e) {
    Rows(e).Select(ListCurrent(e->inner));
    uint32_t on = Rows(e).Enabled();
    for (unsigned b = 0; b < kListButtons; ++b) EnableWindow(e->buttons[b], (on & (1u << b)) != 0);
    return kHandled;
}

uint8_t EditorDelete(ListEditor* e) {
    // Checked before the question, so a Delete message that finds nothing to delete brings up no
    // box.
    if (!Rows(e).IsEnabled(ListButton::Delete)) return kHandled;
    if (MsgBox(mb::YesNo, "%s", UiText(kDeleteQuestion)) != answer::Yes) return kHandled;
    return Changed(e, Rows(e).Delete());
}

// Add and edit are the owner's: it opens the item editor, which adds or replaces through us.
uint8_t EditorOpen(ListEditor* e, ListButton b, uint16_t number) {
    // No row changes here. The button goes first and the editor second, the place where
    // HostHandler looks for it; the edited cells come back later as AddFromText or ReplaceRow.
    if (Rows(e).IsEnabled(b)) ToOwner(e, number, U(e->buttons[unsigned(b)]), U(e));
    return kHandled;
}

uint8_t EditorPressButton(ListEditor* e, ListButton b) {
    static constexpr uint16_t kCommands[kListButtons] = {listed::AddRow, listed::Delete,  listed::Up,
                                                         listed::Down,   listed::Disable, listed::EditRow,
                                                         listed::Duplicate};
    // The button number arrives as a raw message argument, so the range test must come before it
    // indexes the table, whose order is that of ListButton.
    if (unsigned(b) < kListButtons && Rows(e).IsEnabled(b)) ObjSend0(e, kCommands[unsigned(b)]);
    return kHandled;
}

// The owner's text is copied at once, since its buffer may be reused for the next cell; a null
// answer shows the stored text instead. The picture of a disabled row appears in column 0 and
// nowhere else.
uint8_t EditorCell(ListEditor* e, uint32_t row, uint32_t column) {
    ListEditorState* d = e->data;
    std::string stored = d->rows.Cell(row, column);
    const char* shown = reinterpret_cast<const char*>(ToOwner(e, listed::CellText, U(e), row, column));
    d->cell = shown ? shown : stored;
    d->entry = {d->cell.c_str(), column == 0 && d->rows.Disabled(row) ? d->disabledPicture : nullptr, 0};
    return Reply(e, U(&d->entry));
}

// Sends one StoreWidth per column, then the whole list as one text. That text is a local string,
// so the owner must copy what it wants to keep during the call.
uint8_t EditorCommitNow(ListEditor* e) {
    uint32_t columns = uint32_t(ObjSend0(e->inner, list::ColumnCount));
    for (uint32_t c = 0; c < columns; ++c) {
        auto* header = reinterpret_cast<ColumnHeader*>(ObjSend1(e->inner, list::ColumnAt, c));
        ToOwner(e, listed::StoreWidth, U(e), c, uint32_t(header->width));
    }
    std::string text = Rows(e).Text();
    ToOwner(e, listed::StoreText, U(e), U(text.c_str()));
    return kHandled;
}

// The inner list: the editor sees its keys first.
uint8_t InnerHandler(Object* self) {
    Message& m = Msg(self);
    if (m.number != frm::Key) return kNotHandled;
    // Parent(self) is the editor because EditorInit creates this list directly under it; a list
    // placed deeper would make the cast wrong.
    return TakeKey(AsEditor(Parent(self)), Arg1<uint32_t>(m)) ? Reply(self, 0) : kNotHandled;
}
const ClassDesc kInnerListClass{sizeof(ListView), 1440, &kListViewClass, InnerHandler, kInitBaseParam};

void AddColumns(ListEditor* e) {
    std::string captions = UiText(e->spec->captions);
    for (unsigned c = 0; c < e->spec->cells; ++c) {
        std::string caption = CsvField(captions, c);
        // Without an owner or parent the width asked for is 0, so the answer goes through
        // ClampColumnWidth before it is used.
        int32_t width = ClampColumnWidth(uint32_t(ToOwner(e, listed::GetWidth, U(e), c)));
        ListAddColumn(e->inner, caption.c_str(), width);
    }
}

// The order matters: `owner` is needed when AddColumns asks for widths, `data` before anything
// reads the rows, and all buttons before the closing refresh enables or disables them. A missing
// record or an unknown list number falls back to the spec of lists::Files.
uint8_t EditorInit(ListEditor* e, const ListEditorRecord* r) {
    e->spec = r ? FindListSpec(r->list) : nullptr;
    if (!e->spec) e->spec = FindListSpec(lists::Files);
    e->owner = r ? r->owner : nullptr;
    e->data = new ListEditorState{};
    e->data->disabledPicture = ResourceBitmap(listed::kDisabledPicture);
    // Button b sends AddRow + b, so the commands 1665 to 1671 must keep the order of ListButton:
    // button 5, Edit, sends 1670.
    for (unsigned b = 0; b < kListButtons; ++b)
        e->buttons[b] = MakePictureButton(e, {int32_t(b) * Scaled(listed::kButtonStep), 0, Scaled(listed::kButtonSize),
                                              Scaled(listed::kButtonSize)},
                                          b + 1, nullptr, UiText(kHints[b]), listed::AddRow + b, e);
    ListRecord lr{};
    const int32_t top = Scaled(listed::kButtonStep);
    lr.left = 0, lr.top = top, lr.width = e->width, lr.height = e->height - top;
    lr.owner = e;
    lr.selectCommand = listed::UpdateButtons;
    lr.activateCommand = listed::EditRow;
    lr.flags = list::Entries;
    e->inner = static_cast<ListView*>(ObjCreate(e, &kInnerListClass, U(&lr)));
    Layout(e->inner, win::WidthPlus, 0);
    // Keeps the list's height at the editor's height less the button row as the editor is resized.
    Layout(e->inner, win::HeightPlus, uint32_t(-top));
    AddColumns(e);
    Rows(e).Load(r ? r->text : nullptr, e->spec->cells);
    return EditorRefreshNow(e);
}

// `data` may still be null here, hence the test. The message is left unhandled so that the base
// class gets its release too.
uint8_t EditorRelease(ListEditor* e) {
    if (e->data) BitmapDestroy(e->data->disabledPicture);
    delete e->data;
    e->data = nullptr;
    return kNotHandled;
}

uint8_t EditorHandler(Object* self) {
    ListEditor* e = AsEditor(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:               return EditorInit(e, Arg1<const ListEditorRecord*>(m));
    case msg::Release:            return EditorRelease(e);
    case frm::Key:                return TakeKey(e, Arg1<uint32_t>(m)) ? Reply(e, 0) : kNotHandled;
    case list::AskCount:          return Reply(e, Rows(e).Count());
    case list::AskCell:           return EditorCell(e, Arg1<uint32_t>(m), Arg2<uint32_t>(m));
    case list::AskRowDisabled:    return Reply(e, Rows(e).Disabled(Arg1<uint32_t>(m)));
    case listed::AddRow:          return EditorOpen(e, ListButton::Add, listed::AddRow);
    case listed::Delete:          return EditorDelete(e);
    // The move runs first, as the argument of Changed; when it answers false, neither the list nor
    // the selection is touched.
    case listed::Up:              return Changed(e, Rows(e).MoveUp());
    case listed::Down:            return Changed(e, Rows(e).MoveDown());
    case listed::Disable:         return Changed(e, Rows(e).ToggleDisabled());
    case listed::EditRow:         return EditorOpen(e, ListButton::Edit, listed::EditRow);
    case listed::Duplicate:       return Changed(e, Rows(e).Duplicate());
    case listed::UpdateButtons:   return EditorUpdateButtons(e);
    case listed::AddFromText:     Rows(e).AddFromText(Arg1<const char*>(m)); return Changed(e);
    case listed::Commit:          return EditorCommitNow(e);
    case listed::Refresh:         return EditorRefreshNow(e);
    case listed::ReplaceRow:      return Changed(e, Rows(e).ReplaceCells(Arg1<const char*>(m)));
    case listed::PressButton:     return EditorPressButton(e, ListButton(Arg1(m)));
    case listed::Load:            Rows(e).Load(Arg1<const char*>(m), e->spec->cells); return EditorRefreshNow(e);
    default:                      return kNotHandled;
    }
}

}  // namespace

const ClassDesc kListEditorClass{sizeof(ListEditor), 1665, &kWindowClass, EditorHandler, kInitBaseParam};

// Refers to the editor's live rows, not a copy, so the reference ends with the editor's release.
const ListRows& EditorRows(ListEditor* e) { return e->data->rows; }
