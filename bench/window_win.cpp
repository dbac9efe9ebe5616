// A log too large for the control, opened as a window of the store: the time
// to the first screen, the memory, Ctrl+End, Ctrl+Home, Page Down, a click in
// the scroll bar, Find of a word on the last line, the keys typed most (beside a bare control holding the
// same window's text), how long the window waits while the index is built, and a
// save, for logs of 20 and 200 MB (ANSI, UTF-8 and UTF-16 LE, whose open makes
// a UTF-8 copy of its text and whose save writes it back) that the benchmark
// writes; and what reads the whole store: the statistics' count of it, and a
// Copy with nothing selected (refused beyond its bound).
//   window_win.exe [MB...]   (default 20 200)
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "res/resource.h"
#include "editing/stats_text.h"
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

enum class Kind { Ansi, Utf8, Utf16Le };
const char* NameOf(Kind kind) { return kind == Kind::Ansi ? "ANSI" : kind == Kind::Utf8 ? "UTF-8" : "UTF-16 LE"; }

// Writes a server log of `mb` MB a block at a time (the benchmark never holds
// it whole); in UTF-8 and UTF-16 every line carries an accented word.
void WriteLog(const std::string& path, size_t mb, Kind kind) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    sample_text::Random r{7};
    std::string block;
    uint64_t written = 0;
    auto put = [&] {
        std::string bytes;
        if (kind == Kind::Utf16Le) {
            // The mark first, then the lines' UTF-16.
            if (written == 0) bytes = "\xFF\xFE";
            std::wstring wide(block.size(), L'\0');
            wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, block.data(), static_cast<int>(block.size()),
                                                                wide.data(), static_cast<int>(wide.size()))));
            bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        } else {
            bytes.swap(block);
        }
        block.clear();
        DWORD n = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        written += bytes.size();
    };
    for (uint64_t i = 0; written < mb * 1024 * 1024; ++i) {
        block += sample_text::LogLine(r, i);
        if (kind != Kind::Ansi) block += " caf\xC3\xA9";
        block += "\r\n";
        if (block.size() >= 512 * 1024) put();
    }
    block += "the last line holds a needle\r\n";   // what Find looks for
    put();
    CloseHandle(f);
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

// The keys typed most: a letter, Backspace and Enter, each typed until all
// that it made wait is done and its text drawn; and what comes in the pause
// after it (the position item is drawn then), in seconds.
struct KeyCost {
    std::vector<double> key, pause;
};
struct KeyCosts {
    KeyCost letter, back, enter;
};

double Median(const std::vector<double>& v) { return measure::Median(v); }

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
    const double key = Median(ours.key), bare = Median(theirs.key);
    const double withPause = Median(ours.key) + Median(ours.pause), bareWithPause = bare + Median(theirs.pause);
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f/%-5.2f %4.2f (%4.2f)", key * 1000, bare * 1000, key / bare,
                  withPause / bareWithPause);
    return text;
}

// The same keys in the editor and in a bare control beside it: one made and
// configured as the editor's own (style, font, tab stops, wrapping, no undo
// of its own) where the editor's control is, holding the same text, its caret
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
    // The text as the editor streams it: UTF-16 in a Unicode document.
    std::string text = WholeText();
    if (TextIsUtf8()) {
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
    SendMessageA(bare, EM_STREAMIN, TextIsUtf8() ? SF_TEXT | SF_UNICODE : SF_TEXT, reinterpret_cast<LPARAM>(&es));
    if (SendMessageA(bare, WM_GETTEXTLENGTH, 0, 0) != SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0))
        std::printf("(the bare control holds another text than the editor's)\n");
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
           Compared(ours.back, theirs.back);
}

std::vector<std::string> KeyLines;   // printed after the table

