// Long work answering the window: for server logs of 1, 5 and 13 MB, the load;
// for 1 and 5 MB UPPERCASE, Align, block indent and Replace All of the whole
// text, a Cut of all and its Undo, and a Paste of the log into an empty
// document; each with the window answered during the work and without (as the
// editor did before), the load also in its slices with nothing answered; in
// the same run, the fastest of three loads and of two of the rest each way.
// Reports the time to the first progress text, the total time, the time spent
// answering, and the longest a message sent to the main window from another
// thread waited for its answer.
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
#include <algorithm>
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
    double answeringS = 0;        // all the rounds of answering together
};

// How the work runs: as the editor did before (one stream for a whole-text
// change, the load in the slices its memory checks ask for, up to 1 MB),
// in the slices it takes now but with nothing answered between them, and as
// it runs now.
enum Way { Before, SlicedQuiet, Answered, Ways };

template <class Work> Run Measure(Probe& probe, Way way, Work work) {
    const bool sliced = way != Before, answering = way == Answered;
    SliceBytesAtMost = sliced ? LoadSliceBytesForAnswer : UINT64_MAX;
    ChangeSliceBytesAtMost = sliced ? SliceBytesForAnswer : UINT64_MAX;
    AnswerDuringWork(answering);
    probe.longestUs = 0;
    probe.measuring = true;
    const double answeredBefore = TimeSpentAnsweringMs();
    double t0 = Now();
    work();
    Run run;
    run.totalS = Now() - t0;
    run.answeringS = (TimeSpentAnsweringMs() - answeredBefore) / 1000;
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

// The work `rounds` times each way asked for, each after `prepare`, the order
// of the ways turned every round; the fastest of each (Wine's times vary by
// 5-20 % from run to run, a load's by more).
struct Runs {
    Run way[Ways];
};
template <class Prepare, class Work>
Runs Fastest(Probe& probe, int rounds, std::vector<Way> ways, Prepare prepare, Work work) {
    Runs best;
    for (int round = 0; round < rounds; ++round) {
        for (Way way : ways) {
            prepare();
            Run run = Measure(probe, way, work);
            if (round == 0 || run.totalS < best.way[way].totalS) best.way[way] = run;
        }
        std::rotate(ways.begin(), ways.begin() + 1, ways.end());
    }
    return best;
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

void Report(const char* what, int mb, const Runs& runs, bool slicedQuiet) {
    const Run& before = runs.way[Before];
    const Run& after = runs.way[Answered];
    char first[16] = " none  ";
    if (after.firstProgressS >= 0) std::snprintf(first, sizeof first, "%5.2f s", after.firstProgressS);
    std::printf("%-11s %2d MB | before: total %6.2f s, longest answer %6.2f s | after: first progress %s, "
                "total %6.2f s, longest answer %5.3f s (silence %5.3f s), answering %5.3f s | ratio %.3f",
                what, mb, before.totalS, before.longestAnswerS, first, after.totalS,
                after.longestAnswerS, after.longestSilenceS, after.answeringS, after.totalS / before.totalS);
    if (slicedQuiet) {
        const Run& quiet = runs.way[SlicedQuiet];
        std::printf(" | sliced, nothing answered: total %6.2f s, ratio to it %.3f", quiet.totalS,
                    after.totalS / quiet.totalS);
    }
    std::printf("\n");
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
        // Each time into a fresh empty control.
        Runs load = Fastest(probe, 3, {Before, SlicedQuiet, Answered}, Fresh, [&] { Load(path); });
        Report("load", mb, load, true);
        if (mb <= 5) {
            for (const WholeTextWork& w : WholeTextWorks) {
                Runs runs = Fastest(probe, 2, {Before, Answered}, [&] {
                    Fresh();
                    Load(path);
                    measure::Drain();
                    w.before();
                }, w.work);
                Report(w.name, mb, runs, false);
            }
            // Pasted into an empty document.
            PutOnClipboard(sample_text::ServerLog(static_cast<size_t>(mb) * 1024 * 1024));
            Runs pasted = Fastest(probe, 2, {Before, Answered}, Fresh, Paste);
            Report("Paste", mb, pasted, false);
        }
        Fresh();
        DeleteFileA(path.c_str());
    }
    probe.running = false;
    WaitForSingleObject(thread, 5000);
    return 0;
}
