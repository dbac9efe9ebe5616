// Documents and files: open and save, recent lists with the file-dialog hook,
// outside changes, printing and the Explorer menu (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>
#include <string_view>
#include "control/control_memory.h"
#include "control/textcodec.h"
#include "control/control.h"
#include "control/line_breaks.h"

// open and save (document_win.cpp)
bool QuerySave(HWND owner);
void LoadDocument();
void SetDocumentCaption();
LRESULT CmdNew();
LRESULT CmdOpen();
LRESULT CmdSave();     // 0 saved, 1 not saved
LRESULT CmdSaveAs();   // 0 saved, 1 not saved
// Streams the whole file behind `file` into a fresh control as plain text, in
// place of the current one; GoOn when it is in. A file the control cannot
// hold leaves the current text as it was (tell the user with ShowLoadRefused).
LoadVerdict StreamFileIn(HANDLE file);
void ShowLoadRefused(LoadVerdict verdict);
// Opens a kept text (the bytes of a file in `bytesEncoding`) as a modified
// document of `form` under the name the caller put in CurrentFilePath
// (untitled when empty), with the caret at `caret`; false when it cannot be
// opened (the document shown stays, and the user was told).
bool OpenKeptText(std::string_view bytes, TextEncoding bytesEncoding, TextForm form, long caret);
// Opens the file the caller put in CurrentFilePath as a window of the store
// with the kept `edits` laid over it (a backup's list of pieces over the file
// of `fileSize` bytes), modified, the caret at the byte `caret`; false when
// the file cannot be opened or is not of that size (the user was told of the
// first; the document is then untitled and empty, or the one shown before).
struct StoredPieces;
bool OpenKeptWindow(TextEncoding encoding, LineBreaks breaks, uint64_t fileSize, const StoredPieces& edits,
                    uint64_t caret);

// recent files and folders (recent_win.cpp, filedialog_win.cpp)
void PushRecentFile();
void BuildRecentFilesMenu();
LRESULT CmdRecentFile(int slot);
UINT_PTR CALLBACK FileDialogHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Shows the Open (or Save As) dialog that OpenFileParams describes, in its wide
// form: its file buffer (a path text, base/path.h) fills the name box, and the
// chosen path goes back into it, the file title too where the record has a
// buffer for it. False when cancelled, or when the chosen path cannot be held
// (said in a message).
bool ShowFileDialog(bool save);
// The encoding chosen in the last Save As dialog confirmed (it starts at the
// document's own).
extern TextEncoding SaveAsEncoding;
// The same for the line breaks.
extern LineBreakStyle SaveAsLineBreaks;

// Starts the program beside the settings file on `path` (Open in a new window).
void StartSecondInstance(const std::wstring& path);

// files dropped on the window (drop_win.cpp)
// Takes the names of a drop and posts WM_DROPPEDFILES (state.h); the drop
// handle stays the caller's.
void TakeDroppedFiles(HDROP drop);
// The first dropped file opens here (the save question first), each other one
// in a new window.
void OpenDroppedFiles();

// outside changes and save on switch (activation_win.cpp)
// True while the save on switching programs runs: nobody is there to answer a question.
inline bool SaveOnSwitchRunning = false;
void OnActivateApp(bool active);
// Posted to the main window after the reload question: the click that brought
// the program back may have left the editor waiting for a button release that
// the question box took.
constexpr UINT WM_QUESTIONANSWERED = WM_APP + 1;
void EndStaleEditorClick();

// printing (print_win.cpp)
LRESULT CmdPrint();
LRESULT CmdPageSetup();

// Explorer menu (explorer_win.cpp)
void BuildExplorerMenu();
void InvokeShellCommand(UINT id);
