// The first key after opening a large document against the tenth: opened from
// the command line and with Open, next to the bare rich-edit control with the
// same text and Wine's notepad, all in one run. Also shows the editor
// control's height before and after the first key: when it changes, the
// control lays out its whole text again inside that key.
//   firstkey_win.exe [MB ...]   (default 1 5)
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "res/resource.h"
#include "measure_win.h"
#include <richedit.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int KEYS = 10;

using measure::Drain;
using measure::Now;
using measure::TypeOne;

struct Keys {
    double first = 0, tenth = 0;
    long heightBefore = 0, heightAfter = 0;
};

long ClientHeight(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r.bottom;
}

Keys TypeKeys(HWND target, HWND measured) {
    Keys k;
    k.heightBefore = ClientHeight(measured);
    for (int i = 0; i < KEYS; ++i) {
        double t = TypeOne(target, static_cast<char>('a' + i));
        if (i == 0) {
            k.first = t;
            k.heightAfter = ClientHeight(measured);
        }
        if (i == KEYS - 1) k.tenth = t;
    }
    return k;
}

std::string Position() {
    char shown[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    return shown;
}

void Report(const char* how, const Keys& k, const std::string& shown, const Keys* control) {
    std::printf("  %-22s first key %8.1f ms   tenth key %6.1f ms   first/tenth %7.1f", how, 1e3 * k.first,
                1e3 * k.tenth, k.first / k.tenth);
    if (control) std::printf("   first/control's first %6.2f", k.first / control->first);
    std::printf("\n  %-22s control height %ld before the first key, %ld after", "", k.heightBefore,
                k.heightAfter);
    if (!shown.empty()) std::printf("; position item \"%s\" before it", shown.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

// The keys typed into the editor once its document is in, with the position
// item as it was before them; the editor then closes.
Keys TypeAndClose(std::string& shown) {
    Drain();
    SetFocus(EditorControl);
    Drain();
    shown = Position();
    Keys k = TypeKeys(EditorControl, EditorControl);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
    return k;
}

// The editor started with the document on its command line.
Keys FromCommandLine(const std::string& folder, const std::string& path, std::string& shown) {
    ResetEditorState();
    std::string commandLine = "\"" + folder + "tolva.exe\" " + path;
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    return TypeAndClose(shown);
}

// The editor started empty, then the document loaded as the Open command does.
Keys WithOpen(const std::string& folder, const std::string& path, std::string& shown) {
    ResetEditorState();
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    Drain();
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    return TypeAndClose(shown);
}

LRESULT CALLBACK PlainFrame(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE) {
        if (HWND child = GetWindow(w, GW_CHILD)) MoveWindow(child, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// The bare control: a window over the work area without a menu, the control over
// its client area at its final size, the text streamed in from memory.
Keys ControlAlone(const std::string& text) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = PlainFrame;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "BENCH_FRAME";
    RegisterClassA(&cls);
    HWND frame = CreateWindowExA(0, "BENCH_FRAME", "bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                 CW_USEDEFAULT, 0, nullptr, nullptr, cls.hInstance, nullptr);
    // Asked once a window exists: Wine's desktop, which has the work area, comes with the first.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(frame, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    RECT client{};
    GetClientRect(frame, &client);
    HWND control = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4, 0, 0, client.right, client.bottom, frame,
                                   nullptr, cls.hInstance, nullptr);
    SendMessageA(control, EM_SETTARGETDEVICE, 0, 0);
    SendMessageA(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    measure::Memory m{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, measure::ReadMemory};
    SendMessageA(control, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    SendMessageA(control, EM_SETSEL, 0, 0);
    Drain();
    SetFocus(control);
    Drain();
    Keys k = TypeKeys(control, control);
    DestroyWindow(frame);
    Drain();
    return k;
}

// Wine's notepad on the same file: keys sent to its edit box, then its window
// painted, across the process boundary.
bool Notepad(const std::string& path, size_t expected, Keys& k) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "notepad.exe " + path;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    HWND top = nullptr, edit = nullptr;
    double start = Now();
    while (Now() - start < 600) {
        top = FindWindowA("Notepad", nullptr);
        edit = top ? FindWindowExA(top, nullptr, "Edit", nullptr) : nullptr;
        DWORD_PTR length = 0;
        if (edit && IsWindowVisible(top) &&
            SendMessageTimeoutA(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) &&
            length + 1 >= expected)
            break;
        edit = nullptr;
        Sleep(50);
    }
    bool ok = edit != nullptr;
    if (ok) {
        DWORD_PTR r = 0;
        RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        k.heightBefore = ClientHeight(edit);
        for (int i = 0; i < KEYS; ++i) {
            char c = static_cast<char>('a' + i);
            SHORT vk = VkKeyScanA(c);
            UINT scan = MapVirtualKeyA(LOBYTE(vk), 0);
            LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
            double t0 = Now();
            SendMessageTimeoutA(edit, WM_KEYDOWN, LOBYTE(vk), lp, 0, 600000, &r);
            SendMessageTimeoutA(edit, WM_CHAR, static_cast<WPARAM>(c), lp, 0, 600000, &r);
            SendMessageTimeoutA(edit, WM_KEYUP, LOBYTE(vk), lp | static_cast<LPARAM>(0xC0000000), 0, 600000, &r);
            RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            double t = Now() - t0;
            if (i == 0) {
                k.first = t;
                k.heightAfter = ClientHeight(edit);
            }
            if (i == KEYS - 1) k.tenth = t;
        }
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    LoadLibraryA("riched20.dll");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 5};
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tolva-bench-firstkey\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "big.txt";

    for (int mb : sizes) {
        std::string text = measure::ShortLines(mb);
        measure::WriteWholeFile(path, text);
        long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
        std::printf("%d MB, %zu bytes, %ld lines (one run, keys typed at the start of the text)\n", mb, text.size(),
                    lines);
        std::fflush(stdout);

        Keys control = ControlAlone(text);
        Report("rich-edit control", control, "", nullptr);
        std::string shown;
        DeleteFileA((folder + "tolva.cfg").c_str());   // no caret to restore
        Keys cmd = FromCommandLine(folder, path, shown);
        Report("tolva, command line", cmd, shown, &control);
        DeleteFileA((folder + "tolva.cfg").c_str());
        Keys open = WithOpen(folder, path, shown);
        Report("tolva, Open", open, shown, &control);
        Keys notepad;
        if (Notepad(path, text.size(), notepad))
            Report("notepad", notepad, "", &control);
        else
            std::printf("  notepad                did not show the text\n");
        std::fflush(stdout);
    }
    DeleteFileA(path.c_str());
    DeleteFileA((folder + "tolva.cfg").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
