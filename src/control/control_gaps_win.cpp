// Where the platform falls short, measured under Wine, and what the editor
// does about it: the overwrite mode its control lacks, the end of a control
// that held a large text, which Wine's control takes a second for, and a large
// copy to the clipboard. Beside this file: the fresh control that takes large
// changes, the guards of the streams and the tab stops of an empty text
// (control_win.cpp, control_edits_win.cpp), and the edit history that the
// control does not keep (control_edits_win.cpp).
#include "control/control.h"
#include "control/window.h"
#include "control/control_encoding.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>
#include <cwchar>
#include <optional>
#include <cstring>
#include <string>

namespace {

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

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

bool RunningOnWine() {
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}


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
    // A selection wider than a large document's window is read from its store.
    if (std::optional<bool> wide = WindowCopySelection()) return wide;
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
