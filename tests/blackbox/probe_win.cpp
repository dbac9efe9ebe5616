// A small helper for the black-box tests: it runs in the same Wine desktop as
// the editor and reports what a user would see of its window.
//   probe wait [ms] [n] wait until the editor's main window is visible (n of them, 1 by default)
//   probe gone [ms]     wait until no editor window is left
//   probe caption       print the main window's caption as hex bytes
//   probe wcaption      print it as the hex of its UTF-8 (every character it has)
//   probe dialogs       print the captions and texts of the visible dialogs
//   probe rect CAPTION ID   print the screen rectangle "left top right bottom" of
//                       control ID in the visible dialog CAPTION (for real mouse clicks);
//                       ID 0 is the dialog itself
//   probe text CAPTION ID   print the text of control ID in the visible dialog CAPTION
//   probe controls CAPTION  print each control of the visible dialog CAPTION as
//                       "id|class|text|state": the check state of a button, the
//                       hot-key value of a key box, and for a list box its
//                       selection followed by each entry as "data:text"
//   probe other [ms]    show a small window of another program at 800,500 (300 x 150)
//                       and keep it until it is closed or the time is up; it takes the
//                       activation from the editor when it appears
//   probe layout CAPTION [panel]   print each control of the visible dialog CAPTION
//                       that reaches outside its parent's client area, or overlaps a
//                       sibling, as "outside|id|class" or "overlap|id|id"; nothing when
//                       every control has its own room. With "panel": only the panel
//                       that the editor's template adds to a file dialog, and its place
//   probe window        print "zoomed iconic" (1 or 0 each) of the editor's main window
//   probe textarea      print the screen rectangle "left top right bottom" of the
//                       editor's text control
//   probe caret         print "start end line lines length" of the editor's text
//                       control: its selection, the caret's line (from 0), its
//                       number of lines and of characters (what it holds, not the document)
//   probe close         close every editor window at the same moment, as the
//                       Close item of each one's system menu does
//   probe foreground    print "class|caption|enabled" of the active window, then the
//                       active, focus and capture windows of its thread (by class)
//   probe answers MS    for MS milliseconds, send the editor's main window an empty
//                       message every 50 ms as the system does to tell whether a
//                       window hangs (SendMessageTimeout, 5 s); print "answered,
//                       not answered, longest wait in ms"
//   probe log BYTES FILE    write a server log of at least BYTES bytes (CR LF
//                       lines of about 120 characters) into FILE
//   probe setclip HEX   put the text whose UTF-8 bytes HEX gives on the clipboard as Unicode text
//   probe getclip       print the clipboard's Unicode text as hex bytes of UTF-8
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "../sample_text.h"

static HWND Editor() {
    HWND w = FindWindowA("TL_EDIT", nullptr);
    return (w && IsWindowVisible(w)) ? w : nullptr;
}

// Line breaks and bars inside texts are shown escaped so that one control stays one line.
static void PrintEscaped(const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c == '\r') std::printf("\\r");
        else if (*c == '\n') std::printf("\\n");
        else if (*c == '|') std::printf("\\|");
        else std::putchar(*c);
    }
}

