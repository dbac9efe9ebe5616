// The position indicator: "column,line" of the caret at the right end of the
// menu bar, rewritten on every selection change while the editor waits for the user.
#include "editing/editing.h"
#include "app/state.h"
#include "res/resource.h"
#include <cstdio>
#include <cstring>

namespace {

// What the bar was last laid out with: the item's text and the menu it is in.
HMENU shownMenu = nullptr;
char shownText[32] = "";

// Repaints the menu bar only. DrawMenuBar recalculates and repaints the whole
// frame (under Wine several times the cost of the control's own key press);
// while the text keeps its number of digits the item keeps its width, so the
// bar's layout stays valid and a repaint of the bar shows the new text.
void RepaintMenuBar() {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (!GetMenuBarInfo(MainWindow, OBJID_MENU, 0, &bar)) {
        DrawMenuBar(MainWindow);
        return;
    }
    RECT area = bar.rcBar;
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(MainWindow, &area, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

}  // namespace

LRESULT UpdatePosition(const SELCHANGE* change) {
    if (!UiActive()) return 0;
    // Line messages about the caret's own line.
    long line = static_cast<long>(SendMessageA(EditorControl, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    long lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
    if (lineStart > change->chrg.cpMin) {
        // A selection whose caret end lies on a later line: count from the
        // line that holds its start, or the column would come out negative.
        line = static_cast<long>(SendMessageA(EditorControl, EM_EXLINEFROMCHAR, 0, change->chrg.cpMin)) + 1;
        lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0));
    }
    long column = change->chrg.cpMin - lineStart + 1;
    std::snprintf(ScratchA, sizeof ScratchA, "%ld,%ld", column, line);

    HMENU menu = GetMenu(MainWindow);
    bool sameMenu = menu == shownMenu;
    if (sameMenu && std::strcmp(ScratchA, shownText) == 0) return 0;
    bool sameWidth = sameMenu && std::strlen(ScratchA) == std::strlen(shownText);
    ModifyMenuA(menu, IDM_POSITION, MF_BYCOMMAND | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, ScratchA);
    shownMenu = menu;
    std::snprintf(shownText, sizeof shownText, "%s", ScratchA);
    if (sameWidth) RepaintMenuBar();
    else DrawMenuBar(MainWindow);
    return 0;
}
