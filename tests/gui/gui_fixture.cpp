/*
 * Runs each GUI test against a headless display, feeding it synthetic input. SetUp brings the
 * toolkit up and stores one shown frame, which the pointer and key helpers then target through
 * System(). Probe windows placed in a frame count the messages that reach them, so a test can send
 * input and then check the counters.
 */
#include "gui/startup.h"
#include "gui_fixture.h"

#include "kernel/root.h"

void GuiTest::SetUp() {
    HeadlessForce();
    GuiInstall();
    // A failure here returns at once, leaving frame null; gtest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(AppStartWith("Test", "test"));
    frame = MakeFrame();
}

void GuiTest::TearDown() {
    AppStop();
    DisplayClose();
}

// Doesn't assign the frame member, so input helpers keep targeting the frame from SetUp even after
// a test makes a second one.
Frame* GuiTest::MakeFrame(int32_t width, int32_t height, Frame* owner) {
    FrameRecord r{};
    r.left = 40;
    r.top = 40;
    r.width = width;
    r.height = height;
    r.style = fst::Overlapped;
    r.title = "Test";
    r.owner = owner;
    Frame* f = AsFrame(AppCreateWith(&kFrameClass, uintptr_t(&r)));
    FrameShow(f);
    DisplayPump();
    return f;
}

void GuiTest::Press(int32_t x, int32_t y) { HeadlessPointer(System(), DisplayEventKind::LeftDown, x, y); }
void GuiTest::Release(int32_t x, int32_t y) { HeadlessPointer(System(), DisplayEventKind::LeftUp, x, y); }
void GuiTest::Move(int32_t x, int32_t y) { HeadlessPointer(System(), DisplayEventKind::PointerMove, x, y); }
void GuiTest::Click(int32_t x, int32_t y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
}
void GuiTest::Key(uint32_t code, uint32_t modifiers) {
    HeadlessKey(System(), code, true, modifiers);
    HeadlessKey(System(), code, false, modifiers);
}
void GuiTest::Type(const char* text) { HeadlessType(System(), text); }

namespace {
uint8_t ProbeHandler(Object* self) {
    auto* p = static_cast<Probe*>(self);
    Message& m = Msg(self);
    // Recorded before the switch, so messages without a counter show up too.
    p->lastMessage = m.number;
    switch (m.number) {
    // Counts releases without checking for a press: Release() alone can add one.
    case win::LeftUp:       ++p->clicks; return kHandled;
    case win::FocusGained:  ++p->focusGained; return kNotHandled;
    case frm::Key:          ++p->keys; return Reply(self, 1);   // seen, not consumed
    default:                return kNotHandled;
    }
}
}  // namespace

const ClassDesc kProbeClass{sizeof(Probe), 160, &kWindowClass, ProbeHandler, kInitBaseParam};

Probe* MakeProbe(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, bool focusable) {
    WindowRecord r{l, t, w, h};
    auto* p = static_cast<Probe*>(ObjCreate(parent, &kProbeClass, uintptr_t(&r)));
    if (focusable) p->state |= ws::AcceptsFocus | ws::ShowsFocus;
    return p;
}
