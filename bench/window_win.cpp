// A log opened as a window of the store, beside Wine's notepad and today's
// path in the same run, for logs that the benchmark writes and flushes (ANSI,
// UTF-8 and UTF-16 LE, whose open makes a UTF-8 copy of its text and whose save
// writes it back):
//   - from the program's start with the log on its command line (as the
//     black-box driver starts it): the first screen (the caption naming the
//     file, the control holding text and nothing left to paint) and the peak
//     working set once the program is idle again (the index built);
//   - Wine's notepad on the same log: its time until its edit box holds the
//     whole text and its peak, or its refusal, or its crash, or "not open"
//     after a bounded wait;
//   - in a process of its own for each log (so that each peak is its own): the
//     open, the index, the longest wait while it is built, Ctrl+End, Ctrl+Home,
//     Find of a word on the last line, Page Down, a click in the scroll bar, a
//     save, what reads the whole store (the statistics' count of it, and a Copy
//     with nothing selected, refused beyond its bound), the memory; and the keys
//     typed most (letter, Enter, Backspace) beside a bare control made like the
//     editor's holding the same text, printed as a table of their own; on the
//     200 MB logs, Replace All, UPPERCASE, block indent and Align of the whole
//     text over the store;
//   - today's path (the whole text in the control) on a 32 KB log and on the
//     largest log that still opens that way, measured the same way.
//   window_win.exe [MB...]      (default 20 200 1024)
//   window_win.exe inside OUT PATH MB   one log's figures in this process, into OUT
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "res/resource.h"
#include "editing/stats_text.h"
#include "measure_win.h"
#include "store_commands_win.h"
#include "../tests/sample_text.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using measure::Now;

using measure::LogKind;
const LogKind Kinds[] = {LogKind::Ansi, LogKind::Utf8, LogKind::Utf16Le};
const char* NameOf(LogKind kind) {
    return kind == LogKind::Ansi ? "ANSI" : kind == LogKind::Utf8 ? "UTF-8" : "UTF-16 LE";
}
const char* TagOf(LogKind kind) { return kind == LogKind::Ansi ? "ansi" : kind == LogKind::Utf8 ? "utf8" : "utf16le"; }

double PrivateMb() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc);
    // (Wine leaves PrivateUsage empty; the commit charge is the same figure.)
    return measure::Mb(static_cast<double>(std::max(pmc.PrivateUsage, pmc.PagefileUsage)));
}

double Timed(void (*action)()) {
    const double start = Now();
    action();
    measure::Drain();
    return Now() - start;
}

// ---- the keys typed most, beside a bare control -----------------------------------------

// A letter, Backspace and Enter, each typed until all that it made wait is
// done and its text drawn; and what comes in the pause after it (the position
// item is drawn then), in seconds.
struct KeyCost {
    std::vector<double> key, pause;
};
struct KeyCosts {
    KeyCost letter, back, enter;
};

// The time the messages of a pause of `wait` seconds take (not the wait).
double PauseWork(double wait) {
    double work = 0;
    const double end = Now() + wait;
    while (Now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const double t = Now();
            if (msg.message != WM_QUIT) ProcessMessage(msg);
            work += Now() - t;
        }
    }
    return work;
}

// A key as a fast typist types it: then a pause of 15 ms (the position item is drawn after 10).
void Type(HWND target, char c, KeyCost* cost) {
    const double key = measure::TypeOne(target, c);
    const double pause = PauseWork(0.015);
    if (!cost) return;
    cost->key.push_back(key);
    cost->pause.push_back(pause);
}

// At the caret of `target`: `n` letters, a Backspace over each of them, `n`
// Enters, and (not timed) a Backspace over each line break, so the text ends as it began.
void TypeKeys(HWND target, int n, KeyCosts& costs) {
    SetFocus(target);
    measure::Drain();
    PauseWork(0.03);
    for (int i = 0; i < n; ++i) Type(target, 'x', &costs.letter);
    for (int i = 0; i < n; ++i) Type(target, '\b', &costs.back);
    for (int i = 0; i < n; ++i) Type(target, '\r', &costs.enter);
    for (int i = 0; i < n; ++i) Type(target, '\b', nullptr);
}

