// Editing commands and the keyboard filter (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <richedit.h>
#include <algorithm>
#include "control/control.h"

LRESULT KeyboardFilter(const MSGFILTER* filter);
// Whether a typed character reached the control since the last call.
bool TakeTypedCharacter();
// Whether the program runs on Wine, whose control needs help with some keys
// and repaints that Windows' own does not.
bool RunningOnWine();
// The start of the displayed line the caret is shown on, when nothing is
// selected: after End on a wrapped row, the row it ends rather than the next.
long CaretLineStart();
LRESULT CmdChangeCase(UINT id);    // IDM_UPPERCASE .. IDM_SWITCHCASE
LRESULT CmdAlign(UINT id);         // IDM_ALIGNLEFT, IDM_ALIGNCENTER, IDM_ALIGNRIGHT
LRESULT CmdAutoindent();
LRESULT CmdWordWrap();
LRESULT CmdFont();
LRESULT CmdBackColor();
LRESULT CmdFontColor();
void ApplyTabStops();
void KeepTabStops();   // at every selection change while the editor waits for the user
void ApplySelectionBar();
// The window now shows at `dpi` dots per inch (WM_DPICHANGED, or a window
// that opened on a monitor of another scale than the system's).
void FollowDisplayScale(int dpi);
LRESULT UpdatePosition(const SELCHANGE* change);
// Shows where the caret is now in the position item, also while the editor is
// quiet: at start-up (so the menu bar has its final height before a document
// is laid out) and after every load, New and reload.
void ShowCaretPosition();
// Puts `text` into the position item (the caret's place, or how far long work is).
void ShowInPositionItem(const char* text);
LRESULT ShowStatistics();

// Bytes a character for a command's own copy of a selection: the most the
// text's form takes, and never less than two, because the control copies
// through a UTF-16 text of its own and a block of that size taken first shows
// that the copy has room (a copy the control cannot make ends the program).
inline size_t CopyBytesPerCharacter() { return std::max<size_t>(2, BytesPerCharacter()); }
