// Windows and frames: layout bindings, routing of the pointer and the keys, the focus order,
// painting, hints and modal frames.
#include <string>
#include <thread>

#include "gui/button.h"
#include "gui/gui_text.h"
#include "gui/hint.h"
#include "gui/menu.h"
#include "gui/msgbox_frame.h"
#include "gui_fixture.h"
#include "platform/display/paint.h"

namespace {

TEST_F(GuiTest, LayoutBindingMovesChildWhenParentResizes) {
    Probe* panel = MakeProbe(frame, 10, 10, 200, 100, false);
    Probe* ok = MakeProbe(panel, 0, 0, 80, 24);
    Probe* cancel = MakeProbe(panel, 0, 0, 80, 24);
    BindRightMargin(cancel, 8);
    BindBottomMargin(cancel, 8);
    BindBottomMargin(ok, 8);
    Layout(ok, win::RightOfGap, uintptr_t(cancel), uint32_t(-168));   // 8 left of cancel
    EXPECT_EQ(cancel->left, 112);
    EXPECT_EQ(cancel->top, 68);
    EXPECT_EQ(ok->left, 24);
    SetRect(panel, 10, 10, 300, 150);
    EXPECT_EQ(cancel->left, 212);
    EXPECT_EQ(cancel->top, 118);
    EXPECT_EQ(ok->left, 124);
    EXPECT_EQ(cancel->absLeft, 222);   // absolute positions follow
    // A frame resized by the system lays out its tree as well.
    Probe* fill = MakeProbe(frame, 0, 0, 10, 10, false);
    BindFill(fill, 4);
    DisplayMoveWindow(System(), {40, 40, 400, 300});
    EXPECT_EQ(frame->width, 400);
    EXPECT_EQ(fill->width, 392);
    EXPECT_EQ(fill->height, 292);
    EXPECT_EQ(fill->left, 4);
}

TEST_F(GuiTest, PointerGoesToTheWindowUnderIt) {
    Probe* panel = MakeProbe(frame, 10, 10, 200, 100, false);
    Probe* inner = MakeProbe(panel, 20, 20, 50, 30);
    Probe* hidden = MakeProbe(panel, 20, 20, 50, 30);
    ShowWindow(hidden, false);
    Click(35, 35);
    EXPECT_EQ(inner->clicks, 1u);
    EXPECT_EQ(frame->focused, inner);   // a press focuses what accepts the focus
    EnableWindow(inner, false);
    Click(35, 35);                      // a disabled window lets the press fall to its parent
    EXPECT_EQ(inner->clicks, 1u);
    EXPECT_EQ(panel->clicks, 1u);
    Move(300, 200);
    EXPECT_EQ(frame->underPointer, frame);
}

TEST_F(GuiTest, TabAndShiftTabFollowTheTreeInCreationOrder) {
    Probe* a = MakeProbe(frame, 0, 0, 20, 20);
    Probe* group = MakeProbe(frame, 0, 30, 100, 60, false);
    Probe* b = MakeProbe(group, 0, 0, 20, 20);
    Probe* skipped = MakeProbe(group, 30, 0, 20, 20);
    Probe* c = MakeProbe(group, 60, 0, 20, 20);
    Probe* d = MakeProbe(frame, 0, 100, 20, 20);
    EnableWindow(skipped, false);
    SetFocus(frame, a);
    Window* forward[] = {b, c, d, a, b};
    for (Window* expected : forward) {
        Key(vk::Tab);
        EXPECT_EQ(frame->focused, expected);
    }
    Window* backward[] = {a, d, c, b};
    for (Window* expected : backward) {
        Key(vk::Tab, kKeyShift);
        EXPECT_EQ(frame->focused, expected);
    }
    ShowWindow(group, false);   // hiding the focused window's parent moves the focus on
    EXPECT_EQ(frame->focused, d);
}

TEST_F(GuiTest, KeysGoToTheFocusedWindowAndUpItsParents) {
    Probe* panel = MakeProbe(frame, 0, 0, 100, 100, false);
    Probe* field = MakeProbe(panel, 0, 0, 20, 20);
    SetFocus(frame, field);
    Key('A');
    EXPECT_EQ(field->keys, 2u);   // press and release
    EXPECT_EQ(panel->keys, 2u);   // neither consumed it
}

TEST_F(GuiTest, AltF4ClosesTheFrameWhenNobodyTakesIt) {
    Frame* other = MakeFrame(100, 100);
    DisplayWindow* system = other->system;
    HeadlessKey(system, vk::F1 + 3, true, kKeyAlt);
    EXPECT_FALSE(DisplayWindowShown(system));   // closed: the frame and its window are gone
    HeadlessKey(System(), vk::F1 + 3, true);    // F4 alone is only a key
    EXPECT_TRUE(DisplayWindowShown(System()));
}

TEST_F(GuiTest, PaintsOffScreenAndCopiesTheUpdateBox) {
    Probe* p = MakeProbe(frame, 10, 10, 30, 30, false);
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 5, 5), Colour(colour::ButtonFace));
    // The focus ring of a focused window is drawn over it.
    p->state |= ws::AcceptsFocus | ws::ShowsFocus;
    SetFocus(frame, p);
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 10 + 15, 10 + 2), Colour(colour::FocusRing));
}