// "editor/bare ratio (ratio with the pause's work)" for one kind of key, in ms.
std::string Compared(const KeyCost& ours, const KeyCost& theirs) {
    const double key = measure::Median(ours.key), bare = measure::Median(theirs.key);
    const double withPause = key + measure::Median(ours.pause), bareWithPause = bare + measure::Median(theirs.pause);
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f/%-5.2f %4.2f (%4.2f)", key * 1000, bare * 1000, key / bare,
                  withPause / bareWithPause);
    return text;
}

// A bare control beside the editor's holding more than this would not fit
// in the address space beside a document on today's path (275 MB a MB of a log).
constexpr size_t BareHoldsAtMost = 4 * 1024 * 1024;

// The same keys in the editor and in a bare control beside it: one made and
// configured as the editor's own (style, font, tab stops, wrapping, no undo
// of its own) where the editor's control is, holding the same text (a
// window's worth of a log when today's text is too large for two), its caret
// and view where the editor's are, but telling the editor nothing. Only one
// of the two shows at a time, and they take turns, so that both meet the
// same load of the machine.
std::string CompareKeys() {
    HWND editor = EditorControl;
    RECT place{};
    GetWindowRect(editor, &place);
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&place), 2);
    DWORD caret = 0;
    SendMessageA(editor, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const LRESULT top = SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    const bool same = static_cast<size_t>(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0)) <= BareHoldsAtMost;
    // The text as the editor streams it: UTF-16 in a Unicode document.
    std::string text = same ? WholeText() : measure::LogText(kWindowBytes, false);
    const bool unicode = same && TextIsUtf8();
    if (unicode) {
        const std::wstring wide = WideFromText(text);
        text.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }
    CreateEditorControl();
    HWND bare = EditorControl;
    EditorControl = editor;
    SendMessageA(bare, EM_SETEVENTMASK, 0, 0);
    ShowWindow(bare, SW_HIDE);
    SetWindowPos(bare, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    measure::Memory feed{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&feed), 0, measure::ReadMemory};
    SendMessageA(bare, EM_STREAMIN, unicode ? SF_TEXT | SF_UNICODE : SF_TEXT, reinterpret_cast<LPARAM>(&es));
    std::string note = same ? "" : "   (the bare control holding 32 KB)";
    if (same && SendMessageA(bare, WM_GETTEXTLENGTH, 0, 0) != SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0))
        note = "   (the bare control holds another text than the editor's)";
    SendMessageA(bare, EM_SETSEL, caret, caret);
    SendMessageA(bare, EM_LINESCROLL, 0, top - SendMessageA(bare, EM_GETFIRSTVISIBLELINE, 0, 0));
    KeyCosts ours, theirs;
    for (int round = 0; round < 5; ++round) {
        ShowWindow(bare, SW_HIDE);
        ShowWindow(editor, SW_SHOW);
        TypeKeys(editor, 9, ours);
        ShowWindow(editor, SW_HIDE);
        ShowWindow(bare, SW_SHOW);
        TypeKeys(bare, 9, theirs);
    }
    DestroyWindow(bare);
    ShowWindow(editor, SW_SHOW);
    SetFocus(editor);
    measure::Drain();
    return Compared(ours.letter, theirs.letter) + "   " + Compared(ours.enter, theirs.enter) + "   " +
           Compared(ours.back, theirs.back) + note;
}

// ---- dialogs that come while measuring ---------------------------------------------------

