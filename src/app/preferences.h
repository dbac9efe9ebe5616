// The Preferences dialog (preferences_win.cpp): the options of the whole
// program that have no menu command, and the macro list. It sits with the main
// window because OK reaches every room: the macro store, the appearance of the
// text, the caption and the settings file.
#pragma once
#include <windows.h>

INT_PTR CALLBACK PreferencesDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
