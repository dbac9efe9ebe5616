// The position item's quick repaint under Wine: the item alone drawn over its
// strip of the menu bar.
#include "editing/editing.h"
#include "base/state.h"
#include "res/resource.h"
#include <cstring>
#include <string>

namespace {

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
    LONG textWidth = -1;   // of `text` in the menu font, once measured
};
PositionStrip strip;

// What the quick repaint draws with, kept from one repaint to the next (Wine
// takes longer to ask for the system's fonts and to make a menu than to draw
// the item): the menu font, asked for again whenever the strip is read from a
// fresh layout (a change of the system's fonts lays the bar out anew), and a
// menu bar of the one item.
struct DrawingTools {
    HFONT font = nullptr;
    HMENU alone = nullptr;
};
DrawingTools tools;

void TakeMenuFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                     ? CreateFontIndirectA(&metrics.lfMenuFont)
                     : nullptr;
    if (tools.font) DeleteObject(tools.font);
    tools.font = font;
}

LONG TextWidth(HDC dc, const std::string& text) {
    HGDIOBJ oldFont = SelectObject(dc, tools.font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, oldFont);
    return size.cx;
}

// `drawnLater`: the item's last change is still to be drawn (see
// ShowInPositionItem), so the strip's own text is the one the screen shows.
bool CurrentStrip(HMENU menu, const char* shownText, bool drawnLater) {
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
               (drawnLater || strip.text == shownText);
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
    strip.textWidth = -1;
    TakeMenuFont();
    return true;
}

// Under Wine, repainting the frame lays out and draws every item of the menu
// bar again: some 3 ms on each key press, a sixth of what the control itself
// takes for one. Drawing a bar that holds only the position item over its
// strip of the real bar shows the same pixels in a tenth of the time. False
// when that cannot be done (the full repaint is needed).
bool PaintItemAlone(const char* text) {
    HDC dc = GetWindowDC(MainWindow);
    if (!dc) {
        strip.valid = false;
        return false;
    }
    // The bar is drawn with a line below its rectangle, on the client area's
    // first row, where the frame's own painting never reaches: keep it out.
    RECT client{};
    GetClientRect(MainWindow, &client);
    MapWindowPoints(MainWindow, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -strip.windowRect.left, -strip.windowRect.top);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    if (!tools.alone) tools.alone = CreateMenu();
    bool painted = false;
    if (tools.font && tools.alone) {
        if (strip.textWidth < 0) strip.textWidth = TextWidth(dc, strip.text);
        const std::string newText = text;
        const LONG newWidth = TextWidth(dc, newText);
        LONG newLeft = strip.itemLeft - (newWidth - strip.textWidth);
        const bool placed = GetMenuItemCount(tools.alone) == 0
                                ? AppendMenuA(tools.alone, MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, text)
                                : ModifyMenuA(tools.alone, 0, MF_BYPOSITION | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, text);
        if (newLeft >= strip.strip.left && placed) {
            RECT area = strip.strip;
            DrawMenuBarTemp(MainWindow, dc, &area, tools.alone, nullptr);
            strip.itemLeft = newLeft;
            strip.text = newText;
            strip.textWidth = newWidth;
            painted = true;
        }
    }
    ReleaseDC(MainWindow, dc);
    if (!painted) strip.valid = false;
    return painted;
}

}  // namespace

bool QuickPositionRepaintReady(HMENU menu, const char* shownText, bool drawnLater) {
    return RunningOnWine() && CurrentStrip(menu, shownText, drawnLater);
}

void ForgetPositionStrip() { strip.valid = false; }

bool PaintPositionItemAlone(const char* text) { return PaintItemAlone(text); }
