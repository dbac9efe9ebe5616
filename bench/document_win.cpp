// Load and save of a 20 MB document against the control's own streaming cost,
// and the time until the text is shown against Wine's notepad and wordpad.
//   document_win.exe [MB]   (default 20)
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "res/resource.h"
#include "measure_win.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

struct Memory { const std::string* text; size_t pos; std::string* out; };
static DWORD CALLBACK RawRead(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* m = reinterpret_cast<Memory*>(cookie);
    size_t n = std::min(static_cast<size_t>(cb), m->text->size() - m->pos);
    std::memcpy(buf, m->text->data() + m->pos, n);
    m->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}
static DWORD CALLBACK RawWriteFile(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    DWORD w = 0;
    WriteFile(reinterpret_cast<HANDLE>(cookie), buf, static_cast<DWORD>(cb), &w, nullptr);
    *done = static_cast<LONG>(w);
    return 0;
}

static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { TranslateMessage(&msg); DispatchMessageA(&msg); }
}

using measure::Now;
using measure::TimeToShown;

int main(int argc, char** argv) {
    int mb = argc > 1 ? std::atoi(argv[1]) : 20;
    // About 50 bytes a line: 20 MB is some 400,000 lines.
    std::string text = measure::ShortLines(mb);
    char tempDir[MAX_PATH];
    GetTempPathA(sizeof tempDir, tempDir);
    std::string folder = std::string(tempDir) + "tolva-bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "big.txt";
    measure::WriteWholeFile(path, text);
    long lines = 0;
    for (char c : text) lines += c == '\n';
    long expectedChars = static_cast<long>(text.size()) - lines;   // CR LF becomes one CR in the control
    std::printf("document: %zu bytes, %ld lines\n", text.size(), lines);

    // The editor itself, in this process.
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    Pump();

    // LoadDocument against the control's own cost: the same bytes streamed from
    // memory into an empty, configured control. Both start from the fresh
    // control that New gives the editor, in turns, best of two each, so that
    // neither gains from memory the other left behind.
    double load = 1e9, rawIn = 1e9;
    long got = 0;
    for (int round = 0; round < 2; ++round) {
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
        Pump();
        Memory m{&text, 0, nullptr};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, RawRead};
        double t0 = Now();
        SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
        rawIn = std::min(rawIn, Now() - t0);
        Pump();

        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
        Pump();
        std::memcpy(CurrentFilePath, path.c_str(), path.size() + 1);
        t0 = Now();
        LoadDocument();
        load = std::min(load, Now() - t0);
        got = static_cast<long>(SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0));
        Pump();
    }

    // Writing is quick: take the best of nine of each.
    std::string rawOut = folder + "raw-out.txt";
    double rawOutTime = 1e9, save = 1e9;
    LRESULT saved = 1;
    for (int round = 0; round < 9; ++round) {
        HANDLE f = CreateFileA(rawOut.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EDITSTREAM os{reinterpret_cast<DWORD_PTR>(f), 0, RawWriteFile};
        double t0 = Now();
        SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&os));
        FlushFileBuffers(f);
        rawOutTime = std::min(rawOutTime, Now() - t0);
        CloseHandle(f);

        t0 = Now();
        saved = SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);
        save = std::min(save, Now() - t0);
    }

    std::printf("raw EM_STREAMIN          %8.2f s   (into an empty control, from memory)\n", rawIn);
    std::printf("LoadDocument             %8.2f s   ratio %.3f  (%ld of %ld characters)\n", load, load / rawIn,
                got, static_cast<long>(text.size()));
    std::printf("raw EM_STREAMOUT         %8.2f s\n", rawOutTime);
    std::printf("Save                     %8.2f s   ratio %.3f  (result %ld)\n", save, save / rawOutTime,
                static_cast<long>(saved));
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Pump();

    // Time until shown, process against process.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string tolva(exe);
    tolva = tolva.substr(0, tolva.rfind('\\') + 1) + "tolva.exe";
    double peak = 0;
    double t = TimeToShown("\"" + tolva + "\" " + path, "TL_EDIT", "RichEdit20A", expectedChars, &peak);
    std::printf("tolva.exe shown          %8.2f s   peak working set %7.1f MB\n", t, peak);
    t = TimeToShown("notepad.exe " + path, "Notepad", "Edit", static_cast<long>(text.size()) - 1, &peak);
    std::printf("notepad.exe shown        %8.2f s   peak working set %7.1f MB\n", t, peak);
    t = TimeToShown("\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\" " + path, "WORDPADTOP", "RichEdit20W", expectedChars, &peak);
    std::printf("wordpad.exe shown        %8.2f s   peak working set %7.1f MB\n", t, peak);
    return 0;
}
