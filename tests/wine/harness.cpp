/*
 * Runs the editor inside the test's own thread and lets a test act as its user: it makes files,
 * posts keys, answers dialogs and reads back text, selection and clipboard. A modal dialog blocks
 * the test's code, so answers are queued before the action that opens it; a thread timer, which
 * the dialog's own message loop also dispatches, offers the front answer to the open dialogs.
 * Posted keys and clicks take effect only when messages are dispatched, which is Pump's work. The
 * answer queue, the dialog record and the quit flag are shared by the whole process, so a new
 * session clears the first two and a start resets the third.
 */
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "app/startup.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

// ---- files -------------------------------------------------------------------
std::string NewTestFolder() {
    // The process id keeps parallel test runs apart and the counter keeps calls apart: process
    // 1234 gets tolva-test-1234-1, then tolva-test-1234-2.
    static int counter = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    for (;;) {
        std::string folder = std::string(temp) + "tolva-test-" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(++counter) + "\\";
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        // A folder left by an earlier process with the same id only moves the counter on. Another
        // error would come back for each number, so it ends the loop.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return folder;
    }
}

// The ANSI names of the tests are names in the code page.
static std::wstring WideOf(const std::string& ansi) {
    // A length of -1 makes the count include the closing zero: "ab" gives n = 3, and the resize
    // below drops the zero again. A failed conversion gives an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), n);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// Replaces the whole file, and empty bytes leave an empty file. Nothing is shared, so the open
// fails, without a report, while another handle has the file open for reading or writing.
void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}
void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteFileBytes(WideOf(path), bytes); }

// Asks for attribute access only and shares reading and writing, so the time can be moved while
// another handle is open on the file.
bool ShiftWriteTime(const std::wstring& path, int seconds) {
    HANDLE f = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    FILETIME t{};
    bool done = GetFileTime(f, nullptr, nullptr, &t) != FALSE;
    ULARGE_INTEGER v{{t.dwLowDateTime, t.dwHighDateTime}};
    // File times count units of 100 ns, so 10 seconds add 100,000,000. Negative seconds wrap as
    // unsigned, and the sum wraps back to the earlier time.
    v.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * 10000000LL);
    t.dwLowDateTime = v.LowPart;
    t.dwHighDateTime = v.HighPart;
    // The null pointers leave the creation and access times as they are.
    done = done && SetFileTime(f, nullptr, nullptr, &t) != FALSE;
    CloseHandle(f);
    return done;
}
bool ShiftWriteTime(const std::string& path, int seconds) { return ShiftWriteTime(WideOf(path), seconds); }

// Changes bytes within an existing file without cutting it first: what lies before and after the
// written range stays. A write that passes the end makes the file longer.
bool OverwriteInPlace(const std::string& path, uint64_t offset, const std::string& bytes) {
    HANDLE f = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    const bool done = SetFilePointerEx(f, at, nullptr, FILE_BEGIN) &&
                      WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                      written == bytes.size();
    CloseHandle(f);
    return done;
}

// Empties a file through a program of the host system, outside Wine's own file handling. Without
// Wine's path function in kernel32 it returns false, so it works under Wine only.
bool CutFromOutside(const std::string& path) {
    using UnixName = char*(CDECL*)(const WCHAR*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return false;
    char* name = unixName(WideOf(path).c_str());
    if (!name) return false;
    std::string command = std::string("/usr/bin/truncate -s 0 ") + name;
    // Wine allocates the name on the process heap and leaves it to the caller to free; the command
    // already holds a copy.
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // (Wine cannot wait for a program of the system: the file's size tells
    // when it has done its work.)
    for (int tries = 0; tries < 200; ++tries) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow == 0 &&
            data.nFileSizeHigh == 0)
            return true;
        // 200 tries of 50 ms give the program about 10 seconds. A file that was empty from the
        // start counts as done at the first look.
        Sleep(50);
    }
    return false;
}

// A missing file and an empty one both give an empty string; use FileExists to tell them apart.
std::string ReadFileBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(f);
    return bytes;
}
std::string ReadFileBytes(const std::string& path) { return ReadFileBytes(WideOf(path)); }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool FileExists(const std::string& path) { return FileExists(WideOf(path)); }

