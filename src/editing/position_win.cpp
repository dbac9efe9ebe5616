// The position indicator: "column,line" of the caret at the right end of the
// menu bar, rewritten on every selection change while the editor waits for the user.
#include "editing/editing.h"
#include "base/state.h"
#include "res/resource.h"
#include "base/busy.h"
#include "control/window.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What to repaint for the menu bar, in client coordinates (above the client
// area): the bar itself while its layout is known, else the whole band above
// the client area (changing an item leaves the bar's layout pending until the
// next paint, which lays it out again).
RECT MenuBarArea() {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    RECT area{};
    if (GetMenuBarInfo(MainWindow, OBJID_MENU, 0, &bar) && !IsRectEmpty(&bar.rcBar)) {
        area = bar.rcBar;
    } else {
        GetWindowRect(MainWindow, &area);
        POINT clientTop{0, 0};
        ClientToScreen(MainWindow, &clientTop);
        area.bottom = clientTop.y;
    }
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// The line of the caret, remembered with the start of its line, the number of
// lines and the text's length. Wine's control counts lines from the top of the
// text for every line-number question (milliseconds at the end of a big
// document). While the caret stays on the same line and the count of lines
// holds, no line before it can have come or gone: an edit before it would move
// the line's start or change the count. The length must be unchanged or have
// grown or shrunk by the caret's own move (typing, deleting, pasting at the
// caret); anything else, and every quiet period (the editor's bulk changes),
// makes the line be asked for again.
struct CaretLineMemo {
    HWND control = nullptr;
    uint32_t quietPeriods = 0;
    long lineStart = -1;
    long lineCount = -1;
    long length = -1;
    long caret = -1;
    long line = 0;
};
CaretLineMemo memo;

long TextChars() {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    return static_cast<long>(SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

// What the memo holds of the whole text: the number of lines and the length.
void CountLines(long& lineCount, long& length) {
    lineCount = static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0));
    length = TextChars();
}

long CaretLine(long lineStart, long caret) {
    long lineCount = 0, length = 0;
    CountLines(lineCount, length);
    bool sameLines = memo.control == EditorControl && memo.quietPeriods == UiQuietPeriods &&
                     memo.lineStart == lineStart && memo.lineCount == lineCount;
    bool editAtCaret = length == memo.length || length - memo.length == caret - memo.caret;
    long line = memo.line;
    if (!sameLines || !editAtCaret)
        line = static_cast<long>(SendMessageA(EditorControl, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    memo = {EditorControl, UiQuietPeriods, lineStart, lineCount, length, caret, line};
    return line;
}


// The column and line of where the selection from cpMin to cpMax starts.
struct Place {
    long column = 0;
    long line = 0;
};
Place PlaceOf(long cpMin, long cpMax) {
    long lineStart = 0;
    long line = 0;
    if (cpMin == cpMax) {
        lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
        line = CaretLine(lineStart, cpMin);
    } else {
        // A selection shows where it starts, both figures from the line that
        // holds its start. The control's current line is that of the caret's
        // end for EM_LINEINDEX and that of the anchor for EM_LINEFROMCHAR, so
        // over several lines they would give a negative column, or a column of
        // one line with the number of another.
        line = static_cast<long>(SendMessageA(EditorControl, EM_EXLINEFROMCHAR, 0, cpMin)) + 1;
        lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0));
    }
    // A window of a large document starts at a line of the whole text.
    return {cpMin - lineStart + 1, line + static_cast<long>(WindowFirstLine())};
}

// The item's text changed and its quick repaint waits for a pause of the
// messages: the timer's message comes only when no other one is waiting, so
// after the control has drawn the key's text, and once for all the keys that
// came meanwhile. (Drawing the item takes Wine about a tenth of what the
// control takes for a typed key.)
constexpr UINT_PTR PositionTimer = 0x7B28;
struct LaterDrawing {
    HWND window = nullptr;   // whose timer is set
};
LaterDrawing later;

bool DrawnLater() { return later.window != nullptr && later.window == MainWindow; }

void NoDrawingLater() {
    if (later.window && IsWindow(later.window)) KillTimer(later.window, PositionTimer);
    later.window = nullptr;
}

// The whole bar repainted, which lays it out again with the item's text.
void RepaintBar(const RECT& bar) {
    NoDrawingLater();
    ForgetPositionStrip();
    RedrawWindow(MainWindow, &bar, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

void DrawItemNow() {
    if (!DrawnLater()) return;
    HMENU menu = GetMenu(MainWindow);
    char shown[32] = "";
    GetMenuStringA(menu, IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    RECT bar = MenuBarArea();
    // The window may have moved, or a menu opened, since the change.
    const bool quick = QuickPositionRepaintReady(menu, shown, true);
    NoDrawingLater();
    if (!quick || !PaintPositionItemAlone(shown)) RepaintBar(bar);
}

void CALLBACK DrawItemLater(HWND, UINT, UINT_PTR, DWORD) { DrawItemNow(); }

// Puts `text` into the item and draws it; with `soon`, the item holds the text
// at once and is drawn at the next pause (one drawing for a burst of keys,
// after the control has drawn their text).
void ChangeItem(const char* text, bool soon) {
    HMENU menu = GetMenu(MainWindow);
    char shown[32] = "";
    GetMenuStringA(menu, IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    if (std::strcmp(text, shown) == 0) {
        if (!soon) DrawItemNow();
        return;
    }
    // The first text ends the item's menu break, which changes the bar's
    // height: the frame must be recalculated once. Start-up gives the item its
    // text before the control holds any, so that this never lays a document
    // out again. After that only the bar is repainted, which lays it out again
    // with the new text. DrawMenuBar every time would size the main window
    // again, and Wine's control re-wraps the whole text then (from inside this
    // notification, 17 s for a caret jump to the end of a 4 MB document).
    bool firstText = shown[0] == '\0';
    RECT bar = MenuBarArea();
    // The strip is read before the change, which makes the bar's layout pending.
    bool quick = !firstText && QuickPositionRepaintReady(menu, shown, DrawnLater());
    ModifyMenuA(menu, IDM_POSITION, MF_BYCOMMAND | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, text);
    if (firstText) {
        NoDrawingLater();
        DrawMenuBar(MainWindow);
    } else if (!quick) {
        RepaintBar(bar);
    } else if (soon && (DrawnLater() || SetTimer(MainWindow, PositionTimer, USER_TIMER_MINIMUM, DrawItemLater))) {
        later.window = MainWindow;
    } else {
        NoDrawingLater();
        if (!PaintPositionItemAlone(text)) RepaintBar(bar);
    }
}

// Writes the column and line of where the selection from cpMin to cpMax starts
// into the position item.
void ShowPositionOf(long cpMin, long cpMax, bool soon = false) {
    Place place = PlaceOf(cpMin, cpMax);
    std::snprintf(ScratchA, sizeof ScratchA, "%ld,%ld", place.column, place.line);
    ChangeItem(ScratchA, soon);
}

}  // namespace

void ShowInPositionItem(const char* text) { ChangeItem(text, false); }

LRESULT UpdatePosition(const SELCHANGE* change) {
    // While long work shows its progress there, the caret's place waits for its end.
    if (!UiActive() || BusyShowsProgress()) return 0;
    ShowPositionOf(change->chrg.cpMin, change->chrg.cpMax, true);
    return 0;
}

void ShowCaretPosition() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    ShowPositionOf(s, e);
}

void NoteCaretLine(long lineStart, long line, long lineCount) {
    const long length = TextChars();
    memo = {EditorControl, UiQuietPeriods, lineStart, lineCount, length, lineStart, line};
}

long PositionLine() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    return PlaceOf(s, e).line;
}
