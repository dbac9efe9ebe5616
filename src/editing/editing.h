// Editing commands and the keyboard filter (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <richedit.h>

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
LRESULT UpdatePosition(const SELCHANGE* change);
// Gives the position item its first text, for the caret where it stands, if it
// has none yet: the menu bar then has its final height before a document is
// laid out.
void SettlePositionItem();
LRESULT ShowStatistics();
