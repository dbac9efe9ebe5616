// Editing commands and the keyboard filter (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <richedit.h>
#include <algorithm>
#include "control/control.h"

LRESULT KeyboardFilter(const MSGFILTER* filter);
// Whether a typed character reached the control since the last call.
bool TakeTypedCharacter();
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
// (The caret's moves while the user types change the item's text at once and
// draw it at the next pause of the messages.)
void ShowInPositionItem(const char* text);
LRESULT ShowStatistics();
// The line the position item shows for the selection as it is now.
long PositionLine();
// The caret goes to `lineStart`, where the control says `line` of its
// `lineCount` lines starts: the position item takes the line from here rather
// than ask the control.
void NoteCaretLine(long lineStart, long line, long lineCount);
// Go To: asks for a line number and puts the caret at the start of that line.
LRESULT CmdGoTo();
// Where `line` (counted from 1, as the position item counts) starts; -1 past
// the last line. And the caret's move to the start of `line` (1 to `lines`,
// the control's count of its lines), scrolled into view: one selection change.
long StartOfLine(long line);
void CaretToLine(long line, long lines);

// ---- the word keys (wordkeys_win.cpp) ----
// Wine's control takes one character on Ctrl+Backspace and Ctrl+Delete: these
// take the word before or after the caret as one Undo step (1: the key is
// done; 0: a selection, which the control deletes itself).
LRESULT DeleteWordKey(bool back);
// Ctrl+Right from the end of the selection; with Shift, from the active end
// where the control's own move would end a line (1 when done here).
LRESULT MoveWordRightKey(bool extend, long anchor, long active);


// ---- the position item's quick repaint (position_paint_win.cpp) ----
// Under Wine a repaint of the frame lays out and draws every item of the menu
// bar again, a sixth of a key's cost: the position item alone is drawn over
// its strip of the bar instead. Ready: the strip is known and fresh; read it
// before the item changes (`drawnLater`: the change before is not drawn yet,
// and the strip still shows the text it had). PaintPositionItemAlone: false
// when the full repaint is needed after all.
bool QuickPositionRepaintReady(HMENU menu, const char* shownText, bool drawnLater);
bool PaintPositionItemAlone(const char* text);
void ForgetPositionStrip();

// Bytes a character for a command's own copy of a selection: the most the
// text's form takes, and never less than two, because the control copies
// through a UTF-16 text of its own and a block of that size taken first shows
// that the copy has room (a copy the control cannot make ends the program).
inline size_t CopyBytesPerCharacter() { return std::max<size_t>(2, BytesPerCharacter()); }
