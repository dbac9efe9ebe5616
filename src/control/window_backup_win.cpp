// The windowed document's table as its backup keeps it, and laid out again
// when the backup is taken back: runs of the file and literal bytes.
#include "control/window_store.h"
#include "store/piece_list.h"
#include <algorithm>

using namespace windowed;

bool WindowStoreEdits(uint64_t mostLiteral, StoredPieces& list, uint64_t& caret, uint64_t& fileSize, bool& tooLarge) {
    tooLarge = false;
    if (!S || !PutBack()) return false;
    caret = CurrentSpots().anchor;
    // A UTF-16 file's store reads a UTF-8 copy of it, made the same way at
    // every open: its runs are of the copy, and the file's own size is its own.
    fileSize = S->Transcoded() ? 0 : S->file.Size();
    return ListPieces(*S->table, mostLiteral, list, tooLarge);
}

bool WindowLayEdits(uint64_t fileSize, const StoredPieces& list, uint64_t caret) {
    if (!S || (!S->Transcoded() && S->file.Size() != fileSize) || !LayPieces(*S->table, S->file.Size(), list))
        return false;
    // The control still holds the file's first window, unchanged: nothing of it
    // goes back to the store, and the window is filled from the laid table.
    WindowPlaceCaretAtByte(caret);
    return true;
}

void WindowPlaceCaretAtByte(uint64_t byte) {
    if (!S || !PutBackFirst()) return;
    Spots spots = CurrentSpots();
    spots.anchor = spots.caret = std::clamp(byte, std::min(S->floor, S->table->Size()), S->table->Size());
    if (!LineStartAt(*S->table, S->floor, spots.caret, spots.top)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    RefillAround(spots.caret, spots);
}
