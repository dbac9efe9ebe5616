// Find through the whole store: the control's own search in the window, and
// the store's search past it.
#include "control/window_store.h"
#include "control/control.h"
#include <algorithm>

using namespace windowed;

bool WindowFind(std::string_view text, bool matchCase, bool down, const std::function<bool(long)>& findInWindow) {
    if (!S || text.empty() || !PutBackFirst()) return false;
    CHARRANGE selection{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // The control has searched the window from the selection on: the store's
    // search starts where an occurrence could cross the window's edge.
    const uint64_t overlap = 2 * text.size() + 2;
    uint64_t from = down ? std::max(OffsetAt(selection.cpMax), WindowEnd() > overlap ? WindowEnd() - overlap : 0)
                         : std::min(OffsetAt(selection.cpMin), S->start + overlap);
    for (;;) {
        Candidate candidate;
        if (!FindCandidate(*S->table, from, down, text, matchCase, candidate)) {
            MessageBeep(MB_ICONERROR);
            return false;
        }
        if (!candidate.found) return false;
        if (candidate.start < S->start || candidate.end > WindowEnd()) {
            if (!PutBackFirst()) return false;
            Spots spots = CurrentSpots();
            spots.anchor = spots.caret = candidate.start;
            LineStartAt(*S->table, S->floor, candidate.start, spots.top);
            RefillAround(candidate.start, spots, kWindowBytes / 4);
            if (candidate.start < S->start || candidate.end > WindowEnd()) return false;   // the refill failed
        }
        if (findInWindow(PositionAt(down ? candidate.start : candidate.end))) {
            UpdateScrollBar();
            return true;
        }
        // Nothing in the rest of the window in that direction: on beyond it.
        if (down) {
            from = std::max(candidate.start + 1, WindowEnd() > overlap ? WindowEnd() - overlap : 0);
        } else {
            if (candidate.end == 0) return false;
            from = std::min(candidate.end - 1, S->start + overlap);
        }
    }
}
