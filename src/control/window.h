// A document too large for the control lives in the store (store/), and the
// control shows a window of it: 32 KB from a line's start, refilled in
// place as the view nears its edges, the caret keeping its place in the
// document. The editor's own scroll bar (the main window's) stands for the
// whole document; the control has none of its own then. Edits made in the
// window go back to the store at each refill and before a save. The design,
// with its figures, is in store/DESIGN.md.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include "control/textcodec.h"
#include "control/line_breaks.h"
#include "control/control_memory.h"
#include "control/stretch.h"

// How much of the store the control holds.
inline constexpr uint64_t kWindowBytes = 32 * 1024;
// A file larger than this opens as a window of the store even where the
// control could hold it (slowly); a test may set another size.
inline constexpr uint64_t kWindowFromBytes = 1024 * 1024;
inline uint64_t WindowFromBytes = kWindowFromBytes;

// Said when text that the code page lacks would go into a large ANSI file.
inline constexpr char kAnsiWindowRefusal[] =
    "This large file is saved as ANSI, which cannot store some of these characters. Nothing was changed.";

// Whether the document shown is a window of the store.
bool WindowedDocument();
// Opens the file at `path` as a window of the store in `encoding` with
// `breaks`, in place of the current document: the control holds its first
// window. ANSI and UTF-8 (with or without the mark) are read in place; UTF-16
// is transcoded once into a UTF-8 temporary file that the store reads in place
// (control/window_utf16_win.cpp), its breaks counted in the whole file (they
// take the place of `breaks`, and go to `counted`). Anything but GoOn leaves
// the document shown as it was: TooLarge when the file cannot be read,
// Cancelled (Escape during the transcoding), HalfUnit, NoRoomForCopy.
LoadVerdict OpenWindowedDocument(const std::wstring& path, TextEncoding encoding, LineBreaks breaks,
                                 LineBreaks* counted = nullptr);
// A document of the control's own takes the place of the windowed one (New, a
// load of a file the control holds, a kept text, the end of the program): the
// store goes, and with it the editor's scroll bar. `emptyControl`: the
// window's control goes too, for an empty one with its own scroll bar (New);
// otherwise the control already holds the new document.
void CloseWindowedDocument(bool emptyControl = false);
// While a document of the control's own is going in, the fresh controls it
// makes have their own scroll bar again.
struct ControlOwnsTheText {
    ControlOwnsTheText();
    ~ControlOwnsTheText();
};
// Whether controls made now leave the vertical scroll bar to the editor.
bool ControlsShowWindow();

// Whether the line index of the whole text is built (it is, a step at a time,
// between the messages after the open).
bool WindowIndexed();
// The line (from 0) of the document at which the control's text starts.
uint64_t WindowFirstLine();
// The number of lines of the whole document.
uint64_t WindowedDocumentLines();
// The document's size in bytes, as a save writes it.
uint64_t WindowedDocumentBytes();

// Around each message the message loop hands the control: a key that moves
// the caret near or beyond the window's edge refills the window first (true:
// the message is taken, e.g. Select All, which a window cannot do), and after
// it the view near an edge refills it.
bool WindowTakesMessage(const MSG& m);
void WindowAfterMessage(const MSG& m);
// The main window's WM_VSCROLL: the editor's scroll bar.
void WindowScrollBar(WPARAM wp);
// Whether a save over the file the store reads let go of steps that Undo
// had (the store's kept states read the old file): once the steps made since
// are taken back, Undo says so.
bool WindowDroppedSteps();

// The selection when it reaches beyond the window: `lo` and `hi` its ends in
// the store (bytes). False when there is none (the control's selection is
// the whole one then).
bool WindowWideSelection(uint64_t& lo, uint64_t& hi);
// Where such a selection starts, as the position item shows it: the column
// (from 1, in the control's positions) and the line (from 1) in the whole text.
bool WindowWidePlace(uint64_t& column, uint64_t& line);
// Erases such a selection from the store as one Undo step, the caret where it
// started; false when there is none or the store could not take the change.
bool WindowEraseSelection();
// Puts such a selection on the clipboard as a Copy of everything does (below),
// read from the store in blocks: nothing when there is none, false when it did
// not reach the clipboard (beyond WholeCopyUnitsAtMost, with a message; the
// clipboard held by another program).
std::optional<bool> WindowCopySelection();
// Before a command on the selection: where the view moved away from it (the
// scroll bar), the view comes back to it, as a key brings it back.
void WindowViewToSelection();
// Tab and Shift+Tab on a selection wider than the window: block indent and
// unindent of its lines through the store (the editing room's streamed step,
// handed in at start-up; the case commands and Align call theirs directly).
void SetWideSelectionIndent(void (*indent)(uint64_t lo, uint64_t hi, bool unindent));
// The edit history's positions are the whole document's: the control's
// position 0 is this one (0 for a document of the control's own).
int64_t WindowUnitsBase();
// Moves the window to hold the positions from..to of the whole document (the
// place of an Undo step); true when it holds them.
bool WindowHoldUnits(int64_t from, int64_t to);
// Takes the store to its kept state `id` (an Undo or Redo of a change the
// store made itself), keeping the state it leaves in its place; the
// selection goes back to where it was then.
bool WindowSwapStoreStep(uint32_t id);
// Find through the whole store, from the selection on (`down`) or back from
// it, past what the control's own search in the window (already made) found:
// each place the store's search gives (FindCandidate) is brought into the
// window, and `findInWindow(from)`, the control's own search from that control
// position in that direction, selecting what it finds, decides. False when
// there is no occurrence.
bool WindowFind(std::string_view text, bool matchCase, bool down, const std::function<bool(long)>& findInWindow);
// A command over the stretch [lo, hi) of the whole document (store offsets;
// the window's edits go to the store first): `work` reads it in the
// commands' form and writes its result, which goes to a temporary file that
// the store reads in place and that takes the stretch's place as one Undo
// step. The window is then read again around the selection the work left,
// and the document is modified. While it works it shows its progress, and
// Escape stops it: nothing changes then. Changed when something changed;
// Unchanged when the work found nothing to change; Cancelled; Failed (the
// store could not be read, or the temporary file not written: said with a
// message or a beep).
enum class StretchDone { Changed, Unchanged, Cancelled, Failed };
StretchDone WindowTransform(uint64_t lo, uint64_t hi, int passes, const StretchWork& work);
// The selection in store offsets (after the window's edits went to the
// store); false when they could not go.
bool WindowSelectionOffsets(uint64_t& anchor, uint64_t& caret);
// The selection set in store offsets, the window read again around the caret.
void WindowSelectStore(uint64_t anchor, uint64_t caret);
// The whole lines that the stretch [s, e) touches (store offsets): from the
// start of the line of `s` to the end of the line of the last character
// before `e`, without its line break (block indent's block). False when the
// store could not be read.
bool WindowWholeLines(uint64_t s, uint64_t e, uint64_t& ls, uint64_t& le);
// The store offset of a control position in the window (the window's edits
// in the store), and the size of the document in store bytes.
uint64_t WindowOffsetOf(long position);
// Makes sure the window holds the character after control position
// `position` when the document has one (a line break that ends the window
// is followed by the next window's first character): returns where that
// position is in the control after a refill, or `position` itself.
long WindowRoomAfter(long position);
// Go To line `line` (from 1) of the whole document; false when there is none.
bool WindowGoToLine(uint64_t line);

