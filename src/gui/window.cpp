// The Window class: geometry with field bindings, invalidation climbing to the frame, painting
// of the subtree, showing, enabling and the layout messages.
#include "gui/window.h"

#include "base/memory.h"
#include "base/text.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/display.h"
#include "platform/display/paint.h"

namespace {

uint8_t WindowHandler(Object* self);

// Hides the global Parent inside this namespace and answers null when the parent is not a window,
// which is what ends the climbing loops below.
Window* Parent(Window* w) {
    Object* p = ::Parent(w);
    return p && IsWindow(p) ? AsWindow(p) : nullptr;
}

// The messages go to the frame only while the window has found one.
void ToFrame(Window* w, uint16_t number, uintptr_t a1 = 0) {
    // A frame can be its own frame; without the second test a message meant for the frame would be
    // sent straight back to the sender.
    if (w->frame && w->frame != static_cast<Object*>(w)) ObjSend1(w->frame, number, a1);
}

uint8_t WindowInit(Window* w, const WindowRecord* r) {
    WindowInitFields(w, r);
    // The frame must be known before the repaint, because WindowInvalidate drops everything while
    // the window has none.
    w->frame = reinterpret_cast<Frame*>(ObjSend0(w, frm::GetFrame | send::Forward));
    Repaint(w);
    return kHandled;
}

uint8_t WindowClosing(Window* w) {
    // Marks the area while the window still has its geometry and frame, so what lies beneath gets
    // redrawn.
    Repaint(w);
    ToFrame(w, frm::Forget, U(w));
    // Containers that keep their children (pages, contents) hear it too.
    if (Window* p = Parent(w); p && !(p->state & ws::IsFrame)) ObjSend1(p, frm::Forget, U(w));
    return kNotHandled;   // every class of the chain sees it
}

uint8_t WindowRelease(Window* w) {
    if (w->invalid) RegionDestroy(w->invalid);
    // Cleared so that the pointer cannot be destroyed a second time; kNotHandled lets the base
    // class release its own part.
    w->invalid = nullptr;
    return kNotHandled;
}

// The root makes the binding; then the window moves to where it now belongs.
uint8_t WindowBind(Window* w, Message& m) {
    // Calls the root's handler directly, since this handler has taken the message in its place.
    // The result is kept in a local because the cascades below send further messages, and it is
    // the answer whether or not they run.
    uintptr_t bound = ObjCallFrom(w, kRootClass.handler);
    if (bound && m.list) {
        auto* field = reinterpret_cast<uint32_t*>(m.list[1]);
        Cascade(w, win::GeometryChanged, field);
        Cascade(w, frm::Flush, field);
        Cascade(w, win::Repaint, field);
    }
    return Reply(w, bound);
}

uint8_t WindowGeometryChanging(Window* w) {
    // The flag makes the old rectangle get marked once, however many announcements come before the
    // change is finished. This has to happen before a field is written, or the old place would no
    // longer be known. WindowGeometryChanged clears the flag.
    if (!(w->state & ws::Changing)) {
        w->state |= ws::Changing;
        Repaint(w);
    }
    return kHandled;
}

uint8_t WindowUpdateAbsolute(Window* w) {
    // Absolute positions count from the frame, so a frame keeps its own values. Otherwise the
    // parent's must be current already: a panel at absolute 10 puts a child with left 5 at 15.
    if (w->state & ws::IsFrame) return kHandled;
    Window* p = Parent(w);
    w->absLeft = w->left + (p ? p->absLeft : 0);
    w->absTop = w->top + (p ? p->absTop : 0);
    return kHandled;
}

uint8_t WindowGeometryChanged(Window* w) {
    w->state &= ~ws::Changing;
    // The old place was marked by WindowGeometryChanging; this marks the new one. The whole
    // subtree then gets new absolute positions, because a moved parent carries its children along.
    Repaint(w);
    ObjSend0(w, win::UpdateAbsolute | send::Subtree);
    return kHandled;
}

uint8_t WindowRepaint(Window* w) {
    Rect r{w->left, w->top, w->width, w->height};
    // A frame's own area starts at 0, 0 in frame coordinates, wherever the frame itself lies.
    if (w->state & ws::IsFrame) r.left = r.top = 0;
    ObjSend1(w, win::Invalidate, U(&r));
    return kHandled;
}

// A rectangle in the parent's coordinates climbs to the frame, cut to every client area on the way.
uint8_t WindowInvalidate(Window* w, const Rect* r) {
    if (!w->frame) return kHandled;
    // Worked as edges rather than sizes, so that cutting one side leaves the other alone. A child
    // at left 90, width 30, in a parent 100 wide at left 20 spans 90 to 120, is cut to 90 to 100
    // and becomes 110 to 120 one level up.
    int32_t l = r->left, t = r->top, rr = r->left + r->width, b = r->top + r->height;
    for (Window* p = Parent(w); p && !(p->state & ws::IsFrame); p = Parent(p)) {
        if (l < 0) l = 0;
        if (t < 0) t = 0;
        if (rr > p->width) rr = p->width;
        if (b > p->height) b = p->height;
        l += p->left, rr += p->left, t += p->top, b += p->top;
    }
    // Nothing is left when the rectangle lies wholly outside an ancestor, so the frame is not
    // bothered.
    if (rr <= l || b <= t) return kHandled;
    Rect abs{l, t, rr - l, b - t};
    ObjSend1(w->frame, frm::AddInvalid, U(&abs));
    return kHandled;
}

// Swaps in the dimmed colours for a disabled window's drawing; Restore puts them back.
struct DimmedColours {
    uint32_t saved[colour::Count];
    bool active = false;
    // Changes the global colour table, so everything drawn before Restore is dimmed, children
    // included. ButtonShadow and LightFace, the sources of the dimmed values, are not altered, so
    // a nested Apply gives the same colours. Nested uses must be undone in reverse order, which
    // the recursion in PaintTree does.
    void Apply() {
        MemCopy(saved, gGui.colours, sizeof saved);
        for (unsigned c : {colour::WindowText, colour::ButtonText, colour::HighlightText})
            gGui.colours[c] = saved[colour::ButtonShadow];
        for (unsigned c : {colour::Window, colour::ButtonFace, colour::Hover, colour::Pressed})
            gGui.colours[c] = saved[colour::LightFace];
        gGui.colours[colour::Highlight] = gGui.colours[colour::Accent] = saved[colour::ButtonShadow];
        active = true;
    }
    void Restore() {
        // PaintTree calls this for each window it paints; without the test an unused, unfilled
        // copy would overwrite the table.
        if (active) MemCopy(gGui.colours, saved, sizeof saved);
    }
};

// The other disabled look: the window draws itself aside and shows only its embossed shape.
void Emboss(Window* w, Painter* p) {
    uint32_t face = Colour(colour::ButtonFace);
    Surface* aside = SurfaceCreate(w->width, w->height);
    Painter* q = PainterBegin(aside);
    // The background is the same face colour that PainterEmboss receives, so it can be told apart
    // from what the window draws.
    PainterFillRect(q, {0, 0, w->width, w->height}, face);
    PainterSetFont(q, DefaultFont());
    // Only the window's own drawing goes aside; its children are painted later by PaintTree in the
    // usual way.
    ObjSend1(w, win::Draw, U(q));
    PainterEnd(q);
    PainterFillRect(p, {0, 0, w->width, w->height}, face);
    PainterEmboss(p, aside, face, Colour(colour::ButtonHighlight), Colour(colour::ButtonShadow));
    SurfaceDestroy(aside);
}

bool Intersects(const DisplayRect& box, int32_t l, int32_t t, int32_t w, int32_t h) {
    // Edges that merely touch do not count: a box from 0 to 10 does not meet a window that starts
    // at 10.
    return l < box.x + box.w && t < box.y + box.h && l + w > box.x && t + h > box.y;
}

uint8_t PaintTree(Window* w, Painter* p) {
    if (!(w->state & ws::Visible) || !p) return kHandled;
    // Saved and restored around the whole call, so the clip set here ends with this window. Each
    // child gets its own save for the translation, which puts its top left corner at 0, 0.
    PainterSave(p);
    PainterClipRect(p, {0, 0, w->width, w->height});
    DimmedColours dim;
    // The window must have asked for one of the disabled looks, and IsEnabled also counts disabled
    // ancestors. Embossing wins when both flags are set and touches only the window itself, while
    // dimming lasts through its children.
    bool disabled = (w->state & (ws::DisabledLook | ws::Embossed)) && !IsEnabled(w);
    if (disabled && (w->state & ws::Embossed)) {
        Emboss(w, p);
    } else {
        if (disabled) dim.Apply();
        ObjSend1(w, win::Draw, U(p));
    }
    const DisplayRect* box = w->frame ? &w->frame->paintBox : nullptr;
    // Children are painted from oldest to youngest, so a younger one covers an older one where
    // they overlap.
    for (Window* c = OldestChild(w); c; c = NextYounger(w, c)) {
        if (!(c->state & ws::Visible) || (c->state & ws::IsFrame)) continue;
        // The paint box and the absolute positions both count from the frame. A child outside the
        // box is skipped with its whole subtree, which its own clip would confine to the same area
        // anyway.
        if (box && !Intersects(*box, c->absLeft, c->absTop, c->width, c->height)) continue;
        PainterSave(p);
        PainterTranslate(p, c->left, c->top);
        // A direct call, so a child receives win::Draw but no win::Paint of its own.
        PaintTree(c, p);
        PainterRestore(p);
    }
    dim.Restore();
    // Drawn after the children so that they cannot cover the ring.
    if (w->frame && w->frame->focused == w && (w->state & ws::ShowsFocus) && (w->frame->frameState & fs::Active)) {
        PainterRoundRect(p, {2, 2, w->width - 4, w->height - 4}, 3, kNoColour, Colour(colour::FocusRing));
    }
    PainterRestore(p);
    return kHandled;
}

uint8_t WindowSetCursor(Window* w, uint32_t id) {
    w->cursor = id;
    // The frame is asked to update the pointer only when it rests on this window; otherwise the
    // stored id is enough.
    if (w->frame && w->frame->underPointer == w) ObjSend0(w->frame, frm::Cursor);
    return kHandled;
}

// True when the window or one of its descendants has the frame's focus.
bool HoldsFocus(Window* w) {
    if (!w->frame) return false;
    // Climbs from the focused window instead of searching the subtree, so the cost is only the
    // depth of the nesting.
    for (Window* f = w->frame->focused; f; f = Parent(f))
        if (f == w) return true;
    return false;
}

uint8_t WindowEnable(Window* w, bool enable) {
    // Compares the window's own flag, not that of its ancestors.
    bool was = w->state & ws::Enabled;
    if (was == enable) return kHandled;
    if (enable) w->state |= ws::Enabled;
    else w->state &= ~ws::Enabled;
    Repaint(w);
    // The flag is already cleared here, so the window counts as disabled by the time the frame
    // looks for the next focus.
    if (!enable && HoldsFocus(w)) ToFrame(w, frm::FocusNext, 1);
    return kHandled;
}

uint8_t WindowFocusChange(Window* w) {
    if (w->state & ws::ShowsFocus) Repaint(w);
    return kHandled;
}

void SetField(Window* w, int32_t* field, int32_t value) {
    if (*field == value) return;
    // The order matters: the old rectangle is marked before the write, Recompute runs after it so
    // that rules fed by this field read the new value, and only then do the cascades announce the
    // change. An equal value returned above and causes no messages at all.
    ObjSend0(w, win::GeometryChanging);
    *field = value;
    Recompute(w);
    auto* f = reinterpret_cast<uint32_t*>(field);
    Cascade(w, win::GeometryChanged, f);
    Cascade(w, frm::Flush, f);
    Cascade(w, win::Repaint, f);
}

uint8_t WindowSetRect(Window* w, const Rect* r) {
    // Each field goes through its own full change, so a rectangle that differs in all four runs
    // the sequence four times, and listeners can see the steps between. Unchanged fields cost
    // nothing.
    SetField(w, &w->left, r->left);
    SetField(w, &w->top, r->top);
    SetField(w, &w->width, r->width);
    SetField(w, &w->height, r->height);
    return kHandled;
}

uint8_t WindowShow(Window* w, bool show) {
    bool was = w->state & ws::Visible;
    if (was == show) return kHandled;
    if (!show) Repaint(w);
    if (show) w->state |= ws::Visible;
    else w->state &= ~ws::Visible;
    Repaint(w);
    // As with disabling, the focus moves on after the flag is cleared, also when a descendant
    // holds it.
    if (!show && HoldsFocus(w)) ToFrame(w, frm::FocusNext, 1);
    return kHandled;
}

uint8_t WindowIsShown(Window* w) {
    // The climb includes the nearest frame and stops there; a window set visible inside a hidden
    // panel answers 0.
    for (Window* p = w; p; p = (p->state & ws::IsFrame) ? nullptr : Parent(p))
        if (!(p->state & ws::Visible)) return Reply(w, 0);
    return Reply(w, 1);
}

uint8_t WindowIsEnabled(Window* w) {
    // Disabling a panel therefore disables everything in it, while the children keep their own
    // flags for when it is enabled again.
    for (Window* p = w; p; p = (p->state & ws::IsFrame) ? nullptr : Parent(p))
        if (!(p->state & ws::Enabled)) return Reply(w, 0);
    return Reply(w, 1);
}

// --- layout rules ---

constexpr uint16_t kMoved = win::GeometryChanging;

bool Rule(Window* w, int32_t* f, Window* src, int32_t* sf, int32_t add = 0) {
    // Binds f = sf + add: a parent height of 200 with add -34 gives 166.
    return BindRule(w, Field(*f), kMoved).Load(src, Field(*sf)).Add(add).Bind();
}
bool RuleSum(Window* w, int32_t* f, Window* a, int32_t* fa, int32_t* fb, int32_t add) {
    // Binds f = fa + fb + add, both read from the same window: top 10, height 20 and a gap of 5
    // give 35.
    return BindRule(w, Field(*f), kMoved).Load(a, Field(*fa)).AddField(a, Field(*fb)).Add(add).Bind();
}
bool RulePercent(Window* w, int32_t* f, Window* p, int32_t* pf, uint32_t percent) {
    return BindRule(w, Field(*f), kMoved).Load(p, Field(*pf)).Percent(percent).Bind();
}
// f = (P.extent - own extent - m) / d
bool RuleRest(Window* w, int32_t* f, Window* p, int32_t* pf, int32_t* own, int32_t m, uint8_t d) {
    // The margin comes off after the division and is not divided itself; callers that divide pass
    // 0. An extent of 400 and own size of 100 give 150 when halved, or 292 with divisor 1 and
    // margin 8.
    BindRule r(w, Field(*f), kMoved);
    r.Load(p, Field(*pf)).SubField(w, Field(*own));
    if (d > 1) r.Div(d);
    return r.Add(-m).Bind();
}

uint8_t WindowLayout(Window* w, Message& m) {
    Window* p = Parent(w);
    // Argument 1 is read both as a window and as a number; only the reading that fits the message
    // may be used in a case.
    auto* a = Arg1<Window*>(m);
    auto mg = int32_t(Arg1<uint32_t>(m));   // a margin when argument 1 is a number
    auto g = int32_t(Arg2<uint32_t>(m));
    // Without a window as parent no rule is bound, not even one that refers to a sibling, yet the
    // message counts as handled.
    if (!p) return kHandled;
    switch (m.number) {
    case win::Below:        RuleSum(w, &w->top, a, &a->top, &a->height, 0); break;
    case win::BelowGap:     RuleSum(w, &w->top, a, &a->top, &a->height, g); break;
    case win::WatchSize:
        // Argument 1 is a message number here, tied to changes of the window's own width and
        // height.
        BindRule(w, &w->watch).Watch(Arg1<uint16_t>(m)).Watched(w, Field(w->width)).Watched(w, Field(w->height)).Bind();
        break;
    case win::SameHeight:   Rule(w, &w->height, a, &a->height); break;
    case win::AlignLeft:    Rule(w, &w->left, a, &a->left); break;
    case win::RightOfGap:   RuleSum(w, &w->left, a, &a->left, &a->width, g); break;
    case win::FillLeftOf:
        Rule(w, &w->height, p, &p->height);
        // The neighbour's left edge becomes this window's width, which fills the space only if the
        // window itself starts at 0.
        Rule(w, &w->width, a, &a->left);
        break;
    case win::BottomFullWidth:
        Rule(w, &w->width, p, &p->width);
        SetLeft(w, 0);
        RuleRest(w, &w->top, p, &p->height, &w->height, mg, 1);
        break;
    case win::BottomMargin: RuleRest(w, &w->top, p, &p->height, &w->height, mg, 1); break;
    case win::CentreH:      RuleRest(w, &w->left, p, &p->width, &w->width, 0, 2); break;
    case win::CentreV:      RuleRest(w, &w->top, p, &p->height, &w->height, 0, 2); break;
    case win::FillMargin:
        // Twice the margin comes off the size and centring shares it out: a parent 200 wide with
        // margin 10 gives width 180 and left 10.
        Rule(w, &w->height, p, &p->height, -2 * mg);
        Rule(w, &w->width, p, &p->width, -2 * mg);
        RuleRest(w, &w->left, p, &p->width, &w->width, 0, 2);
        RuleRest(w, &w->top, p, &p->height, &w->height, 0, 2);
        break;
    case win::PercentCentre:
        RulePercent(w, &w->height, p, &p->height, uint32_t(mg));
        RulePercent(w, &w->width, p, &p->width, uint32_t(mg));
        RuleRest(w, &w->left, p, &p->width, &w->width, 0, 2);
        RuleRest(w, &w->top, p, &p->height, &w->height, 0, 2);
        break;
    case win::HeightPlus:   Rule(w, &w->height, p, &p->height, mg); break;
    case win::HeightPercent: RulePercent(w, &w->height, p, &p->height, uint32_t(mg)); break;
    case win::FillHeight:
        Rule(w, &w->height, p, &p->height);
        SetLeft(w, 0);
        SetTop(w, 0);
        break;
    case win::RightFullHeight:
        Rule(w, &w->height, p, &p->height);
        SetTop(w, 0);
        RuleRest(w, &w->left, p, &p->width, &w->width, mg, 1);
        break;
    case win::FillWidth:
        Rule(w, &w->width, p, &p->width);
        SetLeft(w, 0);
        SetTop(w, 0);
        break;
    case win::WidthPlus:    Rule(w, &w->width, p, &p->width, mg); break;
    case win::WidthPercent: RulePercent(w, &w->width, p, &p->width, uint32_t(mg)); break;
    case win::RightOf:      RuleSum(w, &w->left, a, &a->left, &a->width, 0); break;
    case win::FillRightOf:
        Rule(w, &w->height, p, &p->height);
        RuleSum(w, &w->left, a, &a->left, &a->width, 0);
        // The window's own left stands in for the own extent, so it is bound first. In a parent
        // 400 wide, a neighbour ending at 150 gives left 150 and width 250.
        RuleRest(w, &w->width, p, &p->width, &w->left, 0, 1);
        break;
    case win::SameLeftWidth:
        Rule(w, &w->left, a, &a->left);
        Rule(w, &w->width, a, &a->width);
        break;
    case win::SameWidth:    Rule(w, &w->width, a, &a->width); break;
    case win::WidthToRight:
        // Max keeps the width from going negative when left lies beyond the parent's edge: 300 -
        // 320 becomes 0.
        BindRule(w, Field(w->width), kMoved).Load(p, Field(p->width)).SubField(w, Field(w->left)).Add(-mg).Max(0).Bind();
        break;
    case win::RightMargin:  RuleRest(w, &w->left, p, &p->width, &w->width, mg, 1); break;
    default:                return kNotHandled;
    }
    return kHandled;
}

bool IsLayout(uint16_t n) {
    // A new layout message needs a place both here and in the switch of WindowLayout, or it never
    // gets there. The range tests depend on the order of the message numbers.
    return n == win::Below || n == win::BelowGap || n == win::WatchSize || n == win::SameHeight ||
           n == win::AlignLeft || n == win::RightOfGap || n == win::FillLeftOf ||
           (n >= win::BottomFullWidth && n <= win::WidthPercent) || n == win::RightOf || n == win::FillRightOf ||
           n == win::SameLeftWidth || (n >= win::SameWidth && n <= win::RightMargin);
}

uint8_t WindowHandler(Object* self) {
    Window* w = AsWindow(self);
    Message& m = Msg(self);
    if (IsLayout(m.number)) return WindowLayout(w, m);
    switch (m.number) {
    case msg::Init:               return WindowInit(w, Arg1<const WindowRecord*>(self));
    case msg::Closing:            return WindowClosing(w);
    case msg::Release:            return WindowRelease(w);
    case msg::Bind:               return WindowBind(w, m);
    case win::GeometryChanging:   return WindowGeometryChanging(w);
    case win::GeometryChanged:    return WindowGeometryChanged(w);
    case win::UpdateAbsolute:     return WindowUpdateAbsolute(w);
    case win::Repaint:            return WindowRepaint(w);
    case win::Paint:              return PaintTree(w, Arg1<Painter*>(self));
    case win::SetCursor:          return WindowSetCursor(w, Arg1<uint32_t>(self));
    case win::Enable:             return WindowEnable(w, Arg1<bool>(m));
    case win::FocusGained:
    case win::FocusLost:          return WindowFocusChange(w);
    case win::Invalidate:         return WindowInvalidate(w, Arg1<const Rect*>(self));
    // A plain window draws nothing; derived classes answer this message themselves.
    case win::Draw:               return kHandled;
    case win::SetRect:            return WindowSetRect(w, Arg1<const Rect*>(self));
    case win::SetLeft:            SetField(w, &w->left, Arg1<int32_t>(m)); return kHandled;
    case win::SetTop:             SetField(w, &w->top, Arg1<int32_t>(m)); return kHandled;
    case win::SetWidth:           SetField(w, &w->width, Arg1<int32_t>(m)); return kHandled;
    case win::SetHeight:          SetField(w, &w->height, Arg1<int32_t>(m)); return kHandled;
    case win::Show:               return WindowShow(w, Arg1<bool>(m));
    case win::IsShown:            return WindowIsShown(w);
    case win::IsEnabled:          return WindowIsEnabled(w);
    case frm::Flush:              ToFrame(w, frm::Flush); return kHandled;
    default:                      return kNotHandled;
    }
}

}  // namespace

