// Switching between programs: save on switch, and noticing that another program
// changed the document's file while the user was away.
#include "document/document.h"
#include "editing/editing.h"
#include "base/state.h"
#include "base/path.h"
#include "res/resource.h"
#include "base/busy.h"
#include "control/window.h"

// The last-write time read at the latest activation.
static FILETIME ActivationFileTime;

static bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwHighDateTime == b.dwHighDateTime && a.dwLowDateTime == b.dwLowDateTime;
}

static bool NothingRecorded() {
    return LoadedFileTime.dwHighDateTime == 0 && LoadedFileTime.dwLowDateTime == 0;
}

// What a look at the file's time comes to.
enum class Outside { Unchanged, Reload, Keep };

// Leaving, the file's time is taken; returning, a time that moved since then
// brings the question, whose answer says whether to reload.
static Outside LookAtTime(bool active, const FILETIME& time) {
    if (!active) {
        LoadedFileTime = time;
        return Outside::Unchanged;
    }
    ActivationFileTime = time;
    if (NothingRecorded()) {
        // Activated before any deactivation was seen (the window came up
        // late): there is nothing to compare with, so take this as the start.
        LoadedFileTime = ActivationFileTime;
        return Outside::Unchanged;
    }
    if (SameTime(ActivationFileTime, LoadedFileTime)) return Outside::Unchanged;
    int answer = ShowMessage("File was modified with another program. Do you wish to reload it?",
                             MB_YESNO | MB_ICONWARNING);
    PostMessageA(MainWindow, WM_QUESTIONANSWERED, 0, 0);
    return answer == IDYES ? Outside::Reload : Outside::Keep;
}

static void Reload(HANDLE file) {
    LoadVerdict verdict = WhileBusy(BusyKind::Opening, GetFileSize(file, nullptr), [file] { return StreamFileIn(file); });
    if (verdict == LoadVerdict::GoOn) {
        LoadedFileTime = ActivationFileTime;
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        ShowCaretPosition();
    } else {
        ShowLoadRefused(verdict);
    }
}

// The file of a window of the store is held open by the store, which reads it
// in place (and lets others write it), so no open without sharing can be had:
// its time is read from its directory entry, and the reload opens it as the
// store does, beside the store's own handle.
static void CheckWindowedFile(bool active) {
    const std::wstring path = WidePath(CurrentFilePath);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return;
    const Outside outside = LookAtTime(active, data.ftLastWriteTime);
    // Kept: the store reads the file in place, so what was rewritten in place
    // is the text now; the window shows it, around the edits, as a save writes it.
    if (outside == Outside::Keep) WindowShowStore();
    if (outside != Outside::Reload) return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessage("Can't open file.", MB_ICONERROR);
        return;
    }
    Reload(file);
    CloseHandle(file);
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

    if (WindowedDocument()) {
        CheckWindowedFile(active);
        return;
    }
    // No sharing: while we look (and while the question is up) nobody rewrites it,
    // and a file another program holds open is simply not checked.
    HANDLE file = CreateFileW(WidePath(CurrentFilePath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME time{};
    if (GetFileTime(file, nullptr, nullptr, &time) && LookAtTime(active, time) == Outside::Reload) Reload(file);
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
