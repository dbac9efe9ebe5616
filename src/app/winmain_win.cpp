#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!StartEditor(instance, GetCommandLineW())) return 0;
    return RunMessageLoop();
}
