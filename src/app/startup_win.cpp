#include "app/startup.h"
#include "base/state.h"
#include "base/busy.h"
#include "control/window.h"
#include "app/cmdline.h"
#include "base/path.h"
#include "res/resource.h"
#include "settings/settings.h"
#include "macros/macros.h"
#include "document/document.h"
#include "document/backup.h"
#include "editing/editing.h"
#include "search/search.h"
#include <commctrl.h>
#include <shellapi.h>
#include <cstring>
#include <cstdlib>
#include <string>

// The command line is read as the system gives it, in UTF-16, and split in
// UTF-8 by the same rules (quotes and blanks are the same bytes in both), so
// that a name outside the code page reaches the file it names.
static void BuildSettingsFilePath(const std::string& commandLine) {
    std::string folder(FolderOf(ProgramPathOf(commandLine)));
    if (folder.empty()) {
        // Started by a bare name: the program's own module gives the folder.
        wchar_t module[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        folder = std::string(FolderOf(Utf8FromWide(module)));
    }
    if (!PutPathText(SettingsFilePath, sizeof SettingsFilePath, WideFromUtf8(folder + "tolva.cfg")))
        std::memcpy(SettingsFilePath, "tolva.cfg", sizeof "tolva.cfg");
}

// Puts the full path of the command-line name into CurrentFilePath; false when
// it cannot be held there (it is then treated like a file that cannot be opened).
static bool ResolveDocumentName(const std::string& name) {
    wchar_t full[MAX_PATH * 2] = {};
    DWORD n = GetFullPathNameW(WideFromUtf8(name).c_str(), MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return false;
    std::string path = DropClosingQuote(Utf8FromWide(std::wstring_view(full, n)));
    return PutPathText(CurrentFilePath, sizeof CurrentFilePath, WideFromUtf8(path));
}

// Gives the control, while the window is still hidden, the size it will have
// once the window shows maximized. The control lays out all of its text again
// whenever its size changes, which for a large document costs about as much as
// loading it; a document loaded at the final size is laid out once. Should the
// guess be off, the first WM_SIZE puts the control right as usual.
static void SizeEditorForMaximizedWindow() {
    HMONITOR monitor = MonitorFromWindow(MainWindow, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return;
    LONG style = GetWindowLongA(MainWindow, GWL_STYLE);
    LONG exStyle = GetWindowLongA(MainWindow, GWL_EXSTYLE);
    // A maximized window has its sizing border just outside the work area...
    RECT border{0, 0, 0, 0};
    AdjustWindowRectEx(&border, style & ~WS_BORDER, FALSE, exStyle);
    // ...and keeps the caption, menu bar and borders it has now.
    RECT window{}, client{};
    GetWindowRect(MainWindow, &window);
    GetClientRect(MainWindow, &client);
    LONG width = (info.rcWork.right - info.rcWork.left) + (border.right - border.left) -
                 ((window.right - window.left) - client.right);
    LONG height = (info.rcWork.bottom - info.rcWork.top) + (border.bottom - border.top) -
                  ((window.bottom - window.top) - client.bottom);
    if (width > 0 && height > 0) MoveWindow(EditorControl, 0, 0, width, height, FALSE);
}

bool StartEditor(HINSTANCE instance, const char* commandLine) {
    int n = MultiByteToWideChar(CP_ACP, 0, commandLine, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, commandLine, -1, wide.data(), n);
    return StartEditor(instance, wide.c_str());
}

// The size from which a file opens as a window of the store: the program's
// own, or the one in TOLVA_WINDOW_FROM (bytes), with which tests take larger
// files through the control's own path.
static void ReadWindowThreshold() {
    char value[32] = "";
    const DWORD n = GetEnvironmentVariableA("TOLVA_WINDOW_FROM", value, sizeof value);
    char* end = nullptr;
    const unsigned long long bytes = n > 0 && n < sizeof value ? std::strtoull(value, &end, 10) : 0;
    WindowFromBytes = end && end != value && *end == '\0' ? bytes : kWindowFromBytes;
}

bool StartEditor(HINSTANCE instance, const wchar_t* wideCommandLine) {
    const std::string commandLine = Utf8FromWide(wideCommandLine);
    ReadWindowThreshold();
    InitCommonControls();
    LoadLibraryA("riched20.dll");
    BuildSettingsFilePath(commandLine);
    ReadSettings();
    BuildAcceleratorTable();

    // The records below everything are filled here with what only the rooms
    // above them have: the window procedure and the hooks of the dialogs.
    SetBusyPartners({ProcessMessage, ShowCaretPosition, ShowInPositionItem});
    SetWideSelectionIndent([](uint64_t lo, uint64_t hi, bool unindent) { WindowBlockIndent(lo, hi, unindent); });
    AppInstance = instance;
    MainWindowClass.hInstance = instance;
    MainWindowClass.lpfnWndProc = MainWindowProc;
    OpenFileParams.hInstance = instance;
    OpenFileParams.lpfnHook = FileDialogHook;
    FindReplaceParams.hInstance = instance;
    FindReplaceParams.lpfnHook = FindReplaceHook;
    MainWindowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TOLVA));
    MainWindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&MainWindowClass);

    MainWindow = CreateWindowExA(0, "TL_EDIT", "Tolvane Edit", 0xCF0000, CW_USEDEFAULT, 0,
                                 CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    KeepCaptionWide(MainWindow);
    // Files dropped on the window open as Open opens them.
    DragAcceptFiles(MainWindow, TRUE);
    FindReplaceParams.hwndOwner = MainWindow;
    OpenFileParams.hwndOwner = MainWindow;
    ColorParams.hwndOwner = MainWindow;
    ShellInvokeParams.hwnd = MainWindow;

    CreateEditorControl();
    // A window that opens on a monitor of another scale gets no WM_DPICHANGED.
    using DpiForWindowFn = UINT(WINAPI*)(HWND);
    if (auto dpiFor = reinterpret_cast<DpiForWindowFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow"))))
        FollowDisplayScale(static_cast<int>(dpiFor(MainWindow)));
    // The position item's first text ends its menu break, which makes the menu
    // bar one row lower: given now, while the control is empty, the control
    // keeps its size from the first layout of a document to the first key.
    ShowCaretPosition();

    SetUiActive(false);
    DocumentArgument arg = ParseDocumentArgument(ArgumentStringOf(commandLine));
    if (arg.hasName) {
        if (ResolveDocumentName(arg.name)) {
            if (!arg.print) SizeEditorForMaximizedWindow();
            LoadDocument();
        } else {
            CurrentFilePath[0] = '\0';
            ShowMessage("Can't open file.", MB_ICONERROR);
        }
    }
    if (arg.print) {
        SendMessageA(MainWindow, WM_COMMAND, IDM_PRINT, 0);
        return false;
    }

    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    ForgetEditHistory();
    HMENU menu = GetMenu(MainWindow);
    CheckMenuItem(menu, IDM_WORDWRAP, (OptionFlags & OPT_WORDWRAP) ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(menu, IDM_AUTOINDENT, (OptionFlags & OPT_AUTOINDENT) ? MF_CHECKED : MF_UNCHECKED);
    BuildRecentFilesMenu();
    BuildMacrosPopup();
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    StartBackups();
    OfferBackup(arg.hasName);
    SetUiActive(true);
    return true;
}

void ProcessMessage(MSG& msg) {
    NoteUserInput(msg);
    if (FindReplaceDialog && IsDialogMessageA(FindReplaceDialog, &msg)) return;
    // A key that has no virtual-key code arrives as key 0 (Wine sends that for X
    // keys it cannot map), and 0 is also the key of every macro that has none:
    // such a press must not run them.
    bool keyWithoutCode = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == 0;
    if (!keyWithoutCode && TranslateAcceleratorA(MainWindow, AcceleratorTable, &msg)) {
        // An Alt accelerator's key never reaches the default window procedure,
        // which then takes an Alt released before that key for a press of Alt
        // alone and opens the menu bar (Wine does). Let it see the key too.
        // Only keys pressed with Alt: F10 alone is a menu key of its own; and
        // not Alt+F4, whose default action is to close.
        constexpr LPARAM ALT_HELD = 1 << 29;
        if (msg.message == WM_SYSKEYDOWN && (msg.lParam & ALT_HELD) && msg.wParam != VK_F4 &&
            IsWindow(MainWindow))
            DefWindowProcA(MainWindow, msg.message, msg.wParam, msg.lParam);
        return;
    }
    TranslateMessage(&msg);
    if (msg.hwnd && msg.hwnd == EditorControl) {
        // What the control does to the text on its own becomes a step of the edit history.
        // A large document's window moves first when a key takes the caret near its edge.
        if (WindowTakesMessage(msg)) return;
        BeforeControlMessage(msg);
        DispatchMessageA(&msg);
        AfterControlMessage();
        WindowAfterMessage(msg);
        return;
    }
    DispatchMessageA(&msg);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) ProcessMessage(msg);
    return static_cast<int>(msg.wParam);
}
