// What the control does to the text on its own, at a key press: read off the
// text around the caret before and after the press, so that every typed
// character, Backspace and Delete is a step of the editor's history (a
// character typed in the editor's overwrite mode too).
#include "control/control.h"
#include "control/history.h"
#include "control/control_encoding.h"
#include "base/state.h"
#include <algorithm>
#include <string>

namespace {

// One message on its way to the control.
struct Watch {
    int depth = 0;
    bool active = false;
    bool full = false;            // the text around the selection was read
    bool editorChanged = false;   // the editor changed the text itself meanwhile
    bool inserting = false;       // a typed character at a caret: nothing can go
    bool ctrl = false;            // Ctrl was held (known when the text was read)
    HWND control = nullptr;
    UINT msg = 0;
    WPARAM key = 0;
    long s = 0, e = 0, length = 0, from = 0, to = 0;
    std::string before;   // the text from..to
    std::wstring beforeWide;   // the same in UTF-16 where the commands' text is UTF-8
};
Watch watch;

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool Watched(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEMOVE) ||
           (msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_KEYLAST) || msg == WM_IME_CHAR ||
           msg == WM_IME_COMPOSITION;
}

// The messages after which the control may have changed the text at the caret.
bool MayType(const MSG& m) {
    switch (m.message) {
    case WM_CHAR: case WM_IME_CHAR: case WM_IME_COMPOSITION: case WM_IME_ENDCOMPOSITION:
        return true;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        switch (m.wParam) {
        case VK_BACK: case VK_DELETE: case VK_RETURN: case VK_TAB: case VK_INSERT: return true;
        default: return Held(VK_CONTROL);
        }
    default:
        return false;
    }
}

StepKind KindOf(UINT msg, WPARAM key, long removedLength, long insertedLength) {
    if (msg == WM_CHAR && key == '\b') return insertedLength == 0 ? StepKind::DeleteBack : StepKind::Other;
    if (msg == WM_CHAR || msg == WM_IME_CHAR)
        return (key >= 0x20 || key == '\t') && insertedLength > 0 && removedLength <= 1 + (watch.e - watch.s)
                   ? StepKind::Typing
                   : StepKind::Other;
    if (msg == WM_KEYDOWN && !watch.ctrl && insertedLength == 0) {
        if (key == VK_BACK) return StepKind::DeleteBack;
        if (key == VK_DELETE) return StepKind::DeleteForward;
    }
    return StepKind::Other;
}

size_t OffsetIn(const std::string& text, long chars) { return ByteOffsetOf(text, chars); }
size_t OffsetIn(const std::wstring& text, long units) { return std::min(text.size(), static_cast<size_t>(std::max(0L, units))); }
std::string AsText(std::string text) { return text; }
std::string AsText(const std::wstring& text) { return TextFromUtf16(text.data(), text.size()); }

// Records the change that the text around the caret shows, when the text
// outside it is as it was; forgets the history when the change is not known.
template <class Text>
void SettleChange(const Text& before, const Text& after, long start, long removed, long inserted, long s2, long e2,
                  long delta) {
    // The same text around the caret: the key moved the caret and changed nothing.
    if (delta == 0 && after == before) {
        if (s2 != watch.s || e2 != watch.e) EndTypingRun();
        return;
    }
    if (start < 0 || s2 != e2 || start < watch.from || start + removed > watch.to) {
        if (after != before || delta != 0) ForgetUnknownEdit();
        else if (s2 != watch.s || e2 != watch.e) EndTypingRun();
        return;
    }
    size_t head = OffsetIn(before, start - watch.from);
    size_t removedEnd = head + OffsetIn(before.substr(head), removed);
    size_t insertedEnd = head + OffsetIn(after.substr(std::min(head, after.size())), inserted);
    bool headSame = after.compare(0, head, before, 0, head) == 0;
    bool tailSame = after.size() >= insertedEnd &&
                    after.compare(insertedEnd, Text::npos, before, removedEnd, Text::npos) == 0;
    if (!headSame || !tailSame) {
        ForgetUnknownEdit();
        return;
    }
    if (removed == 0 && inserted == 0) {
        if (s2 != watch.s || e2 != watch.e) EndTypingRun();
        return;
    }
    RecordControlEdit(start, removed, AsText(before.substr(head, removedEnd - head)), inserted, watch.s, watch.e,
                      KindOf(watch.msg, watch.key, removed, inserted));
}

