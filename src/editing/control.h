// The editor control: creating and configuring it, moving text in and out of
// it, and the places where the platform's control needs the editor's help.
// Every command changes the text through here.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <string>
#include <string_view>

// Creates EditorControl over the main window's client area and configures it
// from the current state (style, event mask, wrapping, tab stops, formats,
// background, text limit).
void CreateEditorControl();
// Empties the control (a large text by putting a fresh control in its place).
void ClearEditorText();
// Streams a document in over the whole text, with the document's tab stops.
void StreamInWholeText(EDITSTREAM& stream);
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

