// Long work (a load, a save, a change made in a fresh control): what the
// position item says while it runs, and what becomes of the keys and clicks
// that arrive meanwhile.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class BusyKind { Opening, Saving, Working };

// Work that ends sooner shows nothing new; longer work shows its progress.
constexpr uint32_t ProgressAfterMs = 500;
// The window answers paint and the messages of other programs at least this
// often while the work runs (the system takes a window that keeps a message
// waiting for 5 s for hung; a person sees a stalled repaint well before).
constexpr uint32_t AnswerEveryMs = 40;
// The progress text is redrawn no more often than this.
constexpr uint32_t ProgressEveryMs = 200;

// "Opening 37%": how far the work is. It reads 99% at most while work is
// left, whatever the count says (a count of bytes can run past the total:
// line breaks written as two bytes, a byte read again).
std::string ProgressText(BusyKind kind, uint64_t done, uint64_t total);

// The control lays out what one stream brought before it answers again: a
// whole-text change goes in in slices of about this many bytes, ending at
// line breaks (some 0.1 s of layout each for a server log under Wine).
constexpr uint64_t SliceBytesForAnswer = 32 * 1024;
// A load takes slices of at most this: each slice streamed in at the end of a
// large text costs more than its layout below it (32 KB slices made the load
// of a 5 MB log 1.4 times as long; 64 KB as long as 1 MB slices).
constexpr uint64_t LoadSliceBytesForAnswer = 64 * 1024;
// How many bytes the next slice brings. A slice costs the control more the
// more text lies before it, and more on a slower machine: slices start at
// `least` and may grow with the text already in, up to a 64th of it, but each
// is sized from the last one to take about SliceSecondsForAnswer, and never
// less than `least` (smaller slices would cost more than they answer). `lastBytes` and `lastSeconds`: the last slice (0
// before the first). A `least` of UINT64_MAX asks for the whole text in one slice.
constexpr double SliceSecondsForAnswer = 0.12;
uint64_t NextSliceSize(uint64_t least, uint64_t textIn, uint64_t lastBytes, double lastSeconds);
// Where the slice of `text` that starts at `from` ends: after the first line
// break (a CR, CR LF or LF) from `from + most` on, or at the end. A slice
// never splits a CR LF pair, nor ends between two CRs.
size_t SliceEnd(std::string_view text, size_t from, size_t most);

// A key or mouse message that arrives while the work runs.
struct InputSeen {
    bool mouse = false;     // any button, move or wheel, in the text or on the frame
    bool keyDown = false;   // a key going down (WM_KEYDOWN, WM_SYSKEYDOWN)
    bool escape = false;    // the Escape key, down or up
};
enum class InputFate {
    Hold,           // carried out once the work is done, in order, on its result
    Drop,           // forgotten without a sound
    DropWithBeep,   // forgotten with a beep, so the user knows it was
    Cancel,         // ends a load that can still be cancelled; the keys held
                    // before it were typed for the document that is not coming, and go
};
// `cancellable`: a load into a fresh control, which can still go back to the
// document shown; `cancelled`: Escape has already ended it.
InputFate FateOfInput(const InputSeen& input, bool cancellable, bool cancelled);
