// The Frame class and the window procedure: system events become kernel messages, the tree is
// painted off-screen and only the update box is copied, input is routed, the focus moves, and
// frames run modal or as the main loop's window.
#include "gui/frame.h"

#include <vector>

#include "core/app.h"
#include "gui/button.h"
#include "gui/hint.h"
#include "gui/look.h"
#include "gui/shortcuts.h"
#include "platform/display/paint.h"

namespace {

Window* ParentWindow(Window* w) {
    // A frame yields null even when its parent is a window, so a climb from the focused window
    // cannot leave the frame it started in.
    Object* p = Parent(w);
    return p && IsWindow(p) && !(w->state & ws::IsFrame) ? AsWindow(p) : nullptr;
}

bool Acceptable(Frame* f, Window* w) {
    // Null is answered with false, so callers can pass remembered or focused unchecked. The frame
    // itself is refused because focused == f stands for "no control has the focus".
    return w && w != f && !(w->state & ws::IsFrame) && (w->state & ws::AcceptsFocus) && IsShown(w) && IsEnabled(w);
}

void Flush(Frame* f) {
    if (!RegionIsEmpty(f->pending)) {
        DisplayInvalidate(f->system, RegionBox(f->pending));
        RegionClear(f->pending);
    }
}

uint8_t FrameInit(Frame* f, const FrameRecord* r) {
    f->state |= ws::IsFrame;
    WindowInitFields(f, r);
    // The frame's own coordinates start at 0, 0 in its client area; where it stands on the screen
    // is kept apart in windowX and windowY.
    f->left = f->top = 0;
    f->frame = f;
    f->owner = r->owner;
    f->windowX = r->left;
    f->windowY = r->top;
    f->windowWidth = r->width;
    f->windowHeight = r->height;
    // Must exist before DisplayCreateWindow: once the Create event has stored the system window,
    // further events can arrive, and AddInvalid adds to this region.
    f->pending = RegionCreate();
    f->frameState = fs::FocusAllowed | ((r->showFlags & 1) ? fs::Maximise : 0);
    WindowSpec spec{};
    spec.client = {r->left, r->top, r->width, r->height};
    spec.title = r->title;
    spec.owner = r->owner ? r->owner->system : r->parentSystem;
    spec.popup = (r->style & fst::Popup) && (r->style & fst::Caption) != fst::Caption;
    spec.topmost = r->extFlags & 1;
    spec.noActivate = r->style & fst::NoActivate;
    spec.user = f;
    DisplayCreateWindow(spec);   // its Create event stores the system window
    StartTimer(f, frm::Tick, 1);
    return kHandled;
}

uint8_t FrameClosing(Frame* f) {
    // Set before anything else goes, so that FrameForget no longer looks for a new focus while the
    // windows inside are being dropped.
    f->frameState |= fs::Closing;
    if ((f->frameState & fs::Modal) && f->owner) {
        // Reached when a modal frame is destroyed without OnClose, which clears Modal itself. The
        // owner would otherwise stay disabled.
        DisplayEnableWindow(f->owner->system, true);
        if (f->owner->modalChild == f) f->owner->modalChild = nullptr;
    }
    if (f->modalChild) f->modalChild->owner = nullptr;
    // Frames it owns may outlive it (an about box made once, until the application goes).
    if (Node* first = AppObject()->firstChild) {
        Node* n = first;
        // The sibling list is a ring, so the walk ends when it meets the first node again, not at
        // null.
        do {
            auto* o = static_cast<Object*>(n);
            if (IsWindow(o) && (AsWindow(o)->state & ws::IsFrame) && AsFrame(o)->owner == f) AsFrame(o)->owner = nullptr;
            n = n->next;
        } while (n != first);
    }
    if (f->owner && f->owner->pointerFilter == f) f->owner->pointerFilter = nullptr;
    // An open menu of this frame goes with it (a filter answers none as "close").
    if (Object* filter = f->pointerFilter) {
        // Cleared before the send, so input arriving while the menu closes is no longer routed to
        // it.
        f->pointerFilter = nullptr;
        ObjSend1(filter, frm::FilterPointer, 0);
    }
    return kNotHandled;
}

uint8_t FrameRelease(Frame* f) {
    // Ends the loop in FrameRunModal when the frame is destroyed while still modal; modalOut is
    // not written then, so that call returns 0. After OnClose the pointer is already null, so a
    // finished stack frame is not written to.
    if (f->modalDone) *f->modalDone = true;
    if (f->frameState & fs::Running) AppQuit();   // destroyed by code while it runs the loop
    if (gGui.hints) HintForget(f);
    StopTimer(f, frm::Tick);
    RegionDestroy(f->pending);
    f->pending = nullptr;
    DisplayWindow* system = f->system;
    // Cleared before the system window is destroyed: events raised by the destruction then fail
    // the window comparison in FrameProc and never reach a frame that is half gone.
    f->system = nullptr;
    DisplayDestroyWindow(system);
    return kNotHandled;
}

uint8_t FramePaint(Frame* f, Painter* given, const DisplayRect* box) {
    if (given) return kNotHandled;   // the window part paints the tree
    if (!box || !f->system) return kHandled;
    // The surface has the size of the whole frame, so windows paint at their usual coordinates
    // without a shift. Clipping limits the drawing, and for a 20 by 20 box in an 800 by 600 frame
    // only 400 pixels are copied to the window.
    Surface* s = SurfaceCreate(f->width, f->height);
    Painter* p = PainterBegin(s);
    PainterClipRect(p, *box);
    f->paintBox = *box;
    f->paintDc = p;
    WindowPaint(f, p);
    f->paintDc = nullptr;
    PainterEnd(p);
    DisplayBlit(f->system, s, *box);
    SurfaceDestroy(s);
    return kHandled;
}

uint8_t FrameDraw(Frame* f, Painter* p) {
    PainterFillRect(p, {0, 0, f->width, f->height}, Colour(colour::ButtonFace));
    return kHandled;
}

void CancelCapture(Frame* f) {
    Window* c = f->underPointer;
    if (c && (c->state & ws::Captured)) {
        // The bit is dropped before the window is told, so its handler already sees itself without
        // the capture.
        c->state &= ~ws::Captured;
        DisplayCapture(f->system, false);
        ObjSend0(c, win::CancelCapture);
    }
    // Cleared even when nothing was captured. A left press sets it, FrameKey and FrameChar swallow
    // input while it is set, and a frame that loses activation may not get the matching release.
    gGui.pointerHeld = false;
}

uint8_t FrameActivate(Frame* f, bool active) {
    if (active) {
        // Set before the focus is restored, because FrameSetFocus on an inactive frame only stores
        // the window in remembered and sends no FocusGained.
        f->frameState |= fs::Active;
        Window* target = f->remembered;
        f->remembered = nullptr;
        // A remembered window may have been hidden or disabled meanwhile. Then the present focus
        // stays if it is still acceptable, and otherwise the next control that qualifies gets it.
        if (Acceptable(f, target)) SetFocus(f, target);
        else if (!Acceptable(f, f->focused)) FocusNext(f, true);
    } else {
        if (f->focused && f->focused != f) f->remembered = f->focused;
        Window* old = f->focused;
        // The frame takes the focus before the old window hears of the loss, so a handler asking
        // for the focus no longer finds itself there. The control waits in remembered until the
        // next activation.
        f->focused = f;
        if (old && old != f) ObjSend0(old, win::FocusLost);
        CancelCapture(f);
        f->frameState &= ~fs::Active;
        if (f->pointerFilter) ObjSend1(f->pointerFilter, frm::FilterPointer, 0);   // an open menu closes
        if (gGui.hints) HintForget(f);
    }
    if (f->focused && f->focused != f) Repaint(f->focused);
    return kHandled;
}

uint8_t FrameSize(Frame* f) {
    DisplayRect r = DisplayClientRect(f->system);
    f->windowX = r.x;
    f->windowY = r.y;
    f->windowWidth = r.w;
    f->windowHeight = r.h;
    SetRect(f, 0, 0, r.w, r.h);
    return kHandled;
}

// A modal frame is only hidden and can be shown again; any other frame is destroyed. The modal
// path frees the owner, publishes the result, ends the waiting loop and last sends the result
// message.
uint8_t OnClose(Frame* f) {
    if (f->frameState & fs::Modal) {
        f->frameState &= ~(fs::Modal | fs::Shown);
        Frame* owner = f->owner;
        if (owner) {
            // The owner is enabled and activated before this frame is hidden, since a window that
            // is still disabled could not take over the activation.
            DisplayEnableWindow(owner->system, true);
            DisplayActivate(owner->system);
            if (owner->modalChild == f) owner->modalChild = nullptr;
        }
        DisplayShowWindow(f->system, 0);
        // Both pointers lead to local variables of FrameRunModal, so they are written once and
        // then dropped. A frame closed without EndModal hands over whatever modalResult holds,
        // which FrameRunModal has set to 0.
        if (f->modalOut) *f->modalOut = f->modalResult;
        if (f->modalDone) *f->modalDone = true;
        f->modalDone = nullptr;
        f->modalOut = nullptr;
        if (owner && f->resultMessage) ObjSend2(owner, f->resultMessage, f->modalResult, U(f));
        return kHandled;
    }
    if (f->frameState & fs::Running) AppQuit();
    DisplayShowWindow(f->system, 0);
    ObjDestroy(f);   // waits while the frame's own dispatch (Run) is still on the stack
    return kHandled;
}

uint8_t FrameCursor(Frame* f) {
    DisplaySetCursor(f->system, f->underPointer ? f->underPointer->cursor : cursor::Arrow);
    return kHandled;
}

void Navigate(Frame* f, uint32_t code) {
    uint32_t k = code & key::CodeMask;
    bool shift = code & key::Shift;
    // Shift turns only Tab around: Shift+Tab goes back, while Shift+Right still goes forward.
    if ((k == vk::Tab && !shift) || k == vk::Right || k == vk::Down) FocusNext(f, true);
    else if ((k == vk::Tab && shift) || k == vk::Left || k == vk::Up) FocusNext(f, false);
}

// Offers a key in a fixed order: an open pointer filter, the shortcut owners, the focused window
// and its parents, the default or cancel button, and last focus navigation. A reply of 0 means
// taken; 1 means nobody wanted it, which FrameKeyDown needs to know for Alt+F4.
uint8_t FrameKey(Frame* f, uint32_t code) {
    // KeyCode puts Fresh on each key that comes from the system. A code without it is therefore a
    // request made by code, and it can only move the focus; it is not offered to the controls
    // again.
    if (!(code & key::Fresh)) {
        if (!(code & key::Released)) Navigate(f, code);
        return Reply(f, 0);
    }
    // While the left button is held on a control, keys are swallowed, so they cannot move the
    // focus or press a button in the middle of a drag.
    if (gGui.pointerHeld) return Reply(f, 0);
    if (f->pointerFilter) {
        ObjSend1(f->pointerFilter, frm::Key, code);
        return Reply(f, 0);
    }
    if (ShortcutOwnersTake(code)) return Reply(f, 0);
    // A window that handles the key but replies with something other than 0 does not stop the
    // climb; see Consumes.
    for (Window* w = f->focused; w && w != f; w = ParentWindow(w))
        if (Consumes(w, frm::Key, code)) return Reply(f, 0);
    uint32_t k = code & key::CodeMask;
    // Enter presses the default button, Escape the cancel button, as dialogs do.
    if (!(code & (key::Released | key::Alt | key::Ctrl)) && (k == vk::Return || k == vk::Escape)) {
        if (Button* b = FindDialogButton(f, k == vk::Return ? btn::Default : btn::Cancel)) {
            ButtonClick(b);
            return Reply(f, 0);
        }
    }
    // The range test covers the four arrow keys only because their codes are consecutive. Reached
    // when no window took the key, so a text field can keep the arrows for its caret.
    if (!(code & key::Released) && (k == vk::Tab || (k >= vk::Left && k <= vk::Down))) {
        Navigate(f, code);
        return Reply(f, 0);
    }
    return Reply(f, 1);
}

uint8_t FrameChar(Frame* f, uint32_t c) {
    // Unlike keys, characters are not passed to the pointer filter; they are dropped while it is
    // set.
    if (gGui.pointerHeld || f->pointerFilter) return Reply(f, 0);
    for (Window* w = f->focused; w && w != f; w = ParentWindow(w))
        if (Consumes(w, frm::Char, c)) return Reply(f, 0);
    return Reply(f, 1);
}

uint8_t FrameGoModal(Frame* f, uint32_t how) {
    f->frameState |= fs::Modal;
    // A value of 0 would hide the frame in FrameShowFrame, so it is replaced by 1.
    FrameShow(f, how ? how : 1);
    if (f->owner) {
        // This link lets the owner clear this frame's owner pointer if the owner is closed first.
        f->owner->modalChild = f;
        DisplayEnableWindow(f->owner->system, false);
    }
    return kHandled;
}

uint8_t OnCapture(Frame* f, bool on) {
    // The capture goes to the window under the pointer, whoever asked for it. From then on
    // FramePointer sends it the events, even outside its bounds, until the bit is cleared.
    Window* w = f->underPointer;
    if (!w) return kHandled;
    if (on) w->state |= ws::Captured;
    else w->state &= ~ws::Captured;
    DisplayCapture(f->system, on);
    return kHandled;
}

bool Contains(Window* w, int32_t x, int32_t y) {
    // The right and bottom edges are exclusive: a window at 10 with width 20 holds x from 10 to
    // 29, so neighbours that touch never share a point.
    return x >= w->absLeft && y >= w->absTop && x < w->absLeft + w->width && y < w->absTop + w->height;
}

// The youngest child paints last, on top: it is the first one asked.
Window* HitTest(Frame* f, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= f->width || y >= f->height) return nullptr;
    Window* at = f;
    for (;;) {
        Window* found = nullptr;
        for (Window* c = OldestChild(at); c; c = NextYounger(at, c)) {
            constexpr uint32_t kNeeded = ws::Visible | ws::Enabled;
            // A hidden, disabled or transparent child is skipped with its whole subtree, so a
            // click on a disabled button goes to the window behind it.
            if ((c->state & kNeeded) != kNeeded || (c->state & (ws::Transparent | ws::IsFrame))) continue;
            // The walk runs from oldest to youngest and a later hit replaces an earlier one, so
            // the younger of two overlapping siblings wins.
            if (Contains(c, x, y)) found = c;
        }
        if (!found) return at;
        at = found;
    }
}

