// Whole-text commands on a server log, and their Undo and Redo, against the
// bare control streaming the result into a fresh control (the cost of taking
// the text in at all) and against Wine's notepad in the same run.
//   edits_win.exe [MB ...]   (default 1 5; "20s": 20 MB of short lines instead of a log)
// Each size runs in a process of its own, so the peak working set is that size's.
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "control/control.h"
#include "res/resource.h"
#include "search/search.h"
#include "measure_win.h"
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using measure::Now;
using measure::Memory;
using measure::ReadMemory;

// The peak covers the whole life of the process and never falls, so a table row's figure includes
// everything that ran before it in the same process.
static double PeakMb(HANDLE process = GetCurrentProcess()) { return measure::PeakWorkingSetMb(process); }

// Hands each waiting message to the editor's ProcessMessage instead of translating and dispatching
// it here, so keys posted by Key take the program's own route. It returns as soon as the queue is
// empty and does not wait for later messages.
static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ProcessMessage(msg);
}

// Lines of about 120 characters, as a server writes them; or, with `prose`,
// lines of 40 to 79 characters of words.
static std::string LogText(double mb, bool prose) {
    const size_t bytes = static_cast<size_t>(mb * 1024 * 1024);
    static const char* const levels[] = {"INFO ", "DEBUG", "WARN ", "INFO ", "ERROR"};
    std::string text;
    // Both loops stop at the first line that reaches the size, so the text overshoots by less than
    // one line and the spare 200 bytes avoid a reallocation.
    text.reserve(bytes + 200);
    char line[256];
    if (prose) {
        for (unsigned i = 0; text.size() < bytes; ++i) {
            // Line lengths vary but repeat from run to run: i = 0, 1, 2 gives 40, 79 and 78
            // characters.
            const unsigned len = 40 + (i * 7919u) % 40;
            for (unsigned k = 0; k < len; ++k) text += static_cast<char>(k % 9 == 8 ? ' ' : 'a' + (i + k) % 26);
            text += i % 3 == 0 ? " worker\r\n" : "\r\n";
        }
        return text;
    }
    for (unsigned i = 0; text.size() < bytes; ++i) {
        // Every field is derived from i, so a given size always yields the same log. Time advances
        // one second a line: i = 3661 gives day 01, 01:01:01.627, DEBUG, worker-13. The status is
        // 504 where i is a multiple of 7, as here, and 200 elsewhere. The unsigned product for req
        // wraps round, which scatters its values.
        int n = std::snprintf(line, sizeof line,
                              "2026-12-%02u %02u:%02u:%02u.%03u [%s] worker-%02u req=%08x path=/api/v1/items/%u status=%u "
                              "took=%ums user=u%05u\r\n",
                              1 + i / 86400 % 28, i / 3600 % 24, i / 60 % 60, i % 60, i * 7 % 1000, levels[i % 5],
                              i % 16, i * 2654435761u, i * 31 % 100000, 200 + (i % 7 == 0) * 304, i * 13 % 900,
                              i * 17 % 100000);
        text.append(line, static_cast<size_t>(n));
    }
    return text;
}

// The bare control's cost of taking `text` in: a fresh control of the editor's
// size, wrapping as the editor's does, in a process of its own (two controls
// holding a large document do not fit one 32-bit process).
static double BareStreamIn(const std::string& text) {
    char tempDir[MAX_PATH];
    GetTempPathA(sizeof tempDir, tempDir);
    // The child reads the text from one file and leaves its seconds in the other. RunSize must
    // have created the folder first.
    const std::string textPath = std::string(tempDir) + "tolva-bench-edits\\bare.txt";
    const std::string timePath = std::string(tempDir) + "tolva-bench-edits\\bare-time.txt";
    measure::WriteWholeFile(textPath, text);
    RECT client{};
    GetClientRect(EditorControl, &client);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string cmd = std::string("\"") + self + "\" --bare " + std::to_string(client.right) + " " +
                      std::to_string(client.bottom) + " " + textPath + " " + timePath;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A child that cannot be started yields -1, which also makes the ratio printed in the table
    // negative.
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return std::atof(measure::ReadWholeFile(timePath).c_str());
}

