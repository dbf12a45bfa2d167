// The toolkit's message box: a modal frame with the kind's icon, the text and the kind's
// buttons, owned by the active frame. Installed as MsgBox's presenter when a display is open.
#pragma once
#include "base/msgbox.h"

// On any thread but the one that started the toolkit (the build's worker), it answers as the
// console presenter does: toolkit windows belong to the GUI thread alone.
int ToolkitPresenter(BoxKind kind, const char* caption, const char* text);
// The frame that owns the boxes; without a lookup (or when it answers none) the active frame.
struct Frame;
using BoxOwnerLookup = Frame* (*)();
void SetBoxOwnerLookup(BoxOwnerLookup lookup);
// Remembers the calling thread as the GUI thread (the toolkit's start-up).
void NoteGuiThread();
