// Placeholders for find and replace until it is built.
#include "search/search.h"
LRESULT CmdFind() { return 0; }
LRESULT CmdReplace() { return 0; }
LRESULT CmdFindNext() { return 0; }
LRESULT CmdFindPrev() { return 0; }
LRESULT OnFindReplaceMessage(FINDREPLACEA*) { return 0; }
UINT_PTR CALLBACK FindReplaceHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
