// Documents and files: open and save, recent lists with the file-dialog hook,
// outside changes, printing and the Explorer menu (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <string_view>

// open and save (document_win.cpp)
bool QuerySave(HWND owner);
void LoadDocument();
void SetDocumentCaption();
LRESULT CmdNew();
LRESULT CmdOpen();
LRESULT CmdSave();     // 0 saved, 1 not saved
LRESULT CmdSaveAs();   // 0 saved, 1 not saved
// Streams the whole file behind `file` into the control as plain text.
void StreamFileIn(HANDLE file);
// Puts `text` (line breaks as single CR) in place of the whole text, in a fresh
// control: the document is modified and has nothing to undo. Wine's control
// needs time quadratic in the line count to delete or replace text over many
// lines; this costs what streaming the text in costs.
void ReplaceEditorText(std::string_view text);
// Copies the selection into `into`, which has room for `bytes` bytes with the
// closing NUL (two a character and one more always suffice), and returns its
// length in bytes. A NUL byte in the text is copied like any other:
// EM_GETSELTEXT and EM_GETTEXTRANGE end their copy at one under Wine.
size_t CopySelectedText(char* into, size_t bytes);
// The most bytes one character takes in the system code page: 1 where bytes
// are characters, 2 in a double-byte code page.
size_t BytesPerCharacter();
// How many characters (the control's positions) these bytes of the system
// code page make.
long CharactersIn(std::string_view bytes);
// The whole text with single-CR line breaks, NUL bytes included: EM_GETTEXTRANGE
// ends its copy at one under Wine.
std::string WholeText();
// Replaces the selection by `text` as one undo step, leaving the caret behind
// it; NUL bytes in `text` are inserted with the rest.
void ReplaceSelectionText(std::string_view text);
// Replaces start..end (line breaks as single CR) by `text`, leaving the caret
// behind it: one undo step, or, when the old or the new text holds more line
// breaks than Wine's control can delete or insert in reasonable time, the whole
// new text in a fresh control (nothing to undo then).
void ReplaceRangeText(DWORD start, DWORD end, std::string_view text, size_t breaksReplaced);

// recent files and folders (recent_win.cpp, filedialog_win.cpp)
void PushRecentFile();
void BuildRecentFilesMenu();
LRESULT CmdRecentFile(int slot);
UINT_PTR CALLBACK FileDialogHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// outside changes and save on switch (activation_win.cpp)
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
