// A log too large for the control, opened as a window of the store, beside
// Wine's notepad and today's path in the same run, for logs of 20 and 200 MB
// and 1 GB (ANSI and UTF-8) that the benchmark writes:
//   - from the program's start with the log on its command line (as the
//     black-box driver starts it): the first screen (the caption naming the
//     file, the control holding text and nothing left to paint) and the peak
//     working set once the program is idle again (the index built);
//   - Wine's notepad on the same log: its time until its edit box holds the
//     whole text and its peak, or its refusal, or "not open" after a bounded wait;
//   - in a process of its own for each log (so that each peak is its own): the
//     open, the index, the longest wait while it is built, Ctrl+End, Ctrl+Home,
//     Find of a word on the last line, Page Down, a click in the scroll bar, a
//     key typed (beside the bare control holding the same window's text), a save;
//   - today's path (the whole text in the control) on the largest log that
//     still opens that way, measured the same way.
//   window_win.exe [MB...]      (default 20 200 1024)
//   window_win.exe inside OUT PATH MB   one log's figures in this process, into OUT
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "res/resource.h"
#include "measure_win.h"
#include "../tests/sample_text.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using measure::Now;

// Writes a server log of `mb` MB a block at a time (the benchmark never holds
// it whole); with `utf8`, every line carries an accented word. Returns the
// number of characters a program that decodes it holds, line breaks as two.
uint64_t WriteLog(const std::string& path, size_t mb, bool utf8) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    sample_text::Random r{7};
    std::string block;
    uint64_t written = 0, accents = 0;
    for (uint64_t i = 0; written < mb * 1024 * 1024; ++i) {
        block += sample_text::LogLine(r, i);
        if (utf8) block += " caf\xC3\xA9", ++accents;
        block += "\r\n";
        if (block.size() >= 1024 * 1024) {
            DWORD n = 0;
            WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &n, nullptr);
            written += block.size();
            block.clear();
        }
    }
    block += "the last line holds a needle\r\n";   // what Find looks for
    DWORD n = 0;
    WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &n, nullptr);
    // On disk before it is opened, as a log written earlier is: the open
    // does not wait behind the writing of its own file.
    FlushFileBuffers(f);
    CloseHandle(f);
    return written + block.size() - accents;
}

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

// The bare control holding `text`, a key typed into it: the reference for typing.
double BareControlKey(const std::string& text) {
    RECT client{};
    GetClientRect(MainWindow, &client);
    HWND bare = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                                0, 0, client.right, client.bottom, MainWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    measure::Memory feed{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&feed), 0, measure::ReadMemory};
    SendMessageA(bare, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    SetFocus(bare);
    measure::Drain();
    std::vector<double> keys;
    for (int i = 0; i < 15; ++i) keys.push_back(measure::TypeOne(bare, 'x'));
    DestroyWindow(bare);
    SetFocus(EditorControl);
    measure::Drain();
    return measure::Median(keys);
}

// ---- in a process of its own: one log's figures --------------------------------------

// A click in the scroll bar's track, half-way down: the thumb goes there. A
// window's bar is the main window's; on today's path it is the control's own.
void ThumbToTheMiddle() {
    const bool windowed = WindowedDocument();
    HWND owner = windowed ? MainWindow : EditorControl;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(owner, SB_VERT, &bar);
    bar.fMask = SIF_POS;
    bar.nPos = (bar.nMax - static_cast<int>(bar.nPage)) / 2;
    SetScrollInfo(owner, SB_VERT, &bar, FALSE);
    SendMessageA(owner, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bar.nPos), 0);
}

