// A large text put in a fresh control in slices: the control lays out what
// one stream brought before it answers anything, which for a whole text of
// a few MB is many seconds; between slices the window answers and the
// progress moves on.
#include "control/control.h"
#include "control/control_memory.h"
#include "base/busy.h"
#include "base/state.h"
#include <algorithm>

void ReplaceEditorText(std::string_view text) {
    BusyScope busy(BusyKind::Working, text.size());
    size_t end = SliceEnd(text, 0, ChangeSliceBytesAtMost);
    ReplaceEditorTextAtOnce(text.substr(0, end));
    // Hidden while the rest goes in: Wine's control takes its slices in less
    // time, and the text shows once it is whole.
    const bool more = end < text.size();
    const bool focused = GetFocus() == EditorControl;
    if (more) SetWindowPos(EditorControl, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                                   SWP_NOACTIVATE | SWP_HIDEWINDOW);
    if (more) QuietWhileFilled(true);
    uint64_t lastBytes = 0;
    double lastSeconds = 0;
    for (size_t at = end; at < text.size(); at = end) {
        // Each stream at the end of a large text costs Wine's control more:
        // slices grow with the text as long as they take no longer than the
        // window may wait.
        end = SliceEnd(text, at, static_cast<size_t>(std::min<uint64_t>(
                                     NextSliceSize(ChangeSliceBytesAtMost, at, lastBytes, lastSeconds), SIZE_MAX)));
        SliceClock clock;
        CaretToTheEnd();
        InsertAtSelection(text.substr(at, end - at));
        lastBytes = end - at;
        lastSeconds = clock.Seconds();
        BusyTick(end - at);
    }
    if (more) {
        QuietWhileFilled(false);
        ShowWindow(EditorControl, SW_SHOWNA);
        if (focused) SetFocus(EditorControl);
    }
    // As one stream leaves it: the caret and the view at the start.
    SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    if (LRESULT top = SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0)) SendMessageA(EditorControl, EM_LINESCROLL, 0, -top);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
}
