// Where the platform falls short, measured under Wine, and what the editor
// does about it: Wine's word keys, the overwrite mode its control lacks, the
// quick repaint of the position item, and the end of a control that held a
// large text, which Wine's control takes a second for. Beside this file: the
// fresh control that takes large changes, the guards of the streams and the
// tab stops of an empty text (control_win.cpp, control_edits_win.cpp), and the
// edit history that the control does not keep (control_edits_win.cpp).
#include "control/control.h"
#include "control/control_encoding.h"
#include "editing/keyfilter_text.h"
#include "base/state.h"
#include "base/busy.h"
#include "editing/editing.h"
#include "res/resource.h"
#include <algorithm>
#include <cwchar>
#include <optional>
#include <cstring>
#include <string>

namespace {

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

void SetSelection(long anchor, long caret) { Send(EM_SETSEL, static_cast<WPARAM>(anchor), caret); }

// The text from `from` to `to`, cut short at a NUL byte, where the control
// ends its copy.
std::string TextRange(long from, long to) {
    if (TextIsUtf8()) {
        std::string text = TextBetween(from, to);
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    std::string text(2 * static_cast<size_t>(to - from) + 2, '\0');   // room for double-byte text
    TEXTRANGEA range{{from, to}, text.data()};
    Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The number of characters from position p that Ctrl+Right passes and
// Ctrl+Delete takes.
long WordStepFrom(long p) {
    long length = TextLength();
    std::string after = TextRange(p, std::min(length, p + WORDDELETE_READ));
    if (after.empty()) return p < length ? 1 : 0;   // a NUL byte at p, or the end
    return CharactersIn(std::string_view(after).substr(0, WordDeleteLength(after, false)));
}

// Whether the control itself has an overwrite mode: asked of a small hidden
// control once, by an Insert press and a typed character.
bool ControlOverwrites() {
    static const bool overwrites = [] {
        HWND probe = CreateWindowExA(0, "RichEdit20A", "ab", WS_CHILD | ES_MULTILINE, 0, 0, 100, 20, MainWindow,
                                     nullptr, AppInstance, nullptr);
        if (!probe) return true;
        SendMessageA(probe, EM_SETSEL, 0, 0);
        SendMessageA(probe, WM_KEYDOWN, VK_INSERT, 0x01520001);
        SendMessageA(probe, WM_KEYUP, VK_INSERT, static_cast<LPARAM>(0xC1520001));
        SendMessageA(probe, WM_CHAR, 'x', 1);
        char text[8] = {};
        GetWindowTextA(probe, text, sizeof text);
        DestroyWindow(probe);
        return std::string(text) == "xb";
    }();
    return overwrites;
}

}  // namespace

// ---- the position item's quick repaint ----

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


bool QuickPositionRepaintReady(HMENU menu, const char* shownText) {
    return RunningOnWine() && CurrentStrip(menu, shownText);
}

void ForgetPositionStrip() { strip.valid = false; }

bool PaintPositionItemAlone(const char* text) { return PaintItemAlone(text); }

// ---- the end of a large control ----

namespace {

struct Ending {
    HWND window = nullptr;
    WNDPROC proc = nullptr;
    WPARAM wp = 0;
    LPARAM lp = 0;
    bool onHelper = false;
};
Ending Dying;

DWORD WINAPI EndOnHelper(void*) {
    CallWindowProcA(Dying.proc, Dying.window, WM_DESTROY, Dying.wp, Dying.lp);
    return 0;
}

// Answers the window while the helper frees the control: what other programs
// send, and the paint (by the long-work pump when long work runs).
void AnswerUntilEnded(HANDLE helper) {
    while (MsgWaitForMultipleObjects(1, &helper, FALSE, 20, QS_SENDMESSAGE | QS_PAINT) != WAIT_OBJECT_0) {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (Busy()) {
            BusyTick(0);
        } else {
            for (int i = 0; i < 16 && PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
                DispatchMessageA(&m);
        }
    }
}

LRESULT CALLBACK DyingControlProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY && !Dying.onHelper) {
        Dying.wp = wp;
        Dying.lp = lp;
        HANDLE helper = CreateThread(nullptr, 0, EndOnHelper, nullptr, 0, nullptr);
        if (!helper) return CallWindowProcA(Dying.proc, w, msg, wp, lp);
        Dying.onHelper = true;
        AnswerUntilEnded(helper);
        CloseHandle(helper);
        Dying.onHelper = false;
        return 0;
    }
    // While the helper is inside the control, only what the helper itself
    // sends reaches it (the control asking itself); the rest is not for a
    // control that is going.
    if (Dying.onHelper && !InSendMessage()) {
        if (msg == WM_PAINT) ValidateRect(w, nullptr);
        return 0;
    }
    return CallWindowProcA(Dying.proc, w, msg, wp, lp);
}

}  // namespace

void DestroyEditorControl(HWND control) {
    // Smaller controls end in well under the time the window may wait.
    constexpr LRESULT QuickToEnd = 256 * 1024;
    if (RunningOnWine() && !Dying.window && SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) > QuickToEnd) {
        Dying.window = control;
        Dying.proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DyingControlProc)));
        DestroyWindow(control);
        Dying = Ending{};
        return;
    }
    DestroyWindow(control);
}

