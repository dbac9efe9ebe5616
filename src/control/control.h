// The editor control: creating and configuring it, moving text in and out of
// it, and the places where the platform's control needs the editor's help.
// Every command changes the text through here.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include "control/history.h"
#include "control/textcodec.h"
#include "control/line_breaks.h"

// Creates EditorControl over the main window's client area and configures it
// from the current state (style, event mask, wrapping, tab stops, formats,
// background, text limit).
void CreateEditorControl();
// Puts an empty control with the same configuration in place of the current
// one; a hidden one until the text that is to fill it is in.
void FreshEditorControl(bool hidden = false);
// Empties the control (a large text by putting a fresh control in its place).
void ClearEditorText();
// A stream that feeds `text` (the commands' form) the way a document is fed
// in: CR LF pairs whole, CR CR LF as two line breaks.
struct TextFeed {
    std::string_view text;
    size_t pos = 0;
};
EDITSTREAM FeedStream(TextFeed& feed);
// Streams a document in over the whole text, with the document's tab stops.
void StreamInWholeText(EDITSTREAM& stream);
// Puts `text` (line breaks as single CR) in place of the whole text, in a fresh
// control: the document is modified. Wine's control needs time quadratic in
// the line count to delete or replace text over many lines; this costs what
// streaming the text in costs.
void ReplaceEditorText(std::string_view text);
// The same in one stream (the control lays all of it out before it answers
// again); `hidden`: the fresh control stays hidden, for more to go in.
void ReplaceEditorTextAtOnce(std::string_view text, bool hidden = false);
// Puts `text` in place of the selection, as InsertAtSelection does; a text
// larger than SlicedInsertBytes goes in in slices with the window answered
// between them (Wine's control took 3 s for 2 MB of log pasted into a short
// text, in one stream), the caret after it.
constexpr size_t SlicedInsertBytes = 128 * 1024;
void InsertInSlices(std::string_view text);
// ---- the text's encoding (control_encoding_win.cpp) ----
// The encoding of the document's file, which a save writes: ANSI for a new
// document; a load sets it from the file.
TextEncoding DocumentEncoding();
// A save from here on writes `encoding`; a Unicode one makes the commands'
// text UTF-8 (with the history's), and it never goes back to ANSI bytes.
void SetDocumentEncoding(TextEncoding encoding);
// The encoding and form a document starts with (New, a load), before any
// text or history of it exists; and the pair as it is now, to put back when a
// load is refused.
struct TextForm {
    TextEncoding encoding = TextEncoding::Ansi;
    bool utf8 = false;
    LineBreaks lineBreaks;
};
TextForm CurrentTextForm();
void StartTextForm(TextForm form);
inline TextForm FormFor(TextEncoding encoding, LineBreaks lineBreaks = {}) {
    return {encoding, IsUnicodeEncoding(encoding), lineBreaks};
}
// The line breaks of the document's file, which a save writes (CR LF for a
// new document; a load sets them from the file). Inside the control a break
// is one CR whatever they are.
LineBreaks DocumentLineBreaks();
// A save from here on writes every break as `style`, and the file is no
// longer mixed.
void SetDocumentLineBreaks(LineBreakStyle style);
// The form in which the commands see the text: UTF-8 in a Unicode document
// (and in an ANSI one that took characters its code page lacks), bytes of the
// system code page otherwise. Every function here that takes or gives text
// uses that form.
bool TextIsUtf8();
// An ANSI document takes characters its code page lacks (a paste): from here
// on its text is UTF-8 for the commands, and a save asks before it writes.
void TextTakesUnicode();
// Text of the system code page (a macro text, a dialog box, a date, a name)
// in the commands' form, and the commands' text in UTF-16 and back, for the
// platform's wide functions.
std::string TextFromAnsi(std::string_view ansi);
std::wstring WideFromText(std::string_view text);
std::string TextFromWide(std::wstring_view wide);
// How many bytes the character at `text[i]` takes (a double-byte character,
// a UTF-8 sequence); 1 past the end's last byte.
size_t CharacterBytesAt(std::string_view text, size_t i);
// Whether every character of the text has a byte in the system code page
// (always, unless the text took Unicode).
bool TextFitsAnsi();
// The whole text in UTF-16, line breaks as single CR; false when the copy
// came back shorter than the text.
bool WholeWideText(std::wstring& wide);
bool WideFitsAnsi(std::wstring_view wide);
// Streams the whole text out to `sink` as the bytes of a file in `encoding`
// (CR LF line breaks; a Unicode encoding with its mark where it has one).
void StreamTextOut(EDITSTREAM& sink, TextEncoding encoding);
// The same in two halves, for a copy taken now and made into a file's bytes
// elsewhere (the backup of unsaved text, on a helper thread): the control's
// own stream of its text as UTF-16 LE, line breaks as a save writes them, and
// those units as the bytes a save writes in `encoding` (an ANSI one in the
// system code page, as the control gives it). The second half calls no
// control and runs on any thread.
void StreamWideTextOut(EDITSTREAM& sink);
std::string FileBytesOfWideText(std::string_view utf16le, TextEncoding encoding);