void SendPointer(Window* w, uint16_t event, const PointerRecord* r) {
    // Frame coordinates become the window's own: a pointer at 130, 45 over a window at 100, 40
    // arrives as 30, 5. The record lives on this stack, so a receiver must copy what it wants to
    // keep.
    PointerRecord local{event, r->x - w->absLeft, r->y - w->absTop, r->keys};
    uint32_t code = event;
    if (event == win::WheelForward || event == win::WheelBackward) code |= send::Forward;
    ObjSend1(w, code, U(&local));
}

uint8_t FramePointer(Frame* f, const PointerRecord* r) {
    // Stored before the filter is asked, so FrameTick sees the movement even when the filter takes
    // the event.
    f->pointerX = r->x;
    f->pointerY = r->y;
    if (f->pointerFilter && ObjSend1(f->pointerFilter, frm::FilterPointer, U(r))) return kHandled;
    Window* target;
    Window* old = f->underPointer;
    // While captured, the target stays fixed and no other window is told of the pointer. The
    // holder gets one message each time the pointer crosses its edge, because PointerInside is
    // compared first.
    if (old && (old->state & ws::Captured)) {
        target = old;
        bool inside = Contains(old, r->x, r->y);
        if (inside != bool(old->state & ws::PointerInside)) {
            old->state ^= ws::PointerInside;
            if (inside) SendPointer(old, win::PointerEntered, r);
            else ObjSend0(old, win::CapturedLeft);
        }
    } else {
        target = HitTest(f, r->x, r->y);
        if (target != old) {
            if (old) {
                old->state &= ~ws::PointerInside;
                SendPointer(old, win::PointerLeft, r);
            }
            f->underPointer = target;
            if (target) {
                target->state |= ws::PointerInside;
                SendPointer(target, win::PointerEntered, r);
            }
            FrameCursor(f);
            if (gGui.hints) HintPointerMoved(f);
        }
    }
    // The handlers just called may have destroyed the target or moved the pointer on. FrameForget
    // clears underPointer for a window that goes, so this comparison keeps the event from a dead
    // window.
    if (!target || f->underPointer != target) return kHandled;
    uint16_t event = uint16_t(r->event);
    if (event == win::LeftDown || event == win::RightDown) {
        if (Acceptable(f, target)) SetFocus(f, target);
        if (gGui.hints) HintForget(f);
        f->hintTicks = 0;
    }
    // A press on the bare frame does not count as held, so the keyboard keeps working during it.
    if (event == win::LeftDown) gGui.pointerHeld = target != f;
    if (event == win::LeftUp) gGui.pointerHeld = false;
    SendPointer(target, event, r);
    return kHandled;
}

