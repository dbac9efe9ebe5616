// Start-up and the message loop.
#pragma once
#include <windows.h>

// Runs the start-up steps with the given full command line (the one the system
// reports, in the program). Returns true when the message loop is to run; false
// after a print from the command line, which ends the program at once.
bool StartEditor(HINSTANCE instance, const wchar_t* commandLine);
// The same with a command line in the code page.
bool StartEditor(HINSTANCE instance, const char* commandLine);

// Runs the message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

// One message through the loop's filters (find dialog, accelerators, dispatch).
void ProcessMessage(MSG& msg);

// The main window's procedure (mainwnd_win.cpp), given to its class at start-up.
LRESULT CALLBACK MainWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Makes the main window keep its caption in UTF-16 (mainwnd_win.cpp).
void KeepCaptionWide(HWND window);
