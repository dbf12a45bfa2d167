// The picker window: its layout follows the frame's size through bindings; its state (the
// folder, its entries, the sort) lives in a C++ object the frame points to, since window
// objects hold only plain fields.
#include "shell/ui/file_picker.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/msgbox.h"
#include "gui/combo.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/list.h"
#include "gui/look.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/shell.h"
#include "shell/ui/dialog_base.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_icons.h"
#include "shell/ui/file_list.h"

namespace {

namespace cmd {
constexpr uint32_t Up = 10700, NewFolder = 10701, PlaceChosen = 10702, RowChosen = 10703, RowOpened = 10704,
                   Sort = 10705, FilterChanged = 10706, NameTyped = 10707;
}  // namespace cmd

// Made and deleted by RunFilePicker, and alive as long as the frame that points to it. The
// handlers change it and then refresh the controls from it.
struct PickerState {
    PickerRequest request;
    // The caller's memory, written only when a choice is confirmed; a cancelled dialog leaves it
    // as it was.
    char* buffer;
    size_t size;
    std::string folder;
    // Row n of the file list is entries[n], so a change here needs a ListRefresh before rows are
    // read by number again.
    std::vector<FileEntry> entries;
    std::vector<Place> places;
    // Kept when the folder changes. It comes from the type box or from a wildcard typed as a name,
    // whichever was last.
    std::string pattern;        // what the list shows of the files
    SortBy by = SortBy::Name;
    bool descending = false;
    // OnRowChosen and OnPlaceChosen do nothing while this is set. Each piece of code that moves a
    // selection sets it before and clears it after.
    bool quiet = false;         // the list changes by code: its commands are not the user's
    bool hidden = false;        // names starting with "." show too (Ctrl+H)
    std::string cell;           // the text of the last cell asked for
    ListEntry entry{};
};

struct PickerFrame : Frame {
    PickerState* s;
    Edit* path;
    Button* up;
    ListView* places;
    ListView* files;
    Edit* name;
    // Stays null in folder mode, which has no type row; test it before use.
    ComboBox* types;
    Button* ok;
    bool confirmed;
};

PickerFrame* AsPicker(Object* o) { return static_cast<PickerFrame*>(o); }
bool FolderMode(PickerFrame* f) { return f->s->request.mode == PickerMode::Folder; }

// Puts the value in place of the first "%s" by cutting the text, not by printf, so percent signs
// in a path are copied as they are. A text without "%s" comes back unchanged.
std::string Format(unsigned text, const char* fallback, const std::string& value) {
    std::string t = DialogText(text, fallback);
    size_t at = t.find("%s");
    return at == std::string::npos ? t : t.substr(0, at) + value + t.substr(at + 2);
}

// The finished text goes in as an argument, never as the format: a folder named "100%s" would
// otherwise be read as a placeholder.
void Tell(const std::string& text) { MsgBox(mb::Info, "%s", text.c_str()); }
bool Ask(const std::string& text) { return MsgBox(mb::YesNo, "%s", text.c_str()) == answer::Yes; }

// A negative result means there is nothing at the path, so it has to be ruled out before the
// directory bit is tested; a negative number could have that bit set too.
bool IsFolder(const std::string& path) {
    int64_t a = PlatformGetAttributes(path.c_str());
    return a >= 0 && (a & win_attr::Directory);
}
bool Exists(const std::string& path) { return PlatformGetAttributes(path.c_str()) >= 0; }

// Gives the names of either the chosen files or the chosen folders, in row order. Call it before
// the entries are read or sorted again, since it pairs the list's row numbers with the present
// entries.
std::vector<std::string> ChosenNames(PickerFrame* f, bool folders) {
    std::vector<std::string> names;
    const std::vector<FileEntry>& e = f->s->entries;
    for (size_t row = 0; row < e.size(); ++row)
        if (e[row].folder == folders && ListIsSelected(f->files, int32_t(row))) names.push_back(e[row].name);
    return names;
}

// Lists the folder again, keeping the chosen rows (by name) where they are still.
void Relist(PickerFrame* f, const std::vector<std::string>& keep) {
    PickerState* s = f->s;
    // Folder mode passes no pattern, which leaves only folders in the result.
    s->entries = ListFolder(s->folder, FolderMode(f) ? "" : s->pattern, s->hidden);
    // ListFolder hands its entries back by name, so the user's column and direction have to be
    // applied again on each listing.
    SortEntries(s->entries, s->by, s->descending);
    // Without this, selecting rows below would count as the user's choice, and OnRowChosen would
    // overwrite the name field.
    s->quiet = true;
    ListRefresh(f->files);
    int32_t first = -1;
    if (!keep.empty()) ListSetSelected(f->files, -1, false);
    for (size_t row = 0; row < s->entries.size(); ++row)
        for (const std::string& k : keep)
            if (s->entries[row].name == k) {
                // The first kept row becomes the current one, once; the line below then adds each
                // further match to the selection.
                if (first < 0) first = int32_t(row), ListSelect(f->files, first);
                ListSetSelected(f->files, int32_t(row), true);
            }
    // With nothing to keep, or none of it left in the folder, the first row becomes current.
    if (keep.empty() || first < 0) ListSelect(f->files, 0);
    s->quiet = false;
}

// The place the folder lies in (the longest path that holds it) shows as the chosen place.
void MarkPlace(PickerFrame* f) {
    const std::string lower = Cp1252LowerText(f->s->folder);
    int32_t best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < f->s->places.size(); ++i) {
        std::string p = Cp1252LowerText(f->s->places[i].path);
        // A place holds the folder only if its path ends at a part's border: "c:\home\a" holds
        // "c:\home\a\x" but not "c:\home\ab", whose next character is "b". A drive root already
        // ends in a backslash and needs no such test.
        bool holds = lower == p || (lower.compare(0, p.size(), p) == 0 && (p.back() == '\\' || lower[p.size()] == '\\'));
        if (holds && p.size() > bestLength) best = int32_t(i), bestLength = p.size();
    }
    // Selecting a place normally opens it. Without the flag, going to a folder deep inside a place
    // would jump back to the place's own path.
    f->s->quiet = true;
    if (best >= 0) ListSelect(f->places, best);
    f->s->quiet = false;
}

