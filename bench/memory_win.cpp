// Where the memory goes and how large a file the editor can take, beside Wine's
// notepad in the same run:
//   - the address space this process gets;
//   - what the bare control takes per MB of text (server logs, short lines,
//     long wrapped paragraphs, word wrap on and off) against the estimate, and
//     what the editor's own load adds;
//   - for 1, 5, 8 and 20 MB logs: load, Ctrl+End, a key press at the end and at
//     the start, Save (checked byte for byte), peak working set; notepad's time
//     until it shows the text and its peak;
//   - the largest log that opens.
// Every case runs in a process of its own, so that each peak is its own.
//   memory_win.exe             everything
//   memory_win.exe logs MB...  only the journeys of those sizes
//   memory_win.exe largest     only the largest log that opens
//   memory_win.exe shown PROGRAM MB...   PROGRAM (notepad.exe, or a tolva.exe to
//                              compare with) on logs of those sizes
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "control/control_memory.h"
#include "res/resource.h"
#include "measure_win.h"
#include "../tests/sample_text.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Drain;
using measure::Key;
using measure::Mb;
using measure::Median;
using measure::Now;

namespace {

std::string Folder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tolva-bench-memory\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string MakeText(const std::string& kind, double mb) {
    auto bytes = static_cast<size_t>(mb * 1024 * 1024);
    if (kind == "short") return sample_text::Prose(bytes, 60);
    if (kind == "para") return sample_text::Prose(bytes, 2000);
    if (kind.rfind("words", 0) == 0) {
        // Lines of 8,000 characters in words without punctuation: one piece each.
        std::string text;
        unsigned length = kind.size() > 5 ? static_cast<unsigned>(std::atoi(kind.c_str() + 5)) : 8000;
        for (unsigned line = 0; text.size() < bytes; ++line) {
            for (unsigned i = 0; i < length; ++i) text += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + (line + i) % 26);
            text += "\r\n";
        }
        return text;
    }
    return sample_text::ServerLog(bytes);
}


FILE* Out = stdout;
using measure::Memory;
using measure::ReadMemory;

