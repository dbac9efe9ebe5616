// Go To in a big document against Ctrl+End: what OK costs (finding the line's
// start, the caret's move with its position item and the painting after it),
// from the top of the text, word wrap on and off.
//   goto_win.exe [MB] [RUNS]   (defaults 4 MB of lines of 20 to 79 characters, 5 runs)
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "editing/editing.h"
#include "res/resource.h"
#include "measure_win.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Drain;
using measure::Key;
using measure::Median;
using measure::Now;

namespace {


// The median of `runs` runs of `work` from the top of the text; seconds.
template <class Work> double FromTheTop(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Key(VK_HOME, true);
        double start = Now();
        work();
        Drain();
        times.push_back(Now() - start);
    }
    return Median(times);
}

long LineCount() { return static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0)); }

void Measure(const char* mode, int runs) {
    long lines = LineCount();
    double end = FromTheTop(runs, [] { Key(VK_END, true); });
    // What OK does with a number: the lines counted, then the move.
    auto goTo = [](long line) { return [line] { CaretToLine(line, LineCount()); }; };
    double last = FromTheTop(runs, goTo(lines));
    double before = FromTheTop(runs, goTo(lines - 1));
    double upTheEnd = FromTheTop(runs, goTo(lines - 2));
    double threeQuarters = FromTheTop(runs, goTo(lines / 4 * 3));
    double middle = FromTheTop(runs, goTo(lines / 2));
    std::printf("%s, %ld lines: Ctrl+End %.1f ms; Go To the last line %.1f ms (%.2f of Ctrl+End), "
                "the one before it %.1f ms (%.2f), two before it %.1f ms (%.2f), three quarters down %.1f ms (%.2f), "
                "the middle line %.1f ms (%.2f)\n",
                mode, lines, 1e3 * end, 1e3 * last, last / end, 1e3 * before, before / end, 1e3 * upTheEnd, upTheEnd / end,
                1e3 * threeQuarters, threeQuarters / end, 1e3 * middle, middle / end);
    for (long line : {lines, lines - 1}) {
        // The same move in its parts, from the top.
        Key(VK_HOME, true);
        double t0 = Now();
        const long counted = LineCount();
        double t1 = Now();
        CaretToLine(line, counted);
        double t2 = Now();
        Drain();
        double t3 = Now();
        Key(VK_HOME, true);
        double k0 = Now();
        Key(VK_END, true);
        double k1 = Now();
        std::printf("  Go To line %ld in parts: counting the lines %.2f ms, the move %.2f ms, painting %.2f ms; "
                    "Ctrl+End %.2f ms\n", line, 1e3 * (t1 - t0), 1e3 * (t2 - t1), 1e3 * (t3 - t2), 1e3 * (k1 - k0));
    }
    // The control's answers that the two take, at the end of the text.
    auto cost = [](UINT msg, WPARAM wp) {
        double start = Now();
        for (int i = 0; i < 10; ++i) SendMessageA(EditorControl, msg, wp, 0);
        return 1e3 * (Now() - start) / 10;
    };
    Key(VK_END, true);
    Drain();
    std::printf("  at the end: EM_LINEINDEX(last line) %.2f ms, EM_LINEINDEX(-1) %.2f ms, "
                "EM_LINEFROMCHAR(-1) %.2f ms, EM_GETLINECOUNT %.2f ms\n",
                cost(EM_LINEINDEX, static_cast<WPARAM>(lines - 1)), cost(EM_LINEINDEX, static_cast<WPARAM>(-1)),
                cost(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), cost(EM_GETLINECOUNT, 0));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int mb = argc > 1 ? std::atoi(argv[1]) : 4;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tolva-bench-goto\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string file = folder + "big.txt";
    {
        std::string text = measure::ShortLines(mb);
        measure::WriteWholeFile(file, text);
        std::printf("document: %d MB, %lu bytes\n", mb, static_cast<unsigned long>(text.size()));
    }
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    if (!StartEditor(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    Drain();
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", file.c_str());
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    Drain();

    Measure((OptionFlags & OPT_WORDWRAP) ? "word wrap on" : "word wrap off", runs);
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    Drain();
    Measure((OptionFlags & OPT_WORDWRAP) ? "word wrap on" : "word wrap off", runs);

    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    Drain();
    DeleteFileA(file.c_str());
    return 0;
}