static BOOL CALLBACK PrintControl(HWND w, LPARAM) {
    char cls[64] = {}, text[1024] = {};
    GetClassNameA(w, cls, sizeof cls);
    // WM_GETTEXT, not GetWindowText: another process's edit box keeps its text itself.
    SendMessageA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::printf("%d|%s|", static_cast<short>(GetDlgCtrlID(w)), cls);
    PrintEscaped(text);
    std::printf("|");
    if (!lstrcmpiA(cls, "Button")) {
        std::printf("%ld", static_cast<long>(SendMessageA(w, BM_GETCHECK, 0, 0)));
    } else if (!lstrcmpiA(cls, HOTKEY_CLASSA)) {
        std::printf("%04lx", static_cast<long>(SendMessageA(w, HKM_GETHOTKEY, 0, 0)));
    } else if (!lstrcmpiA(cls, "ListBox")) {
        long count = static_cast<long>(SendMessageA(w, LB_GETCOUNT, 0, 0));
        std::printf("%ld", static_cast<long>(SendMessageA(w, LB_GETCURSEL, 0, 0)));
        for (long i = 0; i < count; ++i) {
            // Wide, because Wine hands an ANSI LB_GETTEXT from another process
            // only its first character.
            WCHAR wide[1024] = {};
            char entry[2048] = {};
            if (SendMessageW(w, LB_GETTEXTLEN, i, 0) < 1024)
                SendMessageW(w, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
            WideCharToMultiByte(CP_ACP, 0, wide, -1, entry, sizeof entry, nullptr, nullptr);
            std::printf(",%lx:", static_cast<unsigned long>(SendMessageA(w, LB_GETITEMDATA, i, 0)));
            PrintEscaped(entry);
        }
    }
    std::printf("\n");
    return TRUE;
}

// The visible main windows of every running editor.
struct Editors {
    HWND windows[16];
    int count;
};
static BOOL CALLBACK CollectEditor(HWND w, LPARAM lp) {
    Editors* found = reinterpret_cast<Editors*>(lp);
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (!std::strcmp(cls, "TL_EDIT") && IsWindowVisible(w) && found->count < 16) found->windows[found->count++] = w;
    return TRUE;
}
static Editors VisibleEditors() {
    Editors found{};
    EnumWindows(CollectEditor, reinterpret_cast<LPARAM>(&found));
    return found;
}

static bool WaitFor(bool wantPresent, DWORD ms, int wanted = 1) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        bool present = wantPresent ? VisibleEditors().count >= wanted : FindWindowA("TL_EDIT", nullptr) != nullptr;
        if (present == wantPresent) return true;
        Sleep(100);
    }
    return false;
}

static BOOL CALLBACK PrintDialog(HWND w, LPARAM) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
    char caption[256] = {}, text[1024] = {};
    GetWindowTextA(w, caption, sizeof caption);
    if (HWND t = GetDlgItem(w, 0xFFFF)) GetWindowTextA(t, text, sizeof text);
    std::printf("%s|%s\n", caption, text);
    return TRUE;
}

// The visible children of `parent`.
static BOOL CALLBACK CollectChild(HWND w, LPARAM lp) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
    if (GetParent(w) == list->front() && IsWindowVisible(w)) list->push_back(w);
    return TRUE;
}
// Group boxes hold others, and an up-down control sits on the edge of its buddy.
static bool SharesItsRoom(HWND w) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    return (!lstrcmpiA(cls, "Button") && (GetWindowLongA(w, GWL_STYLE) & 0xF) == BS_GROUPBOX) ||
           !lstrcmpiA(cls, UPDOWN_CLASSA);
}
static void PrintLayoutFaults(HWND parent) {
    std::vector<HWND> list{parent};
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
    RECT client{};
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (size_t i = 1; i < list.size(); ++i) {
        RECT r{}, both{};
        GetWindowRect(list[i], &r);
        char cls[64] = {};
        GetClassNameA(list[i], cls, sizeof cls);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
            std::printf("outside|%d|%s\n", GetDlgCtrlID(list[i]), cls);
        for (size_t j = i + 1; j < list.size(); ++j) {
            RECT o{};
            GetWindowRect(list[j], &o);
            if (!SharesItsRoom(list[i]) && !SharesItsRoom(list[j]) && IntersectRect(&both, &r, &o))
                std::printf("overlap|%d|%d\n", GetDlgCtrlID(list[i]), GetDlgCtrlID(list[j]));
        }
    }
}

// The panel of the editor's template inside a file dialog, and whether it has
// its room there.
static BOOL CALLBACK FindPanel(HWND w, LPARAM lp) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || !GetDlgItem(w, 1009 /* the Folder box */)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = w;
    return FALSE;
}
static void PrintPanelLayoutFaults(HWND dialog) {
    HWND panel = nullptr;
    EnumChildWindows(dialog, FindPanel, reinterpret_cast<LPARAM>(&panel));
    if (!panel) {
        std::printf("no panel\n");
        return;
    }
    RECT client{}, r{};
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(panel, &r);
    if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
        std::printf("outside|panel\n");
    PrintLayoutFaults(panel);
}

