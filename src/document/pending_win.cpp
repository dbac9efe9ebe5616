// Placeholders for the recent lists and the file-dialog hook until they are built.
#include "document/document.h"
void PushRecentFile() {}
void BuildRecentFilesMenu() {}
LRESULT CmdRecentFile(int) { return 0; }
UINT_PTR CALLBACK FileDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
