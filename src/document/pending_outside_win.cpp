// Placeholders for outside changes, printing and the Explorer menu until they are built.
#include "document/document.h"
void OnActivateApp(bool) {}
LRESULT CmdPrint() { return 0; }
LRESULT CmdPageSetup() { return 0; }
void BuildExplorerMenu() {}
void InvokeShellCommand(UINT) {}