const ClassDesc kWindowClass{sizeof(Window), 160, &kRootClass, WindowHandler, kInitNoBase};

void WindowInitFields(Window* w, const WindowRecord* r) {
    // Without a record the geometry keeps the values it already has.
    if (r) {
        w->left = r->left;
        w->top = r->top;
        w->width = r->width;
        w->height = r->height;
    }
    Window* p = Parent(w);
    // The parent's absolute position must be set by now; a frame or a window without a window
    // parent keeps its own values.
    if (p && !(w->state & ws::IsFrame)) {
        w->absLeft = w->left + p->absLeft;
        w->absTop = w->top + p->absTop;
    }
    w->state |= ws::Visible | ws::Enabled;
    w->cursor = cursor::Arrow;
}

bool IsWindow(Object* o) {
    // The handler list ends with a null entry. A derived class has WindowHandler in its list too,
    // so the test holds for the whole family.
    for (Handler* h = o->handlers; *h; ++h)
        if (*h == WindowHandler) return true;
    return false;
}

namespace {
// Walks from o towards the youngest child until a window turns up.
Window* WindowFrom(Window* parent, Object* o) {
    Object* youngest = FirstChild(parent);
    // The children form a ring in which prev of the youngest leads back to the oldest, so the walk
    // must stop at the youngest before stepping. Children that are not windows are passed over.
    for (; o; o = o == youngest ? nullptr : static_cast<Object*>(o->prev))
        if (IsWindow(o)) return AsWindow(o);
    return nullptr;
}
}  // namespace

Window* OldestChild(Window* w) {
    Object* first = FirstChild(w);
    // The first child is the youngest, and its prev closes the ring at the oldest.
    return first ? WindowFrom(w, static_cast<Object*>(first->prev)) : nullptr;
}

Window* NextYounger(Window* parent, Window* child) {
    // The youngest has no successor; following its prev would start again at the oldest and never
    // end the caller's loop.
    if (child == static_cast<Object*>(parent->firstChild)) return nullptr;
    return WindowFrom(parent, static_cast<Object*>(child->prev));
}

Rect WindowRect(Window* w) { return {w->left, w->top, w->width, w->height}; }

// A null text measures 0 and never reaches TextLength.
int32_t TextWidthOf(const char* text) { return text ? TextWidth(DefaultFont(), text, TextLength(text)) : 0; }