// The path with each part spelt as the folder holds it (paths are found without case).
std::string RealCase(const std::string& path) {
    // Resolves "." and ".." first, so that each part looked up below is a real name.
    std::string full = FullPath(path, ".");
    if (full.size() < 3 || full[1] != ':') return full;   // network paths stay as typed
    std::string out = full.substr(0, 3);
    // Walks down one part at a time, each looked up under the parts already corrected: for
    // "C:\work\NOTES" held as "Work" and "Notes", next is "C:\Work" and then "C:\Work\Notes". A
    // part that is not found stays as typed.
    for (size_t start = 3; start < full.size();) {
        size_t end = full.find('\\', start);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(start, end - start), next = ChildPath(out, part);
        FileInfo info{};
        if (FindHandle h = PlatformFindFirst(next.c_str(), info); h != kNoFind) {
            PlatformFindClose(h);
            // The found name replaces the typed one only if the two differ in nothing but case.
            if (Cp1252SameNoCase(info.name, part)) next = ChildPath(out, info.name);
        }
        out = next;
        start = end + 1;
    }
    return out;
}

// Shows a folder; false (and nothing changes) when it is none.
bool Enter(PickerFrame* f, const std::string& folder) {
    if (!IsFolder(folder)) return false;
    // The folder is set before the steps below, as the path field, the Up button, the listing and
    // the place mark are all worked out from it.
    f->s->folder = RealCase(folder);
    EditSetText(f->path, f->s->folder.c_str());
    EnableWindow(f->up, !IsRoot(f->s->folder));   // a drive's root has nothing above it
    Relist(f, {});
    MarkPlace(f);
    return true;
}

// Selects the whole text too, so that the next key typed replaces it.
void SetName(PickerFrame* f, const std::string& text) {
    EditSetText(f->name, text.c_str());
    EditSelect(f->name, 0, uint32_t(text.size()));
}

// --- what the user does ---

uint8_t OnRowChosen(PickerFrame* f) {
    if (f->s->quiet) return kHandled;
    std::vector<std::string> files = ChosenNames(f, false);
    if (FolderMode(f)) {
        std::vector<std::string> folders = ChosenNames(f, true);
        // The field takes a single folder, the first chosen in row order.
        if (!folders.empty()) SetName(f, folders[0]);
    } else if (!files.empty()) {
        // Several names go in quoted, the form SplitNames takes apart again when the choice is
        // confirmed. Choosing only folders leaves the field alone, so a typed file name survives
        // it.
        SetName(f, JoinNames(files));
    }
    return kHandled;
}

