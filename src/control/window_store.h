// What the window's files share (control/window*_win.cpp): the store of the
// document shown, and the steps that move the window over it. Not for the
// rooms above: they go through control/window.h.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "control/window.h"
#include "control/window_text.h"
#include "store/mapped_file.h"
#include "store/piece_table.h"

namespace windowed {

// The file the store read, kept under a second name of its own once a save
// replaced it: the table (and every state Undo keeps) reads the same bytes
// on. The name goes when the store goes, or when the program ends however
// it ends (the holder is marked for removal).
struct AsideCopy {
    std::wstring path;
    HANDLE holder = INVALID_HANDLE_VALUE;
    bool read = false;   // the store reads it now
    AsideCopy() = default;
    AsideCopy(const AsideCopy&) = delete;
    AsideCopy& operator=(const AsideCopy&) = delete;
    ~AsideCopy() {
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        // Where the system would not remove a mapped file on close (the file
        // that read it is closed by now).
        if (!path.empty()) DeleteFileW(path.c_str());
    }
};

struct Store {
    AsideCopy aside;   // (goes after the file that reads it)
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
    uint64_t floorUnits = 0;         // the control's positions before `floor` (the mark)
    uint64_t startUnits = 0;         // the whole document's control positions before `start`
    // A selection that reaches beyond the window: the control shows the part
    // of it in the window, the caret always in the window.
    bool wide = false;
    uint64_t wideAnchor = 0, wideCaret = 0;
    // The view moved away from the selection (the scroll bar, the wheel): the
    // window no longer holds its caret, which stays here; the control's caret
    // stands in at the view until a key brings the view back to the selection
    // or a click (with Shift: from its anchor) makes another one.
    bool away = false;
    uint64_t awayAnchor = 0, awayCaret = 0;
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
void RefillAround(uint64_t around, const Spots& spots, uint64_t before = kWindowBytes / 4, uint64_t size = kWindowBytes);
// A selection that reaches beyond the window follows the control's: its caret
// goes where the control's went (Shift and a key, Shift and a click), or it
// ends where the control's no longer reaches the window's edge.
void FollowWideSelection();
// Moves the window to `offset` (a line's start in view), the caret there too.
void JumpTo(uint64_t offset);
// The same for the view alone: the selection stays where it is (the scroll bar).
void ScrollTo(uint64_t offset);

// Before a change of the store that the control does not make (a command over
// the whole text, a selection wider than the window deleted): the table as it
// is and the selection (store offsets) are kept as an Undo step of its own.
struct StoreStep {
    PieceTable::Kept table;
    uint64_t anchor = 0, caret = 0;
};
void KeepStoreStep(uint64_t anchor, uint64_t caret);
// The same with the table as it was kept before the change.
void KeepStoreStep(PieceTable::Kept table, uint64_t anchor, uint64_t caret);
// A new document: no steps kept, none let go of.
void StoreStepsKept();
// A save replaced the file the kept steps read: they go, and the edit
// history's steps that need them (Undo then says so).
void LetGoOfStoreSteps();

// ForEachWindowedBlock over the stretch [from, to) of the store (the window's
// edits already put back).
WindowedRead ForEachBlockOf(uint64_t from, uint64_t to, const std::function<bool(const WindowedBlock&)>& take);
// The stretch [lo, hi) of the store on the clipboard as a Copy puts it there
// (UTF-16, every break CR LF, up to a NUL); beyond WholeCopyUnitsAtMost
// `refusal` is said and the clipboard keeps what it had. True when it is there.
bool CopyStretch(uint64_t lo, uint64_t hi, const char* refusal);

// The line index, built a step at a time between the messages.
void StartIndex();
void StopIndex();

// Tab (`unindent` false) or Shift+Tab on a wide selection: true when there is one.
bool IndentWideSelection(bool unindent);

}  // namespace windowed
