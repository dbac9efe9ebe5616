// The position indicator: "column,line" of the caret at the right end of the
// menu bar, rewritten on every selection change while the editor waits for the user.
#include "editing/editing.h"
#include "app/state.h"
#include "res/resource.h"
#include <cstdio>

LRESULT UpdatePosition(const SELCHANGE* change) {
    if (!UiActive()) return 0;
    // Two line messages about the caret's own line; nothing that walks the text.
    long line = static_cast<long>(SendMessageA(EditorControl, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    long lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
    long column = change->chrg.cpMin - lineStart + 1;
    std::snprintf(ScratchA, sizeof ScratchA, "%ld,%ld", column, line);
    ModifyMenuA(GetMenu(MainWindow), IDM_POSITION, MF_BYCOMMAND | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION,
                ScratchA);
    DrawMenuBar(MainWindow);
    return 0;
}