uint8_t OnPlaceChosen(PickerFrame* f) {
    int32_t row = ListCurrent(f->places);
    if (row >= 0 && size_t(row) < f->s->places.size() && !f->s->quiet) Enter(f, f->s->places[size_t(row)].path);
    return kHandled;
}

uint8_t Confirm(PickerFrame* f);

// A double click or Enter on a row: a folder opens, a file is the choice.
uint8_t OnRowOpened(PickerFrame* f) {
    int32_t row = ListCurrent(f->files);
    if (row < 0 || size_t(row) >= f->s->entries.size()) return kHandled;
    // The reference points into the entries, which Enter replaces; it must not be used once Enter
    // has run.
    const FileEntry& e = f->s->entries[size_t(row)];
    if (e.folder) {
        Enter(f, ChildPath(f->s->folder, e.name));
        // An empty name makes OK take the opened folder itself. Left in place, the name "b" would
        // be looked for inside "C:\a\b" as "C:\a\b\b".
        if (FolderMode(f)) SetName(f, "");
        return kHandled;
    }
    std::vector<std::string> chosen = ChosenNames(f, false);
    if (chosen.size() < 2) SetName(f, e.name);   // several chosen: Enter takes them all
    return Confirm(f);
}

uint8_t OnUp(PickerFrame* f) {
    // Read before Enter changes the folder: going up from "C:\a\b" lists "C:\a" and then chooses
    // "b" there.
    std::string from = NameOf(f->s->folder);
    if (IsRoot(f->s->folder)) return kHandled;
    Enter(f, ParentFolder(f->s->folder));
    Relist(f, {from});   // the folder we came from stays in sight
    return kHandled;
}

uint8_t OnNewFolder(PickerFrame* f) {
    std::string typed = EditText(f->name);
    std::vector<std::string> names = SplitNames(typed);
    // The typed name serves only if it is a single one without wildcards and nothing has it yet;
    // in all other cases a name is made up below.
    std::string name = names.size() == 1 && !HasWildcards(names[0]) && !Exists(FullPath(f->s->folder, names[0]))
                           ? names[0] : "";
    if (name.empty()) {
        std::string base = DialogText(dlgtext::NewFolder, "New folder");
        name = base;
        // Counts from 2 until a name is free: "New folder", then "New folder (2)", "New folder
        // (3)".
        for (int n = 2; Exists(ChildPath(f->s->folder, name)); ++n) name = base + " (" + std::to_string(n) + ")";
    }
    std::string path = FullPath(f->s->folder, name);
    if (!PlatformMakeDir(path.c_str())) {
        Tell(Format(dlgtext::CannotCreate, "The folder %s could not be made.", path));
        return kHandled;
    }
    Relist(f, {NameOf(path)});
    SetName(f, NameOf(path));   // Enter now takes it
    SetFocus(f, f->name);
    return kHandled;
}

uint8_t OnSort(PickerFrame* f) {
    int32_t column = ListSortColumn(f->files);
    f->s->by = column == 1 ? SortBy::Size : column == 2 ? SortBy::Date : SortBy::Name;
    f->s->descending = ListSortDescending(f->files);
    // The chosen names are collected before Relist reorders the entries, since afterwards the old
    // row numbers would point at other names.
    std::vector<std::string> keep = ChosenNames(f, false), folders = ChosenNames(f, true);
    keep.insert(keep.end(), folders.begin(), folders.end());
    Relist(f, keep);
    return kHandled;
}

void TakeFilter(PickerFrame* f) {
    const FilterSet& set = FiltersFor(f->s->request.filter);
    int32_t i = ComboCurrent(f->types);
    // The index is held below count because a set with one filter leaves its second entry empty,
    // with a null pattern that must not reach the string. No current row also means the first
    // filter.
    f->s->pattern = set.entries[i >= 0 && uint32_t(i) < set.count ? i : 0].pattern;
}

uint8_t OnFilterChanged(PickerFrame* f) {
    TakeFilter(f);
    Relist(f, ChosenNames(f, false));
    return kHandled;
}

// Typing a name shows the first entry that begins with it; the field keeps what was typed.
uint8_t OnNameTyped(PickerFrame* f) {
    // Only one plain name can lead to a row; a list of names, a pattern or a path leaves the
    // selection where it is.
    std::vector<std::string> names = SplitNames(EditText(f->name));
    if (names.size() != 1 || HasWildcards(names[0]) || names[0].find_first_of("\\/") != std::string::npos) return kHandled;
    int32_t row = ListFindRow(f->files, names[0].c_str());
    if (row < 0) return kHandled;
    // Without the flag, choosing the row would put its full name into the field while the user is
    // still typing.
    f->s->quiet = true;
    ListSelect(f->files, row);
    f->s->quiet = false;
    return kHandled;
}

