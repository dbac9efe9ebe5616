// A selection of a windowed document that reaches beyond the window: erased
// from the store in one step, and copied to the clipboard from the store.
#include "control/window_store.h"
#include "control/control.h"
#include "control/control_encoding.h"
#include "base/busy.h"
#include "base/state.h"
#include <algorithm>

using namespace windowed;

namespace {

const char kTooLargeToCopy[] =
    "This selection is too large for the clipboard (more than 64 MB of text). Nothing was changed.";

}  // namespace

bool WindowWideSelection(uint64_t& lo, uint64_t& hi) {
    if (!S) return false;
    FollowWideSelection();
    if (!S->wide) return false;
    lo = std::min(S->wideAnchor, S->wideCaret);
    hi = std::max(S->wideAnchor, S->wideCaret);
    return true;
}

bool WindowWidePlace(uint64_t& column, uint64_t& line) {
    uint64_t lo = 0, hi = 0, lineStart = 0;
    Counts at, start;
    if (!WindowWideSelection(lo, hi) || !LineStartAt(*S->table, S->floor, lo, lineStart) ||
        !S->table->CountsAt(lo, at) || !S->table->CountsAt(lineStart, start))
        return false;
    column = at.units - start.units + 1;
    line = at.breaks + 1;
    return true;
}

bool WindowEraseSelection() {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi) || !PutBackFirst()) return false;
    const uint64_t anchor = S->wideAnchor, caret = S->wideCaret;
    PieceTable::Kept before = S->table->Keep();
    if (!S->table->Erase(lo, hi - lo)) {
        MessageBeep(MB_ICONERROR);
        return false;
    }
    KeepStoreStep(std::move(before), anchor, caret);
    S->wide = false;
    Send(EM_SETMODIFY, TRUE);
    Spots spots;
    spots.anchor = spots.caret = lo;
    LineStartAt(*S->table, S->floor, lo, spots.top);
    RefillAround(lo, spots);
    return true;
}

std::optional<bool> WindowCopySelection() {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi)) return std::nullopt;
    if (!PutBackFirst()) return false;
    return CopyStretch(lo, hi, kTooLargeToCopy);
}

namespace windowed {
namespace {
void (*WideIndent)(uint64_t lo, uint64_t hi, bool unindent) = nullptr;
}
bool IndentWideSelection(bool unindent) {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi)) return false;
    if (WideIndent) WideIndent(lo, hi, unindent);
    return true;
}
}  // namespace windowed

void SetWideSelectionIndent(void (*indent)(uint64_t lo, uint64_t hi, bool unindent)) { windowed::WideIndent = indent; }
