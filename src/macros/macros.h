// The macro store, expansion and the Preferences dialog (Win32 glue entry points).
#pragma once
#include <windows.h>

void BuildAcceleratorTable();
void BuildMacrosPopup();
void RunMacro(int index);
INT_PTR CALLBACK PreferencesDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