// ---- the responder ---------------------------------------------------------------
namespace {
// Only the front action is offered to dialogs, so the queue's order is the order in which dialogs
// must appear.
std::deque<DialogAction> actions;
std::vector<DialogSeen> seen;
// Serves twice: a handle found here is already recorded in seen, and its tick starts the wait for
// an answer.
std::map<HWND, DWORD> firstSeen;   // dialog -> tick count when first seen
int unanswered = 0;
int unansweredTimeoutMs = 8000;
// An action that sends messages may let the timer fire again inside itself; the flag keeps that
// inner tick from running the same front action twice.
bool responderBusy = false;
UINT_PTR responderTimer = 0;
bool quitSeen = false;

// Names a message box's icon by comparing handles: LoadIcon gives the same shared handle for a
// system icon each time. A dialog without one of these four gives 0.
UINT IconOf(HWND dialog) {
    struct Known { LPCSTR id; UINT flag; };
    static const Known known[] = {
        {MAKEINTRESOURCEA(32513), MB_ICONERROR}, {MAKEINTRESOURCEA(32515), MB_ICONWARNING},
        {MAKEINTRESOURCEA(32516), MB_ICONINFORMATION}, {MAKEINTRESOURCEA(32514), MB_ICONQUESTION}};
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0) continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        for (const Known& k : known)
            if (icon && icon == LoadIconA(nullptr, k.id)) return k.flag;
    }
    return 0;
}

// A message box keeps its text under id 0xFFFF, which is -1 as a 16-bit id. A dialog without such
// a child gives an empty text.
std::string MessageTextOf(HWND dialog) {
    if (HWND text = GetDlgItem(dialog, 0xFFFF)) return WindowText(text);
    return {};
}

// Dialogs of this thread, top of the Z order first.
std::vector<HWND> ThreadDialogs() {
    std::vector<HWND> result;
    DWORD thread = GetCurrentThreadId();
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(w, nullptr) != thread) continue;
        if (!IsWindowVisible(w)) continue;
        char cls[16] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::strcmp(cls, "#32770") == 0) result.push_back(w);
    }
    return result;
}

// One tick records new dialogs, then gives at most one answer, then looks for a dialog that has
// waited too long.
void CALLBACK ResponderTick(HWND, UINT, UINT_PTR, DWORD) {
    if (responderBusy) return;
    responderBusy = true;
    std::vector<HWND> dialogs = ThreadDialogs();
    DWORD now = GetTickCount();
    for (HWND d : dialogs) {
        if (firstSeen.count(d)) continue;
        // Recorded before any action runs, so the record shows the dialog as it opened and not as
        // an answer changed it.
        firstSeen[d] = now;
        DialogSeen s;
        s.caption = WindowText(d);
        s.text = MessageTextOf(d);
        s.icon = IconOf(d);
        s.className = "#32770";
        seen.push_back(s);
    }
    // Windows may give a destroyed dialog's handle to a new one; dropping dead handles lets the
    // new dialog be recorded too.
    for (auto it = firstSeen.begin(); it != firstSeen.end();)
        it = IsWindow(it->first) ? std::next(it) : firstSeen.erase(it);

    bool handled = false;
    if (!actions.empty()) {
        for (HWND d : dialogs) {
            // A disabled dialog lies under a modal one it owns and cannot be used until that one
            // ends.
            if (!IsWindowEnabled(d)) continue;
            // An action returns false for a dialog that is not its own and then stays at the
            // front, holding back those behind it. After a success the tick stops, since the
            // posted click has not been handled yet.
            if (actions.front()(d)) {
                actions.pop_front();
                handled = true;
                break;
            }
        }
    }
    if (!handled) {
        for (HWND d : dialogs) {
            if (!IsWindowEnabled(d)) continue;
            // Cancels only when no answer is queued, so that a test without an answer does not
            // hang. The restarted wait means a dialog that survives is cancelled and counted again
            // after another 8 seconds. The unsigned difference stays right when the tick count
            // wraps.
            if (now - firstSeen[d] > static_cast<DWORD>(unansweredTimeoutMs) && actions.empty()) {
                ++unanswered;
                firstSeen[d] = now;
                PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                break;
            }
        }
    }
    responderBusy = false;
}

// A timer without a window belongs to the calling thread and fires only while that thread
// dispatches messages. It is made once and never stopped.
void EnsureResponder() {
    if (!responderTimer) responderTimer = SetTimer(nullptr, 0, 40, ResponderTick);
}
}  // namespace

void Respond(DialogAction action) { EnsureResponder(); actions.push_back(std::move(action)); }

