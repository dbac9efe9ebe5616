// The position indicator: "column,line" of the caret at the right end of the
// menu bar, rewritten on every selection change while the editor waits for the user.
#include "editing/editing.h"
#include "base/state.h"
#include "res/resource.h"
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

long CaretLine(long lineStart, long caret) {
    long lineCount = static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0));
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    long length = static_cast<long>(SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    bool sameLines = memo.control == EditorControl && memo.quietPeriods == UiQuietPeriods &&
                     memo.lineStart == lineStart && memo.lineCount == lineCount;
    bool editAtCaret = length == memo.length || length - memo.length == caret - memo.caret;
    long line = memo.line;
    if (!sameLines || !editAtCaret)
        line = static_cast<long>(SendMessageA(EditorControl, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    memo = {EditorControl, UiQuietPeriods, lineStart, lineCount, length, caret, line};
    return line;
}

// Exported by user32 (Windows and Wine) without a declaration in the headers:
// draws a menu as a menu bar into the given rectangle of a device context.
extern "C" DWORD WINAPI DrawMenuBarTemp(HWND window, HDC dc, LPRECT rect, HMENU menu, HFONT font);

// The part of the menu bar that belongs to the position item: from the right
// end of the item before it to the right end of the bar, in window coordinates,
// with the item's own left end and text. Taken from the bar's layout while it
// is fresh, and carried on by every quick repaint below, which leaves the
// layout pending until the bar is next painted in full.
struct PositionStrip {
    bool valid = false;
    HWND window = nullptr;
    RECT windowRect{};
    RECT strip{};
    LONG itemLeft = 0;
    std::string text;
};
PositionStrip strip;

bool CurrentStrip(HMENU menu, const char* shownText) {
    int count = GetMenuItemCount(menu);
    if (count < 2 || GetMenuItemID(menu, count - 1) != IDM_POSITION) return false;
    if (!IsWindowVisible(MainWindow) || IsIconic(MainWindow)) return false;
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    RECT window{};
    if (!GetMenuBarInfo(MainWindow, OBJID_MENU, 0, &bar) || bar.fBarFocused || !GetWindowRect(MainWindow, &window))
        return false;
    if (GetMenuState(menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_HILITE) return false;
    if (IsRectEmpty(&bar.rcBar)) {
        // The layout is pending: only a strip this code painted last can say
        // where the item is now.
        return strip.valid && strip.window == MainWindow && EqualRect(&strip.windowRect, &window) &&
               strip.text == shownText;
    }
    RECT item{}, before{};
    if (!GetMenuItemRect(MainWindow, menu, static_cast<UINT>(count - 1), &item) ||
        !GetMenuItemRect(MainWindow, menu, static_cast<UINT>(count - 2), &before))
        return false;
    // One row, with the item flush with the right end of the bar.
    if (item.top != before.top || item.right != bar.rcBar.right || before.right > item.left) return false;
    strip.valid = true;
    strip.window = MainWindow;
    strip.windowRect = window;
    // The bar's rectangle starts below the one-pixel line above the items; the
    // bar is drawn from that line down.
    strip.strip = {before.right - window.left, bar.rcBar.top - 1 - window.top, bar.rcBar.right - window.left,
                   bar.rcBar.bottom - 1 - window.top};
    strip.itemLeft = item.left - window.left;
    strip.text = shownText;
    return true;
}

// Under Wine, repainting the frame lays out and draws every item of the menu
// bar again: some 3 ms on each key press, a sixth of what the control itself
// takes for one. Drawing a bar that holds only the position item over its
// strip of the real bar shows the same pixels in a tenth of the time. False
// when that cannot be done (the full repaint is needed).
bool PaintPositionItemAlone(const char* text) {
    HDC dc = GetWindowDC(MainWindow);
    if (!dc) {
        strip.valid = false;
        return false;
    }
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                     ? CreateFontIndirectA(&metrics.lfMenuFont)
                     : nullptr;
    bool painted = false;
    if (font) {
        HGDIOBJ oldFont = SelectObject(dc, font);
        SIZE oldSize{}, newSize{};
        GetTextExtentPoint32A(dc, strip.text.c_str(), static_cast<int>(strip.text.size()), &oldSize);
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &newSize);
        SelectObject(dc, oldFont);
        LONG newLeft = strip.itemLeft - (newSize.cx - oldSize.cx);
        HMENU alone = newLeft >= strip.strip.left ? CreateMenu() : nullptr;
        if (alone && AppendMenuA(alone, MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, text)) {
            RECT area = strip.strip;
            DrawMenuBarTemp(MainWindow, dc, &area, alone, nullptr);
            strip.itemLeft = newLeft;
            strip.text = text;
            painted = true;
        }
        if (alone) DestroyMenu(alone);
        DeleteObject(font);
    }
    ReleaseDC(MainWindow, dc);
    if (!painted) strip.valid = false;
    return painted;
}

}  // namespace

bool RunningOnWine() {
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Writes "column,line" of the selection into the position item.
static void ShowPosition(const CHARRANGE& selection) {
    long lineStart = 0;
    long line = 0;
    if (selection.cpMin == selection.cpMax) {
        lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
        line = CaretLine(lineStart, selection.cpMin);
    } else {
        // A selection shows where it starts, both figures from the line that
        // holds its start. The control's current line is that of the caret's
        // end for EM_LINEINDEX and that of the anchor for EM_LINEFROMCHAR, so
        // over several lines they would give a negative column, or a column of
        // one line with the number of another.
        line = static_cast<long>(SendMessageA(EditorControl, EM_EXLINEFROMCHAR, 0, selection.cpMin)) + 1;
        lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0));
    }
    long column = selection.cpMin - lineStart + 1;
    std::snprintf(ScratchA, sizeof ScratchA, "%ld,%ld", column, line);

    HMENU menu = GetMenu(MainWindow);
    char shown[32] = "";
    GetMenuStringA(menu, IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    if (std::strcmp(ScratchA, shown) == 0) return;
    // The first text ends the item's menu break, which changes the bar's
    // height: the frame must be recalculated once. After that only the bar is
    // repainted, which lays it out again with the new text. DrawMenuBar every
    // time would size the main window again, and Wine's control re-wraps the
    // whole text then (from inside this notification, 17 s for a caret jump
    // to the end of a 4 MB document).
    bool firstText = shown[0] == '\0';
    RECT bar = MenuBarArea();
    // The strip is read before the change, which makes the bar's layout pending.
    bool quick = !firstText && RunningOnWine() && CurrentStrip(menu, shown);
    ModifyMenuA(menu, IDM_POSITION, MF_BYCOMMAND | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, ScratchA);
    if (firstText) DrawMenuBar(MainWindow);
    else if (!quick || !PaintPositionItemAlone(ScratchA)) {
        strip.valid = false;
        RedrawWindow(MainWindow, &bar, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    }
}

LRESULT UpdatePosition(const SELCHANGE* change) {
    if (UiActive()) ShowPosition(change->chrg);
    return 0;
}

// Until its first text the item stands on a row of its own, which that text
// takes away: the client area grows, the control with it, and Wine's control
// lays out its whole text again (minutes for a large document, as the first
// key press after opening it). Given before a document goes in, the first
// text leaves the text laid out once, at its final size.
void SettlePositionItem() {
    char shown[32] = "";
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    if (shown[0] != '\0') return;
    CHARRANGE selection{};
    SendMessageA(EditorControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    ShowPosition(selection);
}
