// What the window's files share (control/window*_win.cpp): the store of the
// document shown, and the steps that move the window over it. Not for the
// rooms above: they go through control/window.h.
#pragma once
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "control/window.h"
#include "control/window_text.h"
#include "store/mapped_file.h"
#include "store/piece_table.h"

namespace windowed {

struct Store {
    MappedFile file;
    std::unique_ptr<PieceTable> table;
    std::wstring path;
    Units kind = Units::Bytes;
    uint64_t floor = 0;              // where the text starts, after a mark
    LineBreakStyle style = LineBreakStyle::CrLf;
    uint64_t start = 0;              // where the control's text starts in the store
    std::string text;                // the store's bytes the control holds
    uint64_t firstLine = 0;          // the line of the document at `start`
    uint64_t linesOutside = 0;       // the document's lines outside the window (once indexed)
    bool indexed = false;
    // A UTF-16 file: the store reads its text transcoded into a UTF-8
    // temporary file (`file`, gone when it closes), and a save writes it
    // back in the document's UTF-16 (this one, or the other byte order
    // after a Save As), the mark first.
    TextEncoding utf16 = TextEncoding::Ansi;
    bool Transcoded() const { return utf16 != TextEncoding::Ansi; }
};
extern std::unique_ptr<Store> S;

// The text of the UTF-16 file at `path` (in `encoding`, its mark first)
// transcoded into a UTF-8 temporary file that `store.file` then reads in place,
// with the long-work progress; Escape cancels it. `breaks` are counted in the
// whole text. Anything but GoOn leaves no copy behind.
LoadVerdict CopyUtf16AsUtf8(const std::wstring& path, TextEncoding encoding, Store& store, LineBreaks& breaks);
// The store's text written to `file` in the document's UTF-16, the mark first.
bool WriteStoreAsUtf16(HANDLE file);

// Said when a selection would reach beyond what the window holds (Select All too).
inline constexpr char kSelectionRefused[] =
    "This file is too large to select all of it. Only what is around the caret can be selected.";

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0);

uint64_t WindowEnd();
bool AtDocumentStart();
bool AtDocumentEnd();

// Store offsets and control positions of the window.
uint64_t OffsetAt(long position);
long PositionAt(uint64_t offset);

void UpdateScrollBar();
// Tells the main window of the selection, as the control would have.
void NotifySelection();

// The window's edits go back to the store; false when the store could not
// take them (the control keeps them meanwhile). PutBackFirst says so.
bool PutBack();
bool PutBackFirst();

// Where the selection and the view are in the store.
struct Spots {
    uint64_t anchor = 0, caret = 0, top = 0;
    long caretLine = 0, topLine = 0;
};
Spots CurrentSpots();

// The window moved to hold `around` with `before` bytes before it, the
// selection and the view kept where they are in the document (as far as the
// new window holds them).
void RefillAround(uint64_t around, const Spots& spots, uint64_t before = kWindowBytes / 4);
// Moves the window to `offset` (a line's start in view), the caret there too.
void JumpTo(uint64_t offset);

// Before a change of the store that the control does not make (a command over
// the whole text, a selection wider than the window deleted): the table as it
// is and the selection (store offsets) are kept as an Undo step of its own.
struct StoreStep {
    PieceTable::Kept table;
    uint64_t anchor = 0, caret = 0;
};
void KeepStoreStep(uint64_t anchor, uint64_t caret);
// The steps kept so, oldest first (Undo takes the last).
std::vector<StoreStep>& StoreSteps();

// The line index, built a step at a time between the messages.
void StartIndex();
void StopIndex();

}  // namespace windowed