// Whether the file holds `before`, then the bytes of `original`, then `after`,
// read a megabyte at a time (the process has little room left).
bool SavedAsTyped(const std::string& path, const std::string& original, const std::string& before,
                  const std::string& after) {
    HANDLE saved = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE kept = CreateFileA(original.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = saved != INVALID_HANDLE_VALUE && kept != INVALID_HANDLE_VALUE &&
                GetFileSize(saved, nullptr) == GetFileSize(kept, nullptr) + before.size() + after.size();
    auto read = [](HANDLE f, size_t n) {
        std::string bytes(n, '\0');
        DWORD got = 0;
        ReadFile(f, bytes.data(), static_cast<DWORD>(n), &got, nullptr);
        bytes.resize(got);
        return bytes;
    };
    if (same) same = read(saved, before.size()) == before;
    for (DWORD left = same ? GetFileSize(kept, nullptr) : 0; same && left > 0;) {
        size_t n = std::min<DWORD>(left, 1 << 20);
        same = read(saved, n) == read(kept, n);
        left -= static_cast<DWORD>(n);
    }
    if (same) same = read(saved, after.size() + 1) == after;
    if (saved != INVALID_HANDLE_VALUE) CloseHandle(saved);
    if (kept != INVALID_HANDLE_VALUE) CloseHandle(kept);
    return same;
}

// ---- child: the bare control ------------------------------------------------------

// The control alone, in a window of the editor's size, configured as the editor does.
void BareControl(const std::string& kind, double mb, bool wrap) {
    std::string text = MakeText(kind, mb);
    StartEditor(GetModuleHandleA(nullptr), ("\"" + Folder() + "tolva.exe\"").c_str());
    Drain();
    // tolva.cfg of the last run may have either setting.
    if (((OptionFlags & OPT_WORDWRAP) != 0) != wrap) SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    Drain();
    TextShape shape = ShapeOf(text, ControlCharsPerRow());
    AddressSpace before = CurrentAddressSpace();
    Memory m{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
    double t0 = Now();
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    double load = Now() - t0;
    AddressSpace after = CurrentAddressSpace();
    double used = static_cast<double>(after.committed - before.committed);
    double size = static_cast<double>(text.size());
    std::fprintf(Out, "%-6s wrap %-3s %5.1f MB %7llu lines %8.1f items/line: control %6.0f MB/MB, estimate %6.0f MB/MB, "
                 "stream-in %6.2f s/MB\n",
                 kind.c_str(), wrap ? "on" : "off", Mb(size), static_cast<unsigned long long>(shape.lines),
                 static_cast<double>(shape.items) / static_cast<double>(std::max<uint64_t>(shape.lines, 1)),
                 used / size, static_cast<double>(ControlBytesFor(shape)) / size, load / Mb(size));
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
}

// ---- child: the editor's load, and a user's journey -----------------------------------
void CALLBACK CancelFileDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindWindowA("#32770", "Open");
    if (!dialog) return;
    KillTimer(nullptr, id);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Tolvane Edit");
    if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

void Journey(const std::string& kind, double mb, bool wrap, bool loadOnly) {
    std::string folder = Folder();
    std::string path = folder + kind + "-" + std::to_string(static_cast<int>(mb * 10)) + ".txt";
    size_t bytes = 0;
    std::string kept = path + ".orig";
    {
        // Kept on disk only: the editor needs the room.
        std::string original = MakeText(kind, mb);
        measure::WriteWholeFile(path, original);
        measure::WriteWholeFile(kept, original);
        bytes = original.size();
    }

    StartEditor(GetModuleHandleA(nullptr), ("\"" + folder + "tolva.exe\"").c_str());
    Drain();
    // tolva.cfg of the last run may have either setting.
    if (((OptionFlags & OPT_WORDWRAP) != 0) != wrap) SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    Drain();
    AddressSpace start = CurrentAddressSpace();
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
    // A refusal shows a message box: it is answered at once.
    SetTimer(nullptr, 0, 200, AnswerMessageBox);
    double t0 = Now();
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    double load = Now() - t0;
    bool accepted = CurrentFilePath[0] != '\0' && SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0) > 0;
    AddressSpace loaded = CurrentAddressSpace();
    t0 = Now();
    Drain();
    UpdateWindow(EditorControl);
    double shown = Now() - t0;
    std::fprintf(Out, "%-6s %5.1f MB wrap %-3s %s in %6.1f s (+%.1f s shown), control took %5.0f MB, "
                 "room left %5.0f MB (largest block %4.0f MB), peak %5.0f MB",
                 kind.c_str(), Mb(static_cast<double>(bytes)), wrap ? "on" : "off", accepted ? "opened " : "REFUSED",
                 load, shown, Mb(static_cast<double>(loaded.committed) - static_cast<double>(start.committed)),
                 Mb(static_cast<double>(loaded.headroom)), Mb(static_cast<double>(loaded.largest)),
                 measure::PeakWorkingSetMb());
    if (!accepted || loadOnly) {
        std::fprintf(Out, "\n");
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        DestroyWindow(MainWindow);
        DeleteFileA(path.c_str());
        DeleteFileA(kept.c_str());
        return;
    }
    t0 = Now();
    Key(VK_END, true);
    double ctrlEnd = Now() - t0;
    const char* atEnd = "typed at the end";
    std::vector<double> endKeys, startKeys;
    for (const char* c = atEnd; *c; ++c) endKeys.push_back(measure::TypeOne(EditorControl, *c));
    Key(VK_HOME, true);
    const char* atStart = "first ";
    for (const char* c = atStart; *c; ++c) startKeys.push_back(measure::TypeOne(EditorControl, *c));
    t0 = Now();
    LRESULT saved = SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);
    double save = Now() - t0;
    bool exact = saved == 0 && SavedAsTyped(path, kept, atStart, atEnd);
    AddressSpace typed = CurrentAddressSpace();
    // What else a user does there: the Open dialog (cancelled).
    SetTimer(nullptr, 0, 1500, CancelFileDialog);
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    AddressSpace dialog = CurrentAddressSpace();
    std::fprintf(Out, "; Ctrl+End %.2f s, key at end %.0f ms, at start %.0f ms; Save %.2f s %s; "
                 "the Open dialog took %.0f MB; peak %5.0f MB",
                 ctrlEnd, 1e3 * Median(endKeys), 1e3 * Median(startKeys), save,
                 exact ? "byte-exact" : "NOT THE TEXT TYPED",
                 Mb(static_cast<double>(dialog.committed) - static_cast<double>(typed.committed)),
                 measure::PeakWorkingSetMb());
    // The control's copy writes rich text into a block that it makes larger
    // for every 4 KB: time that grows with the square of the selection.
    if (mb <= 2) {
        double peak = measure::PeakWorkingSetMb();
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        t0 = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_COPY, 0);
        double copy = Now() - t0;
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        AddressSpace copied = CurrentAddressSpace();
        std::fprintf(Out, "; a copy of all %.1f s, kept %.0f MB, peak +%.0f MB",
                     copy, Mb(static_cast<double>(copied.committed) - static_cast<double>(dialog.committed)),
                     measure::PeakWorkingSetMb() - peak);
    }
    std::fprintf(Out, "\n");
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
    DeleteFileA(path.c_str());
    DeleteFileA(kept.c_str());
}

