// The whole-text commands over a stretch of a windowed document wider than
// its window: the case commands, Align, block indent and unindent, each
// streamed through the store into a temporary original as one Undo step.
#include "editing/editing.h"
#include "editing/stretch_text.h"
#include "res/resource.h"

StretchDone WindowCommand(UINT id, uint64_t lo, uint64_t hi) {
    if (hi <= lo) return StretchDone::Unchanged;   // an empty selection changes nothing
    switch (id) {
    case IDM_UPPERCASE: case IDM_LOWERCASE: case IDM_SENTENCECASE: case IDM_CAPITALIZE: case IDM_SWITCHCASE:
        return WindowTransform(lo, hi, 1, CaseWork(id));
    case IDM_ALIGNLEFT: case IDM_ALIGNCENTER: case IDM_ALIGNRIGHT:
        return WindowTransform(lo, hi, 2, AlignWork(id));
    default:
        return StretchDone::Unchanged;
    }
}

StretchDone WindowBlockIndent(uint64_t s, uint64_t e, bool unindent) {
    uint64_t ls = 0, le = 0;
    if (e <= s || !WindowWholeLines(s, e, ls, le)) return StretchDone::Failed;
    const StretchDone done = WindowTransform(ls, le, 1, [unindent](StretchReader& in, StretchWriter& out,
                                                                   StretchSelection& selection) {
        StreamIndent stream(unindent);
        std::string block, indented;
        while (in.Next(block)) {
            indented.clear();
            stream.Feed(block, indented);
            if (!out.Write(indented)) return false;
        }
        // Indented, the line break after the block is selected too.
        selection.pastBreak = !unindent;
        return !unindent || stream.Removed() > 0 || in.Failed();
    });
    // Nothing to unindent: the whole lines are selected.
    if (done == StretchDone::Unchanged) WindowSelectStore(ls, le);
    return done;
}
