// Go To: the dialog that asks for a line number, and the caret's move there.
// Lines are the control's lines, as the position item counts them (with word
// wrap on, the lines shown), so the number it shows always leads back.
#include "editing/editing.h"
#include "editing/goto_line.h"
#include "base/state.h"
#include "res/resource.h"
#include "control/window.h"
#include <algorithm>
#include <climits>
#include <string>

namespace {

long linesCounted = 0;   // the lines of the text when OK chose one

long LineCount() { return static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0)); }

void SelectNumber(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_GOTOLINE);
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
}

std::string NumberTyped(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_GOTOLINE);
    std::string typed(static_cast<size_t>(GetWindowTextLengthA(box)) + 1, '\0');
    typed.resize(static_cast<size_t>(GetWindowTextA(box, typed.data(), static_cast<int>(typed.size()))));
    return typed;
}

// Ends the dialog with the line chosen; a number that names no line is told
// over the dialog, which stays open for another try.
INT_PTR CALLBACK GoToDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, IDC_GOTOLINE, static_cast<UINT>(lp), FALSE);
        SelectNumber(dialog);
        return FALSE;   // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: {
            // The lines are counted now, as the text may have been reloaded
            // while the dialog was open.
            std::string typed = NumberTyped(dialog);
            if (WindowedDocument()) {
                // A large document's window moves to the line, through the store's index.
                LineChoice choice = ChooseLine(typed, LONG_MAX);
                if (choice.problem.empty() && WindowGoToLine(static_cast<uint64_t>(choice.line))) {
                    EndDialog(dialog, 0);
                    return TRUE;
                }
                choice = ChooseLine(typed, static_cast<long>(std::min<uint64_t>(WindowedDocumentLines(), LONG_MAX)));
                MessageBoxA(dialog, choice.problem.c_str(), "Tolvane Edit", MB_ICONWARNING | MB_OK);
                SelectNumber(dialog);
                return TRUE;
            }
            const long lines = LineCount();
            LineChoice choice = ChooseLine(typed, lines);
            if (!choice.problem.empty()) {
                MessageBoxA(dialog, choice.problem.c_str(), "Tolvane Edit", MB_ICONWARNING | MB_OK);
                SelectNumber(dialog);
                return TRUE;
            }
            linesCounted = lines;
            EndDialog(dialog, choice.line);   // 0 is Cancel
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

long StartOfLine(long line) {
    return static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0));
}

namespace {

// Wine's control finds a line's start, and the place of an offset, by walking
// its paragraphs from the top: for a line near the end that is the whole text
// twice. It knows its end without a walk, though, and its own Up and Home keys
// go from row to row. So a line near the end is reached from there, the
// control's own keys pressed unheard (no key filter, no selection change
// along the way). An Up costs about 1.3 ms under Wine (the control lays out
// and scrolls for each key), a walk to the end of 80,000 lines 0.6 ms and of
// 240,000 lines 3.5 ms: the last two lines are reached from the end.
constexpr long RowsFromTheEnd = 2;

// The caret at the start of the line `back` rows above the last; false when
// the keys would not be the control's plain ones (Shift or Ctrl held down
// would make them select or jump).
bool CaretUpFromTheEnd(long back) {
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const LPARAM events = SendMessageA(EditorControl, EM_GETEVENTMASK, 0, 0);
    SendMessageA(EditorControl, EM_SETEVENTMASK, 0, 0);
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(INT_MAX), INT_MAX);   // past the end: at the end
    for (long i = 0; i < back; ++i) SendMessageA(EditorControl, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(EditorControl, WM_KEYDOWN, VK_HOME, 0);
    SendMessageA(EditorControl, EM_SETEVENTMASK, 0, events);
    return true;
}

// Tells the main window of the caret's move, as the control tells it of any
// selection change (the moves on the way were unheard).
void TellSelectionChange(long at) {
    SELCHANGE change{};
    change.nmhdr.hwndFrom = EditorControl;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(EditorControl));
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg.cpMin = change.chrg.cpMax = at;
    change.seltyp = SEL_EMPTY;
    SendMessageA(GetParent(EditorControl), WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

}  // namespace

void CaretToLine(long line, long lines) {
    if (lines - line < RowsFromTheEnd && CaretUpFromTheEnd(lines - line)) {
        long at = 0;
        SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&at), 0);
        NoteCaretLine(at, line, lines);
        SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
        TellSelectionChange(at);
        return;
    }
    // The position item is told the line, which the control would find only
    // by counting from the top (as long as finding the line's start again).
    const long start = StartOfLine(line);
    NoteCaretLine(start, line, lines);
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(start), start);
    SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
}

LRESULT CmdGoTo() {
    INT_PTR line = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GOTO), MainWindow, GoToDialogProc,
                                   static_cast<LPARAM>(PositionLine()));
    if (line > 0) CaretToLine(static_cast<long>(line), linesCounted);
    return 0;
}