// Waits for a dialog that has this button: others are declined, and the answer stays queued.
void AnswerNext(int buttonId) {
    Respond([buttonId](HWND d) {
        HWND button = GetDlgItem(d, buttonId);
        if (!button) return false;
        ClickButton(d, buttonId);
        return true;
    });
}

// Plays a change made by another program while the editor is in the background. The result says
// that the file was changed, not that a dialog came up; an unused answer stays in the queue.
bool ChangedWhileAway(const std::wstring& path, const std::string& bytes, int answer) {
    SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    WriteFileBytes(path, bytes);
    // Moves the time 10 seconds on, so the new write differs from the old one even when both fall
    // within the clock's resolution.
    if (!ShiftWriteTime(path, 10)) return false;
    // Must come before the activation: a modal dialog opened by it would keep SendMessage from
    // returning until answered.
    AnswerNext(answer);
    SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
    Pump();
    return true;
}

bool ChangedWhileAway(const std::string& path, const std::string& bytes, int answer) {
    return ChangedWhileAway(WideOf(path), bytes, answer);
}

const std::vector<DialogSeen>& DialogsSeen() { return seen; }
// Clears the record only. Queued answers and the unanswered count stay, and a dialog still open is
// not recorded a second time.
void ClearDialogs() { seen.clear(); }
size_t PendingResponses() { return actions.size(); }
int UnansweredDialogs() { return unanswered; }

// Finds the name box in either style of file dialog. Null means that the dialog is no file dialog,
// and the actions below then decline it.
static HWND FileNameField(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, 1152)) return edit;   // edt1
    return GetDlgItem(dialog, 1148);                         // cmb13
}

DialogAction ChooseFile(const std::string& path) { return ChooseWideFile(WideOf(path)); }

DialogAction ChooseWideFile(const std::wstring& path) {
    // The path is captured by value, because the action runs later, when the caller's string may
    // be gone.
    return [path](HWND d) {
        HWND field = FileNameField(d);
        if (!field) return false;
        SetWindowTextW(field, path.c_str());
        ClickButton(d, IDOK);
        return true;
    };
}

DialogAction CancelFileDialog(const std::string& typed) {
    return [typed](HWND d) {
        HWND field = FileNameField(d);
        if (!field) return false;
        SetWindowTextA(field, typed.c_str());
        ClickButton(d, IDCANCEL);
        return true;
    };
}

// Posted, not sent: the click may open a further dialog, as a wrong line number in Go To does.
// Sent from an action, it would run that dialog inside the tick with responderBusy set, and nobody
// could answer it.
void ClickButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string DialogItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

void SetDialogItemText(HWND dialog, int id, const std::string& text) {
    // Takes effect at once, unlike the posted click, so text set before ClickButton is in place
    // when the button is handled.
    SetDlgItemTextA(dialog, id, text.c_str());
}

namespace {
struct ChildSearch { const char* cls; int index; HWND found; };
BOOL CALLBACK MatchChild(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    // The index counts down on class matches only: for index 1 the first match takes it to 0 and
    // the second is the one found. FALSE ends the search.
    if (lstrcmpiA(cls, s->cls) == 0 && s->index-- == 0) { s->found = w; return FALSE; }
    return TRUE;
}
}  // namespace