TEST_F(GuiTest, HintAppearsAfterFiveTicksAndGoesAfterFortyFive) {
    Probe* p = MakeProbe(frame, 10, 10, 60, 30, false);
    // Probes have no hint text: answer one from a handler added to this object.
    AddHandler(p, [](Object* self) -> uint8_t {
        return Msg(self).number == win::GetHint ? Reply(self, uintptr_t("Saves the project")) : kNotHandled;
    }, 0);
    Move(20, 20);
    HeadlessTicks(1);              // the pointer comes to rest
    HeadlessTicks(kHintDelay - 1);
    EXPECT_EQ(HintOpenWindow(), nullptr);
    HeadlessTicks(1);
    ASSERT_NE(HintOpenWindow(), nullptr);
    EXPECT_TRUE(DisplayWindowShown(HintOpenWindow()->system));
    HeadlessTicks(kHintDuration - kHintDelay - 1);
    EXPECT_NE(HintOpenWindow(), nullptr);
    HeadlessTicks(1);
    EXPECT_EQ(HintOpenWindow(), nullptr);
}

uintptr_t gResult;
Object* gResultFrom;
uint8_t ResultSink(Object* self) {
    if (Msg(self).number != 10500) return kNotHandled;
    gResult = Arg1(self);
    gResultFrom = Arg2<Object*>(self);
    return kHandled;
}

TEST_F(GuiTest, ModalFrameDisablesItsOwnerAndReturnsItsResult) {
    Probe* ownerProbe = MakeProbe(frame, 0, 0, 50, 50);
    // The owner hears the result through its result message.
    AddHandler(frame, ResultSink, 0);
    gResult = 0;
    Frame* dialog = MakeFrame(200, 100);
    ShowModal(dialog, frame, 10500);
    EXPECT_FALSE(DisplayWindowEnabled(System()));
    Click(10, 10);
    EXPECT_EQ(ownerProbe->clicks, 0u);   // the owner takes no input meanwhile
    FrameEndModal(dialog, 7);
    EXPECT_TRUE(DisplayWindowEnabled(System()));
    EXPECT_FALSE(DisplayWindowShown(dialog->system));
    EXPECT_EQ(gResult, 7u);
    EXPECT_EQ(gResultFrom, dialog);
    Click(10, 10);
    EXPECT_EQ(ownerProbe->clicks, 1u);
}

TEST_F(GuiTest, RunModalAnswersTheResultFromInsideItsLoop) {
    static Frame* dialog;
    dialog = MakeFrame(200, 100);
    HeadlessSetIdle([](void*) { FrameEndModal(dialog, 42); }, nullptr);
    EXPECT_EQ(FrameRunModal(dialog, frame), 42u);
    EXPECT_TRUE(DisplayWindowEnabled(System()));
}

