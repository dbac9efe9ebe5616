// The word keys where Wine's control falls short: Ctrl+Backspace and
// Ctrl+Delete take a word, Ctrl+Right stops where a word ends a line.
#include "editing/editing.h"
#include "editing/keyfilter_text.h"
#include "base/state.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace {

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

void SetSelection(long anchor, long caret) { Send(EM_SETSEL, static_cast<WPARAM>(anchor), caret); }

// The text from `from` to `to`, cut short at a NUL byte, where the control
// ends its copy.
std::string TextRange(long from, long to) {
    if (TextIsUtf8()) {
        std::string text = TextBetween(from, to);
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    std::string text(2 * static_cast<size_t>(to - from) + 2, '\0');   // room for double-byte text
    TEXTRANGEA range{{from, to}, text.data()};
    Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The number of characters from position p that Ctrl+Right passes and
// Ctrl+Delete takes.
long WordStepFrom(long p) {
    long length = TextLength();
    std::string after = TextRange(p, std::min(length, p + WORDDELETE_READ));
    if (after.empty()) return p < length ? 1 : 0;   // a NUL byte at p, or the end
    return CharactersIn(std::string_view(after).substr(0, WordDeleteLength(after, false)));
}

}  // namespace

// Wine's control takes one character on Ctrl+Backspace and Ctrl+Delete, not
// the word; here they take the word as one undo step. A selection is left to
// the control, which deletes just that.
LRESULT DeleteWordKey(bool back) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s != e) return 0;
    long take = 0;
    if (back) {
        long from = std::max(0L, s - WORDDELETE_READ);
        std::string before;
        for (;;) {
            before = TextRange(from, s);
            long chars = CharactersIn(before);
            if (from + chars >= s) break;
            from += chars + 1;   // the copy stopped at a NUL byte: read on behind it
        }
        if (before.empty()) take = s > 0 ? 1 : 0;   // a NUL byte just before the caret
        else take = CharactersIn(std::string_view(before).substr(before.size() - WordDeleteLength(before, true)));
        if (take > 0) ReplaceRangeText(s - take, s, "");
    } else {
        take = WordStepFrom(s);
        if (take > 0) ReplaceRangeText(s, s + take, "");
    }
    return 1;
}

// Wine's control moves the caret right on Ctrl+Right, but when the move ends
// a line it reports a place in the next line as the selection, so that Home,
// Shift+Home and the word keys then work there; with Shift the selection
// really reaches that far, and typing replaces the lines it takes in. Plain
// Ctrl+Right is made here, by the same rule, from the end of the selection as
// the control moves; Ctrl+Shift+Right where its move ends a line.
LRESULT MoveWordRightKey(bool extend, long anchor, long active) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (!extend) {
        long to = e + WordStepFrom(e);
        SetSelection(to, to);
        Send(EM_SCROLLCARET);
        return 1;
    }
    long step = WordStepFrom(active);
    long to = active + step;
    if (step == 0 || (to < TextLength() && TextRange(to, to + 1) != "\r")) return 0;
    SetSelection(anchor, to);
    Send(EM_SCROLLCARET);
    return 1;
}