// The typed names as full paths, with the default extension where the rules add it: always
// on saving a name without one; on opening when the name as typed does not exist.
std::vector<std::string> TypedPaths(PickerFrame* f, const std::vector<std::string>& names) {
    // The extension belongs to the filter number, not to the row picked in the type box: with
    // filter 0, "setup" is saved as "setup.ini" even when all files are shown.
    const char* ext = FiltersFor(f->s->request.filter).extension;
    std::vector<std::string> paths;
    for (const std::string& n : names) {
        std::string full = FullPath(f->s->folder, n);
        if (f->s->request.mode == PickerMode::Save) full = WithDefaultExtension(full, ext);
        else if (!Exists(full)) full = WithDefaultExtension(full, ext);
        paths.push_back(full);
    }
    return paths;
}

// Hands the choice over and ends the dialog. When it does not fit, the user is told, the buffer
// keeps its content and the dialog stays open for a shorter choice.
bool Deliver(PickerFrame* f, const std::string& folder, const std::vector<std::string>& names) {
    std::string shown = names.size() == 1 ? ChildPath(folder, names[0]) : folder;
    if (!WriteChoice(f->s->buffer, f->s->size, folder, names)) {
        Tell(Format(dlgtext::TooLong, "The choice is longer than 259 characters: %s", shown));
        return false;
    }
    f->confirmed = true;
    FrameEndModal(f, dlgcmd::Ok);
    return true;
}

uint8_t ConfirmFolder(PickerFrame* f) {
    std::string typed = EditText(f->name);
    // An empty field means the folder shown. Otherwise the text is taken whole, without reading
    // quotes, and resolved against that folder.
    std::string chosen = typed.empty() ? f->s->folder : FullPath(f->s->folder, typed);
    if (!IsFolder(chosen)) {
        Tell(Format(dlgtext::NoFolder, "The folder %s does not exist.", chosen));
        return kHandled;
    }
    std::string folder = FullPath(chosen, ".");
    // The extra byte is the ending zero: with a buffer of 260 a path of 259 characters still fits,
    // one of 260 does not.
    if (folder.size() + 1 > f->s->size) {
        Tell(Format(dlgtext::TooLong, "The choice is longer than 259 characters: %s", folder));
        return kHandled;
    }
    std::memcpy(f->s->buffer, folder.c_str(), folder.size() + 1);
    f->confirmed = true;
    FrameEndModal(f, dlgcmd::Ok);
    return kHandled;
}

// Decides what the name field means, from the special cases to the plain one: nothing, a pattern,
// a folder, then file names. The first three only change what is shown; the last can end the
// dialog. Nothing is written to the buffer until all questions have been answered.
uint8_t ConfirmFiles(PickerFrame* f) {
    std::vector<std::string> names = SplitNames(EditText(f->name));
    if (names.empty()) {   // nothing typed: OK opens the folder of the current row
        int32_t row = ListCurrent(f->files);
        // OnRowOpened comes back to Confirm only for file rows, so calling it for a folder cannot
        // loop.
        if (row >= 0 && size_t(row) < f->s->entries.size() && f->s->entries[size_t(row)].folder) return OnRowOpened(f);
        return kHandled;
    }
    if (names.size() == 1 && HasWildcards(names[0])) {   // a pattern typed is the filter from now on
        // Holds across folders until the type box is changed, which sets the pattern anew.
        f->s->pattern = names[0];
        Relist(f, {});
        return kHandled;
    }
    if (names.size() == 1 && IsFolder(FullPath(f->s->folder, names[0]))) {
        Enter(f, FullPath(f->s->folder, names[0]));
        SetName(f, "");
        return kHandled;
    }
    // Quoted names can be typed even where only one may be chosen; the first one counts.
    if (names.size() > 1 && !f->s->request.several) names.resize(1);
    std::vector<std::string> paths = TypedPaths(f, names);
    std::string folder = ParentFolder(paths[0]);
    // Checked before the questions below, so the user is not asked about creating a file in a
    // folder that is not there.
    if (!IsFolder(folder)) {
        Tell(Format(dlgtext::NoFolder, "The folder %s does not exist.", folder));
        return kHandled;
    }
    std::vector<std::string> chosen;
    for (const std::string& p : paths) {
        if (IsFolder(p)) continue;
        // Only asks; the file is not made here, its path is just handed back. A new file gets this
        // question and an existing one, when saving, gets the next, so no name brings up both. A
        // No to either keeps the dialog open with nothing delivered.
        if (!Exists(p) && !Ask(Format(dlgtext::AskCreate, "The file %s does not exist. Do you want to create it?", p)))
            return kHandled;
        if (f->s->request.mode == PickerMode::Save && Exists(p) &&
            !Ask(Format(dlgtext::AskReplace, "%s already exists. Do you want to replace it?", p)))
            return kHandled;
        chosen.push_back(NameOf(p));
    }
    // Empty when each of the names was a folder.
    if (chosen.empty()) return kHandled;
    Deliver(f, folder, chosen);
    return kHandled;
}