// ---- the text as the commands read it (control_win.cpp, control_edits_win.cpp) ----
// Copies the selection into `into`, which has room for `bytes` bytes with the
// closing NUL (BytesPerCharacter() a character and one more always suffice), and returns its
// length in bytes. A NUL byte in the text is copied like any other:
// EM_GETSELTEXT and EM_GETTEXTRANGE end their copy at one under Wine.
// Throws std::bad_alloc when a large copy does not fit, as WholeText can.
size_t CopySelectedText(char* into, size_t bytes);
// Wine's control makes a UTF-16 copy of its own to give text in the code page,
// and writes into it unchecked: whether a copy of `characters` characters
// fits, and the same throwing std::bad_alloc when it does not.
bool RoomForControlCopy(size_t characters);
void NeedRoomForControlCopy(size_t characters);
// The most bytes one control position takes in the commands' text: 1 where
// bytes are characters, 2 in a double-byte code page, 3 in UTF-8.
size_t BytesPerCharacter();
// How many characters (the control's positions) these bytes of the
// commands' text make.
long CharactersIn(std::string_view bytes);
// The whole text with single-CR line breaks, NUL bytes included: EM_GETTEXTRANGE
// ends its copy at one under Wine.
std::string WholeText();
// The text's length in characters (the control's positions).
long TextLength();
// While a fresh control is filled in slices, it tells the editor nothing:
// Wine's control takes each slice in less time without its notifications.
void QuietWhileFilled(bool quiet);
// Puts the caret at `at`, where the next slice of a text going in goes. A
// stream into the selection leaves it there already, and setting it costs
// Wine's control time that grows with the text: nothing is sent then.
void CaretTo(long at);
// The same at the end of the text.
void CaretToTheEnd();
// The selection, start and end in order.
void GetEditorSelection(long& s, long& e);
// The text from..to (character positions), NUL bytes included.
std::string TextBetween(long from, long to);
// The byte of `text` at which its character number `chars` starts.
size_t ByteOffsetOf(std::string_view text, long chars);

// Puts `text` in place of the selection as the control would type it, with
// no Undo step (the edit history keeps those).
void InsertAtSelection(std::string_view text);