// The child's side of BareStreamIn: it builds an editor-like control, times one stream-in and
// writes the seconds to timePath. Reading the text and setting up the control stay outside the
// timing.
static int RunBare(int width, int height, const char* textPath, const char* timePath) {
    // Loading the library registers the RichEdit20A class; without it the control below could not
    // be created.
    LoadLibraryA("riched20.dll");
    const std::string text = measure::ReadWholeFile(textPath);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    // The visible bit is cleared and the parent is never shown, so painting does not enter the
    // measured time.
    HWND bare = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4 & ~WS_VISIBLE, 0, 0, width, height, top, nullptr,
                                nullptr, nullptr);
    // The control's default limit of 32,767 characters is far below the texts measured here.
    SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    // The font decides where lines wrap, and so part of the cost of taking text in. The height is
    // in twentieths of a point: 200 is 10 points.
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = 200;
    std::strcpy(cf.szFaceName, "Courier New");
    SendMessageA(bare, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    Memory m{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
    double t = Now();
    SendMessageA(bare, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    t = Now() - t;
    char line[64];
    std::snprintf(line, sizeof line, "%.3f", t);
    measure::WriteWholeFile(timePath, line);
    return 0;
}

// Posted, not sent, so that the message passes through Pump's loop. For WM_CHAR wp is the
// character, for WM_KEYDOWN the virtual key; the final 1 is the repeat count.
static void Key(UINT msg, WPARAM wp) {
    PostMessageA(EditorControl, msg, wp, 1);
    Pump();
}

// Runs from the timer while the report box's own message loop keeps ReplaceAll waiting, and
// presses OK in its place.
static void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Tolvane Edit");
    if (box && IsWindowVisible(box)) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

static void ReplaceAll(const char* find, const char* replace) {
    std::strcpy(FindWhat, find);
    std::strcpy(ReplaceWith, replace);
    FindReplaceParams.Flags = FR_REPLACEALL | FR_DOWN | FR_MATCHCASE | FR_SHOWHELP | FR_ENABLEHOOK;
    // The box is looked for every 100 ms, so a wait of up to about that long is part of the
    // measured command. With no window given, the system chooses the timer's id, and KillTimer
    // needs that returned value.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerBoxes);
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    KillTimer(nullptr, timer);
    Pump();
}

static void SelectAll() { SendMessageA(EditorControl, EM_SETSEL, 0, -1); }

// notepad opening the file, then Select All and Delete in its edit control.
static void Notepad(const std::string& path, long chars) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "notepad.exe " + path;
    // A time that stays at -1 in the output means that the step was not reached.
    double start = Now(), shown = -1, cleared = -1;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    HWND edit = nullptr;
    while (Now() - start < 600) {
        HWND top = FindWindowA("Notepad", nullptr);
        edit = top ? FindWindowExA(top, nullptr, "Edit", nullptr) : nullptr;
        DWORD_PTR length = 0;
        // The text counts as shown once the visible window's edit control reports the expected
        // length. The 2 second limit keeps a notepad busy loading from blocking this loop, which
        // gives up after 600 seconds.
        if (edit && IsWindowVisible(top) &&
            SendMessageTimeoutA(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) &&
            static_cast<long>(length) >= chars) {
            shown = Now() - start;
            break;
        }
        Sleep(50);
    }
    if (edit) {
        DWORD_PTR r = 0;
        double t = Now();
        SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 600000, &r);
        SendMessageTimeoutA(edit, WM_CLEAR, 0, 0, SMTO_ABORTIFHUNG, 600000, &r);
        cleared = Now() - t;
    }
    std::printf("| notepad: open | %.2f s | | | | %.0f MB |\n", shown, PeakMb(pi.hProcess));
    std::printf("| notepad: select all, delete | %.2f s | | | | |\n", cleared);
    // The text has been deleted but not saved, so an ordinary close would bring up a question;
    // ending the process avoids it. The peak is read above, while the process still runs.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

static int RunSize(double mb, bool prose) {
    const std::string file = LogText(mb, prose);
    char tempDir[MAX_PATH];
    GetTempPathA(sizeof tempDir, tempDir);
    const std::string folder = std::string(tempDir) + "tolva-bench-edits\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "log.txt";
    measure::WriteWholeFile(path, file);
    long lines = 0;
    for (char c : file) lines += c == '\n';

    const std::string commandLine = "\"" + folder + "tolva.exe\" " + path;
    // The load time includes starting the editor, which opens the file named on its command line.
    double t = Now();
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    Pump();
    std::printf("\n### %.0f MB %s, %ld lines: load %.2f s\n\n", mb, prose ? "of short lines" : "log", lines, Now() - t);
    std::printf("| operation | command | Undo | Redo | bare stream-in of the result | peak working set |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    // Taken from the editor after loading, not from the file, so later comparisons set like
    // against like whatever the control does to line ends.
    const std::string original = WholeText();

    struct Op { const char* name; std::function<void()> run; };
    const std::vector<Op> ops = {
        {"block indent of all lines", [] { SelectAll(); Key(WM_CHAR, '\t'); }},
        {"UPPERCASE of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_UPPERCASE, 0); }},
        {"lower case of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_LOWERCASE, 0); }},
        {"Sentence case of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_SENTENCECASE, 0); }},
        {"Capitalize of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_CAPITALIZE, 0); }},
        {"Switch case of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_SWITCHCASE, 0); }},
        {"Align left of all", [] { SelectAll(); SendMessageA(MainWindow, WM_COMMAND, IDM_ALIGNLEFT, 0); }},
        {"Replace All of a word on every line", [] { SendMessageA(EditorControl, EM_SETSEL, 0, 0); ReplaceAll("worker", "thread"); }},
        {"select all, delete", [] { SelectAll(); Key(WM_KEYDOWN, VK_DELETE); }},
        {"select all, one letter", [] { SelectAll(); Key(WM_CHAR, 'q'); }},
    };
    bool allRight = true;
    // Each command goes through run, Undo, Redo and a last Undo, so the next one starts from the
    // original text. Fetching and comparing the text happens between the timed stretches.
    for (const Op& op : ops) {
        double start = Now();
        op.run();
        double command = Now() - start;
        const std::string result = WholeText();
        start = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
        Pump();
        double undo = Now() - start;
        bool undone = WholeText() == original;
        start = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_REDO, 0);
        Pump();
        double redo = Now() - start;
        bool redone = WholeText() == result;
        // Measured on the command's result, not on the original, since the two can differ greatly
        // in size: deleting everything leaves almost nothing to stream in.
        double bare = BareStreamIn(result);
        std::printf("| %s | %.2f s (%.2fx) | %.2f s | %.2f s | %.2f s | %.0f MB |%s\n", op.name, command,
                    command / bare, undo, redo, bare, PeakMb(),
                    undone && redone ? "" : "  UNDO OR REDO DIFFERS");
        std::fflush(stdout);
        allRight = allRight && undone && redone;
        // Back to the original for the next command.
        SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
        Pump();
    }
    Notepad(path, static_cast<long>(file.size()) - 1);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Pump();
    return allRight ? 0 : 1;
}

// The program plays three parts: started plainly it launches one --size child per size, and each
// of those launches a --bare child for every command it measures.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--size") == 0)
        return RunSize(std::atof(argv[2]), std::strchr(argv[2], 's') != nullptr);
    if (argc == 6 && std::strcmp(argv[1], "--bare") == 0)
        return RunBare(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    std::vector<std::string> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(argv[i]);
    if (sizes.empty()) sizes = {"1", "5"};
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    int failed = 0;
    for (const std::string& mb : sizes) {
        // The child writes to the same output, so anything still buffered here must go out first
        // to keep the tables in order.
        std::fflush(stdout);
        std::string cmd = std::string("\"") + self + "\" --size " + mb;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // Handles are inherited so that a redirected output also receives the child's table.
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) continue;
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        // Counts the sizes whose child reported a difference or otherwise failed; the count
        // becomes the exit code, so 0 means none did.
        failed += code != 0;
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    return failed;
}
