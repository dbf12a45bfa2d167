/*
 * Answers the messages a ListEditor sends to its owner, and so links the editor to the settings
 * and the project. Cell texts and column widths are served on request, while widths and list text
 * come back when the editor commits. The editor travels in each message, so one host can serve
 * several lists; they share the single `shown` buffer.
 */
#include "shell/ui/list_host.h"

#include "project/items.h"
#include "shell/list_table.h"
#include "shell/shell.h"
#include "shell/ui/item_editor.h"
#include "shell/ui/list_editor.h"
#include "shell/ui/owner_stack.h"

namespace {

ListHost* AsHost(Object* o) { return static_cast<ListHost*>(o); }
ListEditor* EditorArg(uintptr_t a) { return reinterpret_cast<ListEditor*>(a); }

// The reply is a bare pointer, so the text has to stay in the host. The next cell overwrites it,
// which is why EditorCell copies it straight away.
uint8_t HostCell(ListHost* h, ListEditor* e, uint32_t row, uint32_t column) {
    *h->shown = CellDisplay(e->spec->list, column, EditorRows(e).Cell(row, column));
    return Reply(h, U(h->shown->c_str()));
}

uint8_t HostStoreWidth(ListHost* h, ListEditor* e, uint32_t column, uint32_t width) {
    SetResourceElement(Resources(), e->spec->widthSetting, column, width & 0xFFFF);
    // The lists of page 5 also remember which of its tabs was showing.
    if (e->spec->page == 5) SetResourceNumber(Resources(), kSettingPage5Tab, e->spec->tab, false);
    return Reply(h, 1);
}

uint8_t HostStoreText(ListHost* h, ListEditor* e, const char* text) {
    // Without a project, or while `live` is 0, the text is dropped, yet the reply is still 1.
    if (h->project && h->live) SetItemText(h->project, e->spec->item, text);
    return Reply(h, 1);
}

uint8_t HostOpen(ListHost* h, ListEditor* e, bool newRow) {
    Frame* owner = OwnerTop();
    ItemEditorRun(owner ? owner : h->frame, e, newRow);
    return Reply(h, 1);
}

uint8_t HostHandler(Object* self) {
    ListHost* h = AsHost(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:           h->shown = new std::string; return kHandled;
    case msg::Release:        delete h->shown; h->shown = nullptr; return kNotHandled;
    // In AddRow and EditRow the editor is argument 2, after the button; in the other messages it
    // is argument 1.
    case listed::AddRow:      return HostOpen(h, EditorArg(Arg2(m)), true);
    case listed::EditRow:     return HostOpen(h, EditorArg(Arg2(m)), false);
    case listed::CellText:    return HostCell(h, EditorArg(Arg1(m)), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case listed::GetWidth:    return Reply(h, ResourceElement(Resources(), EditorArg(Arg1(m))->spec->widthSetting, Arg2<uint32_t>(m)));
    case listed::StoreWidth:  return HostStoreWidth(h, EditorArg(Arg1(m)), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    case listed::StoreText:   return HostStoreText(h, EditorArg(Arg1(m)), Arg2<const char*>(m));
    default:                  return kNotHandled;
    }
}

}  // namespace

const ClassDesc kListHostClass{sizeof(ListHost), 1728, &kRootClass, HostHandler, kInitBaseParam};

ListHost* ListHostCreate(Object* parent, Frame* frame, Object* project) {
    // Init takes no record, so frame and project are filled in after creation.
    auto* h = static_cast<ListHost*>(ObjCreate0(parent, &kListHostClass));
    h->frame = frame;
    h->project = project;
    return h;
}
