// Placeholders for the keyboard filter, appearance, position and statistics until they are built.
#include "editing/editing.h"
LRESULT KeyboardFilter(const MSGFILTER*) { return 0; }
LRESULT CmdAutoindent() { return 0; }
LRESULT CmdWordWrap() { return 0; }
LRESULT CmdFont() { return 0; }
LRESULT CmdBackColor() { return 0; }
LRESULT CmdFontColor() { return 0; }
void ApplyTabStops() {}
void ApplySelectionBar() {}
LRESULT UpdatePosition(const SELCHANGE*) { return 0; }
LRESULT ShowStatistics() { return 0; }