// Every reference to a window that goes; while the frame lives on, the focus moves to the next.
uint8_t FrameForget(Frame* f, Window* w) {
    if (f->underPointer == w) {
        if (w->state & ws::Captured) DisplayCapture(f->system, false);
        f->underPointer = nullptr;
        gGui.pointerHeld = false;
    }
    if (f->remembered == w) f->remembered = nullptr;
    if (f->pointerFilter == w) f->pointerFilter = nullptr;
    if (f->focused == w) {
        // Cleared without FocusLost, since the window is already going. With no focused window to
        // start from, FrameFocusNext searches from the first control in order.
        f->focused = nullptr;
        // The window can still be in the tree here; once invisible it fails Acceptable, so the
        // search cannot choose it again.
        w->state &= ~ws::Visible;
        if (!(f->frameState & fs::Closing) && (f->frameState & fs::Active)) FocusNext(f, true);
    }
    return kHandled;
}

uint8_t OnEndModal(Frame* f, uintptr_t result) {
    // Stored first, because OnClose copies it to the waiting caller and into the result message.
    // On a frame that is not modal, OnClose destroys the frame instead.
    f->modalResult = result;
    OnClose(f);
    return kHandled;
}

uint8_t OnRun(Frame* f) {
    // While this is set, closing the frame or losing its system window calls AppQuit, which is
    // what ends AppRun below.
    f->frameState |= fs::Running;
    AppRun();
    f->frameState &= ~fs::Running;
    return kHandled;
}