// ---- child: what the heap hands out ----------------------------------------------------
void Space() {
    AddressSpace space = CurrentAddressSpace();
    size_t pieces = 0;
    std::vector<void*> taken;
    while (void* p = HeapAlloc(GetProcessHeap(), 0, 1 << 20)) taken.push_back(p), ++pieces;
    std::fprintf(Out, "address space: room %.0f MB (largest block %.0f MB), taken %.0f MB; "
                 "the heap hands out %zu MB in 1 MB blocks\n",
                 Mb(static_cast<double>(space.headroom)), Mb(static_cast<double>(space.largest)),
                 Mb(static_cast<double>(space.committed)), pieces);
    for (void* p : taken) HeapFree(GetProcessHeap(), 0, p);
}

// ---- the parent ----------------------------------------------------------------------------
std::string Self() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    return exe;
}

// Runs this program on `args` in a process of its own; returns what it printed.
std::string Child(const std::string& args) {
    std::string out = Folder() + "child-out.txt";
    DeleteFileA(out.c_str());
    std::string cmd = "\"" + Self() + "\" child \"" + out + "\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    std::string said = measure::ReadWholeFile(out);
    if (code != 0) said += "  (the process ended with code " + std::to_string(code) + ")\n";
    return said;
}

void Print(const std::string& s) {
    std::printf("%s", s.c_str());
    std::fflush(stdout);
}

// Another program started on a log: its time until the whole text shows, and its peak.
void Shown(const std::string& program, double mb) {
    std::string text = MakeText("log", mb);
    std::string path = Folder() + "shown.txt";
    measure::WriteWholeFile(path, text);
    long lines = 0;
    for (char c : text) lines += c == '\n';
    bool notepad = program == "notepad.exe";
    long expected = notepad ? static_cast<long>(text.size()) - 1 : static_cast<long>(text.size()) - lines;
    std::string().swap(text);
    double peak = 0;
    double t = measure::TimeToShown(program + " " + path, notepad ? "Notepad" : "TL_EDIT",
                                    notepad ? "Edit" : "RichEdit20A", expected, &peak, 300);
    std::printf("%-12s %5.1f MB log: ", notepad ? "notepad" : "the program", mb);
    if (t < 0) std::printf("never showed it (peak %5.0f MB)\n", peak);
    else std::printf("shown in %6.1f s, peak %5.0f MB\n", t, peak);
    std::fflush(stdout);
    DeleteFileA(path.c_str());
}

void Notepad(double mb) { Shown("notepad.exe", mb); }

bool Opens(double mb) { return Child("load log " + std::to_string(mb) + " 1").find("opened") != std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && !std::strcmp(argv[1], "child")) {
        Out = std::fopen(argv[2], "w");
        std::string mode = argv[3];
        if (mode == "space") Space();
        else if (argc > 6 && mode == "bare") BareControl(argv[4], std::atof(argv[5]), std::atoi(argv[6]) != 0);
        else if (argc > 6) Journey(argv[4], std::atof(argv[5]), std::atoi(argv[6]) != 0, mode == "load");
        std::fclose(Out);
        return 0;
    }
    std::vector<double> sizes;
    bool only = argc > 1 && !std::strcmp(argv[1], "logs");
    bool largest = argc > 1 && !std::strcmp(argv[1], "largest");
    if (argc > 3 && !std::strcmp(argv[1], "shown")) {
        for (int i = 3; i < argc; ++i) Shown(argv[2], std::atof(argv[i]));
        return 0;
    }
    for (int i = 2; only && i < argc; ++i) sizes.push_back(std::atof(argv[i]));
    if (!only && !largest) {
        Print(Child("space"));
        std::printf("== the bare control, per MB of text (its own cost)\n");
        for (const char* kind : {"log", "short", "para", "words"})
            for (int wrap : {1, 0})
                Print(Child(std::string("bare ") + kind + (kind[0] == 'w' ? " 0.5 " : " 1 ") + std::to_string(wrap)));
        std::printf("== the editor's load of the same texts\n");
        for (const char* kind : {"log", "short", "para"})
            for (int wrap : {1, 0}) Print(Child(std::string("load ") + kind + " 1 " + std::to_string(wrap)));
        sizes = {1, 5, 8, 20};
    }
    if (!largest) std::printf("== server logs: open, Ctrl+End, typing, Save\n");
    for (double mb : sizes) {
        Print(Child("journey log " + std::to_string(mb) + " 1"));
        Notepad(mb);
    }
    if (only) return 0;
    std::printf("== the largest log that opens (word wrap on)\n");
    double low = 4, high = 20;
    if (!Opens(low)) high = low, low = 0;
    while (high - low > 0.25) {
        double mid = (low + high) / 2;
        (Opens(mid) ? low : high) = mid;
    }
    Print(Child("journey log " + std::to_string(low) + " 1"));
    return 0;
}