// Works out the one change the control made at the selection: text typed or
// pasted in its place (the caret ends behind it), or text taken away before
// or at it (the caret ends where it was taken). The text outside the change
// must be as it was, or the change is not known.
void ReadOffChange() {
    long length = TextLength();
    long s2 = 0, e2 = 0;
    GetEditorSelection(s2, e2);
    long delta = length - watch.length;
    long caret = e2;
    long start = -1, removed = 0, inserted = 0;
    if (caret >= watch.s && caret - watch.s - delta >= watch.e - watch.s) {
        start = watch.s;
        inserted = caret - watch.s;
        removed = inserted - delta;
    } else if (caret < watch.s && -delta >= watch.e - caret) {
        start = caret;
        removed = -delta;
    }
    // A Unicode text is compared in the control's own units: a key may take
    // half of a surrogate pair, which no whole character of UTF-8 can show.
    if (TextIsUtf8()) {
        std::wstring after = WideTextBetween(watch.from, std::max(watch.from, watch.to + delta));
        SettleChange(watch.beforeWide, after, start, removed, inserted, s2, e2, delta);
    } else {
        std::string after = TextBetween(watch.from, std::max(watch.from, watch.to + delta));
        SettleChange(watch.before, after, start, removed, inserted, s2, e2, delta);
    }
}

}  // namespace

void BeforeControlMessage(const MSG& m) {
    if (watch.depth++ > 0) return;
    watch.active = Watched(m.message);
    if (!watch.active) return;
    watch.control = EditorControl;
    watch.msg = m.message;
    watch.key = m.wParam;
    watch.editorChanged = false;
    if (TextLength() != HistoryLength()) ForgetUnknownEdit();
    GetEditorSelection(watch.s, watch.e);
    watch.length = TextLength();
    // Select All takes in the control's closing paragraph mark, one beyond the text.
    watch.e = std::min(watch.e, watch.length);
    watch.s = std::min(watch.s, watch.e);
    watch.full = MayType(m);
    // The common case, a character typed at the caret, reads no text: the
    // control can only put characters in there.
    watch.inserting = m.message == WM_CHAR && watch.s == watch.e && !OverwriteTyping &&
                      (m.wParam >= 0x20 || m.wParam == '\t');
    if (watch.inserting) watch.full = false;
    // A key over a larger selection is the editor's to carry out (see
    // SelectionChangeIsLarge); should the control change it after all, the
    // change is not known.
    if (watch.e - watch.s > LargeSelection) watch.full = false;
    if (!watch.full) return;
    // Room for what the control's own word keys take (Ctrl+Backspace on Windows).
    watch.ctrl = Held(VK_CONTROL);
    long context = watch.ctrl ? 256 : 64;
    watch.from = std::max(0L, watch.s - context);
    watch.to = std::min(watch.length, watch.e + context);
    if (TextIsUtf8()) watch.beforeWide = WideTextBetween(watch.from, watch.to);
    else watch.before = TextBetween(watch.from, watch.to);
}

void AfterControlMessage() {
    if (--watch.depth > 0 || !watch.active) return;
    watch.active = false;
    if (watch.editorChanged || watch.control != EditorControl) {
        if (TextLength() != HistoryLength()) ForgetUnknownEdit();
        watch.before.clear();
        watch.beforeWide.clear();
        return;
    }
    if (!watch.full) {
        long s2 = 0, e2 = 0;
        GetEditorSelection(s2, e2);
        long grown = TextLength() - watch.length;
        if (watch.inserting && grown > 0 && s2 == e2 && s2 - watch.s == grown) {
            RecordControlEdit(watch.s, 0, std::string(), grown, watch.s, watch.e, StepKind::Typing);
            return;
        }
        if (TextLength() != watch.length) ForgetUnknownEdit();
        else if (s2 != watch.s || e2 != watch.e) EndTypingRun();
        return;
    }
    ReadOffChange();
    watch.before.clear();
    watch.beforeWide.clear();
}

void NoteEditorChange() {
    if (watch.depth > 0) watch.editorChanged = true;
}

