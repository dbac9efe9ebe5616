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

long chosenStart = 0;   // where the line that OK chose starts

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
            // The line's start answers whether the line is there: the lines
            // are counted (a walk over the whole text in Wine's control) only
            // for the message. Both are asked now, as the text may have been
            // reloaded while the dialog was open.
            std::string typed = NumberTyped(dialog);
            LineChoice choice = ChooseLine(typed, LONG_MAX);
            if (WindowedDocument()) {
                // A large document's window moves to the line, through the store's index.
                if (choice.problem.empty() && WindowGoToLine(static_cast<uint64_t>(choice.line))) {
                    EndDialog(dialog, 0);
                    return TRUE;
                }
                choice = ChooseLine(typed, static_cast<long>(std::min<uint64_t>(WindowedDocumentLines(), LONG_MAX)));
                MessageBoxA(dialog, choice.problem.c_str(), "Tolvane Edit", MB_ICONWARNING | MB_OK);
                SelectNumber(dialog);
                return TRUE;
            }
            long at = choice.problem.empty() ? StartOfLine(choice.line) : -1;
            if (at < 0) {
                choice = ChooseLine(typed, LineCount());
                MessageBoxA(dialog, choice.problem.c_str(), "Tolvane Edit", MB_ICONWARNING | MB_OK);
                SelectNumber(dialog);
                return TRUE;
            }
            chosenStart = at;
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

void CaretToLine(long line, long start) {
    // The position item is told the line, which the control would find only
    // by counting from the top (as long as finding the line's start again).
    NoteCaretLine(start, line);
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(start), start);
    SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
}

LRESULT CmdGoTo() {
    INT_PTR line = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GOTO), MainWindow, GoToDialogProc,
                                   static_cast<LPARAM>(PositionLine()));
    if (line > 0) CaretToLine(static_cast<long>(line), chosenStart);
    return 0;
}