uint8_t Confirm(PickerFrame* f) {
    // The OK command arrives here whichever field Enter was pressed in, so the focus decides
    // whether the path field or the name field is meant.
    if (FocusedWindow(f) == f->path) {   // Enter in the path field goes there
        std::string typed = FullPath(f->s->folder, EditText(f->path));
        if (!Enter(f, typed)) {
            // Enter has already failed, so an existing path here is a file. Its folder is shown
            // and its name filled in, and ConfirmFiles then asks and delivers as if the user had
            // typed the name there.
            if (!FolderMode(f) && IsFolder(ParentFolder(typed)) && Exists(typed)) {   // a file's path: that file
                Enter(f, ParentFolder(typed));
                SetName(f, NameOf(typed));
                return ConfirmFiles(f);
            }
            Tell(Format(dlgtext::NoFolder, "The folder %s does not exist.", typed));
        }
        return kHandled;
    }
    return FolderMode(f) ? ConfirmFolder(f) : ConfirmFiles(f);
}

// Backspace on the lists goes up a folder (Alt+Up from anywhere); Ctrl+L goes to the folder
// field, F5 reads the folder again, Ctrl+H shows or hides the names that start with a dot.
uint8_t PickerKey(PickerFrame* f, uint32_t code) {
    if (!(code & key::Fresh) || (code & key::Released)) return kNotHandled;
    uint32_t k = code & key::CodeMask;
    bool onList = FocusedWindow(f) == f->files || FocusedWindow(f) == f->places;
    // Backspace counts only on the lists, because in the text fields it has to delete a character.
    if ((k == vk::Back && onList && !(code & (key::Alt | key::Ctrl))) || (k == vk::Up && (code & key::Alt))) {
        OnUp(f);
        return Reply(f, 0);
    }
    // The modifiers are compared as a whole, so Ctrl+Shift+L or Ctrl+Alt+H is not taken for the
    // plain Ctrl key.
    uint32_t mods = code & (key::Ctrl | key::Alt | key::Shift);
    if (k == 'L' && mods == key::Ctrl) {   // to the folder field, its path chosen for typing over
        SetFocus(f, f->path);
        EditSelect(f->path, 0, uint32_t(f->s->folder.size()));
        return Reply(f, 0);
    }
    if (k == vk::F1 + 4 && !mods) {        // F5: the folder as it is now
        Relist(f, ChosenNames(f, false));
        return Reply(f, 0);
    }
    if (k == 'H' && mods == key::Ctrl) {   // hidden names in or out
        f->s->hidden = !f->s->hidden;
        Relist(f, ChosenNames(f, false));
        return Reply(f, 0);
    }
    return kNotHandled;
}

uint8_t RowCount(PickerFrame* f, uint32_t list);
uint8_t CellOf(PickerFrame* f, uint32_t list, uint32_t row, uint32_t column);