// The text of the visible dialogs of process `process` (0: of any) with the
// caption `caption` (nullptr: any), "" when none.
std::string DialogSaid(DWORD process, const char* caption = nullptr) {
    HWND box = nullptr;
    std::string said;
    while ((box = FindWindowExA(nullptr, box, "#32770", caption)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if ((process && owner != process) || !IsWindowVisible(box)) continue;
        std::string text;
        for (HWND item = GetWindow(box, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
            char cls[32] = {}, line[512] = {};
            GetClassNameA(item, cls, sizeof cls);
            if (_stricmp(cls, "Static") != 0 || GetWindowTextA(item, line, sizeof line) == 0) continue;
            std::string said(line);
            said.erase(said.find_last_not_of(" \r\n") + 1);
            text += (text.empty() ? "" : " ") + said;
        }
        said += (said.empty() ? "" : " ") + (text.empty() ? std::string("(a dialog)") : text);
    }
    return said;
}

// A dialog that holds what is measured until it is answered, closed from a
// thread of its own (a message sent to its owner meanwhile may not come back),
// and what it said kept. Wine's debugger shows "Program Error" when a program
// crashed and holds the program until it is closed (the benchmark is the only
// program in its prefix); the editor says why it refuses a command.
struct DialogWatch {
    const char* caption;
    DWORD process;
    volatile LONG stop = 0, seen = 0;
    std::string said;   // read once the watch is over
    HANDLE thread = nullptr;
    DialogWatch(const char* caption, DWORD process) : caption(caption), process(process) {
        thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~DialogWatch() { Over(); }
    void Over() {
        if (!thread) return;
        InterlockedExchange(&stop, 1);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        thread = nullptr;
    }
    static DWORD WINAPI Watch(void* self) {
        auto* w = static_cast<DialogWatch*>(self);
        while (!w->stop) {
            HWND box = nullptr;
            while ((box = FindWindowExA(nullptr, box, "#32770", w->caption)) != nullptr) {
                DWORD owner = 0;
                GetWindowThreadProcessId(box, &owner);
                if ((w->process && owner != w->process) || !IsWindowVisible(box)) continue;
                if (!w->seen) w->said = DialogSaid(w->process, w->caption);
                InterlockedExchange(&w->seen, 1);
                PostMessageA(box, WM_CLOSE, 0, 0);
            }
            Sleep(50);
        }
        return 0;
    }
};

// ---- in a process of its own: one log's figures --------------------------------------

// A click in the scroll bar's track, half-way down: the thumb goes there. A
// window's bar is the main window's; on today's path it is the control's own.
void ThumbToTheMiddle() {
    HWND owner = WindowedDocument() ? MainWindow : EditorControl;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(owner, SB_VERT, &bar);
    bar.fMask = SIF_POS;
    bar.nPos = (bar.nMax - static_cast<int>(bar.nPage)) / 2;
    SetScrollInfo(owner, SB_VERT, &bar, FALSE);
    SendMessageA(owner, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bar.nPos), 0);
}

// The statistics' count of the whole text: a window's store read a block at
// a time and counted; today's text whole.
void CountWholeText() {
    TextCounter counter;
    if (!WindowedDocument()) {
        CountMore(counter, WholeText(), TextIsUtf8());
        return;
    }
    counter.breaksAsTwo = true;
    ForEachWindowedBlock([&](const WindowedBlock& block) {
        if (block.units.empty()) CountMore(counter, block.bytes);
        else CountMore(counter, block.units);
        return true;
    });
}

// The size of the logs the whole-text commands are measured on.
constexpr size_t CommandsOnMb = 200;

// Writes three lines into `out`: the log's figures, its keys beside the bare
// control, and the whole-text commands' rates (empty when not measured).
void Inside(FILE* out, const std::string& path, size_t mb) {
    const double privateBefore = PrivateMb();
    std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
    const double open = Timed([] { LoadDocument(); });
    const bool windowed = WindowedDocument();
    if (mb == 0) {
        // A log of the window's size on today's path: the reference for a key
        // typed, the caret on a line of the middle, as after a jump there.
        const LRESULT middle =
            SendMessageA(EditorControl, EM_LINEINDEX, SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0) / 2, 0);
        SendMessageA(EditorControl, EM_SETSEL, middle, middle);
        SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
        measure::Drain();
        std::fprintf(out, "%-7s %7.0f\n%s\n", windowed ? "window" : "today", open * 1000, CompareKeys().c_str());
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        return;
    }
    // While the index is built: the longest the window waits for a message.
    const double indexStart = Now();
    double longestWait = 0;
    while (windowed && !WindowIndexed() && Now() - indexStart < 60) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const double t = Now();
            if (msg.message != WM_QUIT) ProcessMessage(msg);
            longestWait = std::max(longestWait, Now() - t);
        }
    }
    const double indexed = Now() - indexStart;

    const double end = Timed([] { measure::Key(VK_END, true); });
    const double home = Timed([] { measure::Key(VK_HOME, true); });
    // Find from the start of a word on the last line.
    const double find = Timed([] {
        std::snprintf(FindWhat, SEARCH_TEXT_BYTES, "%s", "needle");
        FindReplaceOptions = FR_DOWN;
        SendMessageA(MainWindow, WM_COMMAND, IDM_FINDNEXT, 0);
    });
    measure::Key(VK_HOME, true);
    std::vector<double> pages;
    for (int i = 0; i < 60; ++i) pages.push_back(Timed([] { measure::Key(VK_NEXT, false); }));
    const double thumb = Timed(ThumbToTheMiddle);
    const std::string keys = CompareKeys();
    const double count = Timed(CountWholeText);
    // Copy of everything (nothing selected), when it is within its bound.
    // A refusal is said with a message, which is answered and kept.
    double copy = -1;
    std::string copySaid;
    if (!windowed || WindowedDocumentBytes() <= WholeCopyUnitsAtMost) {
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        DialogWatch refusal{nullptr, GetCurrentProcessId()};
        copy = Timed([] { SendMessageA(MainWindow, WM_COMMAND, IDM_COPY, 0); });
        refusal.Over();
        if (refusal.seen) copy = -1, copySaid = "   (copy: \"" + refusal.said + "\")";
    }
    const double save = Timed([] { SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0); });
    // The whole-text commands, on the logs of one size (they take long on larger ones).
    std::string commands;
    if (windowed && mb == CommandsOnMb) {
        const measure::CommandRates r = measure::StoreCommandRates();
        char line[160];
        std::snprintf(line, sizeof line, "%12.0f %10d %10.0f %10.0f %10.0f %9.0f", r.replace, r.replaced, r.upper,
                      r.indent, r.align, measure::PeakWorkingSetMb());
        commands = line;
    }
    std::fprintf(out, "%-7s %7.0f %8.0f %7.0f %6.0f %6.0f %6.0f %5.0f/%-5.0f %6.0f %7.0f %6.0f %6.0f %8.0f %7.0f%s\n%s\n%s\n",
                 windowed ? "window" : "today", open * 1000, indexed * 1000, longestWait * 1000, end * 1000,
                 home * 1000, find * 1000, measure::Median(pages) * 1000,
                 *std::max_element(pages.begin(), pages.end()) * 1000, thumb * 1000, static_cast<double>(mb) / save,
                 static_cast<double>(mb) / count, copy < 0 ? -1 : copy * 1000, PrivateMb() - privateBefore, measure::PeakWorkingSetMb(),
                 copySaid.c_str(), keys.c_str(), commands.c_str());
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
}

