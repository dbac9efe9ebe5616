// Long work on the one thread: a small message pump run from the work's
// stream callbacks. It paints, answers messages sent by other programs and
// threads, and takes the keys and clicks out of the queue: keys wait for the
// work to end, clicks go, Escape cancels a load. Nothing that runs the
// editor's handlers (commands, keys, activation, closing) runs in between:
// the text may be half in a control.
#include "base/busy.h"
#include "base/state.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

BusyPartners Partners;

struct HeldKey {
    MSG msg;
    bool toEditor;     // for the editor control, whichever holds the text by then
    BYTE keys[256];    // the key state the key came with (Ctrl, Shift, Alt held)
};

struct Kept {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

struct Work {
    int depth = 0;
    BusyKind kind = BusyKind::Working;
    uint64_t total = 0;
    uint64_t done = 0;
    DWORD lastAnswer = 0;     // GetTickCount at the last pump
    DWORD lastProgress = 0;
    double started = 0;       // seconds, for the figures
    double answered = 0;
    bool progressShown = false;
    int cancellable = 0;      // depth of CancellableLoad
    int stoppable = 0;        // depth of StoppableWork
    bool cancelled = false;
    bool beep = false;
    size_t heldBefore = 0;    // keys held before this work (from earlier work not yet replayed)
    size_t heldAtCancel = 0;  // and when Escape cancelled it
    HWND paintRefused = nullptr;
    HWND focusRefused = nullptr;
    std::string shown;
};
Work Current;
std::deque<HeldKey> Held;
std::vector<Kept> KeptMessages;
bool RestorePosition = false;
bool Replaying = false;
std::function<void(uint64_t, uint64_t)> Watcher;
BusyFigures Figures;
double AnsweringMs = 0;
bool Answering = true;

// The control being filled or read by the work, and its own procedure.
HWND Filling = nullptr;
WNDPROC FillingProc = nullptr;

double Seconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

bool IsEditorControl(HWND w) {
    char cls[16] = {};
    return w && GetParent(w) == MainWindow && GetClassNameA(w, cls, sizeof cls) && std::strcmp(cls, "RichEdit20A") == 0;
}

// The control in the middle of the work answers nothing: it is inside its own
// stream. What it was asked to paint it paints when the work is done.
LRESULT CALLBACK FillingControlProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        // Blank where it shows; beneath the control it is to replace (a load),
        // it must not paint over that one.
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(w, &paint);
        HWND above = GetWindow(w, GW_HWNDPREV);
        if (!(above && IsEditorControl(above))) {
            HBRUSH brush = CreateSolidBrush(BackgroundColor);
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
        }
        EndPaint(w, &paint);
        Current.paintRefused = w;
        return 0;
    }
    case WM_NCPAINT:
        Current.paintRefused = w;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetWaitCursor(true);
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Current.focusRefused = w;
        return 0;
    case WM_NCHITTEST:
        return DefWindowProcA(w, msg, wp, lp);
    default:
        return 0;
    }
}

void TakeKey(const MSG& m) {
    InputSeen seen;
    seen.keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    seen.escape = (m.message == WM_KEYDOWN || m.message == WM_KEYUP) && m.wParam == VK_ESCAPE;
    const bool cancellable = (Current.cancellable > 0 && Current.kind == BusyKind::Opening) || Current.stoppable > 0;
    switch (FateOfInput(seen, cancellable, Current.cancelled)) {
    case InputFate::Hold: {
        HeldKey key{m, IsEditorControl(m.hwnd), {}};
        GetKeyboardState(key.keys);
        Held.push_back(key);
        return;
    }
    case InputFate::Cancel:
        Current.cancelled = true;
        Current.heldAtCancel = Held.size();
        return;
    case InputFate::DropWithBeep:
        Current.beep = true;
        return;
    case InputFate::Drop:
        return;
    }
}

void ShowProgress() {
    std::string text = ProgressText(Current.kind, Current.done, Current.total);
    if (text == Current.shown) return;
    if (!Current.progressShown) {
        Current.progressShown = true;
        Figures.firstProgressMs = (Seconds() - Current.started) * 1000;
    }
    Current.shown = text;
    if (Partners.showInPositionItem) Partners.showInPositionItem(text.c_str());
}

// One round of answering: what other programs sent (PeekMessage hands it to
// the window procedures), then the keys, the clicks and the paint waiting.
void Answer() {
    double now = Seconds();
    Figures.longestSilenceMs = std::max(Figures.longestSilenceMs, (now - Current.answered) * 1000);
    Filling = EditorControl;
    FillingProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Filling, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FillingControlProc)));
    MSG m;
    for (int i = 0; i < 256 && PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); ++i) TakeKey(m);
    bool moved = false;
    for (int i = 0; i < 256 && PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE); ++i) {
        moved = true;
        // A button pressed before the work and let go during it: the window
        // that holds the mouse gets the release, or it keeps the mouse
        // (Wine's control then ignores every key until the next click).
        bool release = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_MBUTTONUP;
        if (release && m.hwnd && m.hwnd == GetCapture()) {
            if (m.hwnd == Filling) ReleaseCapture();
            else DispatchMessageA(&m);
        }
    }
    for (int i = 0; i < 256 && PeekMessageA(&m, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE); ++i)
        moved = true;
    if (moved && Current.progressShown) SetWaitCursor(true);
    for (int i = 0; i < 64 && PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessageA(&m);
    SetWindowLongPtrA(Filling, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FillingProc));
    Filling = nullptr;

    DWORD tick = GetTickCount();
    Current.lastAnswer = tick;
    double elapsedMs = (Seconds() - Current.started) * 1000;
    if (elapsedMs >= ProgressAfterMs && (!Current.progressShown || tick - Current.lastProgress >= ProgressEveryMs)) {
        if (!Current.progressShown) SetWaitCursor(true);
        Current.lastProgress = tick;
        ShowProgress();
    }
    Current.answered = Seconds();
    AnsweringMs += (Current.answered - now) * 1000;
}