// ---- a large copy to the clipboard ----

std::optional<bool> CopyLargeSelection() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s > e) std::swap(s, e);
    e = std::min(e, TextLength());   // Select All takes in the closing paragraph mark, which no copy holds
    if (!RunningOnWine() || static_cast<uint64_t>(e - s) <= LargeWorkBytes) return std::nullopt;
    BusyScope busy(BusyKind::Working, static_cast<uint64_t>(e - s));
    std::wstring wide = WideTextInPieces(s, e);
    // Every line break as CR LF, up to the first NUL, as the control's own copy.
    wide.resize(std::wcslen(wide.c_str()));
    const size_t breaks = static_cast<size_t>(std::count(wide.begin(), wide.end(), L'\r'));
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + breaks + 1) * sizeof(wchar_t));
    auto* into = data ? static_cast<wchar_t*>(GlobalLock(data)) : nullptr;
    if (!into) {
        if (data) GlobalFree(data);
        return std::nullopt;   // the control's own copy, as it does without room
    }
    for (wchar_t c : wide) {
        *into++ = c;
        if (c == L'\r') *into++ = L'\n';
    }
    *into = L'\0';
    GlobalUnlock(data);
    BusyTick(0);
    if (!OpenClipboard(MainWindow)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    if (!put) GlobalFree(data);
    CloseClipboard();
    return put;
}

// ---- the word keys ----

// Wine's control takes one character on Ctrl+Backspace and Ctrl+Delete, not
// the word; here they take the word as one undo step. A selection is left to
// the control, which deletes just that.
LRESULT DeleteWordKey(bool back) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s != e) return 0;
    long take = 0;
    if (back) {
        long from = std::max(0L, s - WORDDELETE_READ);
        std::string before;
        for (;;) {
            before = TextRange(from, s);
            long chars = CharactersIn(before);
            if (from + chars >= s) break;
            from += chars + 1;   // the copy stopped at a NUL byte: read on behind it
        }
        if (before.empty()) take = s > 0 ? 1 : 0;   // a NUL byte just before the caret
        else take = CharactersIn(std::string_view(before).substr(before.size() - WordDeleteLength(before, true)));
        if (take > 0) ReplaceRangeText(s - take, s, "");
    } else {
        take = WordStepFrom(s);
        if (take > 0) ReplaceRangeText(s, s + take, "");
    }
    return 1;
}

// Wine's control moves the caret right on Ctrl+Right, but when the move ends
// a line it reports a place in the next line as the selection, so that Home,
// Shift+Home and the word keys then work there; with Shift the selection
// really reaches that far, and typing replaces the lines it takes in. Plain
// Ctrl+Right is made here, by the same rule, from the end of the selection as
// the control moves; Ctrl+Shift+Right where its move ends a line.
LRESULT MoveWordRightKey(bool extend, long anchor, long active) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (!extend) {
        long to = e + WordStepFrom(e);
        SetSelection(to, to);
        Send(EM_SCROLLCARET);
        return 1;
    }
    long step = WordStepFrom(active);
    long to = active + step;
    if (step == 0 || (to < TextLength() && TextRange(to, to + 1) != "\r")) return 0;
    SetSelection(anchor, to);
    Send(EM_SCROLLCARET);
    return 1;
}


// ---- overwrite mode ----

void ToggleOverwrite() {
    if (ControlOverwrites()) return;
    OverwriteTyping = !OverwriteTyping;
    EndTypingRun();
}

bool OverwriteOn() { return OverwriteTyping; }

void PrepareOverwrite() {
    if (!OverwriteTyping) return;
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s != e || s >= TextLength()) return;
    std::string next = TextBetween(s, s + 1);
    if (next == "\r") return;
    Send(EM_SETSEL, static_cast<WPARAM>(s), s + 1);
}