static LRESULT CALLBACK OtherProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, msg, wp, lp);
}

static int ShowOtherProgram(DWORD ms) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OtherProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ProbeOther";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "ProbeOther", "Other program", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                             800, 500, 300, 150, nullptr, nullptr, wc.hInstance, nullptr);
    if (!w) return 1;
    ShowWindow(w, SW_SHOWNORMAL);
    SetForegroundWindow(w);
    SetTimer(w, 1, ms, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == w) { DestroyWindow(w); continue; }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// The clipboard's Unicode text, given and read as hex bytes of UTF-8 (a
// command line would pass the characters through the code page).
static std::string FromHex(const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        bytes += static_cast<char>(std::strtol(pair, nullptr, 16));
    }
    return bytes;
}
static int SetClipboardUtf8(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (static_cast<size_t>(n) + 1) * sizeof(wchar_t));
    auto* wide = static_cast<wchar_t*>(GlobalLock(block));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, n);
    wide[n] = 0;
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) return 1;
    EmptyClipboard();
    bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return set ? 0 : 1;
}
static int PrintClipboardUtf8() {
    if (!OpenClipboard(nullptr)) return 1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* wide = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (wide) {
        int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<size_t>(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
        for (size_t i = 0; i + 1 < utf8.size(); ++i) std::printf("%02x", static_cast<unsigned char>(utf8[i]));
        std::printf("\n");
        GlobalUnlock(data);
    }
    CloseClipboard();
    return wide ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (!std::strcmp(argv[1], "setclip") && argc > 2) return SetClipboardUtf8(FromHex(argv[2]));
    if (!std::strcmp(argv[1], "getclip")) return PrintClipboardUtf8();
    DWORD ms = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 20000;
    if (!std::strcmp(argv[1], "log") && argc > 3) {
        std::string text = sample_text::ServerLog(static_cast<size_t>(std::atoll(argv[2])));
        FILE* f = std::fopen(argv[3], "wb");
        if (!f) return 1;
        bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        return std::fclose(f) == 0 && written ? 0 : 1;
    }
    if (!std::strcmp(argv[1], "answers")) {
        HWND w = Editor();
        if (!w) return 1;
        int answered = 0, missed = 0;
        DWORD longest = 0, start = GetTickCount();
        while (GetTickCount() - start < ms) {
            DWORD sent = GetTickCount();
            DWORD_PTR result = 0;
            if (SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++answered;
            else ++missed;
            if (GetTickCount() - sent > longest) longest = GetTickCount() - sent;
            Sleep(50);
        }
        std::printf("%d %d %lu\n", answered, missed, static_cast<unsigned long>(longest));
        return 0;
    }
    if (!std::strcmp(argv[1], "wait")) return WaitFor(true, ms, argc > 3 ? std::atoi(argv[3]) : 1) ? 0 : 1;
    if (!std::strcmp(argv[1], "gone")) return WaitFor(false, ms) ? 0 : 1;
    if (!std::strcmp(argv[1], "caption")) {
        HWND w = Editor();
        if (!w) return 1;
        char caption[600] = {};
        int n = GetWindowTextA(w, caption, sizeof caption);
        for (int i = 0; i < n; ++i) std::printf("%02x", static_cast<unsigned char>(caption[i]));
        std::printf("\n");
        return 0;
    }
    if (!std::strcmp(argv[1], "wcaption")) {
        HWND w = Editor();
        if (!w) return 1;
        wchar_t caption[600] = {};
        int n = GetWindowTextW(w, caption, 600);
        char utf8[1800] = {};
        int bytes = WideCharToMultiByte(CP_UTF8, 0, caption, n, utf8, sizeof utf8, nullptr, nullptr);
        for (int i = 0; i < bytes; ++i) std::printf("%02x", static_cast<unsigned char>(utf8[i]));
        std::printf("\n");
        return 0;
    }
    if (!std::strcmp(argv[1], "window")) {
        HWND w = Editor();
        if (!w) return 1;
        std::printf("%d %d\n", IsZoomed(w) ? 1 : 0, IsIconic(w) ? 1 : 0);
        return 0;
    }
    if (!std::strcmp(argv[1], "textarea")) {
        HWND w = Editor();
        HWND text = w ? FindWindowExA(w, nullptr, "RichEdit20A", nullptr) : nullptr;
        RECT r{};
        if (!text || !GetWindowRect(text, &r)) return 1;
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (!std::strcmp(argv[1], "caret")) {
        HWND w = Editor();
        HWND text = w ? FindWindowExA(w, nullptr, "RichEdit20A", nullptr) : nullptr;
        if (!text) return 1;
        // Messages whose answers need no buffer in this process.
        DWORD_PTR sel = 0, line = 0, lines = 0, length = 0;
        const UINT flags = SMTO_ABORTIFHUNG;
        if (!SendMessageTimeoutA(text, EM_GETSEL, 0, 0, flags, 5000, &sel) ||
            !SendMessageTimeoutA(text, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, flags, 5000, &line) ||
            !SendMessageTimeoutA(text, EM_GETLINECOUNT, 0, 0, flags, 5000, &lines) ||
            !SendMessageTimeoutA(text, WM_GETTEXTLENGTH, 0, 0, flags, 5000, &length))
            return 1;
        std::printf("%u %u %lu %lu %lu\n", LOWORD(sel), HIWORD(sel), static_cast<unsigned long>(line),
                    static_cast<unsigned long>(lines), static_cast<unsigned long>(length));
        return 0;
    }
    if (!std::strcmp(argv[1], "rect") && argc > 3) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        int id = std::atoi(argv[3]);
        HWND item = dialog && IsWindowVisible(dialog) ? (id ? GetDlgItem(dialog, id) : dialog) : nullptr;
        RECT r{};
        if (!item || !GetWindowRect(item, &r)) return 1;
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (!std::strcmp(argv[1], "text") && argc > 3) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        HWND item = dialog && IsWindowVisible(dialog) ? GetDlgItem(dialog, std::atoi(argv[3])) : nullptr;
        if (!item) return 1;
        // GetWindowText does not ask a window of another process for its text.
        char text[1024] = {};
        SendMessageA(item, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", text);
        return 0;
    }
    if (!std::strcmp(argv[1], "layout") && argc > 2) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        if (!dialog || !IsWindowVisible(dialog)) return 1;
        if (argc > 3 && !std::strcmp(argv[3], "panel")) PrintPanelLayoutFaults(dialog);
        else PrintLayoutFaults(dialog);
        return 0;
    }
    if (!std::strcmp(argv[1], "controls") && argc > 2) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        if (!dialog || !IsWindowVisible(dialog)) return 1;
        EnumChildWindows(dialog, PrintControl, 0);
        return 0;
    }
    if (!std::strcmp(argv[1], "other")) return ShowOtherProgram(ms);
    if (!std::strcmp(argv[1], "close")) {
        // Posted back to back, so that the editors end together.
        Editors found = VisibleEditors();
        for (int i = 0; i < found.count; ++i) PostMessageA(found.windows[i], WM_SYSCOMMAND, SC_CLOSE, 0);
        std::printf("%d\n", found.count);
        return found.count ? 0 : 1;
    }
    if (!std::strcmp(argv[1], "foreground")) {
        HWND w = GetForegroundWindow();
        char cls[64] = {}, caption[300] = {};
        if (w) {
            GetClassNameA(w, cls, sizeof cls);
            GetWindowTextA(w, caption, sizeof caption);
        }
        std::printf("%s|%s|%d\n", cls, caption, w ? IsWindowEnabled(w) : 0);
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        if (w && GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui)) {
            auto name = [](HWND h) {
                static char buf[4][64];
                static int i = 0;
                char* b = buf[i++ % 4];
                b[0] = 0;
                if (h) GetClassNameA(h, b, 64);
                return b;
            };
            std::printf("flags=%lx active=%s focus=%s capture=%s menuowner=%s\n", gui.flags, name(gui.hwndActive),
                        name(gui.hwndFocus), name(gui.hwndCapture), name(gui.hwndMenuOwner));
        }
        return 0;
    }
    if (!std::strcmp(argv[1], "dialogs")) {
        EnumWindows(PrintDialog, 0);
        return 0;
    }
    return 2;
}
