// A toolkit run on the headless display for each test, with a frame to put windows in and
// helpers that act as the user would.
#pragma once
#include <gtest/gtest.h>

#include "core/app.h"
#include "gui/frame.h"
#include "gui/look.h"
#include "platform/display/headless.h"

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Frame* MakeFrame(int32_t width = 320, int32_t height = 240, Frame* owner = nullptr);
    // Pointer events in frame coordinates.
    void Click(int32_t x, int32_t y);
    void Press(int32_t x, int32_t y);
    void Release(int32_t x, int32_t y);
    void Move(int32_t x, int32_t y);
    void Key(uint32_t code, uint32_t modifiers = 0);   // press and release
    void Type(const char* text);
    DisplayWindow* System() { return frame->system; }

    Frame* frame = nullptr;
};

// A window that accepts the focus and records what reaches it.
struct Probe : Window {
    uint32_t clicks, keys, focusGained, lastMessage;
};
extern const ClassDesc kProbeClass;
Probe* MakeProbe(Window* parent, int32_t l, int32_t t, int32_t w, int32_t h, bool focusable = true);
