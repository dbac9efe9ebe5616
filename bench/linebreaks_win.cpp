// Load and save of a document whose file has LF line breaks against the same
// text with CR LF, ANSI and UTF-8; and where the time goes in the look at the
// file that starts a load (its read, the counting of the text's shape, the
// UTF-8 check, the counting of line breaks), with the longest the window went
// unanswered during the load.
//   linebreaks_win.exe [MB]   (default 5)
#include "base/state.h"
#include "base/busy.h"
#include "control/control.h"
#include "control/control_memory.h"
#include "control/line_breaks.h"
#include "document/document.h"
#include "res/resource.h"
#include "measure_win.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

using measure::Drain;
using measure::Now;

namespace {

std::string WithLf(const std::string& crlf) {
    std::string out;
    out.reserve(crlf.size());
    for (char c : crlf)
        if (c != '\r') out += c;
    return out;
}

// Sends WM_NULL every 10 ms from another thread, as the system does to tell
// whether a window hangs, and keeps the longest wait for an answer and when
// (from `origin`) that message was sent.
struct Probe {
    HWND window = nullptr;
    std::atomic<bool> running{true};
    std::atomic<double> origin{0};
    std::atomic<double> longest{0}, longestAt{0};
};
DWORD WINAPI RunProbe(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    while (probe->running) {
        double sent = Now();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(probe->window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
        double waited = Now() - sent;
        if (waited > probe->longest) {
            probe->longest = waited;
            probe->longestAt = sent - probe->origin;
        }
        Sleep(10);
    }
    return 0;
}
Probe TheProbe;

struct Figures {
    double load = 1e9, save = 1e9, silence = 1e9, toStream = 1e9;
    double unanswered = 1e9, unansweredAt = 0;   // the probe's longest wait in the load, and when it began
    bool same = false;
};

double LoadOnce(const std::string& path, Figures& f) {
    double streamAt = -1;
    WatchBusySteps([&](uint64_t done, uint64_t) {
        if (done > 0 && streamAt < 0) streamAt = Now();
    });
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    Drain();
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
    TheProbe.longest = 0;
    const double t0 = Now();
    TheProbe.origin = t0;
    LoadDocument();
    const double t = Now() - t0;
    f.load = std::min(f.load, t);
    f.toStream = std::min(f.toStream, streamAt - t0);
    f.silence = std::min(f.silence, LastBusyFigures().longestSilenceMs / 1000);
    Drain();
    Sleep(30);
    Drain();
    WatchBusySteps(nullptr);
    if (TheProbe.longest < f.unanswered) {
        f.unanswered = TheProbe.longest;
        f.unansweredAt = TheProbe.longestAt;
    }
    return t;
}

// The same text as a CR LF and as an LF file: loads in turn, three of each;
// then the same document saved in turn with CR LF and with LF breaks.
void MeasurePair(const std::string& folder, const std::string& crlfBytes, Figures& crlf, Figures& lf) {
    const std::string crlfPath = folder + "crlf.txt", lfPath = folder + "lf.txt";
    measure::WriteWholeFile(crlfPath, crlfBytes);
    const std::string lfBytes = WithLf(crlfBytes);
    measure::WriteWholeFile(lfPath, lfBytes);
    for (int round = 0; round < 3; ++round) {
        LoadOnce(round % 2 ? lfPath : crlfPath, round % 2 ? lf : crlf);
        LoadOnce(round % 2 ? crlfPath : lfPath, round % 2 ? crlf : lf);
    }
    // The LF file is the document now. One save of each goes first, unmeasured,
    // so that neither pays for the first writes; then the two take turns in
    // the order LF, CR LF, CR LF, LF, ..., so that each follows either as often.
    for (int i = -2; i < 32; ++i) {
        const bool asLf = i < 0 ? i == -2 : (i + i / 2) % 2 == 0;
        SetDocumentLineBreaks(asLf ? LineBreakStyle::Lf : LineBreakStyle::CrLf);
        const double s0 = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);
        if (i < 0) continue;
        Figures& f = asLf ? lf : crlf;
        f.save = std::min(f.save, Now() - s0);
        if (i >= 30) f.same = measure::ReadWholeFile(lfPath) == (asLf ? lfBytes : crlfBytes);
    }
}

// A file chosen in the Open dialog: another thread fills in its name and
// presses OK; the probe's longest wait from that press until the document is
// in, and when that wait began.
struct Chooser {
    std::string path;
    double okAt = 0;
};
DWORD WINAPI ChooseInOpenDialog(LPVOID p) {
    auto* c = static_cast<Chooser*>(p);
    for (int i = 0; i < 1000; ++i) {
        HWND dialog = FindWindowA("#32770", "Open");
        DWORD owner = 0;
        if (dialog) GetWindowThreadProcessId(dialog, &owner);
        if (dialog && owner == GetCurrentProcessId() && IsWindowVisible(dialog)) {
            Sleep(300);
            SetDlgItemTextA(dialog, 1152, c->path.c_str());
            Sleep(100);
            c->okAt = Now();
            TheProbe.origin = c->okAt;
            TheProbe.longest = 0;
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(20);
    }
    return 1;
}

struct DialogFigures {
    double unanswered = 1e9, unansweredAt = 0, loaded = 0;
};
DialogFigures MeasureThroughDialog(const std::string& path) {
    DialogFigures f;
    for (int round = 0; round < 3; ++round) {
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
        Drain();
        Chooser chooser{path};
        HANDLE thread = CreateThread(nullptr, 0, ChooseInOpenDialog, &chooser, 0, nullptr);
        SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
        double loaded = Now() - chooser.okAt;
        Drain();
        Sleep(30);
        Drain();
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        if (TheProbe.longest < f.unanswered) {
            f.unanswered = TheProbe.longest;
            f.unansweredAt = TheProbe.longestAt;
            f.loaded = loaded;
        }
    }
    return f;
}

// The parts of the look at the file, each alone over the file read in blocks
// of 64 KB as the load reads it; seconds, the fastest of three.
struct LookParts {
    double read = 1e9, shape = 1e9, utf8 = 1e9, breaks = 1e9;
};
LookParts MeasureLook(const std::string& path) {
    LookParts p;
    std::string block(64 * 1024, '\0');
    for (int round = 0; round < 3; ++round) {
        for (int part = 0; part < 4; ++part) {
            HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            ShapeCounter shape;
            shape.charsPerRow = ControlCharsPerRow();
            Utf8Check utf8;
            LineBreakCounter breaks;
            DWORD got = 0;
            double t0 = Now();
            while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0) {
                std::string_view bytes(block.data(), got);
                if (part == 1) CountShape(shape, bytes);
                if (part == 2) CheckUtf8(utf8, bytes);
                if (part == 3) CountLineBreaks(breaks, bytes);
            }
            double t = Now() - t0;
            CloseHandle(file);
            double& slot = part == 0 ? p.read : part == 1 ? p.shape : part == 2 ? p.utf8 : p.breaks;
            slot = std::min(slot, t);
        }
    }
    p.shape -= p.read;
    p.utf8 -= p.read;
    p.breaks -= p.read;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const int mb = argc > 1 ? std::atoi(argv[1]) : 5;
    if (!measure::StartEditorInTemp("tolva-bench-linebreaks")) return 1;
    Drain();
    TheProbe.window = MainWindow;
    HANDLE probeThread = CreateThread(nullptr, 0, RunProbe, &TheProbe, 0, nullptr);
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "tolva-bench-linebreaks\\";

    const size_t bytes = static_cast<size_t>(mb) * 1024 * 1024;
    struct Row { const char* name; std::string crlf; };
    const Row rows[] = {{"ANSI", measure::LogText(bytes, false)}, {"UTF-8", measure::LogText(bytes, false, true)}};
    std::printf("%-7s %3s %-6s %8s %8s %9s %12s %9s %9s %5s\n", "text", "MB", "breaks", "load s", "save s",
                "load LF/", "save LF/", "to stream", "silence", "same");
    std::printf("%-7s %3s %-6s %8s %8s %9s %12s %9s %9s %5s\n", "", "", "", "", "", "CR LF", "CR LF", "s", "s", "");
    for (const Row& r : rows) {
        Figures crlf, lf;
        MeasurePair(folder, r.crlf, crlf, lf);
        for (int i = 0; i < 2; ++i) {
            const Figures& f = i == 0 ? crlf : lf;
            std::printf("%-7s %3d %-6s %8.3f %8.3f %9s %12s %9.3f %9.3f %5s   probe: longest wait %.3f s at %.3f s\n",
                        r.name, mb, i == 0 ? "CR LF" : "LF", f.load, f.save, "", "", f.toStream, f.silence,
                        f.same ? "yes" : "NO", f.unanswered, f.unansweredAt);
        }
        std::printf("%-7s %3d %-6s %8s %8s %9.3f %12.3f\n", r.name, mb, "ratio", "", "", lf.load / crlf.load,
                    lf.save / crlf.save);
        DialogFigures d = MeasureThroughDialog(folder + "crlf.txt");
        std::printf("  the %s CR LF file chosen in the Open dialog: in %.3f s after OK; probe: longest wait %.3f s "
                    "at %.3f s\n", r.name, d.loaded, d.unanswered, d.unansweredAt);
        LookParts p = MeasureLook(folder + "crlf.txt");
        std::printf("  look at the %s CR LF file: read %.3f s, shape %.3f s, UTF-8 check %.3f s, line breaks %.3f s\n",
                    r.name, p.read, p.shape, p.utf8, p.breaks);
        std::fflush(stdout);
    }
    TheProbe.running = false;
    Drain();
    WaitForSingleObject(probeThread, 2000);
    CloseHandle(probeThread);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
    return 0;
}