uint8_t PickerHandler(Object* self) {
    PickerFrame* f = AsPicker(self);
    Message& m = Msg(self);
    // The state is attached only after MakeDialogFrame returns; a message handled while the frame
    // is being made finds none.
    if (!f->s) return kNotHandled;
    if (!EndsOpenDialog(f, m.number)) return kHandled;
    switch (m.number) {
    case dlgcmd::Ok:         return Confirm(f);
    case dlgcmd::Cancel:     FrameEndModal(f, dlgcmd::Cancel); return kHandled;
    case cmd::Up:            return OnUp(f);
    case cmd::NewFolder:     return OnNewFolder(f);
    case cmd::PlaceChosen:   return OnPlaceChosen(f);
    case cmd::RowChosen:     return OnRowChosen(f);
    case cmd::RowOpened:     return OnRowOpened(f);
    case cmd::Sort:          return OnSort(f);
    case cmd::FilterChanged: return OnFilterChanged(f);
    case cmd::NameTyped:     return OnNameTyped(f);
    case frm::Key:           return PickerKey(f, Arg1<uint32_t>(m));
    case dlgmsg::Rows:       return RowCount(f, Arg1<uint32_t>(m));
    case dlgmsg::Cell:       return CellOf(f, Arg1<uint32_t>(m), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    default:                 return kNotHandled;
    }
}

const ClassDesc kPickerFrameClass{sizeof(PickerFrame), 288, &kFrameClass, PickerHandler, kInitBaseParam};

// --- the lists' rows ---

constexpr uint32_t kPlacesList = 0, kFilesList = 1;

// The list number is the one given to MakeRowSource in Build, and it tells the two lists'
// questions apart.
uint8_t RowCount(PickerFrame* f, uint32_t list) {
    return Reply(f, uint32_t(list == kPlacesList ? f->s->places.size() : f->s->entries.size()));
}

// Answers with the address of the one entry kept in the state, whose text points into the cell
// string. Each call overwrites both, so the list has to be done with one cell before it asks for
// the next. A row past the end gets 0.
uint8_t CellOf(PickerFrame* f, uint32_t list, uint32_t row, uint32_t column) {
    PickerState* s = f->s;
    s->entry = ListEntry{};
    if (list == kPlacesList) {
        if (row >= s->places.size()) return Reply(f, 0);
        const Place& p = s->places[row];
        s->cell = p.home ? DialogText(dlgtext::Home, "Home") : p.label;
        s->entry = {s->cell.c_str(), FileIconOf(p.home ? FileIcon::Home : FileIcon::Drive), 0};
        return Reply(f, uintptr_t(&s->entry));
    }
    if (row >= s->entries.size()) return Reply(f, 0);
    const FileEntry& e = s->entries[row];
    // Without the size column, the date is the second column shown; it is moved to number 2 so
    // that the line below serves both layouts.
    if (FolderMode(f) && column == 1) column = 2;   // no size column
    s->cell = column == 0 ? e.name : column == 1 ? (e.folder ? "" : FileSizeText(e.size)) : DateText(e.time);
    s->entry = {s->cell.c_str(), column == 0 ? FileIconOf(e.folder ? FileIcon::Folder : FileIcon::File) : nullptr, 0};
    return Reply(f, uintptr_t(&s->entry));
}

// --- the window ---

std::string StartFolder(const PickerRequest& r) {
    // Tries the caller's folder, then the one last used, then the program's current folder, and
    // takes the first that still exists. After those come the first place and, without any place,
    // "C:\". Relative paths count from the current folder.
    std::string current = PlatformCurrentDir();
    std::vector<std::string> tries;
    if (!r.startFolder.empty()) tries.push_back(r.startFolder);
    if (Resources())
        if (const char* last = ResourceText(Resources(), kSettingLastFolder); last && *last) tries.push_back(last);
    for (const std::string& t : tries) {
        std::string full = FullPath(current, t);
        if (IsFolder(full)) return full;
    }
    if (IsFolder(current)) return current;
    std::vector<Place> places = Places();
    return places.empty() ? "C:\\" : places[0].path;
}

const char* OkText(PickerMode mode) {
    switch (mode) {
    case PickerMode::Save:   return DialogText(dlgtext::Save, "Save");
    case PickerMode::Folder: return DialogText(dlgtext::Choose, "Choose");
    default:                 return DialogText(dlgtext::Open, "Open");
    }
}

// Places at the left; the folder row, the entries and the name and type rows at the right, with
// OK and Cancel at the right end of the bottom rows. Everything follows the frame's size.
void Build(PickerFrame* f) {
    PickerState* s = f->s;
    bool folderMode = s->request.mode == PickerMode::Folder;
    bool newFolder = s->request.mode != PickerMode::Open;
    int32_t pad = Scaled(12), gap = Scaled(8), rowH = gGui.textHeight + Scaled(12);
    int32_t placesW = Scaled(170), buttonW = Scaled(100), upW = Scaled(40), newW = Scaled(120);
    int32_t labelW = 0;
    // One width for all the labels, the widest of them, lines up the fields beside them. A missing
    // text is measured by the longest fallback.
    for (unsigned t : {dlgtext::Folder, dlgtext::FileName, dlgtext::FileType, dlgtext::FolderName})
        labelW = std::max(labelW, TextWidthOf(DialogText(t, "Files of type:")) + Scaled(10));
    int32_t left = pad + placesW + gap;
    int32_t bottomRows = folderMode ? 1 : 2;
    // With pad 12, gap 8 and rows of 28, two rows take 12 + 56 + 8 + 8 = 84 and the single row of
    // folder mode takes 12 + 28 + 8 = 48.
    int32_t bottom = pad + bottomRows * rowH + (bottomRows - 1) * gap + gap;   // below the lists

    f->places = MakeList(f, &kListViewClass, pad, pad, placesW, 10, MakeRowSource(f, kPlacesList), cmd::PlaceChosen, 0,
                         list::Entries | list::NoHeader);
    ListAddColumn(f->places, "", placesW - Scaled(4));
    // The offset is negative and travels as unsigned. It takes off the space above the list as
    // well as below it, since the height is reckoned from the frame's full height.
    Layout(f->places, win::HeightPlus, uint32_t(-(pad + bottom)));

    MakeLabel(f, left, pad, labelW, rowH, DialogText(dlgtext::Folder, "Folder:"));
    int32_t rightButtons = upW + (newFolder ? gap + newW : 0);
    f->path = MakeEdit(f, left + labelW, pad, 10, rowH);
    // The field stops one gap before the buttons, which hang on the right edge; a new button in
    // this row has to be added to rightButtons.
    Layout(f->path, win::WidthToRight, uint32_t(pad + gap + rightButtons));
    f->up = DialogButton(f, f, 0, pad, upW, rowH, "", cmd::Up);
    // The button frees its picture, so it gets one of its own; FileIconOf's shared bitmap is still
    // needed elsewhere.
    ButtonSetPicture(f->up, NewFileIcon(FileIcon::Up));
    SetHint(f->up, DialogText(dlgtext::UpHint, "One folder up (Backspace)"));
    Layout(f->up, win::RightMargin, uint32_t(pad + (newFolder ? gap + newW : 0)));
    if (newFolder) {
        Button* nf = DialogButton(f, f, 0, pad, newW, rowH, DialogText(dlgtext::NewFolder, "New folder"), cmd::NewFolder);
        Layout(nf, win::RightMargin, uint32_t(pad));
    }

    int32_t listTop = pad + rowH + gap;
    // The width and height of 10 are only starting values; the bindings below replace them.
    f->files = MakeList(f, &kListViewClass, left, listTop, 10, 10, MakeRowSource(f, kFilesList), cmd::RowChosen, cmd::RowOpened,
                        list::Entries | (s->request.several ? list::MultiSelect : 0), cmd::Sort);
    ListAddColumn(f->files, DialogText(dlgtext::Name, "Name"), Scaled(folderMode ? 330 : 250));
    if (!folderMode) ListAddColumn(f->files, DialogText(dlgtext::Size, "Size"), Scaled(90), label::Right);
    ListAddColumn(f->files, DialogText(dlgtext::Modified, "Modified"), Scaled(140));
    Layout(f->files, win::WidthToRight, uint32_t(pad));
    Layout(f->files, win::HeightPlus, uint32_t(-(listTop + bottom)));
    // Shows the same order the state starts with: by name, ascending.
    ListSetSort(f->files, 0, false);

    // The name row sits above the type row, or at the very bottom in folder mode. OK goes with the
    // name row and Cancel with the bottom one, so folder mode has both side by side and okRoom
    // leaves space for two buttons.
    int32_t nameFromBottom = pad + (folderMode ? 0 : rowH + gap);
    int32_t okRoom = folderMode ? 2 * (gap + buttonW) : gap + buttonW;
    Label* nameLabel = MakeLabel(f, left, 0, labelW, rowH, folderMode ? DialogText(dlgtext::FolderName, "Folder name:")
                                                                     : DialogText(dlgtext::FileName, "File name:"));
    f->name = MakeEdit(f, left + labelW, 0, 10, rowH, "", cmd::NameTyped);
    Layout(f->name, win::WidthToRight, uint32_t(pad + okRoom));
    f->ok = DialogButton(f, f, 0, 0, buttonW, rowH, OkText(s->request.mode), dlgcmd::Ok, btn::Default);
    Button* cancel = DialogButton(f, f, 0, 0, buttonW, rowH, DialogText(dlgtext::Cancel, "Cancel"), dlgcmd::Cancel, btn::Cancel);
    Layout(f->ok, win::RightMargin, uint32_t(pad + (folderMode ? buttonW + gap : 0)));
    Layout(cancel, win::RightMargin, uint32_t(pad));
    BindBottomMargin(nameLabel, nameFromBottom);
    BindBottomMargin(f->name, nameFromBottom);
    BindBottomMargin(f->ok, nameFromBottom);
    BindBottomMargin(cancel, pad);
    if (folderMode) return;
    Label* typeLabel = MakeLabel(f, left, 0, labelW, rowH, DialogText(dlgtext::FileType, "Files of type:"));
    f->types = MakeCombo(f, left + labelW, 0, 10, rowH, cmd::FilterChanged, f);
    const FilterSet& set = FiltersFor(s->request.filter);
    // The all-files description starts with eight spaces; the choice box shows it without them.
    for (uint32_t i = 0; i < set.count; ++i) {
        const char* d = set.entries[i].description;
        while (*d == ' ') ++d;
        ComboAdd(f->types, d);
    }
    ComboSelect(f->types, 0);
    Layout(f->types, win::WidthToRight, uint32_t(pad + okRoom));
    BindBottomMargin(typeLabel, pad);
    BindBottomMargin(f->types, pad);
}

}  // namespace

