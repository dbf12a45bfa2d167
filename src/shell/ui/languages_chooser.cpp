/*
 * Lets the user move language names between a chosen and an available list, with the project
 * item's text as the lasting record. Each change edits the chosen names, writes them joined by
 * commas to the item, then reads the item back and splits it against the menu to refill both
 * lists. Both list views read their rows straight from the vectors in ChooserState, so a change to
 * these must be followed by a refresh, which Fill does.
 */
#include "shell/ui/languages_chooser.h"

#include <strings.h>

#include <algorithm>

#include "base/text.h"
#include "gui/button.h"
#include "gui/list.h"
#include "project/items.h"
#include "project/list_text.h"
#include "shell/shell.h"
#include "shell/ui/pictures.h"

// Allocated apart from the window object and freed on Release; the row owners point into it, so it
// must stay in place while the lists are in use. The project is only referred to, not owned.
struct ChooserState {
    std::vector<std::string> menu, chosen, available;
    Object* project = nullptr;
    uint16_t item = 0;
};

namespace {

constexpr uint16_t kAdd = 10524, kRemove = 10525;
constexpr uint32_t kAddPicture = 33, kRemovePicture = 34;
constexpr uint16_t kAddCaption = 1244, kRemoveCaption = 1245;

LanguagesChooser* AsChooser(Object* o) { return static_cast<LanguagesChooser*>(o); }

// The owner of one of the two lists: answers its rows from the chooser's names.
struct LanguageRows : Object {
    std::vector<std::string>* rows;
};

// Answers zero rows while no vector is set, and 0 for a row past the end. A cell is a pointer into
// the vector's string, good only until the vector changes.
uint8_t RowsHandler(Object* self) {
    auto* r = static_cast<LanguageRows*>(self);
    Message& m = Msg(self);
    switch (m.number) {
    case list::AskCount: return Reply(r, r->rows ? r->rows->size() : 0);
    case list::AskCell: {
        uint32_t row = Arg1<uint32_t>(m);
        return Reply(r, r->rows && row < r->rows->size() ? U((*r->rows)[row].c_str()) : 0);
    }
    default:             return kNotHandled;
    }
}

const ClassDesc kLanguageRowsClass{sizeof(LanguageRows), 1761, &kRootClass, RowsHandler, kInitBaseParam};

// Rebuilds everything shown from the stored text, so the selection returns to the first row of
// each list after a change. Remove needs two chosen names, which keeps the last one in place.
void Fill(LanguagesChooser* c) {
    ChooserState& d = *c->data;
    SplitLanguages(ItemTextOr(d.project, d.item), d.menu, d.chosen, d.available);
    ListRefresh(c->chosen);
    ListRefresh(c->available);
    if (!d.chosen.empty()) ListSelect(c->chosen, 0);
    if (!d.available.empty()) ListSelect(c->available, 0);
    EnableWindow(c->add, !d.available.empty());
    EnableWindow(c->remove, d.chosen.size() >= 2);
}

// Ends in Fill, so the names just written are split again and come back in menu order, not in the
// order they were added.
void Store(LanguagesChooser* c) {
    std::string joined;
    for (const std::string& name : c->data->chosen) joined += (joined.empty() ? "" : ",") + name;
    SetItemText(c->data->project, c->data->item, joined.c_str());
    Fill(c);
}

uint8_t ChooserHandler(Object* self) {
    LanguagesChooser* c = AsChooser(self);
    Message& m = Msg(self);
    switch (m.number) {
    // Passed on after freeing, so that the base classes still do their own release.
    case msg::Release:   delete c->data; c->data = nullptr; return kNotHandled;
    case kAdd:           ChooserAdd(c); return kHandled;
    case kRemove:        ChooserRemove(c); return kHandled;
    default:             return kNotHandled;
    }
}

ListView* MakeNameList(LanguagesChooser* c, const Rect& r, std::vector<std::string>* rows) {
    auto* owner = static_cast<LanguageRows*>(ObjCreate0(c, &kLanguageRowsClass));
    // Set before the list view is created, so its owner can answer from the start.
    owner->rows = rows;
    ListRecord lr{};
    lr.left = r.left, lr.top = r.top, lr.width = r.width, lr.height = r.height;
    lr.owner = owner;
    lr.flags = list::NoHeader;
    auto* l = static_cast<ListView*>(ObjCreate(c, &kListViewClass, U(&lr)));
    ListAddColumn(l, "", r.width - 4);
    return l;
}

}  // namespace