TEST_F(GuiTest, KeyCodeTextNamesModifiersInOrder) {
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {'S' | key::Ctrl, "Ctrl+S"},
        {vk::Delete | key::Shift | key::Ctrl | key::Alt, "Alt+Ctrl+Shift+Delete"},
        {(vk::F1 + 4) | key::Win, "Win+F5"},
        {vk::Prior, "Page Up"},
    };
    for (const Case& c : cases) {
        char text[40];
        KeyCodeText(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(GuiTest, EditMenuHasItsEightEntries) {
    auto* m = static_cast<PopupMenu*>(gGui.editMenu);
    struct Entry {
        uint32_t command;
        const char* text;
    } expected[] = {{1187, "Undo"}, {0, ""}, {1188, "Cut"}, {1189, "Copy"}, {1190, "Paste"}, {1191, "Delete"}, {0, ""}, {1192, "Select All"}};
    ASSERT_EQ(MenuCount(m), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(MenuItemAt(m, i)->command, expected[i].command);
        EXPECT_STREQ(MenuItemAt(m, i)->text, expected[i].text);
        EXPECT_EQ(MenuItemAt(m, i)->index < 0, expected[i].command == 0);
    }
}

TEST_F(GuiTest, MessageBoxFromAnotherThreadAnswersAsTheConsoleDoes) {
    int answerSeen = 0;
    std::thread worker([&] { answerSeen = ToolkitPresenter(BoxKind::YesNo, "Test", "Go on?"); });
    worker.join();
    EXPECT_EQ(answerSeen, answer::No);   // the safe answer, and no window was made off the GUI thread
    EXPECT_EQ(DisplayActiveWindow(), System());
}

// The box is the active frame while its loop runs; the idle hook acts as the user.
void PressInBox(uint32_t code) {
    DisplayWindow* box = DisplayActiveWindow();
    HeadlessKey(box, code, true);
    HeadlessKey(box, code, false);
}

TEST_F(GuiTest, MessageBoxAnswersWithTheButtonChosen) {
    struct Case {
        BoxKind kind;
        uint32_t key;
        int answer;
    } cases[] = {
        {BoxKind::YesNo, vk::Return, answer::Yes},       // the first button has the focus
        {BoxKind::YesNo, vk::Escape, answer::No},
        {BoxKind::OkCancel, vk::Escape, answer::Cancel},
        {BoxKind::AbortRetryIgnore, vk::Tab, answer::Abort},   // Tab, then Escape
        {BoxKind::Error, vk::Space, answer::Ok},
    };
    for (const Case& c : cases) {
        static uint32_t pressKey;
        pressKey = c.key;
        HeadlessSetIdle([](void*) {
            PressInBox(pressKey);
            if (pressKey == vk::Tab) PressInBox(vk::Escape);
        }, nullptr);
        EXPECT_EQ(ToolkitPresenter(c.kind, "Test", "Overwrite the file?\nIt was changed."), c.answer) << c.key;
        EXPECT_TRUE(DisplayWindowEnabled(System()));   // the owner takes input again
    }
}

// The box's buttons take their captions from the program's texts; English where it has none.
TEST_F(GuiTest, MessageBoxButtonsShowTheProgramsTexts) {
    static std::string firstCaption;
    HeadlessSetIdle([](void*) {
        auto* box = static_cast<Frame*>(DisplayWindowUser(DisplayActiveWindow()));
        firstCaption = static_cast<Button*>(FocusedWindow(box))->text;
        PressInBox(vk::Escape);
    }, nullptr);
    SetGuiTextLookup([](unsigned n) { return n == guitext::Yes ? "Ja" : ""; });
    ToolkitPresenter(BoxKind::YesNo, "Test", "Go on?");
    EXPECT_EQ(firstCaption, "Ja");
    ToolkitPresenter(BoxKind::OkCancel, "Test", "Go on?");
    EXPECT_EQ(firstCaption, "OK");   // an empty text falls back
    SetGuiTextLookup(nullptr);
    ToolkitPresenter(BoxKind::YesNo, "Test", "Go on?");
    EXPECT_EQ(firstCaption, "Yes");
}

// Draws a black square in its middle, so the disabled looks have something to show.
uint8_t SquareDraw(Object* self) {
    if (Msg(self).number != win::Draw) return kNotHandled;
    PainterFillRect(Arg1<Painter*>(self), {5, 5, 10, 10}, 0x000000);
    return kHandled;
}

TEST_F(GuiTest, DisabledWindowsTakeTheDimmedOrTheEmbossedLook) {
    Probe* dimmed = MakeProbe(frame, 0, 0, 20, 20, false);
    Probe* embossed = MakeProbe(frame, 40, 0, 20, 20, false);
    AddHandler(dimmed, SquareDraw, 0);
    AddHandler(embossed, SquareDraw, 0);
    embossed->state |= ws::Embossed;
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 40 + 8, 8), 0u);   // enabled: drawn as it is
    EnableWindow(embossed, false);
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 40 + 8, 8), Colour(colour::ButtonShadow));
    EXPECT_EQ(HeadlessPixel(System(), 40 + 15, 15), Colour(colour::ButtonHighlight));   // the light copy
    // The dimmed look swaps the colour table while the window draws: text colours go grey.
    AddHandler(dimmed, [](Object* self) -> uint8_t {
        if (Msg(self).number != win::Draw) return kNotHandled;
        PainterFillRect(Arg1<Painter*>(self), {0, 0, 4, 4}, Colour(colour::WindowText));
        return kHandled;
    }, 0);
    dimmed->state |= ws::DisabledLook;
    EnableWindow(dimmed, false);
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 1, 1), Colour(colour::ButtonShadow));
    EnableWindow(dimmed, true);
    DisplayPump();
    EXPECT_EQ(HeadlessPixel(System(), 1, 1), Colour(colour::WindowText));
}

uint8_t CloseOnPost(Object* self) {
    if (Msg(self).number != frm::SystemMessage || Arg1(self) != 1500) return kNotHandled;
    FrameClose(AsFrame(self));
    return kHandled;
}

TEST_F(GuiTest, RunEndsWhenItsFrameCloses) {
    AddHandler(frame, CloseOnPost, 0);
    std::thread worker([this] { DisplayPost(System(), 1500, 0, 0); });   // as the build's worker posts
    worker.join();
    Frame* f = frame;
    frame = nullptr;
    FrameRun(f);   // returns once the posted message closed it; the frame is gone then
    EXPECT_FALSE(DisplayQuitting());
}

}  // namespace

namespace {

// A frame may outlive the frame that owns it (made once, shown now and then): it forgets its
// owner when that goes, so its own close never reaches into freed memory.
TEST_F(GuiTest, OwnedFramesForgetAnOwnerThatGoesFirst) {
    Frame* owner = MakeFrame(200, 100);
    Frame* owned = MakeFrame(100, 50, owner);
    ASSERT_EQ(owned->owner, owner);
    ObjDestroy(owner);
    EXPECT_EQ(owned->owner, nullptr);
    ObjDestroy(owned);
}

}  // namespace