// Runs the whole dialog: makes the state and the frame, fills the controls, waits for the user and
// tidies up. True means the buffer holds the choice.
bool RunFilePicker(Frame* owner, const PickerRequest& request, char* buffer, size_t size) {
    auto* s = new PickerState{};
    s->request = request;
    s->buffer = buffer;
    s->size = size;
    s->places = Places();
    unsigned title = request.title ? request.title : request.mode == PickerMode::Folder ? dlgtext::ChooseFolder : dlgtext::ChooseFile;
    const char* fallback = request.mode == PickerMode::Folder ? "Choose a folder" : "Choose a file";
    auto* f = static_cast<PickerFrame*>(MakeDialogFrame(&kPickerFrameClass, owner, DialogText(title, fallback),
                                                        Scaled(760), Scaled(480), true));
    // Has to come before Build, which reads the request through it.
    f->s = s;
    Build(f);
    // The pattern must be set before Enter lists the first folder, or that listing would show no
    // files.
    if (f->types) TakeFilter(f);
    s->quiet = true;
    ListRefresh(f->places);
    s->quiet = false;
    Enter(f, StartFolder(request));
    SetFocus(f, request.mode == PickerMode::Open ? static_cast<Window*>(f->files) : f->name);
    RunDialog(f, owner);
    // Read now, since the frame is gone by the time of the return.
    bool confirmed = f->confirmed;
    // Folder mode is left out: its buffer holds a folder, and ParentFolder would store the one
    // above it.
    if (confirmed && request.mode != PickerMode::Folder && Resources()) {
        std::vector<std::string> chosen = ReadChoice(buffer, size);
        if (!chosen.empty()) SetResourceText(Resources(), kSettingLastFolder, ParentFolder(chosen[0]).c_str(), false);
    }
    // The frame goes first, because its handler reads the state for any message that still
    // arrives.
    ObjDestroy(f);
    delete s;
    return confirmed;
}

