/* Hello Notes: the example project's program, a small Windows program built by the cross
   compiler so that the setup's program, shortcut and file-type records are tested for real. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)show;
    MessageBoxA(NULL, line && *line ? line : "Hello Notes 1.2", "Hello Notes", MB_OK | MB_ICONINFORMATION);
    return 0;
}