void Run(const std::string& folder, size_t mb, Kind kind) {
    const std::string path = folder + NameOf(kind) + "-" + std::to_string(mb) + ".log";
    WriteLog(path, mb, kind);
    const double privateBefore = PrivateMb();
    std::printf("%4zu MB %-9s", mb, NameOf(kind));

    std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
    const double open = Timed([] { LoadDocument(); });
    if (!WindowedDocument()) {
        // (A 20 MB UTF-16 log is 10 MB of text, which the control holds whole.)
        std::printf(" %7.0f   (today's path: the control holds the whole text)\n", open * 1000);
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
        measure::Drain();
        DeleteFileA(path.c_str());
        return;
    }
    // While the index is built: the longest the window waits for a message.
    const double indexStart = Now();
    double longestWait = 0;
    while (!WindowIndexed() && Now() - indexStart < 60) {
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
    // A click in the scroll bar's track, half-way down: the thumb goes there.
    const double thumb = Timed([] {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_RANGE;
        GetScrollInfo(MainWindow, SB_VERT, &bar);
        bar.fMask = SIF_POS;
        bar.nPos = bar.nMax / 2;
        SetScrollInfo(MainWindow, SB_VERT, &bar, FALSE);
        SendMessageA(MainWindow, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bar.nPos), 0);
    });
    char name[32];
    std::snprintf(name, sizeof name, "%zu MB %s", mb, NameOf(kind));
    KeyLines.push_back(std::string(name) + std::string(18 - std::min<size_t>(17, std::strlen(name)), ' ') + CompareKeys());
    // The statistics' count: the whole store read a block at a time and counted.
    const double count = Timed([] {
        TextCounter counter;
        counter.breaksAsTwo = true;
        ForEachWindowedBlock([&](const WindowedBlock& block) {
            if (block.units.empty()) CountMore(counter, block.bytes);
            else CountMore(counter, block.units);
            return true;
        });
    });
    // Copy of everything (nothing selected), when it is within its bound.
    double copy = -1;
    if (WindowedDocumentBytes() <= WholeCopyUnitsAtMost) {
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        copy = Timed([] { SendMessageA(MainWindow, WM_COMMAND, IDM_COPY, 0); });
    }
    const double save = Timed([] { SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0); });
    std::printf(" %7.0f %8.0f %7.0f %6.0f %6.0f %6.0f %5.0f/%-5.0f %6.0f %7.0f %6.0f %6.0f %8.0f %7.0f\n", open * 1000,
                indexed * 1000, longestWait * 1000, end * 1000, home * 1000, find * 1000, measure::Median(pages) * 1000,
                *std::max_element(pages.begin(), pages.end()) * 1000, thumb * 1000, static_cast<double>(mb) / save,
                static_cast<double>(mb) / count, copy * 1000,
                PrivateMb() - privateBefore, measure::PeakWorkingSetMb());
    // New lets the store go before the next log.
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    measure::Drain();
    DeleteFileA(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {20, 200};
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "tolva-window-bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!measure::StartEditorInTemp("tolva-window-bench")) return 1;
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    measure::Drain();
    std::printf("a log opened as a window of the store, in ms (save and count in MB/s, memory in MB; copy -1: refused):\n");
    std::printf("%-17s %7s %8s %7s %6s %6s %6s %11s %6s %7s %6s %6s %8s %7s\n", "log", "open", "indexed", "wait",
                "C+End", "C+Home", "find", "PgDn med/max", "thumb", "save", "count", "copy", "private", "peak WS");
    {
        // Today's path: a log of the window's size that the control holds whole.
        const std::string path = folder + "small.log";
        measure::WriteWholeFile(path, sample_text::ServerLog(kWindowBytes));
        std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
        const double open = Timed([] { LoadDocument(); });
        // The caret on a line of the middle, as after a jump there.
        const LRESULT middle = SendMessageA(EditorControl, EM_LINEINDEX, SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0) / 2, 0);
        SendMessageA(EditorControl, EM_SETSEL, middle, middle);
        SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
        measure::Drain();
        KeyLines.push_back("32 KB ANSI        " + CompareKeys() + "   (today's path, the whole text in the control)");
        std::printf("%-17s %7.0f   (today's path, the whole text in the control)\n", "32 KB ANSI", open * 1000);
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        DeleteFileA(path.c_str());
    }
    for (size_t mb : sizes)
        for (Kind kind : {Kind::Ansi, Kind::Utf8, Kind::Utf16Le}) Run(folder, mb, kind);
    std::printf("\na key typed at the caret, in the editor / in a bare control holding the same text, in ms, and the\n"
                "ratio (in brackets: with the work that waits for the pause after the key, the position item's drawing):\n");
    std::printf("%-17s %-23s   %-23s   %-23s\n", "log", "letter", "Enter", "Backspace");
    for (const std::string& line : KeyLines) std::printf("%s\n", line.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