const ClassDesc kLanguagesChooserClass{sizeof(LanguagesChooser), 1760, &kWindowClass, ChooserHandler, kInitBaseParam};

LanguagesChooser* MakeLanguagesChooser(Window* parent, const Rect& r, const std::vector<std::string>& menu,
                                       Object* project, uint16_t item) {
    WindowRecord wr{r.left, r.top, r.width, r.height};
    auto* c = static_cast<LanguagesChooser*>(ObjCreate(parent, &kLanguagesChooserClass, U(&wr)));
    c->data = new ChooserState;
    c->data->menu = menu;
    c->data->project = project;
    c->data->item = item;
    // The two lists share the width left beside the buttons between them; the buttons are as
    // wide as the longer caption with its picture needs (German says more than English).
    int32_t buttonWidth = Scaled(110), gap = Scaled(8);
    for (uint16_t caption : {kAddCaption, kRemoveCaption})
        buttonWidth = std::max(buttonWidth, TextWidthOf(UiText(caption)) + Scaled(56));
    // At scale 1, a width of 500 and buttons of 110 give (500 - 110 - 16) / 2 = 187 for each list;
    // the second starts at 187 + 110 + 16 = 313 and ends at 500.
    int32_t listWidth = (r.width - buttonWidth - 2 * gap) / 2;
    c->chosen = MakeNameList(c, {0, 0, listWidth, r.height}, &c->data->chosen);
    c->available = MakeNameList(c, {listWidth + buttonWidth + 2 * gap, 0, listWidth, r.height}, &c->data->available);
    int32_t x = listWidth + gap, h = Scaled(28);
    c->add = MakePictureButton(c, {x, 0, buttonWidth, h}, kAddPicture, UiText(kAddCaption), nullptr, kAdd, c);
    c->remove = MakePictureButton(c, {x, h + gap, buttonWidth, h}, kRemovePicture, UiText(kRemoveCaption), nullptr, kRemove, c);
    Fill(c);
    return c;
}

void ChooserAdd(LanguagesChooser* c) {
    int32_t row = ListCurrent(c->available);
    // A negative row means there is nothing to add.
    if (row < 0 || size_t(row) >= c->data->available.size()) return;
    c->data->chosen.push_back(c->data->available[size_t(row)]);
    Store(c);
}

void ChooserRemove(LanguagesChooser* c) {
    int32_t row = ListCurrent(c->chosen);
    // The last chosen language stays.
    if (c->data->chosen.size() < 2 || row < 0 || size_t(row) >= c->data->chosen.size()) return;
    c->data->chosen.erase(c->data->chosen.begin() + row);
    Store(c);
}

// The reference lasts as long as the chooser, but its contents are replaced by each Fill.
const std::vector<std::string>& ChooserChosen(LanguagesChooser* c) { return c->data->chosen; }

// Walks the menu, not the stored names, so both results follow menu order and spelling, and a
// stored name the menu lacks lands in neither. With the menu A, B, C and the stored text "b,A",
// chosen becomes A, B and available C. Null or empty text leaves the whole menu available.
void SplitLanguages(const char* stored, const std::vector<std::string>& menu, std::vector<std::string>& chosen,
                    std::vector<std::string>& available) {
    chosen.clear();
    available.clear();
    std::string all = stored ? stored : "";
    std::vector<std::string> names;
    for (unsigned i = 0, n = all.empty() ? 0 : CsvFieldCount(all); i < n; ++i) names.push_back(CsvField(all, i));
    for (const std::string& entry : menu) {
        bool named = false;
        for (const std::string& name : names) named |= strcasecmp(name.c_str(), entry.c_str()) == 0;
        (named ? chosen : available).push_back(entry);
    }
}
