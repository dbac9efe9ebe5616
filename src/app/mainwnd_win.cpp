// The main window procedure: sizing, focus, closing, the Edit menu's states,
// the context menu and the routing of every command.
#include "app/startup.h"
#include "app/preferences.h"
#include "base/state.h"
#include "res/resource.h"
#include "settings/settings.h"
#include "document/document.h"
#include "document/backup.h"
#include "editing/editing.h"
#include "macros/macros.h"
#include "search/search.h"
#include "base/busy.h"
#include "control/window.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

// Whether anything is selected. (EM_SELECTIONTYPE would say the same, but
// Wine's control looks up every selected character from the start of the
// text for it: hours for a large selection, on every opening of the Edit
// menu and every key of its commands.)
static bool HasSelection() {
    uint64_t lo = 0, hi = 0;
    if (WindowWideSelection(lo, hi)) return true;
    CHARRANGE selection{};
    SendMessageA(EditorControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    return selection.cpMin != selection.cpMax;
}

// A selection wider than a large document's window shows where it starts in
// the whole text, as any selection does; the control holds only a part of it.
static bool ShowWideSelectionPlace() {
    uint64_t column = 0, line = 0;
    if (!WindowWidePlace(column, line)) return false;
    char text[48];
    std::snprintf(text, sizeof text, "%llu,%llu", static_cast<unsigned long long>(column),
                  static_cast<unsigned long long>(line));
    ShowInPositionItem(text);
    return true;
}

static void UpdateEditMenuItems() {
    HMENU menu = GetMenu(MainWindow);
    auto enable = [menu](UINT id, LRESULT on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_PASTE, SendMessageA(EditorControl, EM_CANPASTE, 0, 0));
    enable(IDM_CUT, HasSelection());
    enable(IDM_UNDO, CanUndoEdit());
    enable(IDM_REDO, CanRedoEdit());
}

static void ShowContextMenu(LPARAM lp) {
    UpdateEditMenuItems();
    POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (lp == -1) {
        // From the keyboard: no mouse position, so show it at the caret.
        GetCaretPos(&at);
        ClientToScreen(EditorControl, &at);
    }
    TrackPopupMenu(GetSubMenu(GetMenu(MainWindow), 1), TPM_LEFTALIGN | TPM_LEFTBUTTON,
                   at.x, at.y, 0, MainWindow, nullptr);
}

// A copy to the clipboard that the address space left cannot take is
// refused: the control would end the program half-way through it.
static bool SelectionFitsTheClipboard(const char* refusal) {
    CHARRANGE selection{};
    SendMessageA(EditorControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (RoomForClipboard(static_cast<size_t>(std::max<LONG>(selection.cpMax - selection.cpMin, 0)))) return true;
    ShowMessage(refusal, MB_ICONERROR);
    return false;
}

static LRESULT CmdCopy() {
    if (!HasSelection() && WindowedDocument()) {
        // The whole text is the store's, read from it.
        CopyWholeWindowedDocument();
        return 0;
    }
    if (!HasSelection()) {
        // The whole text selected here ends the typing before it, so that text
        // typed over it is an Undo step of its own.
        EndTypingRun();
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
    }
    if (SelectionFitsTheClipboard("Not enough memory to copy the selection.") && !CopyLargeSelection())
        SendMessageA(EditorControl, WM_COPY, 0, 0);
    return 0;
}

// The clipboard's Unicode text comes in whole: an ANSI document whose code
// page lacks some of its characters takes Unicode for them. Text that the code
// page holds comes as the clipboard's ANSI text, as it always has.
static LRESULT CmdPaste() {
    if (!OpenClipboard(MainWindow)) return 0;
    std::wstring wide;
    std::string ansi;
    bool haveWide = false, haveAnsi = false;
    HANDLE wideData = GetClipboardData(CF_UNICODETEXT);
    // A large text is long work from its first copy on.
    BusyIfLarge copies(BusyKind::Working, wideData ? GlobalSize(wideData) / sizeof(wchar_t) : 0);
    if (wideData) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(wideData))) {
            size_t most = GlobalSize(wideData) / sizeof(wchar_t);
            wide.assign(text, std::find(text, text + most, L'\0'));
            haveWide = true;
            GlobalUnlock(wideData);
        }
        BusyTick(0);
    }
    const bool takeWide = haveWide && (TextIsUtf8() || !WideFitsAnsi(wide));
    // A large ANSI file's store holds its code page's bytes only: characters
    // beyond them would be stored as other characters.
    if (takeWide && !TextIsUtf8() && WindowedDocument()) {
        CloseClipboard();
        copies.End();
        ShowMessage(kAnsiWindowRefusal, MB_ICONINFORMATION);
        return 0;
    }
    BusyTick(0);
    if (!takeWide) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                ansi = text;
                haveAnsi = true;
                GlobalUnlock(data);
            }
        }
    }
    // Other programs have the clipboard back before a large paste goes in.
    CloseClipboard();
    BusyTick(0);
    if (takeWide) {
        TextTakesUnicode();
        std::string text = TextFromWide(wide);
        wide = std::wstring();
        BusyTick(0);
        copies.End();
        ReplaceSelectionText(text);
    } else if (haveAnsi) {
        copies.End();
        ReplaceSelectionText(ansi);
    }
    return 0;
}

