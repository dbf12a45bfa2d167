// AboutBox: the product name, the maker's web and mail addresses as links, OK and Help. Made
// hidden with the main window and shown by its About command; the links and Help go to the
// main window, which opens them.
#pragma once
#include "gui/frame.h"

struct AboutBox : Frame {
    Frame* commands;        // where the links and Help send their commands
};

extern const ClassDesc kAboutBoxClass;
extern const ClassDesc kLinkButtonClass;

AboutBox* AboutBoxCreate(Frame* owner);
// Shows the box of the main window (made with AboutBoxCreate), centred on the screen.
void ShowAboutBox(Frame* owner);