uint8_t FrameShowModal(Frame* f, Frame* owner, uint32_t resultMessage) {
    // A null owner keeps the one given when the frame was made.
    if (owner) f->owner = owner;
    f->resultMessage = resultMessage;
    return FrameGoModal(f, 1);
}

uint8_t FrameShowFrame(Frame* f, uint32_t how) {
    // Hiding leaves Maximise alone, so the flag still waits for the first real show.
    if (!how) {
        f->frameState &= ~fs::Shown;
        DisplayShowWindow(f->system, 0);
        return kHandled;
    }
    if (f->frameState & fs::Maximise) {
        f->frameState &= ~fs::Maximise;   // only the first time
        how = 2;
    }
    f->frameState |= fs::Shown;
    DisplayShowWindow(f->system, int(how));
    return kHandled;
}

uint8_t FrameMove(Frame* f, const Rect* r) {
    f->moved = 1;
    // Only the system window is moved here; the frame's own size fields follow in FrameSize.
    DisplayMoveWindow(f->system, {r->left, r->top, r->width, r->height});
    return kHandled;
}

// Depth first, children before siblings, oldest first; frames inside are other worlds.
void Collect(Window* w, std::vector<Window*>& out) {
    for (Window* c = OldestChild(w); c; c = NextYounger(w, c)) {
        if (c->state & ws::IsFrame) continue;
        // A window goes in before its children, so Tab reaches a container first and then what it
        // holds.
        out.push_back(c);
        Collect(c, out);
    }
}