// Nothing selected, nothing cut: the clipboard keeps what it holds. The
// selection goes as one Undo step, however many lines it has.
static LRESULT CmdCut() {
    if (!HasSelection() || !SelectionFitsTheClipboard("Not enough memory to cut the selection.")) return 0;
    // What did not reach the clipboard (another program holds it) is not cut.
    if (std::optional<bool> copied = CopyLargeSelection()) {
        if (!*copied) return 0;
    } else {
        const DWORD before = GetClipboardSequenceNumber();
        SendMessageA(EditorControl, WM_COPY, 0, 0);
        if (GetClipboardSequenceNumber() == before) return 0;
    }
    ReplaceSelectionText("");
    return 0;
}

// The Cut and Undo keys that the Edit menu names: Ctrl+X, Shift+Delete and
// Alt+Backspace. Wine's control only deletes on Shift+Delete, losing the text
// it should have put on the clipboard, empties the clipboard on Ctrl+X with
// nothing selected, and ignores Alt+Backspace. They are carried out here and
// kept from the control, so each runs once everywhere.
static LRESULT EditKeys(const MSGFILTER* filter) {
    // Only these keys can be one of them: every other key (a letter) passes
    // without asking for the modifiers (each question costs a call to Wine's server).
    const WPARAM key = filter->wParam;
    const bool candidate = filter->msg == WM_KEYDOWN ? key == 'Z' || key == 'Y' || key == 'X' || key == VK_DELETE
                           : filter->msg == WM_SYSKEYDOWN ? key == VK_BACK
                           : filter->msg == WM_SYSCHAR    ? key == '\b'
                                                          : false;
    if (!candidate) return 0;
    bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    if (filter->msg == WM_KEYDOWN && key != VK_DELETE && !ctrl) return 0;   // Z, Y and X want Ctrl
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    constexpr LPARAM ALT_HELD = 1 << 29;
    bool alt = filter->lParam & ALT_HELD;
    switch (filter->msg) {
    case WM_KEYDOWN: {
        if (ctrl && !shift && !(GetKeyState(VK_MENU) & 0x8000)) {
            if (filter->wParam == 'Z') {
                AfterKey(UndoEdit);
                return 1;
            }
            if (filter->wParam == 'Y') {
                AfterKey(RedoEdit);
                return 1;
            }
        }
        bool cutKey = (filter->wParam == VK_DELETE && shift && !ctrl) ||
                      (filter->wParam == 'X' && ctrl && !shift && !(GetKeyState(VK_MENU) & 0x8000));
        if (!cutKey) return 0;
        // Nothing selected, nothing cut: the clipboard keeps what it holds.
        AfterKey([] { CmdCut(); });
        return 1;
    }
    case WM_SYSKEYDOWN:
        if (filter->wParam != VK_BACK || !alt || ctrl || shift) return 0;
        AfterKey(UndoEdit);
        // Kept from the control, the key would not reach the default window
        // procedure, which would then take the Alt released after it for a
        // press of Alt alone and open the menu bar.
        DefWindowProcA(MainWindow, WM_SYSKEYDOWN, filter->wParam, filter->lParam);
        return 1;
    case WM_SYSCHAR:
        // The character that Alt+Backspace makes is no menu access key.
        return filter->wParam == '\b' && alt && !ctrl && !shift;
    default:
        return 0;
    }
}