HWND FindDialogChild(HWND dialog, const char* className, int index) {
    ChildSearch search{className, index, nullptr};
    EnumChildWindows(dialog, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// ---- pumping ---------------------------------------------------------------------
void Pump(int ms) {
    // Handles messages for at least ms milliseconds. It can last far longer, since a modal dialog
    // opened by a message runs its own loop inside ProcessMessage.
    EnsureResponder();
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is noted and swallowed, as the test process must go on; Finish
            // waits for the flag.
            if (msg.message == WM_QUIT) { quitSeen = true; continue; }
            ProcessMessage(msg);
        }
        // Tested after the queue is emptied, so even Pump(0) handles what is waiting.
        if (static_cast<int>(GetTickCount() - start) >= ms) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

bool QuitSeen() { return quitSeen; }

// ---- editors in other processes ---------------------------------------------------
static BOOL CALLBACK CollectOtherEditor(HWND w, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    // The test's own editor has the same window class, so the process id tells the others from it.
    if (pid == GetCurrentProcessId() || std::strcmp(cls, "TL_EDIT") != 0) return TRUE;
    wchar_t caption[512] = {};
    GetWindowTextW(w, caption, 512);
    reinterpret_cast<std::vector<OtherEditor>*>(lp)->push_back({w, caption});
    return TRUE;
}

std::vector<OtherEditor> OtherEditors() {
    std::vector<OtherEditor> found;
    EnumWindows(CollectOtherEditor, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CloseOtherEditor(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Opened before the close is posted, so the handle still stands for that process after it ends
    // and its id is free for reuse.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (process) {
        // Blocks for up to 15 seconds without handling this thread's messages, and does not report
        // whether the process ended.
        WaitForSingleObject(process, 15000);
        CloseHandle(process);
    }
}

// ---- the editor ----------------------------------------------------------------
EditorSession::EditorSession() : folder_(NewTestFolder()) {
    // Answers an earlier test queued and never used (it failed part-way) would
    // stand before this one's and leave its dialogs waiting.
    actions.clear();
    seen.clear();
    unanswered = 0;
}

// Copies the program from the folder of the running test into the session's folder. Start only
// names that path in its command line and runs the editor in this process.
bool EditorSession::PutProgramBeside() const {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    const char* slash = std::strrchr(self, '\\');
    if (!slash) return false;
    std::string program = std::string(self, static_cast<size_t>(slash + 1 - self)) + "tolva.exe";
    return CopyFileA(program.c_str(), Path("tolva.exe").c_str(), FALSE) != FALSE;
}

EditorSession::~EditorSession() {
    if (running_) Stop();
}

// The character type picks the StartEditor overload. The responder is set up first, so dialogs
// opened during the start can be answered.
template <typename Char> static bool StartWith(const Char* commandLine, bool& running) {
    EnsureResponder();
    ResetEditorState();
    quitSeen = false;
    bool loop = StartEditor(GetModuleHandleA(nullptr), commandLine);
    // Set whatever StartEditor returned, so Stop also tears down a start that asked for no message
    // loop.
    running = true;
    Pump();
    return loop;
}

bool EditorSession::Start(const std::string& args) {
    // The folder already ends in a backslash. Only the program's path is quoted here: arguments go
    // in as given, so a name with spaces must bring its own quotes.
    std::string commandLine = "\"" + folder_ + "tolva.exe\"";
    if (!args.empty()) commandLine += " " + args;
    return StartWith(commandLine.c_str(), running_);
}

bool EditorSession::StartWide(const std::wstring& commandLine) { return StartWith(commandLine.c_str(), running_); }

void EditorSession::Finish() {
    // Gives the editor about 2 seconds (400 times 5 ms) to post its quit message.
    for (int i = 0; i < 400 && !quitSeen; ++i) Pump(5);
    // Modeless find dialogs the test left open.
    for (HWND d : ThreadDialogs()) DestroyWindow(d);
    Pump();
    // Windows refuses this while a window of the class exists, so it comes after the windows are
    // gone. The next session in this process can then register the class afresh.
    UnregisterClassA("TL_EDIT", GetModuleHandleA(nullptr));
    ResetEditorState();
    running_ = false;
}

void EditorSession::Stop() {
    if (!running_) return;
    if (IsWindow(MainWindow)) {
        // Marks the text as saved, so the close finds no unsaved change in the control.
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
        if (IsWindowVisible(MainWindow)) SendMessageA(MainWindow, WM_CLOSE, 0, 0);
        else DestroyWindow(MainWindow);   // a print run never shows its window
    }
    Finish();
}

// Closes as a user would, leaving the modified flag alone. Answers to dialogs it may open must be
// queued before the call. False means that the window refused to close and the session still runs.
bool EditorSession::Close() {
    if (!running_) return true;
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    Pump();
    if (IsWindow(MainWindow)) return false;
    Finish();
    return true;
}

// ---- keys ----------------------------------------------------------------------
static bool IsExtendedKey(WORD vk) {
    // These keys share scan codes with the numeric keypad or the left-hand modifiers; the extended
    // bit tells them apart.
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

void PressKey(WORD vk, std::initializer_list<WORD> modifiers, HWND target) {
    // Chosen once, so the release goes to the window that got the press even if the press moved
    // the focus.
    HWND to = target ? target : (GetFocus() ? GetFocus() : EditorControl);
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof state);
    bool alt = false;
    for (WORD m : modifiers) {
        // 0x80 is the bit for a key held down. Both the general and the left-hand key are set, as
        // code may ask for either.
        state[m] |= 0x80;
        if (m == VK_SHIFT) state[VK_LSHIFT] |= 0x80;
        if (m == VK_CONTROL) state[VK_LCONTROL] |= 0x80;
        if (m == VK_MENU) { state[VK_LMENU] |= 0x80; alt = true; }
    }
    SetKeyboardState(state);
    UINT scan = MapVirtualKeyA(vk, 0);
    // The message's fields: repeat count 1, the scan code from bit 16, the extended key in bit 24
    // and Alt in bit 29.
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | (IsExtendedKey(vk) ? (1 << 24) : 0) |
                (alt ? (1 << 29) : 0);
    PostMessageA(to, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp);
    Pump();
    // The two top bits say that the key was down before and is now being released.
    PostMessageA(to, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lp | static_cast<LPARAM>(0xC0000000));
    Pump();
    // Put back only after both pumps, because handlers read the modifiers when a message is
    // dispatched, not when it is posted.
    SetKeyboardState(saved);
}

void TypeText(const std::string& text, HWND target) {
    for (char c : text) {
        // Line ends and tabs go as key presses, so key handling sees them; other characters arrive
        // as WM_CHAR alone. A "\r\n" pair presses Return twice.
        if (c == '\r' || c == '\n') { PressKey(VK_RETURN, {}, target); continue; }
        if (c == '\t') { PressKey(VK_TAB, {}, target); continue; }
        HWND to = target ? target : (GetFocus() ? GetFocus() : EditorControl);
        // Without the cast a byte such as 0xE9 would be sign-extended into a different character
        // code where char is signed.
        PostMessageA(to, WM_CHAR, static_cast<unsigned char>(c), 1);
        Pump();
    }
}

// ---- the control ----------------------------------------------------------------
// Every byte, NUL bytes included (Wine's EM_GETTEXTRANGE ends its copy at one).
std::string EditorText() {
    LRESULT length = SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0);
    // Room for two bytes a character, as a double-byte code page may need.
    std::string text(2 * static_cast<size_t>(length) + 2, '\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(text.size());
    // The default form keeps a paragraph end as a single \r, so the text matches strings such as
    // "one\rtwo" and the control's own positions.
    get.flags = GT_DEFAULT;
    get.codepage = CP_ACP;
    LRESULT got = SendMessageA(EditorControl, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::wstring ControlText() {
    std::wstring wide(static_cast<size_t>(SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0)) + 2, L'\0');
    GETTEXTEX get{};
    // The size is given in bytes, while the returned count is in characters.
    get.cb = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    // 1200 is the code page number of UTF-16, so no character is lost on the way through the ANSI
    // code page.
    get.codepage = 1200;
    LRESULT n = SendMessageA(EditorControl, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                             reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<size_t>(n > 0 ? n : 0));
    return wide;
}

void SetEditorText(const std::string& text) {
    // The text ends at its first NUL byte, as it is passed as a C string.
    SendMessageA(EditorControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    // Together with the cleared flag this gives a fresh start: a later undo reaches only what the
    // test itself did.
    ForgetEditHistory();
    Pump();
}

// Positions count from 0 with a line end as one character: in "one\rtwo\r  three" position 10 is
// the "t" of "three". The pump lets the editor handle the change before the test looks.
void SetSelection(long start, long end) {
    SendMessageA(EditorControl, EM_SETSEL, start, end);
    Pump();
}

std::pair<long, long> GetSelection() {
    DWORD s = 0, e = 0;
    // Read through the pointers because the return value packs both ends into 16 bits each, too
    // few for positions above 65535.
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return {static_cast<long>(s), static_cast<long>(e)};
}

bool EditorModified() { return SendMessageA(EditorControl, EM_GETMODIFY, 0, 0) != 0; }

bool PutWideOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(MainWindow)) return false;
    EmptyClipboard();
    // The clipboard takes movable memory only. The extra character is the closing zero, which
    // readers need to find the end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    // Once this succeeds the system owns the block, so it is not freed here.
    bool put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return put;
}

std::string WindowText(HWND window) {
    // A missing window reads as empty, so DialogItemText cannot tell an absent item from an empty
    // one.
    if (!window) return {};
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(window, text.data(), length + 1);
    // The reported length may exceed the real one, so the text is cut to what was copied, which
    // also drops the closing zero.
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(MainWindow)) return text;
    // Windows makes CF_TEXT from Unicode text when only that was put there; characters outside the
    // code page are then lost.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::wstring WideOnClipboard() {
    std::wstring text;
    if (!OpenClipboard(MainWindow)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Copied while the clipboard is open: the handle stays the clipboard's and may not be
            // used after closing.
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