// After another program rewrote the file the store reads in place (and the
// document was kept): the window's edits go back to the store and the window
// is read again, so that it shows what a save writes.
void WindowShowStore();
// The start of the selection in the whole document, in the control's
// positions (every line break one, UTF-16 units): where a small document's
// caret would be. The recent list keeps it.
uint64_t WindowCaretPlace();
// The caret to `place` (as WindowCaretPlace gives it; past the end, the end),
// the window moved there.
void WindowPlaceCaret(uint64_t place);
// The same for a byte of the store's text.
void WindowPlaceCaretAtByte(uint64_t byte);

// Saving: the window's edits go back to the store, and the store's bytes are
// written whole to `file` (the mark included), a view at a time; false when a
// write or a read failed.
bool WriteWindowedDocument(HANDLE file);
// Whether a windowed document can be written in `encoding` other than its own:
// a UTF-16 one (read through its UTF-8 copy) in the other byte order.
bool WindowWritesIn(TextEncoding encoding);
// Whether `path` is the very file the store reads in place.
bool StoreReadsFile(const std::wstring& path);
// Before the file the store reads is replaced (a save over it): its views and
// its mapping close. Then either the new file (a copy of the store's text) is
// opened in its place, or, when the replace failed, the old one again.
void ReleaseStoreFile();
bool ReopenStoreFile(const std::wstring& path, bool replaced);

// ---- the whole text read from the store (window_read_win.cpp) ----
// A block of the whole document in the control's form, every line break one
// CR: an ANSI document's bytes, or a UTF-8 document's UTF-16 units (the other
// view is empty).
struct WindowedBlock {
    std::string_view bytes;
    std::u16string_view units;
};
enum class WindowedRead { Whole, Stopped, Failed };
// Reads the whole document from the store in order, after the window's edits
// went back to it, the mark left out: what the control would hold if it held
// it all. No UTF-8 character is cut between two blocks (a double-byte
// character of an ANSI code page may be), and a block holds at most
// WindowedReadBytes of the store. Each block goes to `take`; false from it stops the
// reading (Stopped), as Escape does inside a StoppableWork. Each block's bytes
// are ticked as long work (BusyTick). Failed when the store could not be read.
inline uint64_t WindowedReadBytes = 1024 * 1024;   // (tests make it smaller)
WindowedRead ForEachWindowedBlock(const std::function<bool(const WindowedBlock&)>& take);
// The most UTF-16 units (line breaks as CR LF) a Copy of the whole document
// (or of a selection wider than the window) puts on the clipboard: a block of 64 MB, which the system may copy once
// more, beside what the editor holds, within the 300 MB a windowed document
// is allowed. (Tests make it smaller.)
inline uint64_t WholeCopyUnitsAtMost = 32ull * 1024 * 1024;
// Copy with nothing selected: the whole document on the clipboard as a small
// document's Copy puts it (Unicode text, every line break CR LF, up to a NUL),
// read from the store; beyond WholeCopyUnitsAtMost a message, and the
// clipboard stays as it was. The selection stays (the window cannot hold all).
void CopyWholeWindowedDocument();

// The backup of a windowed document's unsaved edits (window_backup_win.cpp).
struct StoredPieces;
// The window's edits go back to the store, and the store's table is listed
// (store/piece_list.h), with the caret (the selection's start, a byte of the
// store's text) and the size of the file the runs are taken from (0 for a
// UTF-16 file, whose runs are of the UTF-8 copy its store reads). False when
// there is no window, the store could not take the edits or be read, or the
// literal bytes would be more than `mostLiteral` (`tooLarge` set).
bool WindowStoreEdits(uint64_t mostLiteral, StoredPieces& list, uint64_t& caret, uint64_t& fileSize, bool& tooLarge);
// A windowed document just opened on the file the list was made over (of
// `fileSize` bytes) takes the listed text, the caret at `caret` (a byte of it).
// False, with the file's own text shown, when the store's file is not of that
// size or a piece lies outside it.
bool WindowLayEdits(uint64_t fileSize, const StoredPieces& list, uint64_t caret);