// ---- the parent: other processes on the log ------------------------------------------------

std::string Here() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    return exe;
}

std::string BenchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "tolva-window-bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

struct Started {
    PROCESS_INFORMATION pi{};
    double start = 0;
    bool ok = false;
};
Started Start(const std::string& commandLine) {
    Started s;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string cmd = commandLine;
    s.start = Now();
    s.ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &s.pi) != 0;
    return s;
}
void End(Started& s) {
    TerminateProcess(s.pi.hProcess, 0);
    WaitForSingleObject(s.pi.hProcess, 10000);
    CloseHandle(s.pi.hProcess);
    CloseHandle(s.pi.hThread);
}

// The process's visible top-level window of class `cls`.
HWND WindowOf(const Started& s, const char* cls) {
    HWND top = nullptr;
    while ((top = FindWindowExA(nullptr, top, cls, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(top, &owner);
        if (owner == s.pi.dwProcessId && IsWindowVisible(top)) return top;
    }
    return nullptr;
}

long TextLengthOf(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return -1;
    return static_cast<long>(length);
}

// Waits until the process has used no processor time for a second (60 s at
// most): the work after the first screen (the index) is done.
void WaitIdle(const Started& s) {
    auto busy = [&] {
        FILETIME c, e, k, u;
        GetProcessTimes(s.pi.hProcess, &c, &e, &k, &u);
        return (static_cast<uint64_t>(k.dwHighDateTime) << 32 | k.dwLowDateTime) +
               (static_cast<uint64_t>(u.dwHighDateTime) << 32 | u.dwLowDateTime);
    };
    const double start = Now();
    uint64_t before = busy();
    while (Now() - start < 60) {
        Sleep(1000);
        const uint64_t now = busy();
        if (now == before) return;
        before = now;
    }
}

struct FirstScreen {
    double seconds = -1;   // -1: not shown
    double peakMb = 0;
    long held = 0;         // the characters the control holds then
    std::string said;      // a message it showed instead
};

// The editor started on `file` (or on nothing): the caption names the file
// (or is the program's alone), the control holds text (or none) and nothing is
// left to paint.
FirstScreen EditorFirstScreen(const std::string& tolva, const std::string& file) {
    FirstScreen f;
    DeleteFileA((tolva.substr(0, tolva.find_last_of('\\') + 1) + "tolva.cfg").c_str());
    Started s = Start("\"" + tolva + "\"" + (file.empty() ? "" : " " + file));
    if (!s.ok) return f;
    const std::string name = file.substr(file.find_last_of('\\') + 1);
    while (Now() - s.start < 300 && WaitForSingleObject(s.pi.hProcess, 0) == WAIT_TIMEOUT) {
        HWND top = WindowOf(s, "TL_EDIT");
        HWND control = top ? FindWindowExA(top, nullptr, "RichEdit20A", nullptr) : nullptr;
        char caption[600] = {};
        if (control) GetWindowTextA(top, caption, sizeof caption);
        const bool named = file.empty() ? std::strcmp(caption, "Tolvane Edit") == 0
                                        : std::strstr(caption, name.c_str()) != nullptr;
        if (named) {
            f.held = TextLengthOf(control);
            if (f.held >= (file.empty() ? 0 : 1) && !GetUpdateRect(control, nullptr, FALSE) &&
                !GetUpdateRect(top, nullptr, FALSE)) {
                f.seconds = Now() - s.start;
                break;
            }
        }
        f.said = DialogSaid(s.pi.dwProcessId);
        if (!f.said.empty()) break;
        Sleep(10);
    }
    if (f.seconds >= 0) WaitIdle(s);
    f.peakMb = measure::PeakWorkingSetMb(s.pi.hProcess);
    End(s);
    return f;
}

// Wine's notepad on `file`: its time until its edit box holds `length`
// characters, `patience` seconds at most.
FirstScreen NotepadFirstScreen(const std::string& file, long length, double patience) {
    FirstScreen f;
    DialogWatch crash{"Program Error", 0};
    Started s = Start("notepad.exe " + file);
    if (!s.ok) return f;
    // The box's length is asked with a timeout: notepad answers nothing while it reads.
    while (Now() - s.start < patience && WaitForSingleObject(s.pi.hProcess, 50) == WAIT_TIMEOUT) {
        HWND top = WindowOf(s, "Notepad");
        HWND edit = top ? FindWindowExA(top, nullptr, "Edit", nullptr) : nullptr;
        // (A crashed process's figures go with it: the last ones seen count.)
        f.peakMb = std::max(f.peakMb, measure::PeakWorkingSetMb(s.pi.hProcess));
        if (edit && (f.held = TextLengthOf(edit)) >= length) {
            f.seconds = Now() - s.start;
            break;
        }
        f.said = DialogSaid(s.pi.dwProcessId);
        if (!f.said.empty() || crash.seen) break;
    }
    f.peakMb = std::max(f.peakMb, measure::PeakWorkingSetMb(s.pi.hProcess));
    if (f.seconds < 0 && crash.seen) f.said = "(it crashed)";
    else if (f.seconds < 0 && f.said.empty() && WaitForSingleObject(s.pi.hProcess, 0) != WAIT_TIMEOUT) f.said = "(it ended)";
    End(s);
    return f;
}

void PrintFirstScreen(const char* who, const FirstScreen& f, double patience = 0) {
    std::printf("  %-32s", who);
    if (f.seconds >= 0) std::printf("shown after %7.2f s", f.seconds);
    else if (f.said[0] == '(') std::printf("%s", f.said.c_str());
    else if (!f.said.empty()) std::printf("said \"%s\"", f.said.c_str());
    else std::printf("not open after %.0f s", patience);
    std::printf(", peak working set %6.0f MB (the control holding %ld characters)\n", f.peakMb, f.held);
    std::fflush(stdout);
}

// This program again on `path`, its figures in a process of its own: the
// figures' line, the keys' line and the commands' line.
struct Figures {
    std::string line, keys, commands;
};
Figures InsideFigures(const std::string& path, size_t mb) {
    const std::string out = BenchFolder() + "inside.txt";
    DeleteFileA(out.c_str());
    // No recent caret of an earlier run's log of the same name.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    DeleteFileA((std::string(temp) + "tolva-window-bench-inside\\tolva.cfg").c_str());
    Started s = Start("\"" + Here() + "\" inside \"" + out + "\" \"" + path + "\" " + std::to_string(mb));
    if (!s.ok) return {"(did not start)", "", ""};
    WaitForSingleObject(s.pi.hProcess, INFINITE);
    CloseHandle(s.pi.hProcess);
    CloseHandle(s.pi.hThread);
    std::string said = measure::ReadWholeFile(out);
    DeleteFileA(out.c_str());
    if (said.empty()) return {"(no figures)", "", ""};
    std::vector<std::string> lines;
    for (size_t at = 0; at < said.size();) {
        const size_t cut = std::min(said.find('\n', at), said.size());
        lines.push_back(said.substr(at, cut - at));
        at = cut + 1;
    }
    lines.resize(3);
    return {lines[0], lines[1], lines[2]};
}

void Header() {
    std::printf("  %-7s %7s %8s %7s %6s %6s %6s %11s %6s %7s %6s %6s %8s %7s\n", "path", "open", "indexed", "wait",
                "C+End", "C+Home", "find", "PgDn med/max", "thumb", "save", "count", "copy", "private", "peak WS");
}

std::vector<std::string> KeyLines, CommandLines;   // printed after the logs

// Prints the log's figures from a process of its own, and keeps its keys for the table after.
void PrintInside(const std::string& name, const std::string& path, size_t mb) {
    const Figures figures = InsideFigures(path, mb);
    Header();
    std::printf("  %s\n", figures.line.c_str());
    std::fflush(stdout);
    const std::string column = name + std::string(18 - std::min<size_t>(17, name.size()), ' ');
    KeyLines.push_back(column + figures.keys);
    if (!figures.commands.empty()) CommandLines.push_back(column + figures.commands);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 4 && !std::strcmp(argv[1], "inside")) {
        FILE* out = std::fopen(argv[2], "wb");
        if (!out || !measure::StartEditorInTemp("tolva-window-bench-inside")) return 1;
        ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
        measure::Drain();
        Inside(out, argv[3], static_cast<size_t>(std::atoi(argv[4])));
        std::fclose(out);
        return 0;
    }
    const std::vector<size_t> sizes = measure::SizesFrom(argc, argv, {20, 200, 1024});
    const std::string folder = BenchFolder();
    // The program in a folder of its own (its settings file goes beside it).
    const std::string built = Here().substr(0, Here().find_last_of('\\') + 1) + "tolva.exe";
    const std::string tolva = folder + "tolva.exe";
    if (!CopyFileA(built.c_str(), tolva.c_str(), FALSE)) {
        std::printf("no %s\n", built.c_str());
        return 1;
    }
    constexpr double NotepadPatience = 120;
    constexpr uint64_t Mb = 1024 * 1024;
    std::printf("times in ms unless said (save and count in MB/s, memory in MB; copy -1: refused); \"window\": a\n"
                "window of the store, \"today\": the whole text in the control\n");
    PrintFirstScreen("the program started empty", EditorFirstScreen(tolva, ""));
    {
        const std::string path = folder + "small.log";
        measure::WriteWholeFile(path, sample_text::ServerLog(kWindowBytes));
        std::printf("32 KB ANSI log (a key typed)\n");
        const Figures figures = InsideFigures(path, 0);
        std::printf("  %s\n", figures.line.c_str());
        KeyLines.push_back("32 KB ANSI        " + figures.keys + "   (today's path, the whole text in the control)");
        DeleteFileA(path.c_str());
    }
    for (size_t mb : sizes)
        for (LogKind kind : Kinds) {
            const std::string path = folder + TagOf(kind) + "-" + std::to_string(mb) + ".log";
            const uint64_t characters = measure::WriteServerLog(path, mb * Mb, kind);
            const std::string name = std::to_string(mb) + " MB " + NameOf(kind);
            std::printf("%s log\n", name.c_str());
            PrintFirstScreen("the program, from its start", EditorFirstScreen(tolva, path));
            // Notepad's box holds the decoded text with CR LF (or the bytes, for ANSI).
            const double patience = mb <= 20 ? 600 : NotepadPatience;
            PrintFirstScreen("Wine's notepad, from its start",
                             NotepadFirstScreen(path, static_cast<long>(characters) - 1, patience), patience);
            PrintInside(name, path, mb);
            DeleteFileA(path.c_str());
        }
    // Today's path: the largest log that the control takes whole, from 16 MB
    // down in steps of 1 MB (a log it cannot take opens as a window at once).
    std::printf("today's path on the largest log it opens\n");
    for (size_t mb = 16; mb >= 1; --mb) {
        const std::string path = folder + "today-" + std::to_string(mb) + ".log";
        measure::WriteServerLog(path, mb * Mb, LogKind::Ansi);
        // A window holds 32 KB; the control holding it all, more than that.
        const FirstScreen f = EditorFirstScreen(tolva, path);
        if (f.held <= static_cast<long>(2 * kWindowBytes)) {
            std::printf("  %2zu MB: a window (the control holds %ld characters)\n", mb, f.held);
            DeleteFileA(path.c_str());
            continue;
        }
        std::printf("%zu MB ANSI log\n", mb);
        PrintFirstScreen("the program, from its start", f);
        PrintInside(std::to_string(mb) + " MB ANSI", path, mb);
        DeleteFileA(path.c_str());
        break;
    }
    std::printf("\na key typed at the caret, in the editor / in a bare control made like the editor's holding the same\n"
                "text, in ms, and the ratio (in brackets: with the work that waits for the pause after the key, the\n"
                "position item's drawing):\n");
    std::printf("%-17s %-23s   %-23s   %-23s\n", "log", "letter", "Enter", "Backspace");
    for (const std::string& line : KeyLines) std::printf("%s\n", line.c_str());
    if (!CommandLines.empty()) {
        std::printf("\nwhole-text commands over the store, in MB of the document a second (peak working set in MB):\n");
        std::printf("%-17s %12s %10s %10s %10s %10s %9s\n", "log", "Replace All", "replaced", "UPPERCASE", "indent",
                    "Align", "peak WS");
        for (const std::string& line : CommandLines) std::printf("%s\n", line.c_str());
    }
    DeleteFileA(tolva.c_str());
    DeleteFileA((folder + "tolva.cfg").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
