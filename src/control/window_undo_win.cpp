// Undo and Redo of a windowed document. The edit history keeps its steps in
// the whole document's positions, so a step made before the window moved is
// taken back by moving the window to it; a change that the store made itself
// (a wide selection erased, a command over the whole text) is a step that
// takes the store's table back to the state kept before it, and on again.
#include "control/window_store.h"
#include "control/control.h"
#include <algorithm>

namespace windowed {

namespace {
std::vector<StoreStep> Steps;
bool Dropped = false;   // a save let go of steps that Undo had
}

void KeepStoreStep(PieceTable::Kept table, uint64_t anchor, uint64_t caret) {
    if (!S) return;
    Steps.push_back(StoreStep{std::move(table), anchor, caret});
    RecordStoreStep(static_cast<uint32_t>(Steps.size()));
}

void KeepStoreStep(uint64_t anchor, uint64_t caret) {
    // What the control holds goes to the store first: the kept state has it.
    if (!S || !PutBackFirst()) return;
    KeepStoreStep(S->table->Keep(), anchor, caret);
}

void StoreStepsKept() {
    Steps.clear();
    Dropped = false;
}

void LetGoOfStoreSteps() {
    Steps.clear();
    Dropped = ForgetStoreSteps() || Dropped;
}

}  // namespace windowed

using namespace windowed;

bool WindowDroppedSteps() { return S && Dropped; }

int64_t WindowUnitsBase() { return S ? static_cast<int64_t>(S->startUnits) : 0; }

bool WindowHoldUnits(int64_t from, int64_t to) {
    if (!S) return true;
    const int64_t base = WindowUnitsBase();
    if (from >= base && to <= base + TextLength()) return true;
    if (!PutBackFirst()) return false;
    uint64_t lo = 0, hi = 0;
    if (from < 0 || !S->table->OffsetOfUnits(S->floorUnits + static_cast<uint64_t>(from), lo) ||
        !S->table->OffsetOfUnits(S->floorUnits + static_cast<uint64_t>(std::max(from, to)), hi)) {
        MessageBeep(MB_ICONERROR);
        return false;
    }
    // A step larger than the window (a paste of many lines) gets a window that holds it.
    Spots spots = CurrentSpots();
    spots.anchor = spots.caret = lo;
    LineStartAt(*S->table, S->floor, lo, spots.top);
    RefillAround(lo, spots, kWindowBytes / 4, std::max(kWindowBytes, hi - lo + kWindowBytes / 2));
    const int64_t moved = WindowUnitsBase();
    return from >= moved && to <= moved + TextLength();
}

bool WindowSwapStoreStep(uint32_t id) {
    if (!S || id == 0 || id > Steps.size() || !PutBackFirst()) return false;
    StoreStep& step = Steps[id - 1];
    const Spots now = CurrentSpots();
    PieceTable::Kept left = S->table->Keep();
    S->table->Restore(step.table);
    step.table = std::move(left);
    Spots spots = now;
    spots.anchor = std::min(step.anchor, S->table->Size());
    spots.caret = std::min(step.caret, S->table->Size());
    // Redo (or Undo again) puts the selection back to where it is now.
    step.anchor = now.anchor;
    step.caret = now.caret;
    S->wide = false;
    LineStartAt(*S->table, S->floor, spots.caret, spots.top);
    // A change, as any Undo is in a small document.
    Send(EM_SETMODIFY, TRUE);
    RefillAround(spots.caret, spots);
    return true;
}
