// A small helper for the black-box tests: it runs in the same Wine desktop as
// the editor and reports what a user would see of its window.
//   probe wait [ms]     wait until the editor's main window is visible
//   probe gone [ms]     wait until no editor window is left
//   probe caption       print the main window's caption as hex bytes
//   probe dialogs       print the captions and texts of the visible dialogs
//   probe rect CAPTION ID   print the screen rectangle "left top right bottom" of
//                       control ID in the visible dialog CAPTION (for real mouse clicks)
//   probe item CAPTION ID   print the text of control ID in the visible dialog CAPTION
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static HWND Editor() {
    HWND w = FindWindowA("TL_EDIT", nullptr);
    return (w && IsWindowVisible(w)) ? w : nullptr;
}

static bool WaitFor(bool wantPresent, DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        bool present = wantPresent ? Editor() != nullptr : FindWindowA("TL_EDIT", nullptr) != nullptr;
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

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    DWORD ms = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 20000;
    if (!std::strcmp(argv[1], "wait")) return WaitFor(true, ms) ? 0 : 1;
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
    if (!std::strcmp(argv[1], "rect") && argc > 3) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        HWND item = dialog && IsWindowVisible(dialog) ? GetDlgItem(dialog, std::atoi(argv[3])) : nullptr;
        RECT r{};
        if (!item || !GetWindowRect(item, &r)) return 1;
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (!std::strcmp(argv[1], "item") && argc > 3) {
        HWND dialog = FindWindowA("#32770", argv[2]);
        HWND item = dialog && IsWindowVisible(dialog) ? GetDlgItem(dialog, std::atoi(argv[3])) : nullptr;
        if (!item) return 1;
        // GetWindowText does not ask a window of another process; the message does.
        char text[1024] = {};
        DWORD_PTR got = 0;
        SendMessageTimeoutA(item, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                            &got);
        std::printf("%s\n", text);
        return 0;
    }
    if (!std::strcmp(argv[1], "dialogs")) {
        EnumWindows(PrintDialog, 0);
        return 0;
    }
    return 2;
}
