// A large text put in a fresh control, or pasted, in slices: the control lays
// out what one stream brought before it answers anything, which for a whole
// text of a few MB is many seconds; between slices the window answers and the
// progress moves on.
#include "control/control.h"
#include "control/control_memory.h"
#include "base/busy.h"
#include "base/state.h"
#include <algorithm>
#include <cstdint>

namespace {
// The rest of a large text, from byte `from` on, goes in slice by slice at
// the insertion point: `start` plus what the control holds beyond `base`
// characters; from byte 0, the first slice takes the place of the selection.
// Hidden and quiet meanwhile: Wine's control takes its slices in less time
// (the first of a paste into a shown control took 0.2 s for 32 KB), and the
// text shows once it is whole. `tellLast`: the last slice goes in with the
// notifications back on, so the editor hears where the caret ends.
void InsertRestInSlices(std::string_view text, size_t from, long start, long base, bool tellLast) {
    if (from >= text.size()) return;
    const bool focused = GetFocus() == EditorControl;
    SetWindowPos(EditorControl, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    QuietWhileFilled(true);
    uint64_t lastBytes = 0;
    double lastSeconds = 0;
    bool quiet = true;
    for (size_t at = from, end = from; at < text.size(); at = end) {
        // Each stream at the end of a large text costs Wine's control more:
        // slices grow with the text as long as they take no longer than the
        // window may wait.
        end = SliceEnd(text, at, static_cast<size_t>(std::min<uint64_t>(
                                     NextSliceSize(ChangeSliceBytesAtMost, at, lastBytes, lastSeconds), SIZE_MAX)));
        if (tellLast && end >= text.size()) {
            QuietWhileFilled(false);
            quiet = false;
        }
        SliceClock clock;
        if (at > 0) CaretTo(start + (TextLength() - base));
        InsertAtSelection(text.substr(at, end - at));
        lastBytes = end - at;
        lastSeconds = clock.Seconds();
        BusyTick(end - at);
    }
    if (quiet) QuietWhileFilled(false);
    ShowWindow(EditorControl, SW_SHOWNA);
    if (focused) SetFocus(EditorControl);
}
}  // namespace

void ReplaceEditorText(std::string_view text) {
    BusyScope busy(BusyKind::Working, text.size());
    size_t end = SliceEnd(text, 0, ChangeSliceBytesAtMost);
    ReplaceEditorTextAtOnce(text.substr(0, end), end < text.size());
    BusyTick(end);
    InsertRestInSlices(text, end, 0, 0, false);
    // As one stream leaves it: the caret and the view at the start.
    SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    if (LRESULT top = SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0)) SendMessageA(EditorControl, EM_LINESCROLL, 0, -top);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
}

void InsertInSlices(std::string_view text) {
    if (text.size() <= SlicedInsertBytes) {
        InsertAtSelection(text);
        return;
    }
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    const long base = TextLength() - (e - s);
    BusyScope busy(BusyKind::Working, text.size());
    InsertRestInSlices(text, 0, s, base, true);
}
