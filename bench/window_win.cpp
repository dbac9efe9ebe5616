// A log too large for the control, opened as a window of the store: the time
// to the first screen, the memory, Ctrl+End, Ctrl+Home, Page Down, a click in
// the scroll bar, Find of a word on the last line, a key typed (beside the bare control holding the same
// window's text), how long the window waits while the index is built, and a
// save, for logs of 20 and 200 MB (ANSI and UTF-8) that the benchmark writes;
// and what reads the whole store: the statistics' count of it, and a Copy
// with nothing selected (refused beyond its bound).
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
#include <string>
#include <vector>

namespace {

using measure::Now;

// Writes a server log of `mb` MB a block at a time (the benchmark never holds
// it whole); with `utf8`, every line carries an accented word.
void WriteLog(const std::string& path, size_t mb, bool utf8) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    sample_text::Random r{7};
    std::string block;
    uint64_t written = 0;
    for (uint64_t i = 0; written < mb * 1024 * 1024; ++i) {
        block += sample_text::LogLine(r, i);
        if (utf8) block += " caf\xC3\xA9";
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

void Run(const std::string& folder, size_t mb, bool utf8) {
    const std::string path = folder + (utf8 ? "utf8-" : "ansi-") + std::to_string(mb) + ".log";
    WriteLog(path, mb, utf8);
    const double privateBefore = PrivateMb();
    std::printf("%4zu MB %-5s", mb, utf8 ? "UTF-8" : "ANSI");

    std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
    const double open = Timed([] { LoadDocument(); });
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
    std::vector<double> keys;
    for (int i = 0; i < 15; ++i) keys.push_back(measure::TypeOne(EditorControl, 'x'));
    const double bare = BareControlKey(WholeText());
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
    std::printf(" %7.0f %8.0f %7.0f %6.0f %6.0f %6.0f %5.0f/%-5.0f %6.0f %6.1f/%-5.1f %6.2f %7.0f %6.0f %6.0f %8.0f %7.0f\n", open * 1000,
                indexed * 1000, longestWait * 1000, end * 1000, home * 1000, find * 1000, measure::Median(pages) * 1000,
                *std::max_element(pages.begin(), pages.end()) * 1000, thumb * 1000, measure::Median(keys) * 1000,
                bare * 1000, measure::Median(keys) / bare, static_cast<double>(mb) / save, static_cast<double>(mb) / count,
                copy * 1000,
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
    std::printf("%-13s %7s %8s %7s %6s %6s %6s %11s %6s %12s %6s %7s %6s %6s %8s %7s\n", "log", "open", "indexed", "wait",
                "C+End", "C+Home", "find", "PgDn med/max", "thumb", "key/bare", "ratio", "save", "count", "copy",
                "private", "peak WS");
    {
        // Today's path: a log of the window's size that the control holds whole.
        const std::string path = folder + "small.log";
        measure::WriteWholeFile(path, sample_text::ServerLog(kWindowBytes));
        std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
        const double open = Timed([] { LoadDocument(); });
        std::vector<double> keys;
        for (int i = 0; i < 15; ++i) keys.push_back(measure::TypeOne(EditorControl, 'x'));
        const double bare = BareControlKey(WholeText());
        std::printf("%-13s %7.0f %65s %6.1f/%-5.1f %6.2f   (today's path, the whole text in the control)\n", "32 KB ANSI",
                    open * 1000, "", measure::Median(keys) * 1000, bare * 1000, measure::Median(keys) / bare);
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        DeleteFileA(path.c_str());
    }
    for (size_t mb : sizes)
        for (bool utf8 : {false, true}) Run(folder, mb, utf8);
    RemoveDirectoryA(folder.c_str());
    return 0;
}
