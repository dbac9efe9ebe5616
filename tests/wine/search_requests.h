// Find and replace requests as the dialogs send them, for the Wine tests.
#pragma once
#include "harness.h"
#include "base/state.h"
#include "search/search.h"
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline void SetBox(char* box, const std::string& text) {
    std::memset(box, 0, SEARCH_TEXT_BYTES);
    std::memcpy(box, text.c_str(), text.size());
}

// A request as a dialog sends it.
inline void Request(DWORD flags, const std::string& find, const std::string& replace = "") {
    SetBox(FindWhat, find);
    SetBox(ReplaceWith, replace);
    FindReplaceParams.Flags = flags | FR_SHOWHELP | FR_ENABLEHOOK;
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    Pump();
}

// Waits until the queued answers are used up (a message box shows only inside a request).
inline void PumpUntilAnswered() {
    for (int i = 0; i < 200 && PendingResponses(); ++i) Pump(10);
    Pump();
}

// The next message box is answered with OK; other dialogs (the find dialog has
// an OK button too) are left alone.
inline void AnswerMessageBox() {
    Respond([](HWND d) {
        if (!GetDlgItem(d, 0xFFFF) || GetDlgItem(d, edt1)) return false;
        ClickButton(d, IDOK);
        return true;
    });
}

// Message boxes seen since the last ClearDialogs (the find dialogs have a caption of their own).
inline std::vector<DialogSeen> MessagesSeen() {
    std::vector<DialogSeen> boxes;
    for (const DialogSeen& d : DialogsSeen())
        if (d.caption == "Tolvane Edit") boxes.push_back(d);
    return boxes;
}

// What a Replace All request left: the text, the selection, the one message
// box (or how many there were), and whether the dialog was let go.
struct ReplaceAllOutcome {
    std::string text;
    std::pair<long, long> selection;
    std::string message;
    bool dialogLetGo;
};

// Runs Replace All over the document that `put` puts in, occurrence by
// occurrence or in one step, and reads the text back with `read`. Closing a
// shown window costs Wine seconds here, so a plain hidden window stands for the
// open dialog: what counts is whether the request lets it go.
inline ReplaceAllOutcome RunReplaceAllOn(bool stepwise, const std::function<void()>& put,
                                         const std::function<std::string()>& read, long selStart, long selEnd,
                                         const std::string& find, const std::string& replace, DWORD options) {
    ReplaceAllStepwise = stepwise;
    HWND standIn = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    FindReplaceDialog = standIn;
    put();
    SetSelection(selStart, selEnd);
    ClearDialogs();
    AnswerMessageBox();
    Request(FR_REPLACEALL | FR_DOWN | options, find, replace);
    PumpUntilAnswered();
    ReplaceAllOutcome o;
    o.text = read();
    o.selection = GetSelection();
    std::vector<DialogSeen> boxes = MessagesSeen();
    o.message = boxes.size() == 1 ? boxes[0].text : "(" + std::to_string(boxes.size()) + " messages)";
    o.dialogLetGo = FindReplaceDialog == nullptr;
    FindReplaceDialog = nullptr;
    DestroyWindow(standIn);
    ReplaceAllStepwise = false;
    return o;
}