uint8_t FrameFocusNext(Frame* f, bool forward) {
    std::vector<Window*> order;
    Collect(f, order);
    // start == n means that the focus is on no collected window, for example on the frame itself.
    size_t n = order.size(), start = n;
    for (size_t i = 0; i < n; ++i)
        if (order[i] == f->focused) start = i;
    for (size_t step = 1; step <= n; ++step) {
        // Wraps around at both ends. With five windows, forward from index 4 gives (4 + 1) % 5 =
        // 0, and backward from 0 gives (0 + 5 - 1) % 5 = 4. Step n comes back to the start, so a
        // sole acceptable window keeps the focus. Without a start the search runs from the first
        // window, or backward from the last.
        size_t i = start == n ? (forward ? step - 1 : n - step) : (forward ? (start + step) % n : (start + n - step) % n);
        if (Acceptable(f, order[i])) {
            SetFocus(f, order[i]);
            return kHandled;
        }
    }
    // Nothing qualifies, so the frame holds the focus itself and keys reach no control.
    SetFocus(f, f);
    return kHandled;
}

uint8_t FrameSetFocus(Frame* f, Window* w) {
    if (!w || (w != f && !Acceptable(f, w))) return Reply(f, 0);
    // An inactive frame only notes the wish, and FrameActivate carries it out. The reply is 1 all
    // the same, though the window has no focus yet.
    if (!(f->frameState & fs::Active) && w != f) {
        f->remembered = w;
        return Reply(f, 1);
    }
    Window* old = f->focused;
    if (old == w) return Reply(f, 1);
    // Changed before either message, so both handlers already see the new focus.
    f->focused = w;
    if (old && old != f) ObjSend0(old, win::FocusLost);
    if (w != f) ObjSend0(w, win::FocusGained);
    return Reply(f, 1);
}