void DropHeld() {
    if (!Held.empty()) MessageBeep(MB_OK);
    Held.clear();
}

}  // namespace

void BeginBusy(BusyKind kind, uint64_t total) {
    if (Current.depth++ > 0) return;
    int depth = Current.depth;
    Current = Work{};
    Current.depth = depth;
    Current.kind = kind;
    Current.total = total;
    Current.lastAnswer = GetTickCount();
    Current.started = Current.answered = Seconds();
    Current.heldBefore = Held.size();
    Figures = BusyFigures{};
}

void BusyTotal(uint64_t total) {
    if (Current.depth > 0) Current.total = std::max(total, Current.done);
}

void EndBusy() {
    if (Current.depth == 0 || --Current.depth > 0) return;
    double now = Seconds();
    Figures.longestSilenceMs = std::max(Figures.longestSilenceMs, (now - Current.answered) * 1000);
    Figures.totalMs = (now - Current.started) * 1000;
    if (Current.cancelled && Current.heldAtCancel > Current.heldBefore) {
        // Those keys were typed for the document that did not come.
        Current.beep = true;
        Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(Current.heldBefore),
                   Held.begin() + static_cast<std::ptrdiff_t>(Current.heldAtCancel));
    }
    if (Current.beep) MessageBeep(MB_OK);
    if (IsWindow(EditorControl)) {
        if (Current.paintRefused == EditorControl)
            RedrawWindow(EditorControl, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        if (Current.focusRefused == EditorControl)
            SendMessageA(EditorControl, GetFocus() == EditorControl ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }
    if (Current.progressShown) {
        SetWaitCursor(false);
        RestorePosition = true;
    }
    // What arrived for the main window meanwhile happens now, in order.
    std::vector<Kept> kept;
    kept.swap(KeptMessages);
    for (const Kept& k : kept) PostMessageA(MainWindow, k.msg, k.wp, k.lp);
    if (RestorePosition || !Held.empty()) PostMessageA(MainWindow, WM_AFTERBUSY, 0, 0);
    Current.progressShown = false;
}

bool Busy() { return Current.depth > 0; }

bool BusyTick(uint64_t bytes) {
    if (Current.depth == 0 || !Answering) return false;
    Current.done += bytes;
    if (Watcher) {
        Watcher(Current.done, Current.total);
        Answer();
    } else if (GetTickCount() - Current.lastAnswer >= AnswerEveryMs) {
        Answer();
    }
    return Current.cancelled && (Current.cancellable > 0 || Current.stoppable > 0);
}

CancellableLoad::CancellableLoad() { ++Current.cancellable; }
CancellableLoad::~CancellableLoad() { --Current.cancellable; }
bool LoadCancelled() { return Current.cancelled && Current.cancellable > 0; }
StoppableWork::StoppableWork() { ++Current.stoppable; }
StoppableWork::~StoppableWork() { --Current.stoppable; }
bool WorkStopped() { return Current.cancelled && Current.stoppable > 0; }

bool BusyShowsProgress() { return Current.progressShown; }

bool BusyWindowMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    if (Replaying && ((msg == WM_ENABLE && !wp) || msg == WM_ENTERMENULOOP)) {
        // A key carried out after the work opened a dialog or a menu: the
        // keys after it were typed for the text, not for that.
        DropHeld();
        return false;
    }
    if (Current.depth == 0) return false;
    switch (msg) {
    case WM_SETCURSOR:
        if (!Current.progressShown) return false;
        SetWaitCursor(true);
        result = TRUE;
        return true;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_ACTIVATEAPP:
    case WM_ACTIVATE:
    case WM_SIZE:
    case WM_CONTEXTMENU:
    case WM_AFTERKEY:
    case WM_AFTERBUSY:
    case WM_DROPPEDFILES:
        KeptMessages.push_back({msg, wp, lp});
        return true;
    default:
        // The Find and Replace dialog's messages are commands too.
        if (msg == FindReplaceMessage && msg != 0) {
            KeptMessages.push_back({msg, wp, lp});
            return true;
        }
        return false;
    }
}

void AfterBusy() {
    if (Busy()) return;
    if (RestorePosition) {
        RestorePosition = false;
        if (Partners.showCaretPosition) Partners.showCaretPosition();
    }
    if (Held.empty()) return;
    if (!IsWindowEnabled(MainWindow)) {
        DropHeld();
        return;
    }
    HeldKey key = Held.front();
    Held.pop_front();
    if (key.toEditor) key.msg.hwnd = EditorControl;
    if (IsWindow(key.msg.hwnd)) {
        SetKeyboardState(key.keys);
        Replaying = true;
        if (Partners.processMessage) Partners.processMessage(key.msg);
        Replaying = false;
    }
    if (!Held.empty() && !Busy()) PostMessageA(MainWindow, WM_AFTERBUSY, 0, 0);
}

void SetBusyPartners(const BusyPartners& partners) { Partners = partners; }

void WatchBusySteps(std::function<void(uint64_t, uint64_t)> watcher) { Watcher = std::move(watcher); }

BusyFigures LastBusyFigures() { return Figures; }

double TimeSpentAnsweringMs() { return AnsweringMs; }

void AnswerDuringWork(bool on) { Answering = on; }