// ---- changes and the edit history (control_edits_win.cpp) ----
// Replaces start..end (line breaks as single CR) by `text` as one Undo step,
// leaving the caret behind it; NUL bytes in `text` are inserted with the rest.
// A change of many lines is made in a fresh control holding the new text,
// which costs what a load costs, and is an Undo step all the same.
void ReplaceRangeText(long start, long end, std::string_view text, StepKind kind = StepKind::Other);
// The same for the selection.
void ReplaceSelectionText(std::string_view text);
// Says that a change does not fit the memory left: the text stays as it was.
// (ReplaceRangeText says it itself; a command whose own copy of the text
// fails says it with this.)
void ChangeRefused();
// Whether replacing the selection by `text` is a change of so many lines that
// the control would take long to make it in place (a typed key over such a
// selection is then made through ReplaceSelectionText).
bool SelectionChangeIsLarge(std::string_view text);
// A selection longer than this (in characters) is always replaced by the
// editor, never by the control on its own.
constexpr long LargeSelection = 65536;
// The changes between these two are one Undo step (Replace All made
// occurrence by occurrence).
void BeginEditGroup();
void EndEditGroup();
bool CanUndoEdit();
bool CanRedoEdit();
void UndoEdit();
void RedoEdit();
// Ends the run of typing (or of Backspace or Delete presses) before it: what
// comes next is an Undo step of its own.
void EndTypingRun();
// A new document, loaded or empty: nothing to undo or redo.
void ForgetEditHistory();
// A change the control made on its own at the caret, as the key watch read it off.
void RecordControlEdit(long start, long removedLength, std::string removed, long insertedLength,
                       long anchorBefore, long caretBefore, StepKind kind);
// A change of a large document that its store made itself (KeepStoreStep),
// kept there as state `id`: one Undo step in the order of the others.
void RecordStoreStep(uint32_t id);
// The next step recorded is taken back and made again with the one before
// it (text typed or pasted over a selection that the store erased).
void JoinNextStep();
// The window of a large document moved: the steps stay (their positions are
// the whole document's), the control holds another part of the text.
void HistoryWindowMoved();
// The store's kept states went (a save replaced the file they read): the
// steps that need them go, and those beyond them. True when a step to undo went.
bool ForgetStoreSteps();
// A change that no step describes: the history no longer fits the text.
void ForgetUnknownEdit();
// The text's length as the history knows it.
long HistoryLength();

// A change asked for by a key while the control itself is handling that key
// (its EN_MSGFILTER notification) runs once the control is done with it: a
// large change puts a fresh control in place of this one, and Wine's control
// destroyed inside its own notification keeps all of its memory until the
// notification returns (twice the memory of the document at the peak). The
// main window runs them on WM_AFTERKEY (state.h), in the order asked.
void AfterKey(std::function<void()> change);
void RunAfterKey();

// ---- where the platform's control falls short (control_gaps_win.cpp) ----
// Whether the program runs under Wine, whose control needs the guards here.
bool RunningOnWine();

// Destroys a control that is no longer the editor's (EditorControl is already
// another one). Wine's control frees a large text in its WM_DESTROY, 0.2 s a
// MB of log, with the window answering nothing: there the control ends on a
// helper thread while this one answers the window.
void DestroyEditorControl(HWND control);
// Wine's control renders a copy as rich text as well, in one call (6 s for a
// MB of log, the window answering nothing): a large selection goes on the
// clipboard here, as the plain text it is, line breaks as CR LF, with the
// window answered. Nothing (no value) for a selection the control copies
// itself; false when the clipboard could not be had.
std::optional<bool> CopyLargeSelection();

// ---- what the control does on its own at a key (control_watch_win.cpp) ----
// Around every message the message loop hands the control.
void BeforeControlMessage(const MSG& m);
void AfterControlMessage();
// The editor changed the text itself while a message was with the control.
void NoteEditorChange();
// ---- the overwrite mode (control_gaps_win.cpp) ----
// The Insert press that reaches the control toggles overwrite; where the
// control has no overwrite mode of its own (Wine's), the editor keeps it.
void ToggleOverwrite();
bool OverwriteOn();
// Before a typed character in the editor's overwrite mode: the character after
// the caret is selected, so the typed one takes its place (never a line break,
// nor at the end of the text).
void PrepareOverwrite();
