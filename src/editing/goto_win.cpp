// Go To: the dialog that asks for a line number, and the caret's move there.
// Lines are the control's lines, as the position item counts them (with word
// wrap on, the lines shown), so the number it shows always leads back.
#include "editing/editing.h"
#include "editing/goto_line.h"
#include "base/state.h"
#include "res/resource.h"
#include <string>

namespace {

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
            // Counted now: the text may have been reloaded while the dialog was open.
            LineChoice choice = ChooseLine(NumberTyped(dialog), LineCount());
            if (!choice.problem.empty()) {
                MessageBoxA(dialog, choice.problem.c_str(), "Tolvane Edit", MB_ICONWARNING | MB_OK);
                SelectNumber(dialog);
                return TRUE;
            }
            EndDialog(dialog, choice.line);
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

LRESULT CmdGoTo() {
    INT_PTR line = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GOTO), MainWindow, GoToDialogProc,
                                   static_cast<LPARAM>(PositionLine()));
    if (line <= 0) return 0;
    // The start of the line, as Ctrl+Home and Ctrl+End find theirs: one
    // question to the control and one move, whatever the document's size.
    long at = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0));
    if (at < 0) return 0;
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(at), at);
    SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
    return 0;
}
