// What showing a window of a large document costs the rich-edit control, beside
// what holding the whole text costs it: the figures the store's design rests on.
//   window_refill_win.exe [MB]   (the size of the log the store reads, in steps of 8; default 256)
// 1. Refill: a visible control's whole text replaced through EM_STREAMIN by
//    windows of 16 to 256 KB of a log (ANSI and UTF-16), painted; the time of
//    one refill and the memory the control then holds; and the same windows
//    each streamed into a fresh control that takes the old one's place.
// 2. Whole text: logs of 0.25 to 4 MB streamed into a fresh control; time and
//    memory, to choose the size up to which a document keeps the whole-control way.
// 3. The store: the line index of a log file read in place (MB/s), and a window
//    read from it at a line anywhere after edits.
#include "store/mapped_file.h"
#include "store/piece_table.h"
#include "measure_win.h"
#include <windows.h>
#include <richedit.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Now;

namespace {

// A server log: lines of 40 to 200 characters, CR LF after each.
std::string LogText(size_t bytes) {
    static const char* words[] = {"GET", "/api/v2/items", "200", "user=4711", "took", "ms", "host=web-03",
                                  "session", "cache", "miss", "upstream", "latency"};
    std::string text;
    text.reserve(bytes + 256);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        const size_t start = text.size();
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "2027-01-03 10:%02u:%02u.%03u ", (line / 60) % 60, line % 60, line % 1000);
        text += stamp;
        const unsigned len = 40 + (line * 7919u) % 160;
        for (unsigned w = 0; text.size() - start < len; ++w) {
            text += words[(line * 5 + w * 3) % 12];
            text += ' ';
        }
        text += "\r\n";
    }
    text.resize(bytes);
    return text;
}

double PrivateMb() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return measure::Mb(static_cast<double>(pmc.PagefileUsage));
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

HWND NewControl(HWND parent) {
    HWND edit = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL, 0, 0, 1000, 700, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SendMessageA(edit, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    SendMessageA(edit, EM_SETUNDOLIMIT, 0, 0);
    return edit;
}

double StreamIn(HWND edit, const std::string& bytes, bool wide) {
    measure::Memory feed{&bytes, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&feed), 0, measure::ReadMemory};
    const double t0 = Now();
    SendMessageA(edit, EM_STREAMIN, SF_TEXT | (wide ? SF_UNICODE : 0), reinterpret_cast<LPARAM>(&es));
    InvalidateRect(edit, nullptr, TRUE);
    UpdateWindow(edit);
    Pump();
    return Now() - t0;
}

std::string Utf16Bytes(const std::string& ansi) {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (char c : ansi) {
        out += c;
        out += '\0';
    }
    return out;
}

