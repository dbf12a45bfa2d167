#include "gui/msgbox_frame.h"

int ToolkitPresenter(BoxKind kind, const char* caption, const char* text) {
    return ConsolePresenter(kind, caption, text);
}
