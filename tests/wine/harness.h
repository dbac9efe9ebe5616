// The in-process test harness: the real editor window in this process, driven
// through messages and the real message loop, with a responder that answers the
// message boxes and dialogs a command shows.
//
// Run the tests in a prefix prepared by scripts/wineprefix.sh (it puts every
// window in a virtual desktop; plain X windows without a window manager make
// each window close wait about 2 s):
//   WINEPREFIX=/tmp/wine-me DISPLAY=:N scripts/wineprefix.sh
//   WINEPREFIX=/tmp/wine-me DISPLAY=:N wine build-me-win/wine_tests.exe --gtest_filter='Mine*'
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// ---- files -------------------------------------------------------------------
// A new empty folder under the Windows temp folder; Windows path with a trailing backslash.
std::string NewTestFolder();
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);   // "" when missing
// Moves the file's last-write time by `seconds`, its bytes untouched (as a
// program that rewrote it later would leave it); false when it could not.
bool ShiftWriteTime(const std::string& path, int seconds);
bool FileExists(const std::string& path);
// The same for names in UTF-16 (names the code page cannot hold).
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool ShiftWriteTime(const std::wstring& path, int seconds);
bool FileExists(const std::wstring& path);
// Another program writes `bytes` over the file at `offset`, in place, as it may
// while the file is mapped (no cut, no new file); false when it could not.
bool OverwriteInPlace(const std::string& path, uint64_t offset, const std::string& bytes);
// Cuts the file at `path` to nothing from outside Windows (as a drive that
// goes away leaves a view without its pages): a program of the system under
// Wine, which no mapping stops. True once the file is empty.
bool CutFromOutside(const std::string& path);

// ---- editors in other processes ---------------------------------------------------
struct OtherEditor {
    HWND window;
    std::wstring caption;
};
// The main windows of the editor that other processes show.
std::vector<OtherEditor> OtherEditors();
// Closes one as its user would and waits (bounded) until its process has ended.
void CloseOtherEditor(HWND window);

// ---- the editor ----------------------------------------------------------------
// One run of the editor, as if started as "<Folder()>tolva.exe" ARGS: tolva.cfg
// lives in Folder(). Put files there before Start(). The destructor ends the run.
class EditorSession {
public:
    EditorSession();
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    const std::string& Folder() const { return folder_; }
    // Copies the built tolva.exe into Folder(), so that a new window starts
    // the real program; false when it could not.
    bool PutProgramBeside() const;
    std::string Path(const std::string& name) const { return folder_ + name; }

    // Runs start-up with the given argument string (quote it yourself if needed);
    // returns what start-up returned (false after a print from the command line).
    bool Start(const std::string& args = "");
    // Runs start-up with a whole command line of its own in UTF-16, program
    // path included (for a program folder outside the code page).
    bool StartWide(const std::wstring& commandLine);
    // Ends the run the normal way but without the save question: clears the
    // modified flag, sends WM_CLOSE, pumps until WM_QUIT, resets the state.
    void Stop();
    // Sends WM_CLOSE as the user would (QuerySave may ask); returns true when the
    // window was destroyed (the run is then over).
    bool Close();
    bool Running() const { return running_; }

private:
    std::string folder_;
    bool running_ = false;
    void Finish();
};

// Processes the messages waiting for this thread through the program's own loop
// (find dialog, accelerator table, dispatch), then keeps going for `ms` more.
void Pump(int ms = 0);
// True when WM_QUIT came through Pump since the last Start.
bool QuitSeen();

// ---- keys ----------------------------------------------------------------------
// Modifier keys held for a key press: VK_SHIFT, VK_CONTROL, VK_MENU (Alt).
// Posts the key-down and key-up to the focused window (the editor control by
// default) through the real message loop, with the modifiers set in the thread's
// key state, then pumps. Alt makes it a WM_SYSKEYDOWN.
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {}, HWND target = nullptr);
// Types the characters as WM_CHAR messages; '\r' and '\n' press Enter, '\t' Tab.
void TypeText(const std::string& text, HWND target = nullptr);

// ---- the control ----------------------------------------------------------------
std::string EditorText();                       // line breaks as single CR
std::wstring ControlText();                     // the control's own UTF-16, line breaks as single CR
void SetEditorText(const std::string& text);    // WM_SETTEXT; then clears modified and undo
void SetSelection(long start, long end);
std::pair<long, long> GetSelection();
bool EditorModified();
std::string WindowText(HWND window);
// Puts `text` on the clipboard as Unicode text, as another program would.
bool PutWideOnClipboard(const std::wstring& text);

// ---- the responder ----------------------------------------------------------------
// What a dialog showed when the responder first saw it.
struct DialogSeen {
    std::string caption;
    std::string text;     // a message box's text; "" for other dialogs
    UINT icon = 0;        // MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION or 0
    std::string className;
};

// An action is offered every dialog of this thread that is visible and enabled
// (the top one first); it returns true when it handled it, and is then done.
using DialogAction = std::function<bool(HWND dialog)>;
void Respond(DialogAction action);
// Convenience: the next message box is answered with this button (IDYES, IDNO,
// IDCANCEL, IDOK); the action also fits any other dialog with that button.
void AnswerNext(int buttonId);

// Another program takes the activation while `path` is rewritten with `bytes`
// (its write time moved on visibly), and gives it back with `answer` for the
// reload question; false when the write time could not be moved.
bool ChangedWhileAway(const std::wstring& path, const std::string& bytes, int answer);
bool ChangedWhileAway(const std::string& path, const std::string& bytes, int answer);
// Dialogs seen since the last ClearDialogs (in the order they appeared).
const std::vector<DialogSeen>& DialogsSeen();
void ClearDialogs();
// Actions still queued (a test that expected a dialog which never came).
size_t PendingResponses();
// A dialog that nobody answered is cancelled after this many ms (default 8000),
// and counted here so the test can fail instead of hanging.
int UnansweredDialogs();

// Answers an Open or Save As dialog: types the path into its file name field
// and presses OK (ChooseFile) or Cancel (CancelFileDialog).
DialogAction ChooseFile(const std::string& path);
DialogAction CancelFileDialog(const std::string& typed = "");
// The same with a name in UTF-16 (pasted into the name field as a person would).
DialogAction ChooseWideFile(const std::wstring& path);

// Helpers for actions.
void ClickButton(HWND dialog, int id);
std::string DialogItemText(HWND dialog, int id);
void SetDialogItemText(HWND dialog, int id, const std::string& text);
HWND FindDialogChild(HWND dialog, const char* className, int index = 0);

// The clipboard's text (CF_TEXT) and its Unicode text (CF_UNICODETEXT);
// empty when there is none or another program holds the clipboard.
std::string ClipboardText();
std::wstring WideOnClipboard();
