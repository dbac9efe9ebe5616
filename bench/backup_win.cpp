// The backup of unsaved text for 1 and 5 MB documents (ANSI and UTF-8): what
// taking the text costs the window's thread, the helper thread's write, and
// the delay of a key pressed just as the backup starts, against a key
// pressed without one and the bare control streaming the same text out.
// With log=MB, the same for a log of that size read in place (a window of the
// store), typed in at its start, middle and end: its backup keeps the edits.
//   backup_win.exe [MB...] [log=MB...] [runs=N]   (default 1 5, 7 runs)
#include "base/state.h"
#include "app/startup.h"
#include "control/control.h"
#include "control/window.h"
#include "res/resource.h"
#include "document/backup.h"
#include "document/document.h"
#include "measure_win.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Drain;
using measure::Median;
using measure::Now;

namespace {

// Lines of 20 to 79 characters in words of eight letters; `accents`: a few
// words of every line are accented, so the file is UTF-8.
std::string MakeText(size_t bytes, bool accents) {
    std::string text;
    text.reserve(bytes + 100);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        unsigned len = 20 + (line * 7919u) % 60;
        for (unsigned i = 0; i < len; ++i) text += static_cast<char>(i % 9 == 8 ? ' ' : 'a' + (line + i) % 26);
        if (accents) text += " caf\xC3\xA9";
        text += "\r\n";
    }
    return text;
}

DWORD CALLBACK Discard(DWORD_PTR, LPBYTE, LONG count, LONG* done) {
    *done = count;
    return 0;
}

// Posts one key press (down, character, up) and returns how long until
// everything it caused is done; `during` runs between the post and the loop.
template <class During>
double KeyWith(During during) {
    SHORT vk = VkKeyScanA('k');
    UINT scan = MapVirtualKeyA(LOBYTE(vk), 0);
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    double start = Now();
    PostMessageA(EditorControl, WM_KEYDOWN, LOBYTE(vk), lp);
    PostMessageA(EditorControl, WM_KEYUP, LOBYTE(vk), lp | static_cast<LPARAM>(0xC0000000));
    during();
    Drain();
    return Now() - start;
}

void Open(const std::string& file) {
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", file.c_str());
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    Drain();
    SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    Drain();
    BackupTiming = {3600000, 3600000};   // no backup but the measured ones
}

// The figures of `runs` backups: taken on the window's thread, written whole,
// and a key pressed as one starts against one without.
struct Figures {
    std::vector<double> take, whole, plainKey, keyDuring;
    void Run() {
        double t0 = Now();
        WriteBackupNow();
        take.push_back(Now() - t0);
        FinishBackupWrite();
        whole.push_back(Now() - t0);
        plainKey.push_back(KeyWith([] {}));
        keyDuring.push_back(KeyWith([] { WriteBackupNow(); }));
        FinishBackupWrite();
    }
    void Print() const {
        std::printf("backup taken on the window's thread %.2f ms, written whole %.2f ms; a key %.1f ms, a key pressed "
                    "as the backup starts %.1f ms (delayed %.1f ms)\n",
                    1000 * Median(take), 1000 * Median(whole), 1000 * Median(plainKey), 1000 * Median(keyDuring),
                    1000 * (Median(keyDuring) - Median(plainKey)));
        std::fflush(stdout);
    }
};

void Measure(int mb, bool accents, int runs, const std::string& folder) {
    const std::string file = folder + (accents ? "utf8.txt" : "ansi.txt");
    measure::WriteWholeFile(file, MakeText(static_cast<size_t>(mb) * 1024 * 1024, accents));
    Open(file);
    std::vector<double> stream;
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        EDITSTREAM sink{0, 0, Discard};
        double t0 = Now();
        SendMessageA(EditorControl, EM_STREAMOUT, accents ? (SF_TEXT | SF_UNICODE) : SF_TEXT,
                     reinterpret_cast<LPARAM>(&sink));
        stream.push_back(Now() - t0);
        figures.Run();
    }
    const long size = static_cast<long>(measure::ReadWholeFile(OwnBackupPath()).size());
    std::printf("%d MB %s (backup %ld bytes): a save's stream out of the control %.1f ms (backup taken %.2fx it); ", mb,
                accents ? "UTF-8" : "ANSI", size, 1000 * Median(stream), Median(figures.take) / Median(stream));
    figures.Print();
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DropBackup();
}

void TypeLine(const char* line) {
    for (const char* c = line; *c; ++c) measure::TypeOne(EditorControl, *c);
    measure::Key(VK_RETURN, false);
}

// A log of `mb` MB read in place, a line typed at its start, in its middle and
// at its end.
void MeasureWindowed(int mb, int runs, const std::string& folder) {
    const std::string file = folder + "server.log";
    {
        const std::string block = MakeText(1024 * 1024, false);
        HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        for (int i = 0; i < mb; ++i) {
            DWORD n = 0;
            WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &n, nullptr);
        }
        CloseHandle(f);
    }
    Open(file);
    if (!WindowedDocument()) {
        std::printf("log of %d MB: not read in place\n", mb);
        return;
    }
    TypeLine("a line typed at the start");
    WindowPlaceCaretAtByte(WindowedDocumentBytes() / 2);
    TypeLine("a line typed in the middle");
    measure::Key(VK_END, true);
    TypeLine("a line typed at the end");
    Drain();
    Figures figures;
    for (int i = 0; i < runs; ++i) figures.Run();
    const long size = static_cast<long>(measure::ReadWholeFile(OwnBackupPath()).size());
    std::printf("log of %d MB read in place, three lines typed (backup %ld bytes): ", mb, size);
    figures.Print();
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DropBackup();
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    Drain();
    DeleteFileA(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes, logs;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "runs=", 5) == 0) runs = std::max(1, std::atoi(argv[i] + 5));
        else if (std::strncmp(argv[i], "log=", 4) == 0) logs.push_back(std::atoi(argv[i] + 4));
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty() && logs.empty()) sizes = {1, 5};
    if (!measure::StartEditorInTemp("tolva-bench-backup")) return 1;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "tolva-bench-backup\\";
    Drain();
    for (int mb : sizes)
        for (bool accents : {false, true}) Measure(mb, accents, runs, folder);
    for (int mb : logs) MeasureWindowed(mb, runs, folder);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    Drain();
    return 0;
}
