// The commands that change a large document's whole text, over the store of a
// log opened as a window: Replace All of a word on every line (a longer
// one), UPPERCASE, Align left and block indent of the whole text, each
// streamed into a temporary original; MB of the document per second, for
// logs that the benchmark writes (ANSI and UTF-8).
//   window_commands_win.exe [MB...]   (default 200)
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "store_commands_win.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Run(const std::string& folder, size_t mb, bool utf8) {
    const std::string path = folder + (utf8 ? "utf8-" : "ansi-") + std::to_string(mb) + ".log";
    measure::WriteServerLog(path, mb * 1024 * 1024, utf8 ? measure::LogKind::Utf8 : measure::LogKind::Ansi);
    std::snprintf(CurrentFilePath, PATH_BYTES, "%s", path.c_str());
    LoadDocument();
    while (!WindowIndexed()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        measure::Drain();
    }
    const measure::CommandRates r = measure::StoreCommandRates();
    std::printf("%4zu MB %-5s %12.0f %10d %10.0f %10.0f %10.0f %9.0f\n", mb, utf8 ? "UTF-8" : "ANSI", r.replace, r.replaced,
                r.upper, r.indent, r.align, measure::PeakWorkingSetMb());
    measure::CloseAndDelete(path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<size_t> sizes = measure::SizesFrom(argc, argv, {200});
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "tolva-commands-bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!measure::StartEditorInTemp("tolva-commands-bench")) return 1;
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    measure::Drain();
    std::printf("whole-text commands on a log opened as a window, MB/s (peak working set in MB):\n");
    std::printf("%-13s %12s %10s %10s %10s %10s %9s\n", "log", "Replace All", "replaced", "UPPERCASE", "indent",
                "Align", "peak WS");
    for (size_t mb : sizes)
        for (bool utf8 : {false, true}) Run(folder, mb, utf8);
    RemoveDirectoryA(folder.c_str());
    return 0;
}
