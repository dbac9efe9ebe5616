/*
 * Starts the editor, then runs its message loop until quit.
 */
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!StartEditor(instance, GetCommandLineA())) return 0;
    return RunMessageLoop();
}
