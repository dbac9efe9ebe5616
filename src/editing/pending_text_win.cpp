// Placeholders for case conversion and paragraph alignment until they are built.
#include "editing/editing.h"
LRESULT CmdChangeCase(UINT) { return 0; }
LRESULT CmdAlign(UINT) { return 0; }
