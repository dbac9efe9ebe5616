// Long work answering the window: for server logs of 1, 5 and 13 MB, the load
// (best of two); for 1 and 5 MB UPPERCASE, Align, block indent and Replace All
// of the whole text, a Cut of all and its Undo, and a Paste of the log into an
// empty document; each with the window answered during the work and without
// (as the editor did before), in the same run. Reports the time to the first
// progress text, the total time, and the longest a message sent to the main
// window from another thread waited for its answer.
//   busy_win.exe [MB...]   (default 1 5 13; the whole-text work and Paste for sizes up to 5 MB)
#include "base/state.h"
#include "base/busy.h"
#include "app/startup.h"
#include "control/control_memory.h"
#include "document/document.h"
#include "res/resource.h"
#include "search/search.h"
#include "measure_win.h"
#include "../tests/sample_text.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Now;

namespace {

// Sends WM_NULL every 20 ms, as the system does to tell whether a window
// hangs, and keeps the longest wait for an answer.
struct Probe {
    HWND window = nullptr;
    std::atomic<bool> running{true};
    std::atomic<bool> measuring{false};
    std::atomic<long> longestUs{0};
};
DWORD WINAPI RunProbe(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    while (probe->running) {
        bool during = probe->measuring;
        double sent = Now();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(probe->window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
        long us = static_cast<long>((Now() - sent) * 1e6);
        if ((during || probe->measuring) && us > probe->longestUs) probe->longestUs = us;
        Sleep(20);
    }
    return 0;
}

struct Run {
    double totalS = 0;
    double firstProgressS = -1;
    double longestAnswerS = 0;
    double longestSilenceS = 0;   // inside the work, between two rounds of answering
};

template <class Work> Run Measure(Probe& probe, bool answering, Work work) {
    // Before: one stream for a whole-text change, the load in the slices its
    // memory checks ask for (up to 1 MB), nothing answered in between.
    SliceBytesAtMost = answering ? LoadSliceBytesForAnswer : UINT64_MAX;
    ChangeSliceBytesAtMost = answering ? SliceBytesForAnswer : UINT64_MAX;
    AnswerDuringWork(answering);
    probe.longestUs = 0;
    probe.measuring = true;
    double t0 = Now();
    work();
    Run run;
    run.totalS = Now() - t0;
    measure::Drain();
    Sleep(100);   // the probe sent during the work has its answer
    probe.measuring = false;
    measure::Drain();
    BusyFigures f = LastBusyFigures();
    run.firstProgressS = answering ? f.firstProgressMs / 1000 : -1;
    run.longestAnswerS = probe.longestUs / 1e6;
    run.longestSilenceS = f.longestSilenceMs / 1000;
    AnswerDuringWork(true);
    SliceBytesAtMost = LoadSliceBytesForAnswer;
    ChangeSliceBytesAtMost = SliceBytesForAnswer;
    return run;
}

void Fresh() {
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    measure::Drain();
}

// As the Open command loads: the editor quiet meanwhile.
void Load(const std::string& path) {
    std::memcpy(CurrentFilePath, path.c_str(), path.size() + 1);
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
}

void SelectAll() { SendMessageA(EditorControl, EM_SETSEL, 0, -1); }
void Command(UINT id) { SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Tab over a selection of many lines: the block indent, through the program's
// own loop as the keyboard sends it.
void IndentAll() {
    SelectAll();
    SetFocus(EditorControl);
    LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_TAB, 0)) << 16);
    PostMessageA(EditorControl, WM_KEYDOWN, VK_TAB, lp);
    PostMessageA(EditorControl, WM_KEYUP, VK_TAB, lp | static_cast<LPARAM>(0xC0000000));
    measure::Drain();
}

// Replace All of "worker" by "thread" (every line) as the dialog asks for it;
// a timer answers the report box.
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Tolvane Edit");
    if (box && IsWindowVisible(box)) PostMessageA(box, WM_COMMAND, IDOK, 0);
}
void ReplaceAll() {
    std::strcpy(FindWhat, "worker");
    std::strcpy(ReplaceWith, "thread");
    FindReplaceParams.Flags = FR_REPLACEALL | FR_DOWN | FR_SHOWHELP | FR_ENABLEHOOK;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerBoxes);
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    KillTimer(nullptr, timer);
}