// The buffer must hold kPickerBuffer bytes, as its size is not passed in. Choosing several files
// applies to opening only.
bool PickFile(char* buffer, bool save, uint32_t filter, unsigned titleText, bool several) {
    PickerRequest r;
    r.mode = save ? PickerMode::Save : PickerMode::Open;
    r.filter = filter;
    r.title = titleText;
    r.several = several && !save;
    return RunFilePicker(DialogOwner(), r, buffer, kPickerBuffer);
}

// The buffer works both ways: its text on entry is the folder to start in, so it must be filled or
// begin with a zero byte. The length is bounded in case no zero byte is found.
bool PickFolder(char* buffer, unsigned titleText) {
    PickerRequest r;
    r.mode = PickerMode::Folder;
    r.title = titleText;
    r.startFolder = std::string(buffer, strnlen(buffer, kPickerBuffer));
    return RunFilePicker(DialogOwner(), r, buffer, kPickerBuffer);
}

// The field changes only on a confirmed choice. With a single file the buffer is one zero-ended
// path and can be assigned directly.
bool PickFileForField(std::string& field, uint32_t filter, unsigned titleText) {
    char buffer[kPickerBuffer] = {};
    if (!PickFile(buffer, false, filter, titleText, false)) return false;
    field = buffer;
    return true;
}
