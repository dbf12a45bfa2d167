// The setup's full-screen background (BackgroundShow/BackgroundClose) and its pop-up windows
// (PopupText/PopupBitmap and their closers). The wizard stays in front of the background; a
// pop-up stays in front of everything while it is up.
#pragma once
#include <windows.h>

#include <string>

struct BackgroundLook {
    std::string caption;               // the window's title
    std::string title, subtitle;       // the two texts, at the top left
    std::string picture;               // shown at the top left instead of the title
    std::string corner;                // shown at the bottom right, or tiled over the whole
    bool tile = false;
    COLORREF top = 0, bottom = 0, ink = 0;   // the gradient from top to bottom; the texts
    std::string font;
    bool bold = false, italic = false;
    int points = 0;                    // the title's size; the second text takes two thirds
    int x = 10, y = 10;                // where the title stands, in 96-dpi units
};

void ShowBackground(const BackgroundLook& look);
void CloseBackground();

// A text or, when it names a picture, that picture, centred on the screen. It stays at least
// `leastMs` milliseconds, however soon it is closed.
void ShowPopup(const std::string& text, const std::string& picture, int leastMs);
void ClosePopup();
