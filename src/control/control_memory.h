// What the rich-edit control needs to hold a text, and whether the process has
// room for it. The control keeps far more than the text: Wine's takes hundreds
// of bytes a character (a 20 MB server log would need over 5 GB, more than a
// 32-bit process can have). So a text is measured before it goes in, and a
// whole text goes into a fresh control in slices, with the room checked after
// each, so that one the control cannot hold is refused while the document
// already shown stays.
//
// The plain part (this header's first half, control_memory.cpp) counts a text
// and judges figures; the glue (control_memory_win.cpp) asks the system.
#pragma once
#include "base/busy_text.h"
#include <cstddef>
#include <cstdint>
#include <string_view>

// What in a text decides what the control takes to hold it.
struct TextShape {
    uint64_t bytes = 0;       // every byte, line breaks included
    uint64_t lines = 0;       // lines the control makes (an empty last one is not counted)
    uint64_t items = 0;       // pieces the control's script analysis cuts the lines into
    uint64_t wrapRows = 0;    // rows of wrapped lines after their first
    uint64_t wrapWeight = 0;  // those rows, each weighed by the length of the piece it cuts
    uint64_t longestLine = 0;
};

// Counts a text that may arrive in pieces (a file as it is read): the state
// between two pieces is kept, so a line or a CR LF pair may be split anywhere.
struct ShapeCounter {
    uint64_t charsPerRow = 0;   // the row width in characters when lines wrap; 0 when they do not
    TextShape shape;            // the lines ended so far
    uint64_t lineLength = 0;    // the line still open
    uint64_t lineItems = 0;
    uint64_t itemLength = 0;    // the piece still open
    double itemSquares = 0;     // sum of the squared lengths of the line's pieces
    int lastClass = -1;         // class of the open piece; -1 before any
    bool afterCr = false;
};
void CountShape(ShapeCounter& counter, std::string_view bytes);
// The counts so far, with the line still open as if it ended here.
TextShape ShapeSoFar(const ShapeCounter& counter);
// The shape of a whole text.
TextShape ShapeOf(std::string_view text, uint64_t charsPerRow);
// What a lies beyond b (the counts of a text's rest, b being its start).
TextShape ShapeBeyond(const TextShape& a, const TextShape& b);

// What Wine's control takes for a text of that shape, in bytes, as measured
// with its script analysis and wrapping: each line, each character, each piece
// of a line, and a wrapped line again for every row after its first.
uint64_t ControlBytesFor(const TextShape& shape);
// What one line of `length` characters in one piece takes.
uint64_t ControlBytesForLine(uint64_t length, uint64_t charsPerRow);

// Address space that must stay free beside a document of `bytes` bytes: what
// showing it, typing, saving, the dialogs and a copy of its text need.
uint64_t ReserveFor(uint64_t bytes);
// The largest single block that must stay free beside it: room for a copy of
// its whole text, which the control makes as two bytes a character.
uint64_t ContiguousReserveFor(uint64_t bytes);

// Below this much, what a text takes says little about the control (the heap
// grows in steps).
constexpr uint64_t MeasurableCost = 32ull * 1024 * 1024;

// The address space of the process at one moment.
struct AddressSpace {
    uint64_t headroom = 0;    // not yet taken: free, or set aside but unused
    uint64_t largest = 0;     // the largest single such block
    uint64_t committed = 0;   // taken by the process's own data
};

// A whole text going into a fresh control in slices, beside the current one.
struct SliceLoad {
    TextShape total;               // the text to come
    uint64_t charsPerRow = 0;      // the row width it was counted with
    uint64_t headroomAtStart = 0;
    uint64_t largestAtStart = 0;
    uint64_t committedAtStart = 0;
    uint64_t currentCost = 0;      // what the control now shown takes (freed once the new one is in)
    double scale = 1.0;            // what this control takes against ControlBytesFor, as known so far
    bool scaleMeasured = false;    // measured on this process's control, not the figure for Wine's
};
enum class LoadVerdict {
    GoOn,           // room for the rest
    TooLarge,       // the control could not hold the text even alone
    NotBeside,      // it could, once the current document is gone
    Cancelled,      // the user stopped the load
    // A UTF-16 file too large for the control, whose copy the store would read:
    HalfUnit,       // its last byte is half a unit, which no copy of its text keeps
    NoRoomForCopy,  // the temporary folder takes no copy of its text
};
// Before the first slice, from what is known.
LoadVerdict JudgeBeforeLoad(const SliceLoad& load);
// After slices that brought `seen`, with the address space as it now is.
// Updates the scale once enough has gone in to measure it.
LoadVerdict JudgeDuringLoad(SliceLoad& load, const TextShape& seen, const AddressSpace& now);
// How many bytes the next slice should bring (it ends at the first line break
// after them): small enough that a slice never takes more than a part of the room left.
uint64_t NextSliceBytes(const SliceLoad& load, const TextShape& seen, const AddressSpace& now);
// No slice brings more than this: the window waits while the control lays out
// what a slice brought. (Tests make it smaller.)
inline uint64_t SliceBytesAtMost = LoadSliceBytesForAnswer;
// The same for a whole text put in place of the current one (ReplaceEditorText).
inline uint64_t ChangeSliceBytesAtMost = SliceBytesForAnswer;
// What the text is expected to take in all, once `seen` of it has gone in
// with `used` bytes taken.
uint64_t ExpectedCost(const SliceLoad& load, const TextShape& seen, uint64_t used);

// ---- the glue (control_memory_win.cpp) -----------------------------------------
struct _editstream;   // EDITSTREAM of <richedit.h>

// The address space of this process now.
AddressSpace CurrentAddressSpace();
// The row width in characters of the editor control when word wrap is on, 0 otherwise.
uint64_t ControlCharsPerRow();
// What this process's control takes against ControlBytesFor, as measured on
// the last text large enough to tell; 1 (Wine's figures) until then.
double ControlCostScale();
// True when a fresh control holding `text` (line breaks as single CR) fits
// beside the current one with the reserve left: ask before building a second
// copy of the document. The size alone is taken as text like the current document's.
bool RoomForText(std::string_view text);
bool RoomForText(size_t bytes);
// True when a heap block of `bytes` bytes fits with the reserve left.
bool RoomForCopy(size_t bytes);
// True when the control can take its text wrapped at the window's edge: Wine's
// analyses a long line again for each of its rows.
bool RoomForWrapping();
// True when the control can put `characters` characters on the clipboard: its
// copy (rich text, Unicode and ANSI at once) takes Wine's control about 75
// bytes a character while it is made.
bool RoomForClipboard(size_t characters);
// Puts the text that `source` streams (`shape` counted from the same bytes) in
// a fresh control in place of the current one, as a load does: GoOn when it is
// in, with nothing to undo and the caret at the start. When the room runs out
// before, the fresh control goes, the current one stays as it was, and the
// verdict says why.
LoadVerdict StreamIntoFreshControl(_editstream& source, const TextShape& shape);
// True when no text of `bytes` bytes could go into the control, whatever its
// lines: even the cheapest such text exceeds the room (the load would be
// refused before its first slice), so the file need not be looked at first.
bool ControlCannotHold(uint64_t bytes);