void Refills(HWND main, const std::string& log) {
    std::printf("refill of a visible control, painted (median of 15 refills, 5 of 256 KB, from places across 8 MB of log):\n");
    std::printf("%-8s %-7s %10s %12s %14s %10s\n", "window", "text", "refill ms", "control MB", "MB after all",
                "fresh ms");
    for (size_t kb : {16, 32, 64, 128, 256}) {
        const int refills = kb > 128 ? 5 : 15;
        for (bool wide : {false, true}) {
            const double before = PrivateMb();
            HWND edit = NewControl(main);
            std::vector<double> times;
            double held = 0;
            // The i-th window: from a line's start, at places spread over the log.
            auto windowAt = [&](int i) {
                size_t at = (log.size() - kb * 1024) / refills * static_cast<size_t>(i);
                while (at > 0 && log[at - 1] != '\n') --at;
                std::string window = log.substr(at, kb * 1024);
                return wide ? Utf16Bytes(window) : window;
            };
            for (int i = 0; i < refills; ++i) {
                const std::string window = windowAt(i);
                times.push_back(StreamIn(edit, window, wide));
                if (i == 0) held = PrivateMb() - before;
            }
            const double after = PrivateMb() - before;
            DestroyWindow(edit);
            // The same windows each into a fresh control that takes the old one's place.
            std::vector<double> fresh;
            HWND shown = NewControl(main);
            for (int i = 0; i < refills; ++i) {
                const std::string window = windowAt(i);
                const double f0 = Now();
                HWND next = NewControl(main);
                SetWindowPos(next, shown, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                StreamIn(next, window, wide);
                DestroyWindow(shown);
                shown = next;
                UpdateWindow(shown);
                Pump();
                fresh.push_back(Now() - f0);
            }
            DestroyWindow(shown);
            std::printf("%5zu KB %-7s %10.1f %12.1f %14.1f %10.1f\n", kb, wide ? "UTF-16" : "ANSI",
                        measure::Median(times) * 1000, held, after, measure::Median(fresh) * 1000);
        }
    }
}

void WholeTexts(HWND main, const std::string& log) {
    std::printf("whole text streamed into a fresh control (ANSI log):\n");
    std::printf("%-8s %8s %12s\n", "MB", "load s", "control MB");
    for (double mb : {0.25, 0.5, 1.0, 2.0, 4.0}) {
        const double before = PrivateMb();
        HWND edit = NewControl(main);
        const double t = StreamIn(edit, log.substr(0, static_cast<size_t>(mb * 1024 * 1024)), false);
        const double held = PrivateMb() - before;
        DestroyWindow(edit);
        std::printf("%8.2f %8.2f %12.1f\n", mb, t, held);
    }
}

void Store(size_t fileMb) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "tolva_store_bench.log";
    {
        const std::string chunk = LogText(8 * 1024 * 1024);
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        for (size_t i = 0; i < fileMb / 8; ++i) {
            DWORD written = 0;
            WriteFile(f, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr);
        }
        CloseHandle(f);
    }
    std::wstring wide(path.begin(), path.end());
    const double before = PrivateMb();
    MappedFile file;
    if (!file.Open(wide.c_str())) {
        std::printf("store: could not open %s\n", path.c_str());
        return;
    }
    PieceTable table(file, Units::Bytes);
    const double t0 = Now();
    double longestStep = 0;
    while (!table.Indexed()) {
        const double s0 = Now();
        if (!table.IndexStep(1024 * 1024)) break;
        longestStep = std::max(longestStep, Now() - s0);
    }
    const double indexTime = Now() - t0;
    Counts end;
    table.CountsAt(table.Size(), end);
    const uint64_t lines = end.breaks + 1;
    // Edits spread over the file, then windows of 64 KB read at lines anywhere.
    for (int i = 0; i < 200; ++i) table.Insert(file.Size() / 200 * static_cast<uint64_t>(i), "edited line\r\n");
    std::vector<double> reads;
    for (int i = 0; i < 50; ++i) {
        const double r0 = Now();
        uint64_t at = 0;
        table.LineStart(lines / 50 * static_cast<uint64_t>(i) + 17, at);
        std::string window;
        table.Read(at, 64 * 1024, window);
        reads.push_back(Now() - r0);
    }
    std::printf("store over a %zu MB log read in place (%u KB views): index %.2f s (%.0f MB/s, longest 1 MB step "
                "%.1f ms), %llu lines; a 64 KB window at a line anywhere after 200 edits %.2f ms (median); "
                "private memory %.1f MB, views mapped %llu\n",
                fileMb, file.ViewSize() / 1024, indexTime, static_cast<double>(fileMb) / indexTime, longestStep * 1000,
                static_cast<unsigned long long>(lines), measure::Median(reads) * 1000, PrivateMb() - before,
                static_cast<unsigned long long>(file.ViewsMapped()));
    file.Close();
    DeleteFileA(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const size_t fileMb = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 256;
    LoadLibraryA("riched20.dll");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RefillBench";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "RefillBench", "refill", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                nullptr, wc.hInstance, nullptr);
    HWND probe = main ? NewControl(main) : nullptr;
    if (!probe) {
        std::printf("no window or rich-edit control could be made (is DISPLAY set?)\n");
        return 1;
    }
    DestroyWindow(probe);
    Pump();
    const std::string log = LogText(8 * 1024 * 1024);
    Refills(main, log);
    WholeTexts(main, log);
    Store(fileMb);
    DestroyWindow(main);
    return 0;
}