uint8_t FrameTick(Frame* f) {
    if (!(f->frameState & fs::Active)) {
        if (f->hintTicks && gGui.hints) HintForget(f);
        f->hintTicks = 0;
    } else if (f->underPointer && f->pointerX == f->restX && f->pointerY == f->restY) {
        // The first tick after a move only records the resting place, and counting starts with the
        // next. The count goes on rising past both limits, so the equality tests show and hide the
        // hint once per rest.
        ++f->hintTicks;
        if (gGui.hints && f->hintTicks == kHintDelay) HintShow(f);
        if (gGui.hints && f->hintTicks == kHintDuration) HintHide();
    } else {
        f->restX = f->pointerX;
        f->restY = f->pointerY;
        f->hintTicks = 0;
    }
    // Sent on each tick, also when the pointer moves or the frame is inactive.
    if (f->underPointer) ObjSend0(f->underPointer, win::Hover);
    return kHandled;
}

uint8_t FrameGeometryChanged(Frame* f) {
    // A frame given a new size by code takes its system window along.
    if (f->system) {
        DisplayRect r = DisplayClientRect(f->system);
        // The comparison prevents a loop: a size that came from the system through FrameSize
        // already matches the client rectangle, so no new move is requested.
        if (r.w != f->width || r.h != f->height) DisplayMoveWindow(f->system, {r.x, r.y, f->width, f->height});
    }
    return kNotHandled;
}

uint8_t FrameSystemInvalidate(Frame* f, const Rect* r) {
    DisplayInvalidate(f->system, {r->left, r->top, r->width, r->height});
    return kHandled;
}

// The display gathers the rectangles itself and paints once per round of its loop, so they go
// on at once: changes made outside any event (start-up, tests) show as well.
uint8_t FrameAddInvalid(Frame* f, const Rect* r) {
    RegionAddRect(f->pending, {r->left, r->top, r->width, r->height});
    Flush(f);
    return kHandled;
}

uint8_t FrameEnableInput(Frame* f, bool enabled) {
    if (enabled) f->frameState &= ~fs::InputDisabled;
    else f->frameState |= fs::InputDisabled;
    return kHandled;
}

