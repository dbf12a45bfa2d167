// The toolkit's message box: a modal frame with the kind's icon, the text and the kind's
// buttons, owned by the active frame. Installed as MsgBox's presenter when a display is open.
#pragma once
#include "core/base/msgbox.h"

int ToolkitPresenter(BoxKind kind, const char* caption, const char* text);