void Inside(FILE* out, const std::string& path, size_t mb) {
    const double privateBefore = PrivateMb();
    std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
    const double open = Timed([] { LoadDocument(); });
    const bool windowed = WindowedDocument();
    if (mb == 0) {
        // A log of the window's size on today's path: the reference for a key typed.
        std::vector<double> keys;
        for (int i = 0; i < 15; ++i) keys.push_back(measure::TypeOne(EditorControl, 'x'));
        const double bare = BareControlKey(WholeText());
        std::fprintf(out, "%-7s %7.0f %65s %6.1f/%-5.1f %6.2f\n", "today", open * 1000, "", measure::Median(keys) * 1000,
                     bare * 1000, measure::Median(keys) / bare);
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
    std::vector<double> keys;
    for (int i = 0; i < 15; ++i) keys.push_back(measure::TypeOne(EditorControl, 'x'));
    // A second control with all of today's text would not fit beside it: the
    // bare control is measured with a window's text then.
    const double bare = BareControlKey(windowed ? WholeText() : measure::LogText(kWindowBytes, false));
    const double save = Timed([] { SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0); });
    std::fprintf(out, "%-7s %7.0f %8.0f %7.0f %6.0f %6.0f %6.0f %5.0f/%-5.0f %6.0f %6.1f/%-5.1f %6.2f %7.0f %8.0f %7.0f\n",
                 windowed ? "window" : "today", open * 1000, indexed * 1000, longestWait * 1000, end * 1000,
                 home * 1000, find * 1000, measure::Median(pages) * 1000,
                 *std::max_element(pages.begin(), pages.end()) * 1000, thumb * 1000, measure::Median(keys) * 1000,
                 bare * 1000, measure::Median(keys) / bare, static_cast<double>(mb) / save,
                 PrivateMb() - privateBefore, measure::PeakWorkingSetMb());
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

// Wine's debugger shows "Program Error" when a program crashed and holds the
// program until it is closed, and a message sent to it meanwhile may never
// come back: a thread of its own closes it (the benchmark is the only program
// in its prefix) and tells that it came.
struct CrashWatch {
    volatile LONG stop = 0, seen = 0;
    HANDLE thread = nullptr;
    CrashWatch() { thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr); }
    ~CrashWatch() {
        InterlockedExchange(&stop, 1);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
    static DWORD WINAPI Watch(void* self) {
        auto* w = static_cast<CrashWatch*>(self);
        while (!w->stop) {
            HWND box = FindWindowA("#32770", "Program Error");
            if (box && IsWindowVisible(box)) {
                InterlockedExchange(&w->seen, 1);
                PostMessageA(box, WM_CLOSE, 0, 0);
            }
            Sleep(100);
        }
        return 0;
    }
};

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

// The text of a message box or dialog the process shows, "" when none.
std::string DialogSaid(const Started& s) {
    HWND box = nullptr;
    std::string said;
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner != s.pi.dwProcessId || !IsWindowVisible(box)) continue;
        for (HWND item = GetWindow(box, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
            char cls[32] = {}, text[512] = {};
            GetClassNameA(item, cls, sizeof cls);
            if (_stricmp(cls, "Static") == 0 && GetWindowTextA(item, text, sizeof text) > 0)
                said += (said.empty() ? "" : " ") + std::string(text);
        }
        if (said.empty()) said = "(a dialog)";
    }
    return said;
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
// left to paint; at least `length` characters when given (today's path: all).
FirstScreen EditorFirstScreen(const std::string& tolva, const std::string& file, long length = 1) {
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
            if (f.held >= (file.empty() ? 0 : length) && !GetUpdateRect(control, nullptr, FALSE) &&
                !GetUpdateRect(top, nullptr, FALSE)) {
                f.seconds = Now() - s.start;
                break;
            }
        }
        f.said = DialogSaid(s);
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
    CrashWatch crash;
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
        f.said = DialogSaid(s);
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

// This program again on `path`, its figures in a process of its own.
std::string InsideFigures(const std::string& path, size_t mb) {
    const std::string out = BenchFolder() + "inside.txt";
    DeleteFileA(out.c_str());
    // No recent caret of an earlier run's log of the same name.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    DeleteFileA((std::string(temp) + "tolva-window-bench-inside\\tolva.cfg").c_str());
    Started s = Start("\"" + Here() + "\" inside \"" + out + "\" \"" + path + "\" " + std::to_string(mb));
    if (!s.ok) return "(did not start)\n";
    WaitForSingleObject(s.pi.hProcess, INFINITE);
    CloseHandle(s.pi.hProcess);
    CloseHandle(s.pi.hThread);
    std::string said = measure::ReadWholeFile(out);
    DeleteFileA(out.c_str());
    return said.empty() ? "(no figures)\n" : said;
}

void Header() {
    std::printf("  %-7s %7s %8s %7s %6s %6s %6s %11s %6s %12s %6s %7s %8s %7s\n", "path", "open", "indexed", "wait",
                "C+End", "C+Home", "find", "PgDn med/max", "thumb", "key/bare", "ratio", "save", "private", "peak WS");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 4 && !std::strcmp(argv[1], "inside")) {
        FILE* out = std::fopen(argv[2], "w");
        if (!out || !measure::StartEditorInTemp("tolva-window-bench-inside")) return 1;
        ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
        measure::Drain();
        Inside(out, argv[3], static_cast<size_t>(std::atoi(argv[4])));
        std::fclose(out);
        return 0;
    }
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {20, 200, 1024};
    const std::string folder = BenchFolder();
    // The program in a folder of its own (its settings file goes beside it).
    const std::string built = Here().substr(0, Here().find_last_of('\\') + 1) + "tolva.exe";
    const std::string tolva = folder + "tolva.exe";
    if (!CopyFileA(built.c_str(), tolva.c_str(), FALSE)) {
        std::printf("no %s\n", built.c_str());
        return 1;
    }
    constexpr double NotepadPatience = 120;
    std::printf("times in ms unless said (save in MB/s, memory in MB); \"window\": a window of the store, "
                "\"today\": the whole text in the control\n");
    PrintFirstScreen("the program started empty", EditorFirstScreen(tolva, ""));
    {
        const std::string path = folder + "small.log";
        measure::WriteWholeFile(path, sample_text::ServerLog(kWindowBytes));
        std::printf("32 KB ANSI log (a key typed)\n");
        Header();
        std::printf("  %s", InsideFigures(path, 0).c_str());
        DeleteFileA(path.c_str());
    }
    for (size_t mb : sizes)
        for (bool utf8 : {false, true}) {
            const std::string path = folder + (utf8 ? "utf8-" : "ansi-") + std::to_string(mb) + ".log";
            const uint64_t characters = WriteLog(path, mb, utf8);
            std::printf("%zu MB %s log\n", mb, utf8 ? "UTF-8" : "ANSI");
            PrintFirstScreen("the program, from its start", EditorFirstScreen(tolva, path));
            // Notepad's box holds the decoded text with CR LF (or the bytes, for ANSI).
            const double patience = mb <= 20 ? 600 : NotepadPatience;
            PrintFirstScreen("Wine's notepad, from its start", NotepadFirstScreen(path, static_cast<long>(characters) - 1, patience),
                             patience);
            Header();
            std::printf("  %s", InsideFigures(path, mb).c_str());
            std::fflush(stdout);
            DeleteFileA(path.c_str());
        }
    // Today's path: the largest log that the control takes whole, from 16 MB
    // down in steps of 1 MB (a log it cannot take opens as a window at once).
    std::printf("today's path on the largest log it opens\n");
    for (size_t mb = 16; mb >= 4; --mb) {
        const std::string path = folder + "today-" + std::to_string(mb) + ".log";
        WriteLog(path, mb, false);
        // A window holds 32 KB; the control holding it all, more than a MB.
        FirstScreen f = EditorFirstScreen(tolva, path, 1);
        if (f.held < 1024 * 1024) {
            std::printf("  %2zu MB: a window (the control holds %ld characters)\n", mb, f.held);
            DeleteFileA(path.c_str());
            continue;
        }
        std::printf("%zu MB ANSI log\n", mb);
        PrintFirstScreen("the program, from its start", f);
        Header();
        std::printf("  %s", InsideFigures(path, mb).c_str());
        DeleteFileA(path.c_str());
        break;
    }
    DeleteFileA(tolva.c_str());
    DeleteFileA((folder + "tolva.cfg").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