static void ExitSteps() {
    DropBackup();
    CloseWindowedDocument();
    WriteSettings();
    FreeMacroStore();
    DestroyAcceleratorTable(AcceleratorTable);
    AcceleratorTable = nullptr;
    if (ExplorerPopup) {
        // Take it out of the menu bar first, so the bar does not destroy it again.
        HMENU bar = GetMenu(MainWindow);
        for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
            if (GetSubMenu(bar, i) == ExplorerPopup) RemoveMenu(bar, i, MF_BYPOSITION);
        DestroyMenu(ExplorerPopup);
        ExplorerPopup = nullptr;
    }
    if (ShellContextMenu) {
        ShellContextMenu->Release();
        ShellContextMenu = nullptr;
    }
    PostQuitMessage(0);
}

static LRESULT BuiltInCommand(HWND wnd, UINT id, WPARAM wp, LPARAM lp) {
    switch (id) {
    case IDM_COPY: case IDM_CUT: case IDM_PASTE: case IDM_UPPERCASE: case IDM_LOWERCASE: case IDM_SENTENCECASE:
    case IDM_CAPITALIZE: case IDM_SWITCHCASE: case IDM_ALIGNLEFT: case IDM_ALIGNCENTER: case IDM_ALIGNRIGHT:
    case IDM_FINDNEXT: case IDM_FINDPREV:
        WindowViewToSelection();
        break;
    default:
        // A macro works at the selection too.
        if ((id & IDM_MACRO_FIRST) && id < IDM_SHELL_FIRST) WindowViewToSelection();
        break;
    }
    switch (id) {
    case IDM_PREFERENCES:
        DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_PREFERENCES), MainWindow,
                        PreferencesDialogProc, 0);
        return 0;
    case IDM_EXIT: SendMessageA(MainWindow, WM_CLOSE, 0, 0); return 0;
    case IDM_COPY: return CmdCopy();
    case IDM_PASTE: return CmdPaste();
    case IDM_CUT: return CmdCut();
    case IDM_UNDO: UndoEdit(); return 0;
    case IDM_REDO: RedoEdit(); return 0;
    case IDM_HELP: WinHelpA(MainWindow, "tolva.hlp", HELP_CONTEXT, 1000); return 0;
    case IDM_NEW: return CmdNew();
    case IDM_OPEN: return CmdOpen();
    case IDM_SAVE: return CmdSave();
    case IDM_SAVEAS: return CmdSaveAs();
    case IDM_PRINT: return CmdPrint();
    case IDM_PAGESETUP: return CmdPageSetup();
    case IDM_AUTOINDENT: return CmdAutoindent();
    case IDM_WORDWRAP: return CmdWordWrap();
    case IDM_FONT: return CmdFont();
    case IDM_BACKCOLOR: return CmdBackColor();
    case IDM_FONTCOLOR: return CmdFontColor();
    case IDM_UPPERCASE: case IDM_LOWERCASE: case IDM_SENTENCECASE:
    case IDM_CAPITALIZE: case IDM_SWITCHCASE:
    case IDM_ALIGNLEFT: case IDM_ALIGNCENTER: case IDM_ALIGNRIGHT: {
        // A selection wider than the window goes through the store.
        uint64_t lo = 0, hi = 0;
        if (WindowWideSelection(lo, hi)) {
            WindowCommand(id, lo, hi);
            return 0;
        }
        return id >= IDM_ALIGNLEFT && id <= IDM_ALIGNRIGHT ? CmdAlign(id) : CmdChangeCase(id);
    }
    case IDM_FIND: return CmdFind();
    case IDM_REPLACE: return CmdReplace();
    case IDM_FINDNEXT: return CmdFindNext();
    case IDM_FINDPREV: return CmdFindPrev();
    case IDM_GOTO: return CmdGoTo();
    case IDM_POSITION: return ShowStatistics();
    default:
        // Ctrl+J (1547), "Empty" (1548) and every id without a command.
        return DefWindowProcA(wnd, WM_COMMAND, wp, lp);
    }
}

static LRESULT RouteCommand(HWND wnd, WPARAM wp, LPARAM lp) {
    UINT id = LOWORD(wp);
    // The first id of each range is also the bit that marks the range.
    if (id & IDM_RECENT_FIRST) CmdRecentFile(static_cast<int>(id - IDM_RECENT_FIRST));
    if (id & IDM_SHELL_FIRST) InvokeShellCommand(id);
    if ((id & IDM_MACRO_FIRST) && id < IDM_SHELL_FIRST) {
        int index = static_cast<int>(id - IDM_MACRO_FIRST);
        if (index < MacroCount) RunMacro(index);
        return 0;
    }
    return BuiltInCommand(wnd, id, wp, lp);
}

