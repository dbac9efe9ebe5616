// Switching between programs: save on switch, and noticing that another program
// changed the document's file while the user was away.
#include "document/document.h"
#include "editing/editing.h"
#include "base/state.h"
#include "base/path.h"
#include "res/resource.h"
#include "base/busy.h"

// The last-write time read at the latest activation.
static FILETIME ActivationFileTime;

static bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwHighDateTime == b.dwHighDateTime && a.dwLowDateTime == b.dwLowDateTime;
}

static bool NothingRecorded() {
    return LoadedFileTime.dwHighDateTime == 0 && LoadedFileTime.dwLowDateTime == 0;
}

void OnActivateApp(bool active) {
    if (!UiActive()) return;
    // The window is being destroyed: the activation goes elsewhere because the
    // program ends, not because the user switched, and a save now would write
    // the text the user has just chosen not to save.
    if (!IsWindowVisible(MainWindow)) return;

    if ((OptionFlags & OPT_SAVEONSWITCH) && !active && CurrentFilePath[0] != '\0') {
        // Cleared so that a failed save stays silent and nested activations are ignored.
        SetUiActive(false);
        SaveOnSwitchRunning = true;
        SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);
        SaveOnSwitchRunning = false;
        SetUiActive(true);
    }
    if (!(OptionFlags & OPT_ASKRELOAD)) return;
    if (CurrentFilePath[0] == '\0') return;

    // No sharing: while we look (and while the question is up) nobody rewrites it,
    // and a file another program holds open is simply not checked.
    HANDLE file = CreateFileW(WidePath(CurrentFilePath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;

    if (!active) {
        GetFileTime(file, nullptr, nullptr, &LoadedFileTime);
    } else if (GetFileTime(file, nullptr, nullptr, &ActivationFileTime)) {
        if (NothingRecorded()) {
            // Activated before any deactivation was seen (the window came up
            // late): there is nothing to compare with, so take this as the start.
            LoadedFileTime = ActivationFileTime;
        } else if (!SameTime(ActivationFileTime, LoadedFileTime)) {
            int answer = ShowMessage("File was modified with another program. Do you wish to reload it?",
                                     MB_YESNO | MB_ICONWARNING);
            PostMessageA(MainWindow, WM_QUESTIONANSWERED, 0, 0);
            if (answer == IDYES) {
                LoadVerdict verdict = WhileBusy(BusyKind::Opening, GetFileSize(file, nullptr), [file] { return StreamFileIn(file); });
                if (verdict == LoadVerdict::GoOn) {
                    LoadedFileTime = ActivationFileTime;
                    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
                    ShowCaretPosition();
                } else {
                    ShowLoadRefused(verdict);
                }
            }
        }
    }
    CloseHandle(file);
}

// A click into the text activates the program, and the question comes up before
// the control sees the button go down; the release goes to the question box.
// Wine's control then keeps the mouse captured and ignores every key until the
// next click, so the release it missed is given to it.
void EndStaleEditorClick() {
    if (GetCapture() != EditorControl || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(EditorControl, &at);
    SendMessageA(EditorControl, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}