uint8_t FrameDispatch(Frame* f, Message& m) {
    switch (m.number) {
    case msg::Init:               return FrameInit(f, Arg1<const FrameRecord*>(m));
    case msg::Closing:            return FrameClosing(f);
    case msg::Release:            return FrameRelease(f);
    case win::Paint:              return FramePaint(f, Arg1<Painter*>(m), Arg2<const DisplayRect*>(m));
    case win::Draw:               return FrameDraw(f, Arg1<Painter*>(m));
    case win::GeometryChanged:    return FrameGeometryChanged(f);
    // The frame is the origin of its windows' absolute coordinates, so there is nothing to work
    // out.
    case win::UpdateAbsolute:     return kHandled;
    case frm::SystemInvalidate:   return FrameSystemInvalidate(f, Arg1<const Rect*>(m));
    case frm::AddInvalid:         return FrameAddInvalid(f, Arg1<const Rect*>(m));
    case frm::Activate:           return FrameActivate(f, Arg1<bool>(m));
    case frm::Size:               return FrameSize(f);
    case frm::Close:              return OnClose(f);
    case frm::Cursor:             return FrameCursor(f);
    case frm::Flush:              Flush(f); return kHandled;
    case frm::Key:                return FrameKey(f, Arg1<uint32_t>(m));
    case frm::Char:               return FrameChar(f, Arg1<uint32_t>(m));
    case frm::GoModal:            return FrameGoModal(f, Arg1<uint32_t>(m));
    case frm::Capture:            return OnCapture(f, Arg1<bool>(m));
    case frm::Pointer:            return FramePointer(f, Arg1<const PointerRecord*>(m));
    case frm::Forget:             return FrameForget(f, Arg1<Window*>(m));
    case frm::EndModal:           return OnEndModal(f, Arg1(m));
    case frm::MouseActivate:      return Reply(f, 1);
    case frm::Run:                return OnRun(f);
    case frm::ShowModal:          return FrameShowModal(f, Arg1<Frame*>(m), Arg2<uint32_t>(m));
    case frm::GetFrame:           return Reply(f, U(f));   // not kHandledSelf: forwarded, that would name the asker
    case frm::ShowFrame:          return FrameShowFrame(f, Arg1<uint32_t>(m));
    case frm::Move:               return FrameMove(f, Arg1<const Rect*>(m));
    case frm::FocusNext:          return FrameFocusNext(f, Arg1<bool>(m));
    case frm::SetFocus:           return FrameSetFocus(f, Arg1<Window*>(m));
    case frm::Tick:               return FrameTick(f);
    case frm::EnableInput:        return FrameEnableInput(f, Arg1<bool>(m));
    default:                      return kNotHandled;
    }
}

// What the system's events leave behind is flushed to the system window once they are handled.
uint8_t FrameHandler(Object* self) {
    Frame* f = AsFrame(self);
    Message& m = Msg(self);
    uint8_t code = FrameDispatch(f, m);
    // The test relies on the message numbers from Activate to Tick being one block; a new message
    // outside it is not flushed here. FrameRelease clears both pointers and a Destroy event clears
    // system, so there may be nothing left to flush to.
    if (m.number >= frm::Activate && m.number <= frm::Tick && f->pending && f->system) Flush(f);
    return code;
}

uint32_t KeyCode(const DisplayEvent& e, bool released) {
    // The modifier bits have the same positions in the event's keys and in the code, so they are
    // masked over without a shift.
    return uint32_t(e.a & key::CodeMask) | (e.keys & (key::Alt | key::Ctrl | key::Shift | key::Win)) | key::Fresh |
           (released ? key::Released : 0);
}

uint16_t PointerEvent(DisplayEventKind k) {
    switch (k) {
    case DisplayEventKind::PointerMove:  return win::PointerMove;
    case DisplayEventKind::LeftDown:     return win::LeftDown;
    case DisplayEventKind::LeftUp:       return win::LeftUp;
    case DisplayEventKind::LeftDouble:   return win::DoubleClick;
    case DisplayEventKind::RightDown:    return win::RightDown;
    case DisplayEventKind::RightUp:      return win::RightUp;
    case DisplayEventKind::RightDouble:  return win::RightDouble;
    // 0 tells FrameProc that the event is not a pointer event and can be dropped.
    default:                             return 0;
    }
}

// What the system does with a key nobody took: Alt+F4 asks the frame to close.
uintptr_t FrameKeyDown(Frame* f, uint32_t code) {
    uintptr_t result = ObjSend1(f, frm::Key, code);
    // F1 + 3 is F4. Ctrl and Shift are in the mask, so Ctrl+Alt+F4 does not match, and a nonzero
    // result means that no window, shortcut or menu took the key.
    if (result && (code & (key::CodeMask | key::Alt | key::Ctrl | key::Shift)) == ((vk::F1 + 3) | key::Alt))
        ObjSend0(f, frm::Close);
    return result;
}

}  // namespace

const ClassDesc kFrameClass{sizeof(Frame), 288, &kWindowClass, FrameHandler, kInitNoBase};