// The whole-text work measured on a loaded log: what is done first, then the work.
struct WholeTextWork {
    const char* name;
    void (*before)();
    void (*work)();
};
const WholeTextWork WholeTextWorks[] = {
    {"UPPERCASE", SelectAll, [] { Command(IDM_UPPERCASE); }},
    {"Align", SelectAll, [] { Command(IDM_ALIGNLEFT); }},
    {"Indent", [] {}, IndentAll},
    {"Replace All", [] { SendMessageA(EditorControl, EM_SETSEL, 0, 0); }, ReplaceAll},
    {"Cut all", SelectAll, [] { Command(IDM_CUT); }},
    {"its Undo", [] { SelectAll(); Command(IDM_CUT); measure::Drain(); }, [] { Command(IDM_UNDO); }},
};

// The log on the clipboard, as another program puts it there.
void PutOnClipboard(const std::string& text) {
    if (!OpenClipboard(MainWindow)) return;
    EmptyClipboard();
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
        GlobalUnlock(data);
        if (!SetClipboardData(CF_TEXT, data)) GlobalFree(data);
    }
    CloseClipboard();
}

void Paste() { SendMessageA(MainWindow, WM_COMMAND, IDM_PASTE, 0); }

void Report(const char* what, int mb, const Run& before, const Run& after) {
    std::printf("%-9s %2d MB | before: total %6.2f s, longest answer %6.2f s | after: first progress %5.2f s, total %6.2f s, "
                "longest answer %5.3f s (silence %5.3f s) | ratio %.3f\n",
                what, mb, before.totalS, before.longestAnswerS, after.firstProgressS, after.totalS, after.longestAnswerS,
                after.longestSilenceS, after.totalS / before.totalS);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 5, 13};
    char tempDir[MAX_PATH];
    GetTempPathA(sizeof tempDir, tempDir);
    std::string folder = std::string(tempDir) + "tolva-bench-busy\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    measure::Drain();

    Probe probe;
    probe.window = MainWindow;
    HANDLE thread = CreateThread(nullptr, 0, RunProbe, &probe, 0, nullptr);
    for (int mb : sizes) {
        std::string path = folder + "server" + std::to_string(mb) + ".log";
        measure::WriteWholeFile(path, sample_text::ServerLog(static_cast<size_t>(mb) * 1024 * 1024));
        // Without answering, then with, twice, each from a fresh empty
        // control; the faster of each (Wine's times vary by some 5 %).
        Run before, after;
        for (int round = 0; round < 2; ++round) {
            Fresh();
            Run b = Measure(probe, false, [&] { Load(path); });
            Fresh();
            Run a = Measure(probe, true, [&] { Load(path); });
            if (round == 0 || b.totalS < before.totalS) before = b;
            if (round == 0 || a.totalS < after.totalS) after = a;
        }
        Report("load", mb, before, after);
        if (mb <= 5) {
            for (const WholeTextWork& w : WholeTextWorks) {
                Run runs[2];
                for (int answering = 0; answering < 2; ++answering) {
                    Fresh();
                    Load(path);
                    measure::Drain();
                    w.before();
                    runs[answering] = Measure(probe, answering == 1, w.work);
                }
                Report(w.name, mb, runs[0], runs[1]);
            }
            // Pasted into an empty document.
            PutOnClipboard(sample_text::ServerLog(static_cast<size_t>(mb) * 1024 * 1024));
            Fresh();
            Run pasteBefore = Measure(probe, false, Paste);
            Fresh();
            Run pasteAfter = Measure(probe, true, Paste);
            Report("Paste", mb, pasteBefore, pasteAfter);
        }
        Fresh();
        DeleteFileA(path.c_str());
    }
    probe.running = false;
    WaitForSingleObject(thread, 5000);
    return 0;
}
