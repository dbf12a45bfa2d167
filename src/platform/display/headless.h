// The headless backend's test side: tests drive frames as a user would, run ticks and look at
// the pixels. Events go through the same path as a system's events (disabled windows ignore
// them); each call delivers pending posted messages and paints before it returns.
#pragma once
#include <cstdint>
#include <string>

#include "platform/display/display.h"

// Forces the headless backend on the next DisplayOpen (tests call it before opening).
void HeadlessForce();
void HeadlessPointer(DisplayWindow* w, DisplayEventKind kind, int32_t x, int32_t y, uint32_t keys = 0);
void HeadlessWheel(DisplayWindow* w, int32_t x, int32_t y, bool forward);
// A key press (or release) with the modifier bits of kKey*.
void HeadlessKey(DisplayWindow* w, uint32_t vkCode, bool down, uint32_t modifiers = 0);
// Press and release, followed by the character when it has one (as typing produces).
void HeadlessType(DisplayWindow* w, const char* text);
void HeadlessChar(DisplayWindow* w, char c);
void HeadlessClose(DisplayWindow* w);
// Runs n ticks of the loop.
void HeadlessTicks(int n);
// Called by nested loops instead of waiting, so a test can act inside a modal loop.
void HeadlessSetIdle(void (*idle)(void* data), void* data);
// What a window manager would do: the user maximised, minimised or restored the window.
void HeadlessSetWindowState(DisplayWindow* w, bool maximised, bool minimised);
bool HeadlessHasIcon(DisplayWindow* w);
// What the window shows (client coordinates).
uint32_t HeadlessPixel(DisplayWindow* w, int32_t x, int32_t y);
Surface* HeadlessScreen(DisplayWindow* w);
bool HeadlessWritePng(DisplayWindow* w, const std::string& hostPath);