// A command's own copies of a large text may not fit the memory left (the
// find dialog's requests are commands too); the text changes only through
// ReplaceRangeText, which refuses whole.
template <class Command>
static LRESULT RefusedWithoutRoom(Command run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        SetUiActive(true);
        ChangeRefused();
        return 0;
    }
}

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

LRESULT CALLBACK MainWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // During long work, what would run the editor's handlers waits for its end.
    if (LRESULT result = 0; BusyWindowMessage(wnd, msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_VSCROLL:
        // Only a large document's window has the main window's scroll bar.
        WindowScrollBar(wp);
        return 0;
    case WM_SIZE: {
        // The client area as it is now: a size kept during long work comes
        // afterwards, when the window may have another already.
        RECT client{};
        GetClientRect(wnd, &client);
        if (EditorControl) MoveWindow(EditorControl, 0, 0, client.right, client.bottom, TRUE);
        return 1;
    }
    case WM_ACTIVATE:
        SetFocus(EditorControl);
        return 0;
    case WM_CLOSE:
        if (QuerySave(MainWindow)) DestroyWindow(MainWindow);
        return 0;
    case WM_DESTROY:
        ExitSteps();
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(wp != 0);
        return 0;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (hdr->code == EN_MSGFILTER) {
            const MSGFILTER* filter = reinterpret_cast<const MSGFILTER*>(lp);
            if (LRESULT done = KeyboardFilter(filter)) return done;
            return EditKeys(filter);
        }
        if (hdr->code == EN_DROPFILES) {
            // Files, not text, dropped on the control: the editor opens them.
            TakeDroppedFiles(static_cast<HDROP>(reinterpret_cast<const ENDROPFILES*>(lp)->hDrop));
            return 0;
        }
        if (hdr->code == EN_SELCHANGE && UiActive()) {
            KeepTabStops();
            if (ShowWideSelectionPlace()) return 0;
            return UpdatePosition(reinterpret_cast<const SELCHANGE*>(lp));
        }
        return 0;
    }
    case WM_CONTEXTMENU:
        ShowContextMenu(lp);
        return 0;
    case WM_INITMENUPOPUP: {
        if (HIWORD(lp)) return 0;  // the system menu
        HMENU bar = GetMenu(MainWindow);
        HMENU popup = reinterpret_cast<HMENU>(wp);
        if (popup == GetSubMenu(bar, 5)) BuildExplorerMenu();
        else if (popup == GetSubMenu(bar, 1)) UpdateEditMenuItems();
        return 0;
    }
    case WM_COMMAND:
        return RefusedWithoutRoom([&] { return RouteCommand(wnd, wp, lp); });
    case WM_DPICHANGED: {
        // Another monitor or another scale: the window takes the place the
        // system suggests, and its text the new scale.
        const RECT* place = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(wnd, nullptr, place->left, place->top, place->right - place->left, place->bottom - place->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        FollowDisplayScale(HIWORD(wp));
        return 0;
    }
    case WM_DROPFILES:
        TakeDroppedFiles(reinterpret_cast<HDROP>(wp));
        DragFinish(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_DROPPEDFILES:
        OpenDroppedFiles();
        return 0;
    case WM_TIMER:
        if (wp != BACKUP_TIMER) return DefWindowProcA(wnd, msg, wp, lp);
        BackupTick();
        return 0;
    case WM_QUESTIONANSWERED:
        EndStaleEditorClick();
        return 0;
    case WM_AFTERKEY:
        RunAfterKey();
        return 0;
    case WM_AFTERBUSY:
        AfterBusy();
        return 0;
    default:
        if (msg == FindReplaceMessage && msg != 0) {
            auto* request = reinterpret_cast<FINDREPLACEA*>(lp);
            return RefusedWithoutRoom([&] { return OnFindReplaceMessage(request); });
        }
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

// The caption holds every character of a name: the window's text is kept and
// given out in UTF-16 (the system draws the title bar from what WM_GETTEXT
// gives, and through an ANSI procedure that would be the code page's bytes).
// Every other message goes on to the ANSI procedure as before.
static WNDPROC AnsiMainWindowProc = nullptr;
static LRESULT CALLBACK WideCaptionProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return DefWindowProcW(wnd, msg, wp, lp);
    default:
        return CallWindowProcW(AnsiMainWindowProc, wnd, msg, wp, lp);
    }
}

void KeepCaptionWide(HWND window) {
    AnsiMainWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WideCaptionProc)));
}

