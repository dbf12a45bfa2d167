// The text field and its caret.
#include "gui/edit.h"

#include "core/app.h"
#include "base/memory.h"
#include "base/text.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "gui/menu.h"
#include "gui/scroll.h"
#include "gui/owned.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"

namespace {

Edit* AsEdit(Object* o) { return static_cast<Edit*>(o); }

// The caret may lie on either side of the anchor, depending on which way the selection was made;
// these two put the ends in order. Equal ends mean no selection.
uint32_t SelStart(Edit* e) { return e->caret < e->anchor ? e->caret : e->anchor; }
uint32_t SelEnd(Edit* e) { return e->caret < e->anchor ? e->anchor : e->caret; }
bool HasSelection(Edit* e) { return e->caret != e->anchor; }

// Password fields show a bullet per character.
int32_t Width(Edit* e, uint32_t from, uint32_t n) {
    if (!(e->flags & edit::Password)) return TextWidth(DefaultFont(), e->text + from, n);
    // Measuring bullets instead of the real characters keeps the caret, the pointer hits and the
    // highlight in line with what EditDraw paints.
    return int32_t(n) * TextWidth(DefaultFont(), "\x95", 1);
}

// Lines: a one-line field is a text of a single line, so both kinds share the code below.
bool Multi(Edit* e) { return e->flags & edit::MultiLine; }
int32_t LineHeight() { return gGui.textHeight + 2; }
// One line is centred: height 24 with text 16 high starts at 4. Several lines start at a fixed 5,
// which ViewHeight takes off at the top and at the bottom.
int32_t TextTop(Edit* e) { return Multi(e) ? 5 : (e->height - gGui.textHeight) / 2; }

uint32_t LineStart(Edit* e, uint32_t pos) {
    while (pos > 0 && e->text[pos - 1] != '\n') --pos;
    return pos;
}

uint32_t LineEnd(Edit* e, uint32_t pos) {
    while (pos < e->length && e->text[pos] != '\n') ++pos;
    return pos;
}

// Counts the line breaks before pos, so the first line is 0 and a position on a break still
// belongs to the line it ends.
uint32_t LineOf(Edit* e, uint32_t pos) {
    uint32_t line = 0;
    for (uint32_t i = 0; i < pos && i < e->length; ++i) line += e->text[i] == '\n';
    return line;
}

uint32_t StartOfLine(Edit* e, uint32_t line) {
    uint32_t pos = 0;
    while (line && pos < e->length) line -= e->text[pos++] == '\n';
    return line ? e->length : pos;
}

// Window coordinates, with the scrolling already taken off. All lines share one horizontal scroll,
// so a long line at the caret shifts the others with it.
int32_t XOf(Edit* e, uint32_t pos) {
    uint32_t start = LineStart(e, pos);
    return edit::kPadding - e->scroll + Width(e, start, pos - start);
}

int32_t YOf(Edit* e, uint32_t pos) { return TextTop(e) + int32_t(LineOf(e, pos)) * LineHeight() - e->scrollY; }

uint32_t PosAt(Edit* e, int32_t x, int32_t y) {
    uint32_t start = 0;
    if (Multi(e)) {
        // A point above the text gives a negative line, which has to become 0 before the cast to
        // unsigned.
        int32_t line = (y - TextTop(e) + e->scrollY) / LineHeight();
        start = StartOfLine(e, uint32_t(line < 0 ? 0 : line));
    }
    uint32_t end = LineEnd(e, start), best = start;
    for (uint32_t i = start + 1; i <= end; ++i) {
        // The nearer gap wins: with a character from x 10 to 20, a click at 14 lands before it and
        // one at 15 behind it. Beyond the line's end the result is the line's end, not the next
        // line.
        int32_t mid = (XOf(e, i - 1) + XOf(e, i)) / 2;
        if (x >= mid) best = i;
    }
    return best;
}

// need leaves out the closing zero, which is added here: 31 still fits in 32 bytes, 40 grows the
// buffer to 64. Even a need of 0 allocates when there is no buffer yet, so the text is not null
// afterwards. Growing copies only the length bytes, so the caller writes the closing zero, and
// pointers into the old text become invalid.
void Reserve(Edit* e, uint32_t need) {
    if (need + 1 <= e->capacity) return;
    uint32_t cap = e->capacity ? e->capacity : 32;
    while (cap < need + 1) cap *= 2;
    char* t = static_cast<char*>(MemAlloc(cap));
    if (e->length) MemCopy(t, e->text, e->length);
    if (e->text) MemFree(e->text);
    e->text = t;
    e->capacity = cap;
}

int32_t BarWidth(Edit* e) { return e->vbar ? scroll::Thickness() + 1 : 0; }
int32_t ViewHeight(Edit* e) { return e->height - 2 * TextTop(e); }

// The bar's range follows the lines, its position the lines hidden above.
void UpdateBar(Edit* e) {
    if (!e->vbar) return;
    // LineOf at the end counts the breaks, and there is one line more than that: "a\nb" has one
    // break and two lines.
    ScrollSetRange(e->vbar, int32_t(LineOf(e, e->length) + 1) * LineHeight(), ViewHeight(e));
    ScrollSetPos(e->vbar, e->scrollY);
}

// Does no scrolling of its own, so it serves both PlaceCaret and EditScrolled. The caret is on
// only while the field has the focus in an active frame, and switching it on again restarts its
// blinking.
void MoveCaretWindow(Edit* e) {
    SetRect(e->caretWin, XOf(e, e->caret), YOf(e, e->caret), 1, gGui.textHeight);
    bool focused = e->frame && e->frame->focused == e && (e->frame->frameState & fs::Active);
    ObjSend1(e->caretWin, edit::CaretOn, focused);
    Repaint(e);
}

// Scrolls so that the caret shows, then puts the caret there.
void PlaceCaret(Edit* e) {
    // There is nothing to place until EditInit has made the caret window.
    if (!e->caretWin) return;
    int32_t inner = e->width - 2 * edit::kPadding - BarWidth(e);
    uint32_t start = LineStart(e, e->caret);
    int32_t x = Width(e, start, e->caret - start);
    // Scrolls just as far as needed. With 100 pixels of room and the caret at 130 the scroll
    // becomes 30; if the caret then goes back to 20, it becomes 20.
    if (x - e->scroll > inner) e->scroll = x - inner;
    if (x < e->scroll) e->scroll = x;
    if (e->scroll < 0) e->scroll = 0;
    if (Multi(e)) {
        int32_t rows = ViewHeight(e), y = int32_t(LineOf(e, e->caret)) * LineHeight();
        if (y + LineHeight() - e->scrollY > rows) e->scrollY = y + LineHeight() - rows;
        if (y < e->scrollY) e->scrollY = y;
        if (e->scrollY < 0) e->scrollY = 0;
    }
    UpdateBar(e);
    MoveCaretWindow(e);
}

// The bar or the wheel moved the lines; the caret stays where it is in the text.
uint8_t EditScrolled(Edit* e, int32_t pos) {
    // Calling PlaceCaret here instead would pull the view straight back to the caret.
    e->scrollY = pos;
    MoveCaretWindow(e);
    return kHandled;
}

uint8_t EditWheel(Edit* e, bool forward) {
    if (!e->vbar) return kNotHandled;   // the parent scrolls
    // Moves the bar by three lines; scrollY itself is set by EditScrolled when the bar reports its
    // position.
    ScrollSetPos(e->vbar, e->scrollY + (forward ? -3 : 3) * LineHeight());
    return kHandled;
}

// Holds a single step and must run before the text is touched. A later change overwrites the copy.
void SaveUndo(Edit* e) {
    TextSet(e->undoText, e->text);
    e->undoCaret = e->caret;
}

// Runs once text, caret and anchor are final, so the receiver of the change command can read them.
// SetAll does without it: setting the text from outside reports nothing.
void Changed(Edit* e) {
    PlaceCaret(e);
    if (e->changeCommand) ObjSend1(e, e->changeCommand | send::Forward, U(e));
}

// Replaces the selection with n bytes of text.
void Replace(Edit* e, const char* text, uint32_t n) {
    uint32_t s = SelStart(e), end = SelEnd(e);
    // Cuts the new text to the room left; a maxLength of 0 means no limit. With a limit of 10,
    // length 8 and 3 selected, 5 bytes stay, so a paste of 8 is cut to 5. The length stays within
    // the limit, so the subtraction cannot wrap.
    if (e->maxLength && e->length - (end - s) + n > e->maxLength) n = e->maxLength - (e->length - (end - s));
    // Returns before SaveUndo, so a key that changes nothing does not cost the user the last undo
    // step.
    if (s == end && n == 0) return;
    SaveUndo(e);
    uint32_t length = e->length - (end - s) + n;
    Reserve(e, length);
    // The tail is moved before the new text is copied in, which would otherwise overwrite it; the
    // two ranges may overlap, hence a move.
    MemMove(e->text + s + n, e->text + end, e->length - end);
    if (n) MemCopy(e->text + s, text, n);
    e->length = length;
    e->text[length] = 0;
    e->caret = e->anchor = s + n;
    Changed(e);
}

// Limits both ends to the text, so callers may pass a huge number for the end. Scrolling follows
// the caret end, not the anchor.
void Select(Edit* e, uint32_t anchor, uint32_t caret) {
    e->anchor = anchor > e->length ? e->length : anchor;
    e->caret = caret > e->length ? e->length : caret;
    PlaceCaret(e);
}

// Slashes, dots and commas part words as well, so word steps stop at the pieces of a path.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\\' && c != '/' && c != '.' && c != ','; }

// Skips separators, then the word before them. In "src/gui/edit.cpp" it goes from the end (16) to
// 13, then over the dot to 8.
uint32_t WordLeft(Edit* e, uint32_t pos) {
    while (pos > 0 && !IsWordChar(e->text[pos - 1])) --pos;
    while (pos > 0 && IsWordChar(e->text[pos - 1])) --pos;
    return pos;
}

// Skips the rest of the word, then the separators, and so lands on the start of the next word:
// from 4 in "src/gui/edit.cpp" to 8.
uint32_t WordRight(Edit* e, uint32_t pos) {
    while (pos < e->length && IsWordChar(e->text[pos])) ++pos;
    while (pos < e->length && !IsWordChar(e->text[pos])) ++pos;
    return pos;
}

void Copy(Edit* e) {
    if (HasSelection(e) && !(e->flags & edit::Password))
        DisplaySetClipboard(std::string(e->text + SelStart(e), SelEnd(e) - SelStart(e)));
}

void Paste(Edit* e) {
    std::string clip = DisplayGetClipboard(), text;
    if (!Multi(e)) {   // one line: a pasted line break ends what is taken
        text = clip.substr(0, clip.find_first_of("\r\n"));
    } else {           // several: every kind of line break becomes "\n"
        for (size_t i = 0; i < clip.size(); ++i) {
            // The "\r" of a pair is dropped and its "\n" kept, while a lone "\r" is turned into
            // "\n": "a\r\nb\rc" becomes "a\nb\nc".
            if (clip[i] == '\r' && i + 1 < clip.size() && clip[i + 1] == '\n') continue;
            text += clip[i] == '\r' ? '\n' : clip[i];
        }
    }
    Replace(e, text.data(), uint32_t(text.size()));
}

uint8_t EditCommand(Edit* e, uint16_t command) {
    bool writable = !(e->flags & edit::ReadOnly);
    switch (command) {
    case edit::Undo:
        if (writable && e->undoText) {
            char* now = nullptr;
            // Undo swaps the text with the saved one. The present text is copied first, as the
            // buffer is overwritten below. Replace would not do here, because its SaveUndo would
            // overwrite the very copy being restored.
            TextSet(now, e->text);
            uint32_t caretNow = e->caret;
            uint32_t n = uint32_t(TextLength(e->undoText));
            Reserve(e, n);
            if (n) MemCopy(e->text, e->undoText, n);
            e->length = n;
            e->text[n] = 0;
            e->caret = e->anchor = e->undoCaret > n ? n : e->undoCaret;
            TextFree(e->undoText);
            e->undoText = now;   // undo again brings the change back
            e->undoCaret = caretNow;
            Changed(e);
        }
        break;
    case edit::Cut:
        Copy(e);
        // In a read-only field Cut only copies.
        if (writable) Replace(e, "", 0);
        break;
    case edit::Copy:      Copy(e); break;
    case edit::Paste:     if (writable) Paste(e); break;
    case edit::Delete:
        if (!writable) break;
        // Without a selection the next character is selected, so that Replace removes it. At the
        // end of the text nothing gets selected and Replace returns without a change.
        if (!HasSelection(e) && e->caret < e->length) e->anchor = e->caret + 1;
        Replace(e, "", 0);
        break;
    case edit::SelectAll:
    case edit::SelectAllRepaint:
        Select(e, 0, e->length);
        break;
    default: break;
    }
    return kHandled;
}

// Where Up, Down, Page Up and Page Down take the caret: the same x a line (or a view) away.
uint32_t LineStep(Edit* e, uint32_t k) {
    // A page is one line less than the view holds, so a line of the old view stays in sight: 90
    // pixels with lines of 18 hold 5 and move 4. The limit below makes very low fields move by at
    // least one.
    int32_t lines = k == vk::Up || k == vk::Down ? 1 : (e->height - 2 * TextTop(e)) / LineHeight() - 1;
    if (lines < 1) lines = 1;
    if (k == vk::Up || k == vk::Prior) lines = -lines;
    int32_t line = int32_t(LineOf(e, e->caret)) + lines;
    // Up from the first line goes to the start of the text, and Down from the last to its end.
    if (line < 0) return 0;
    if (uint32_t(line) > LineOf(e, e->length)) return e->length;
    // Turns the target line back into a window y, from which PosAt gets the same line again. Both
    // sides contain the scroll, so it cancels out.
    return PosAt(e, XOf(e, e->caret), TextTop(e) + line * LineHeight() - e->scrollY);
}

// Answers 0 when the field used the key and 1 when it is left to the frame.
uint8_t EditKey(Edit* e, uint32_t code) {
    if (code & key::Released) return Reply(e, 1);
    uint32_t k = code & key::CodeMask;
    bool shift = code & key::Shift, ctrl = code & key::Ctrl, alt = code & key::Alt;
    // With Shift the anchor stays and the selection stretches to pos; without it both ends go
    // there and the selection vanishes.
    auto move = [&](uint32_t pos) { Select(e, shift ? e->anchor : pos, pos); };
    switch (k) {
    case vk::Left:
        // Left with a selection goes to its start instead of one character on from the caret;
        // Right does the same with its end.
        if (!shift && HasSelection(e) && !ctrl) move(SelStart(e));
        else move(ctrl ? WordLeft(e, e->caret) : e->caret ? e->caret - 1 : 0);
        return Reply(e, 0);
    case vk::Right:
        if (!shift && HasSelection(e) && !ctrl) move(SelEnd(e));
        else move(ctrl ? WordRight(e, e->caret) : e->caret < e->length ? e->caret + 1 : e->length);
        return Reply(e, 0);
    case vk::Home: move(ctrl ? 0 : LineStart(e, e->caret)); return Reply(e, 0);
    case vk::End: move(ctrl ? e->length : LineEnd(e, e->caret)); return Reply(e, 0);
    case vk::Up:
    case vk::Down:
    case vk::Prior:
    case vk::Next:
        if (!Multi(e)) return Reply(e, 1);   // the frame moves the focus
        move(LineStep(e, k));
        return Reply(e, 0);
    case vk::Return:
        // A one-line field answers 1, so Enter is free for the frame's Default button; a read-only
        // field of several lines keeps the key but does nothing.
        if (!Multi(e) || (e->flags & edit::ReadOnly)) return Reply(e, !Multi(e));
        Replace(e, "\n", 1);
        return Reply(e, 0);
    case vk::Back:
        if (alt) return EditCommand(e, edit::Undo), Reply(e, 0);
        if (e->flags & edit::ReadOnly) return Reply(e, 0);
        // Selects what is to go, one character or with Ctrl back to the word's start, and leaves
        // the removal to Replace.
        if (!HasSelection(e) && e->caret) e->anchor = ctrl ? WordLeft(e, e->caret) : e->caret - 1;
        Replace(e, "", 0);
        return Reply(e, 0);
    case vk::Delete:
        EditCommand(e, shift ? edit::Cut : edit::Delete);
        return Reply(e, 0);
    case vk::Insert:
        if (ctrl) EditCommand(e, edit::Copy);
        else if (shift) EditCommand(e, edit::Paste);
        return Reply(e, 0);
    default: break;
    }
    // AltGr is reported as Ctrl with Alt, so characters typed with it must not be taken for these
    // commands.
    if (ctrl && !alt) {
        switch (k) {
        case 'A': EditCommand(e, edit::SelectAll); return Reply(e, 0);
        case 'C': EditCommand(e, edit::Copy); return Reply(e, 0);
        case 'X': EditCommand(e, edit::Cut); return Reply(e, 0);
        case 'V': EditCommand(e, edit::Paste); return Reply(e, 0);
        case 'Z': EditCommand(e, edit::Undo); return Reply(e, 0);
        default: break;
        }
    }
    return Reply(e, 1);
}

uint8_t EditChar(Edit* e, uint32_t c) {
    if (c < 0x20 || c == 0x7F) return Reply(e, 1);   // control characters came as keys
    if (e->flags & edit::ReadOnly) return Reply(e, 0);
    char ch = char(c);
    Replace(e, &ch, 1);
    return Reply(e, 0);
}

uint8_t EditPress(Edit* e, const PointerRecord* r) {
    uint32_t pos = PosAt(e, r->x, r->y);
    Select(e, (r->keys & kMkShift) ? e->anchor : pos, pos);
    e->selecting = true;
    e->pointerX = r->x;
    // Capturing the pointer lets the drag go on outside the field; EditRelease gives it back.
    FrameCapture(e->frame, true);
    return kHandled;
}

uint8_t EditMove(Edit* e, const PointerRecord* r) {
    if (!e->selecting) return kHandled;
    e->pointerX = r->x;
    Select(e, e->anchor, PosAt(e, r->x, r->y));
    return kHandled;
}

uint8_t EditRelease(Edit* e) {
    if (!e->selecting) return kHandled;
    e->selecting = false;
    FrameCapture(e->frame, false);
    return kHandled;
}

// As if Ctrl+Left and then Ctrl+Shift+Right were pressed.
uint8_t EditDoubleClick(Edit* e) {
    // On a word character the search starts one further right, so that the word under the caret
    // counts. In "foo bar" with the caret at 4, WordLeft(5) gives 4, while WordLeft(4) would skip
    // the blank and give 0.
    uint32_t start = e->caret < e->length && IsWordChar(e->text[e->caret]) ? WordLeft(e, e->caret + 1) : WordLeft(e, e->caret);
    uint32_t end = start;
    while (end < e->length && IsWordChar(e->text[end])) ++end;
    Select(e, start, end);
    return kHandled;
}

uint8_t EditRightDown(Edit* e) {
    auto* m = static_cast<PopupMenu*>(gGui.editMenu);
    if (!m) return kHandled;
    bool writable = !(e->flags & edit::ReadOnly), sel = HasSelection(e);
    // The menu is shared by the fields, so its entries have to be set for this field each time
    // before it is shown.
    MenuEnable(m, editcmd::Undo, writable && e->undoText);
    MenuEnable(m, editcmd::Cut, writable && sel);
    MenuEnable(m, editcmd::Copy, sel);
    MenuEnable(m, editcmd::Paste, writable && !DisplayGetClipboard().empty());
    MenuEnable(m, editcmd::Delete, writable && sel);
    MenuEnable(m, editcmd::SelectAll, e->length > 0);
    MenuShow(m, e, e->frame);
    return kHandled;
}

// The hover tick while the button is held beyond an edge scrolls the selection on.
uint8_t EditHover(Edit* e) {
    if (!e->selecting) return kHandled;
    // Uses the x kept from the last press or move, since a pointer at rest sends no new one. Each
    // tick moves the caret end by one character, and Select scrolls it into view.
    if (e->pointerX < 0 && e->caret > 0) Select(e, e->anchor, e->caret - 1);
    else if (e->pointerX > e->width && e->caret < e->length) Select(e, e->anchor, e->caret + 1);
    return kHandled;
}

uint8_t EditDraw(Edit* e, Painter* p) {
    bool focused = e->frame && e->frame->focused == e && (e->frame->frameState & fs::Active);
    bool enabled = IsEnabled(e);
    uint32_t fill = enabled ? Colour(colour::Window) : Colour(colour::LightFace);
    uint32_t edge = focused ? Colour(colour::Accent) : Colour(colour::Border);
    PainterRoundRect(p, {0, 0, e->width, e->height}, 4, fill, edge);
    if (focused) PainterRoundRect(p, {1, 1, e->width - 2, e->height - 2}, 3, kNoColour, edge);
    PainterSave(p);
    PainterClipRect(p, {2, 1, e->width - 4 - BarWidth(e), e->height - 2});
    PainterSetFont(p, DefaultFont());
    uint32_t ink = enabled ? Colour(colour::WindowText) : Colour(colour::ButtonShadow);
    std::string shown(e->text, e->length);
    if (e->flags & edit::Password) shown.assign(e->length, '\x95');
    // Without the focus both ends are 0, so no selection is painted although the field still keeps
    // it.
    uint32_t s = focused ? SelStart(e) : 0, t = focused ? SelEnd(e) : 0;
    for (uint32_t start = 0;;) {
        uint32_t end = LineEnd(e, start);
        int32_t y = YOf(e, start);
        if (y + LineHeight() > 0 && y < e->height) {
            // Three runs per line, so the selected part can take the highlight's ink; a selected
            // line break shows as a little room after the line.
            uint32_t a = s < start ? start : s > end ? end : s, b = t < start ? start : t > end ? end : t;
            int32_t breakRoom = t > end && s <= end && end < e->length ? 4 : 0;
            if (b > a || breakRoom)
                PainterFillRect(p, {XOf(e, a), y, XOf(e, b) - XOf(e, a) + breakRoom, gGui.textHeight}, Colour(colour::Highlight));
            PainterText(p, XOf(e, start), y, shown.data() + start, a - start, ink);
            PainterText(p, XOf(e, a), y, shown.data() + a, b - a, Colour(colour::HighlightText));
            PainterText(p, XOf(e, b), y, shown.data() + b, end - b, ink);
        }
        // Tested after drawing, so an empty text and the empty line after a final break also get
        // their turn.
        if (end >= e->length) break;
        start = end + 1;
    }
    PainterRestore(p);
    return kHandled;
}

// Takes null as an empty text and cuts at maxLength. Caret and scrolling return to the start, and
// the undo copy goes, as it belongs to the text replaced.
void SetAll(Edit* e, const char* text) {
    uint32_t n = uint32_t(text ? TextLength(text) : 0);
    if (e->maxLength && n > e->maxLength) n = e->maxLength;
    Reserve(e, n);
    if (n) MemCopy(e->text, text, n);
    e->length = n;
    e->text[n] = 0;
    e->caret = e->anchor = 0;
    e->scroll = e->scrollY = 0;
    TextFree(e->undoText);
    PlaceCaret(e);
}

uint8_t EditInit(Edit* e, const EditRecord* r) {
    e->state |= ws::AcceptsFocus | ws::DisabledLook;
    e->cursor = cursor::IBeam;
    if (r) {
        e->maxLength = r->maxLength;
        e->flags = r->flags;
        e->changeCommand = r->changeCommand;
    }
    WindowRecord c{0, 0, 1, gGui.textHeight};
    // The caret and the bar have to exist before SetAll at the end, whose PlaceCaret positions the
    // one and sets the range of the other.
    e->caretWin = static_cast<Caret*>(ObjCreate(e, &kCaretClass, U(&c)));
    if (Multi(e)) {
        ScrollBarRecord v{};
        v.width = scroll::Thickness();
        v.height = e->height - 4;
        v.vertical = 1;
        e->vbar = static_cast<ScrollBar*>(ObjCreate(e, &kScrollBarClass, U(&v)));
        SetTop(e->vbar, 2);
        Layout(e->vbar, win::RightMargin, 2);
        // The negative number travels as unsigned. With the top at 2 it leaves two pixels free
        // above and below the bar.
        Layout(e->vbar, win::HeightPlus, uint32_t(-4));
    }
    SetAll(e, r ? r->text : "");
    return kHandled;
}

uint8_t EditFree(Edit* e) {
    if (e->text) MemFree(e->text);
    e->text = nullptr;
    TextFree(e->undoText);
    return kNotHandled;
}

uint8_t EditHandler(Object* self) {
    Edit* e = AsEdit(self);
    Message& m = Msg(self);
    // Read for every message but used only for those that carry a pointer record.
    auto* r = Arg1<const PointerRecord*>(m);
    switch (m.number) {
    case msg::Init:              return EditInit(e, Arg1<const EditRecord*>(m));
    case msg::Release:           return EditFree(e);
    case win::Draw:              return EditDraw(e, Arg1<Painter*>(m));
    case win::LeftDown:          return EditPress(e, r);
    case win::PointerMove:       return EditMove(e, r);
    case win::LeftUp:            return EditRelease(e);
    // Only the flag is cleared; unlike EditRelease this does not call FrameCapture.
    case win::CancelCapture:     e->selecting = false; return kHandled;
    case win::DoubleClick:       return EditDoubleClick(e);
    case win::RightDown:         return EditRightDown(e);
    case win::RightUp:           return kHandled;
    case win::Hover:             return EditHover(e);
    case win::FocusGained:
    case win::FocusLost:         PlaceCaret(e); return kNotHandled;
    // A new size changes the room for the text, so the scrolling is worked out again to keep the
    // caret in view.
    case win::GeometryChanged:   PlaceCaret(e); return kNotHandled;
    case win::WheelForward:
    case win::WheelBackward:     return EditWheel(e, m.number == win::WheelForward);
    case scroll::Scrolled:       return EditScrolled(e, int32_t(Arg2<uint32_t>(m)));
    case frm::Key:               return EditKey(e, Arg1<uint32_t>(m));
    case frm::Char:              return EditChar(e, Arg1<uint32_t>(m));
    // Here the command number is argument 1; the messages below are themselves the command.
    case edit::Clipboard:        return EditCommand(e, Arg1<uint16_t>(m));
    case edit::SelectAllRepaint:
    case edit::Undo:
    case edit::Cut:
    case edit::Copy:
    case edit::Paste:
    case edit::Delete:
    case edit::SelectAll:        return EditCommand(e, m.number);
    case edit::SetText:          SetAll(e, Arg1<const char*>(m)); return kHandled;
    case edit::GetText:          return Reply(e, U(e->text));
    case edit::SetSelection:     Select(e, Arg1<uint32_t>(m), Arg2<uint32_t>(m)); return kHandled;
    default:                     return kNotHandled;
    }
}

// --- Caret ---

Caret* AsCaret(Object* o) { return static_cast<Caret*>(o); }

uint8_t CaretInit(Caret* c) {
    c->state |= ws::Transparent;
    c->state &= ~ws::Visible;
    // The frame is remembered so that CaretRelease takes the hook off the same one. Without a
    // frame there are no ticks and the caret does not blink.
    c->hooked = c->frame;
    if (c->hooked) AddHook(c->hooked, frm::Tick, edit::CaretTick, c, true);
    return kHandled;
}

// Starting the count again keeps the caret lit for a whole interval after each move, so it does
// not vanish while typing.
uint8_t CaretSwitch(Caret* c, bool on) {
    c->on = on;
    c->ticks = 0;
    ShowWindow(c, on);
    if (on) Repaint(c);   // visible at once after each change
    return kHandled;
}

uint8_t CaretTickNow(Caret* c) {
    // A caret switched off stays hidden; without this test the ticks would show it again in a
    // field without the focus.
    if (!c->on) return kHandled;
    if (++c->ticks >= edit::kBlinkTicks) {
        c->ticks = 0;
        ShowWindow(c, !(c->state & ws::Visible));
    }
    return kHandled;
}

uint8_t CaretRelease(Caret* c) {
    if (c->hooked) RemoveHook(c->hooked, c, frm::Tick, edit::CaretTick);
    return kNotHandled;
}

uint8_t CaretDraw(Caret* c, Painter* p) {
    PainterFillRect(p, {0, 0, c->width, c->height}, Colour(colour::WindowText));
    return kHandled;
}

uint8_t CaretHandler(Object* self) {
    Caret* c = AsCaret(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:          return CaretInit(c);
    case msg::Release:       return CaretRelease(c);
    case win::Draw:          return CaretDraw(c, Arg1<Painter*>(m));
    case edit::CaretOn:      return CaretSwitch(c, Arg1<bool>(m));
    case edit::CaretTick:    return CaretTickNow(c);
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kEditClass{sizeof(Edit), 1184, &kControlClass, EditHandler, kInitBaseParam};
const ClassDesc kCaretClass{sizeof(Caret), 1600, &kWindowClass, CaretHandler, kInitBaseParam};