bool Consumes(Window* w, uint16_t number, uint32_t code) {
    // An own message is used because the result alone is not enough: it starts at 0, so an
    // unhandled key would look the same as one that was taken. The code tells them apart.
    Message m{};
    m.arg1 = code;
    ObjSend(w, &m, number);
    return m.code != kNotHandled && m.result == 0;
}

uintptr_t FrameProc(DisplayWindow* window, void* user, const DisplayEvent& e) {
    Frame* f = static_cast<Frame*>(user);
    if (!f) return 0;
    if (e.kind == DisplayEventKind::Create) {
        // Must come before the comparison below, which would turn this event away while system is
        // still null.
        f->system = window;
        return 0;
    }
    if (f->system != window) return 0;   // the frame is already letting go of it
    switch (e.kind) {
    case DisplayEventKind::Destroy:
        if (f->frameState & fs::Running) AppQuit();
        f->system = nullptr;
        return 0;
    case DisplayEventKind::Size:          return ObjSend1(f, frm::Size, U(window));
    case DisplayEventKind::Activate:      return ObjSend2(f, frm::Activate, e.a, 0);
    case DisplayEventKind::Enable:        return ObjSend1(f, frm::EnableInput, e.a);
    case DisplayEventKind::Paint: {
        DisplayRect box{e.x, e.y, int32_t(e.a), int32_t(e.b)};
        // The null painter selects the off-screen path in FramePaint; e.a and e.b carry the width
        // and height of the box.
        return ObjSend2(f, win::Paint, 0, U(&box));
    }
    case DisplayEventKind::Close:         return ObjSend0(f, frm::Close);
    case DisplayEventKind::MouseActivate: return ObjSend0(f, frm::MouseActivate);
    case DisplayEventKind::KeyDown:       return FrameKeyDown(f, KeyCode(e, false));
    case DisplayEventKind::KeyUp:         return ObjSend1(f, frm::Key, KeyCode(e, true));
    case DisplayEventKind::Char:          return ObjSend1(f, frm::Char, e.a);
    case DisplayEventKind::Wheel: {
        PointerRecord r{e.a ? win::WheelForward : win::WheelBackward, e.x, e.y, e.keys};
        return ObjSend1(f, frm::Pointer, U(&r));
    }
    case DisplayEventKind::Posted:
        if (e.a >= 1024 && e.a <= 2024) return ObjSend3(f, frm::SystemMessage, e.a, e.b, e.c);
        return ObjSend3(f, frm::OtherSystem, e.a, e.b, e.c);
    default: {
        uint16_t event = PointerEvent(e.kind);
        if (!event) return 0;
        if (event == win::LeftDown || event == win::RightDown) ObjSend1(f, frm::SetCursorEvent, event);
        if (event == win::DoubleClick) {
            // A double click is delivered as a press followed by DoubleClick, so the control gets
            // the focus and its usual press handling first.
            PointerRecord press{win::LeftDown, e.x, e.y, e.keys};
            ObjSend1(f, frm::Pointer, U(&press));
        }
        PointerRecord r{event, e.x, e.y, e.keys};
        return ObjSend1(f, frm::Pointer, U(&r));
    }
    }
}

uintptr_t FrameRunModal(Frame* f, Frame* owner) {
    bool done = false;
    uintptr_t result = 0;
    // Set before the frame is shown, so that a close during showing already finds where to report.
    f->modalDone = &done;
    f->modalOut = &result;
    f->modalResult = 0;
    // Result message 0 means that the owner is sent nothing; the result comes back through
    // modalOut.
    ShowModal(f, owner, 0);
    DisplayRunUntil(&done);
    if (!done) {   // quit ended the loop; the frame is still open and must forget this one
        f->modalDone = nullptr;
        f->modalOut = nullptr;
    }
    return result;
}

bool FrameWritePng(Frame* f, const char* hostPath) {
    Surface* s = SurfaceCreate(f->width, f->height);
    Painter* p = PainterBegin(s);
    // The box left by the last update may cover only part of the frame, so it is widened to the
    // whole picture.
    f->paintBox = {0, 0, f->width, f->height};
    WindowPaint(f, p);
    PainterEnd(p);
    bool ok = SurfaceWritePng(s, hostPath);
    SurfaceDestroy(s);
    return ok;
}
