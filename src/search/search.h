// Find and replace (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <commdlg.h>

LRESULT CmdFind();
LRESULT CmdReplace();
LRESULT CmdFindNext();
LRESULT CmdFindPrev();
LRESULT OnFindReplaceMessage(FINDREPLACEA* request);
UINT_PTR CALLBACK FindReplaceHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
