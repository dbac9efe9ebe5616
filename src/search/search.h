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

// Replace All builds the replaced text itself and applies it as one
// replacement; set this to replace occurrence by occurrence through the control
// instead (the reference that the one-step way must equal; also for benchmarks).
extern bool ReplaceAllStepwise;
